#define QRVN_MODULE "image_edits.cpp"
#include "image_edits.h"

#include <imgman31.h>
#include <qrvnaew.h>

#include "ac_trace.h"
#include "transport.h"
#include "mm_access.h"
#include "display_windows.h"
#include "image_handles.h"
#include "image_resources.h"

namespace {

// Imaging handles made by an operation and not yet committed: closed
// unless the operation keeps them.
class NewImages {
 public:
  NewImages() = default;
  ~NewImages() {
    acCloseImages(shown, original);
    if (copy24) ImgClose(copy24);
  }
  NewImages(const NewImages&) = delete;
  NewImages& operator=(const NewImages&) = delete;
  // The images belong to the ImageInfo now.
  void keep() { shown = original = copy24 = 0; }
  u32 shown = 0, original = 0, copy24 = 0;
};

HWND presentationWindow(GuiParms* g) { return aePresentationWindow(g->pMmApiInfo); }

// Flips, in place, the shown image, the original when it is another image,
// and the 24-bit copy when there is one: all of them or, when the library
// fails on one, none, since those already flipped are flipped back. A copy
// that the library failed on is marked, so that it is never saved.
bool flipImages(ImageInfo* image, u32 vertical, u32 horizontal) {
  AC_FUNCTION("acWinFlipImage");
  u32 images[3] = {image->hImageMan};
  u32 n = 1;
  if (image->hImageManOriginal != image->hImageMan) images[n++] = image->hImageManOriginal;
  const u32 copy24 = n;
  if (image->hImageMan24Bit) images[n++] = image->hImageMan24Bit;
  u32 flipped = 0;
  while (flipped < n && ImgFlip(images[flipped], vertical, horizontal)) ++flipped;
  if (flipped == n) return true;
  if (flipped == copy24) image->ul24BitFailed = 1;
  while (flipped > 0)
    if (!ImgFlip(images[--flipped], vertical, horizontal)) fn.value(-1, "Flip back failure, image", images[flipped]);
  return false;
}

}  // namespace

u16 acCropImage(GuiParms* g) {
  AC_FUNCTION("acCropImage");
  ac::BusyPointer busy;
  ImageInfo* image = g->pMmApiInfo->pImageInfo;
  auto fail = [&]() {
    // The failure gives the image's drawing resources back; the crop has
    // made none, so nothing is released.
    acReleaseImageResources(nullptr);
    aeShowMessage(g, 6082);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  };
  // Without a region, or before the image was shown, there is nothing to
  // take the region back to image pixels with.
  if ((image->lRegionLeft == -1 || image->lDisplayWidth <= 0 || image->lDisplayHeight <= 0) &&
      AC_ERRPT("CROP_REGION_ERROR"))
    return fail();
  // Thousandths of an image pixel per shown pixel.
  const int64_t sx = static_cast<int64_t>(image->lImageWidth) * 1000 / (image->lDisplayWidth ? image->lDisplayWidth : 1);
  const int64_t sy =
      static_cast<int64_t>(image->lImageHeight) * 1000 / (image->lDisplayHeight ? image->lDisplayHeight : 1);
  RECT part;
  part.left = static_cast<LONG>(image->lRegionLeft * sx / 1000);
  part.right = static_cast<LONG>(image->lRegionRight * sx / 1000);
  part.bottom = static_cast<LONG>(image->lRegionLower * sy / 1000);
  part.top = static_cast<LONG>(image->lRegionUpper * sy / 1000);
  const i32 width = part.right - part.left, height = part.bottom - part.top;
  fn.value(1, "Crop width", static_cast<u32>(width));
  fn.value(2, "Crop height", static_cast<u32>(height));

  NewImages made;
  made.original = ImgCopy(image->hImageManOriginal, width, height, &part, 0);
  if (!made.original && AC_ERRPT("CROP_ERROR")) return fail();
  if (image->hImageMan24Bit) {
    made.copy24 = ImgCopy(image->hImageMan24Bit, width, height, &part, 0);
    if (!made.copy24 && AC_ERRPT("CROP_24BIT_ERROR")) return fail();
  }
  acReplaceImages(image, made.original, made.original);
  acReplace24BitImage(image, made.copy24);
  made.keep();

  g->pMmApiInfo->pObjectInfo->ulModified = 1;
  image->lRegionLeft = image->lRegionLower = image->lRegionRight = image->lRegionUpper = -1;
  image->lDisplayWidth = image->lDisplayHeight = 0;
  if (acDisplayObjectInNewDimensions(g->pMmApiInfo, static_cast<u16>(image->lImageWidth), static_cast<u16>(image->lImageHeight)) &&
      AC_ERRPT("DISPLAY_ERROR"))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  return fn.ret(acEnableSaveOption(g, 1));
}

