// The Scale dialog of a still image: the original size, the display width
// and height to scale to, the preview and the scale itself. The shown and
// original images and the 24-bit copy are scaled into new images first
// and take their places only when every copy was made, so that a failed
// scale leaves the image as it was.
#define QRVN_MODULE "image_scale.cpp"
#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include <imgman31.h>
#include <qrvnabw.h>
#include <qrvnaew.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "image_handles.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "transport.h"

namespace {

enum ScaleDialogIds : u16 {
  kOriginalSize = 2630,
  kWidthEdit = 2633,
  kHeightEdit = 2634,
};
enum ScaleMessages : u16 {
  kInvalidWidth = 6055,
  kInvalidHeight = 6056,
  kInvalidTitle = 6057,
  kScaledStatus = 6051,
  k24BitFailed = 6081,
  kScaleTitle = 2180,
};
const u32 kLargestDimension = 0xFFFF;  // the window is sized in 16 bits

ImageInfo* imageOf(GuiParms* g) { return g && g->pMmApiInfo ? g->pMmApiInfo->pImageInfo : nullptr; }

long editValue(HWND dialog, u16 id) {
  char text[40] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return atol(text);
}

// The scaled copies, committed together.
struct ScaledImages {
  u32 hShown = 0;
  u32 h24Bit = 0;
  ~ScaledImages() { acCloseImages(hShown, h24Bit); }
};

void showStatus(MmApiInfo* info) {
  char text[20] = {};
  ac::loadString(kScaledStatus, text, sizeof text);
  if (info->pControlPanelInfo) SetDlgItemTextA(ac::panelWindow(info), QRVN_ID_STATUS_TEXT_1, text);
}

}  // namespace

extern "C" u16 acInitScaleImageDlg(GuiParms* g) {
  AC_FUNCTION("acInitScaleImageDlg");
  g->pMmApiInfo = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  const ImageInfo* image = imageOf(g);
  if (!image) return fn.ret<u16>(0);
  char text[64];
  snprintf(text, sizeof text, "%ld%s%ld", static_cast<long>(image->lImageWidth), " x ",
           static_cast<long>(image->lImageHeight));
  SetDlgItemTextA(g->hwnd, kOriginalSize, text);
  snprintf(text, sizeof text, "%s%d", " ", static_cast<int>(image->lDisplayWidth));
  SetDlgItemTextA(g->hwnd, kWidthEdit, text);
  snprintf(text, sizeof text, "%s%d", " ", static_cast<int>(image->lDisplayHeight));
  SetDlgItemTextA(g->hwnd, kHeightEdit, text);
  return fn.ret<u16>(0);
}

extern "C" u16 acCheckImageNewDimension(GuiParms* g, u16 usEditId) {
  AC_FUNCTION("acCheckImageNewDimension");
  char text[40] = {};
  GetDlgItemTextA(g->hwnd, usEditId, text, sizeof text);
  // The first character is not tested, so that the leading blank passes.
  bool valid = text[0] != 0;
  for (const char* p = text + (text[0] ? 1 : 0); valid && *p; ++p) valid = isdigit(static_cast<unsigned char>(*p));
  const long value = valid ? atol(text) : 0;
  // A size the window cannot take (above 16 bits) is refused as well.
  valid = valid && value >= 1 && static_cast<unsigned long>(value) <= kLargestDimension;
  if (!valid) {
    abMessageBox(g->hwnd, AB_STYLE_INFORMATION, kInvalidTitle, usEditId == kWidthEdit ? kInvalidWidth : kInvalidHeight,
                 0, nullptr);
    return fn.ret<u16>(0);
  }
  return fn.ret<u16>(1);
}

extern "C" u16 acShowScaledImage(GuiParms* g) {
  AC_FUNCTION("acShowScaledImage");
  MmApiInfo* info = g->pMmApiInfo;
  if (!info) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  HWND image = aePresentationWindow(info);
  u16 rc = 0;
  const ac::BlockHold hold(g);
  const bool valid = acCheckImageNewDimension(g, kWidthEdit) && acCheckImageNewDimension(g, kHeightEdit);
  // A refused size was shown in a box, which the dialog or the object may
  // not have outlived.
  if (!hold.get()) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  if (valid) {
    const long w = editValue(g->hwnd, kWidthEdit), h = editValue(g->hwnd, kHeightEdit);
    i32 client[4] = {};
    aeGetClientArea(image, client);
    if ((client[2] & 0xFFFF) != w || (client[3] & 0xFFFF) != h)
      rc = acDisplayObjectInNewDimensions(info, static_cast<u16>(w), static_cast<u16>(h));
    SetFocus(image);
  }
  // The dialog gets the focus back when the image window covers it.
  AcWindowRecord dialog = {}, shown = {};
  aeGetWindowPos(g->hwnd, &dialog.lX, &dialog.lY, &dialog.lCx, &dialog.lCy);
  aeGetWindowPos(image, &shown.lX, &shown.lY, &shown.lCx, &shown.lCy);
  if (shown.lX <= dialog.lX && shown.lY <= dialog.lY && shown.lCx >= dialog.lCx && shown.lCy >= dialog.lCy)
    SetFocus(g->hwnd);
  return fn.ret(rc);
}

extern "C" u16 acScaleOriginalImage(GuiParms* g) {
  AC_FUNCTION("acScaleOriginalImage");
  MmApiInfo* info = g->pMmApiInfo;
  ImageInfo* image = imageOf(g);
  if (!image || !info->pObjectInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  if (!acCheckImageNewDimension(g, kWidthEdit) || !acCheckImageNewDimension(g, kHeightEdit))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  ac::BusyPointer busy;
  const long w = editValue(g->hwnd, kWidthEdit), h = editValue(g->hwnd, kHeightEdit);
  if (w == image->lImageWidth && h == image->lImageHeight) return fn.ret<u16>(0);

  ScaledImages scaled;
  scaled.hShown = ImgCopy(image->hImageManOriginal, w, h, nullptr, 0);
  if (image->hImageMan24Bit && scaled.hShown) scaled.h24Bit = ImgCopy(image->hImageMan24Bit, w, h, nullptr, 0);
  if (!scaled.hShown || (image->hImageMan24Bit && !scaled.h24Bit)) {
    fn.text(-1, "Scale image failure.");
    abMessageBox(g->hwnd, AB_STYLE_WARNING, kScaleTitle, k24BitFailed, 0, nullptr);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  // Every copy was made: they take the old images' places.
  acReplaceImages(image, scaled.hShown, scaled.hShown);
  acReplace24BitImage(image, scaled.h24Bit);
  scaled.hShown = scaled.h24Bit = 0;
  image->lDisplayWidth = image->lDisplayHeight = 0;
  if (u16 rc = acDisplayObjectInNewDimensions(info, static_cast<u16>(image->lImageWidth),
                                              static_cast<u16>(image->lImageHeight)))
    return fn.ret(rc);
  info->pObjectInfo->ulModified = 1;
  if (u16 rc = acEnableSaveOption(g, TRUE)) return fn.ret(rc);
  showStatus(info);
  return fn.ret<u16>(0);
}
