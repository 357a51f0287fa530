// Moves still images between the object and two clipboards. With the system's clipboard, imaging
// handles are exchanged directly and the fields of ImageInfo are rewritten to match the pasted
// image. With the private clipboard file, the device itself loads and shows the frame, and no
// imaging handle changes. Both paste paths mark the object modified and enable Save only after the
// new image has been obtained.
#define QRVN_MODULE "image_clipboard.cpp"
#include "image_clipboard.h"

#include <imgman31.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include <stdio.h>

#include "ac_trace.h"
#include "transport.h"
#include "object_attributes.h"
#include "mm_access.h"
#include "display_window.h"
#include "display_windows.h"
#include "image_handles.h"
#include "thumbnails.h"

u16 acCopyImageToClipboard(GuiParms* g) {
  AC_FUNCTION("acCopyImageToClipboard");
  ac::BusyPointer busy;
  const ImageInfo* image = g->pMmApiInfo->pImageInfo;
  // An answer of 1 is the library's success; any other number is traced as text before the user
  // sees the message.
  const int32_t answer = ImgToClipboard(image->hImageManOriginal);
  if (answer != 1 && AC_ERRPT("IMAGE_COPY_ERROR")) {
    char text[48];
    snprintf(text, sizeof text, "Error %d from ImgToClipboard", static_cast<int>(answer));
    fn.text(-1, text);
    aeShowMessage(g, 6075);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  return fn.ret<u16>(0);
}

u16 acPasteImageFromClipboard(GuiParms* g) {
  AC_FUNCTION("acPasteImageFromClipboard");
  ac::BusyPointer busy;
  MmApiInfo* info = g->pMmApiInfo;
  ImageInfo* image = info->pImageInfo;
  // True while an edit panel has no loaded object yet. It decides below whether the window may
  // still have to be sized and shown, and whether the thumbnail option is turned on.
  const bool firstLoad =
      !info->pObjectInfo->ulLoaded && (info->pControlPanelInfo->usMode & QRVN_PANEL_MODE_MASK) == QRVN_PANEL_EDIT;
  u32 pasted = 0;
  // An empty clipboard and a failed read get different trace texts, but both leave pasted at 0 and
  // so share one message and return code.
  if (!IsClipboardFormatAvailable(CF_DIB)) {
    fn.text(-1, "Clipboard is empty.");
  } else if (!(pasted = ImgFromClipboard())) {
    fn.text(-2, "Error on ImgFromClipboard");
  }
  if (!pasted && AC_ERRPT("PASTE_ERROR")) {
    aeShowMessage(g, 6076);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  // The old images go, each handle once; the new one is shown and original.
  BITMAPINFOHEADER header = {};
  ImgGetInfo(pasted, &header);
  // The old handles are closed after the failure return, so that a failed paste keeps the present
  // image. Shown and original become the same handle below, which is why they must be closed as a
  // pair and not one by one.
  acCloseImages(image->hImageMan, image->hImageManOriginal);
  if (image->hImageMan24Bit) ImgClose(image->hImageMan24Bit);
  image->hImageMan = image->hImageManOriginal = pasted;
  // No 24-bit copy is left, and so no mark of a failure on it.
  image->hImageMan24Bit = 0;
  image->ul24BitFailed = 0;
  image->lImageWidth = header.biWidth;
  image->lImageHeight = header.biHeight;
  image->usBitCount = header.biBitCount;

  info->pObjectInfo->ulModified = 1;
  if (const u16 rc = acEnableSaveOption(g, TRUE)) return fn.ret(rc);
  HWND window = aePresentationWindow(info);
  u16 rc = 0;
  // A window still hidden on the first load gets its size before it is shown; a visible one is
  // only fitted to the new image.
  if (firstLoad && !IsWindowVisible(window)) {
    image->lDisplayWidth = image->lDisplayHeight = 0;
    rc = acSetMMAPIDisplayWindowPos(g, static_cast<u32>(image->lImageWidth), static_cast<u32>(image->lImageHeight));
    ShowWindow(window, SW_SHOWNORMAL);
    acEnableThumbnailOption(g, 1);
  } else {
    rc = acDisplayObjectInNewDimensions(info, static_cast<u16>(image->lImageWidth),
                                        static_cast<u16>(image->lImageHeight));
    if (firstLoad) acEnableThumbnailOption(g, 1);
  }
  return fn.ret(rc);
}

namespace {

// The frame in the private clipboard file loaded into the device and shown;
// 0 with *pbLoaded false when there is no such file.
u16 loadFrameFromInternalFile(GuiParms* g, bool* pbLoaded) {
  AC_FUNCTION("acLoadVideoFrame");
  *pbLoaded = false;
  MmApiInfo* info = g->pMmApiInfo;
  MciInfo* mci = info->pMciInfo;
  char name[256];
  u32 exists = 0;
  if (const u16 rc = acCheckMMAPIClipboardFile(info, sizeof name, name, &exists)) return fn.ret(rc);
  if (!exists) {
    fn.text(-1, "Image file is not found.");
    return fn.ret<u16>(0);
  }
  // One rc carries both steps: the frame is shown only when the load gave 0, and the code of
  // whichever step failed is returned.
  u16 rc = amwLoadFile(mci->usDeviceId, name, nullptr);
  if (rc) {
    fn.text(-2, "Load image failure.");
  } else if ((rc = amwShowLoaded(mci, ac::panelWindow(info))) != 0) {
    fn.text(-3, "Display image failure.");
  }
  if (rc && AC_ERRPT("PASTE_FILE_ERROR")) {
    aeShowMessage(g, 6076);
    return fn.ret(rc);
  }
  if (IsWindow(mci->hWndDisplay)) acShowAsHostWants(info, mci->hWndDisplay);
  *pbLoaded = true;
  return fn.ret<u16>(0);
}

}  // namespace

// Drops the flag, so a caller cannot tell a missing file from a loaded frame: both give 0.
u16 acLoadVideoFrame(GuiParms* g) {
  bool loaded = false;
  return loadFrameFromInternalFile(g, &loaded);
}

u16 acPasteImageFromInternalFile(GuiParms* g) {
  AC_FUNCTION("acPasteImageFromInternalFile");
  bool loaded = false;
  if (const u16 rc = loadFrameFromInternalFile(g, &loaded)) return fn.ret(rc);
  // A missing file also gives 0, so the flag is needed to keep an unchanged object from being
  // marked modified.
  if (!loaded) return fn.ret<u16>(0);
  g->pMmApiInfo->pObjectInfo->ulModified = 1;
  return fn.ret(acEnableSaveOption(g, TRUE));
}