u16 acRotateImage(GuiParms* g, u16 usCommandId) {
  AC_FUNCTION("acRotateImage");
  ac::BusyPointer busy;
  ImageInfo* image = g->pMmApiInfo->pImageInfo;
  // The library turns the other way round from the menu's texts.
  const i32 degrees = usCommandId == 2121 ? 270 : usCommandId == 2122 ? 180 : usCommandId == 2123 ? 90 : 0;
  fn.value(1, "Rotate degrees", static_cast<u32>(degrees));
  auto fail = [&]() {
    aeShowMessage(g, 6079);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  };
  NewImages made;
  made.shown = ImgRotate(image->hImageMan, degrees, 0);
  if (!made.shown && AC_ERRPT("ROTATE_ERROR")) return fail();
  // One image that is both shown and original is turned once.
  if (image->hImageManOriginal == image->hImageMan) {
    made.original = made.shown;
  } else {
    made.original = ImgRotate(image->hImageManOriginal, degrees, 0);
    if (!made.original && AC_ERRPT("ROTATE_ERROR")) return fail();
  }
  if (image->hImageMan24Bit) {
    made.copy24 = ImgRotate(image->hImageMan24Bit, degrees, 0);
    if (!made.copy24 && AC_ERRPT("ROTATE_24BIT_ERROR")) return fail();
  }
  acReplaceImages(image, made.shown, made.original);
  acReplace24BitImage(image, made.copy24);
  const u32 shown = made.shown;
  made.keep();

  i32 shownWidth = 0, shownHeight = 0;
  acImageSize(shown, &shownWidth, &shownHeight);
  image->lDisplayWidth = image->lDisplayHeight = 0;
  if (acDisplayObjectInNewDimensions(g->pMmApiInfo, static_cast<u16>(shownWidth), static_cast<u16>(shownHeight)) &&
      AC_ERRPT("DISPLAY_ERROR"))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  // A window that keeps its size is not painted again by the resize.
  if (degrees == 180 || shownWidth == shownHeight) InvalidateRect(presentationWindow(g), nullptr, TRUE);
  g->pMmApiInfo->pObjectInfo->ulModified = 1;
  if (acEnableSaveOption(g, 1) && AC_ERRPT("ENABLE_SAVE_ERROR")) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  return fn.ret<u16>(0);
}

u16 acChangeImageOrientation(GuiParms* g) {
  AC_FUNCTION("acChangeImageOrientation");
  ac::BusyPointer busy;
  ImageInfo* image = g->pMmApiInfo->pImageInfo;
  const u16 id = g->usControlId;
  if ((id == 2124 || id == 2125) && !flipImages(image, id == 2124, id == 2125) && AC_ERRPT("FLIP_ERROR")) {
    fn.text(-1, "Flip image failure.");
    aeShowMessage(g, 6080);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  InvalidateRect(aeControlWindow(presentationWindow(g)), nullptr, TRUE);
  g->pMmApiInfo->pObjectInfo->ulModified = 1;
  const u16 rc = acEnableSaveOption(g, 1);
  if (rc) fn.text(-2, "Enable \"Save\" option failure.");
  return fn.ret(rc);
}
