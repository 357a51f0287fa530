// Still images of a presentation window: loaded from the object's bitmap
// file into two imaging handles (the image, which is also the original, and
// its 24-bit copy), fitted to the window, painted centred, and freed.
#include <windows.h>

#include <call_log.h>
#include <imgman31.h>

#include <set>

#include "device_model.h"

using dbl::answer;

namespace {

// Null at any step of the chain gives null, so callers have one pointer to test.
ImageInfo* imageOf(GuiParms* g) {
  return g && g->pMmApiInfo ? g->pMmApiInfo->pImageInfo : nullptr;
}

// The image must not be null here; callers check it first. The block's window serves only when the
// image names none.
HWND windowOf(GuiParms* g, const ImageInfo* image) {
  return image->hwndPresentation ? image->hwndPresentation : g->hwnd;
}

}  // namespace

extern "C" {

uint16_t amwLoadImage(GuiParms* pBlock) {
  dbl::CallLine("amwLoadImage");
  ImageInfo* image = imageOf(pBlock);
  const ObjectInfo* object = pBlock && pBlock->pMmApiInfo ? pBlock->pMmApiInfo->pObjectInfo : nullptr;
  // Code 1 means that a record is missing, code 2 that the imaging library failed.
  if (!image || !object) return answer("amwLoadImage", 1);
  const uint32_t shown = ImgMakeFromBmp(object->szLocalFile);
  if (!shown) return answer("amwLoadImage", 2);
  const uint32_t copy = ImgCopy(shown, 0, 0, nullptr, 0);
  if (!copy) {
    // The record has not been written yet, so a failed copy leaves it as it was, and only the
    // first handle needs closing.
    ImgClose(shown);
    return answer("amwLoadImage", 2);
  }
  const BITMAPINFOHEADER* info = ImgGetInfo(shown, nullptr);
  image->hImageMan = shown;
  // The same handle is stored twice, so it must not be closed once per field; amwFreeImage takes
  // care of that.
  image->hImageManOriginal = shown;
  image->hImageMan24Bit = copy;
  image->lImageWidth = info->biWidth;
  image->lImageHeight = info->biHeight;
  image->usBitCount = info->biBitCount;
  image->ul24BitWidth = static_cast<uint32_t>(info->biWidth);
  image->ul24BitHeight = static_cast<uint32_t>(info->biHeight);
  image->ul24BitFailed = 0;
  return answer("amwLoadImage", 0);
}

uint16_t amwFitImage(GuiParms* pBlock) {
  dbl::CallLine("amwFitImage");
  ImageInfo* image = imageOf(pBlock);
  if (!image) return answer("amwFitImage", 1);
  RECT client = {};
  GetClientRect(windowOf(pBlock, image), &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  image->lDisplayWidth = client.right;
  image->lDisplayHeight = client.bottom;
  return answer("amwFitImage", 0);
}

uint16_t amwPaintImage(GuiParms* pBlock) {
  dbl::CallLine("amwPaintImage");
  ImageInfo* image = imageOf(pBlock);
  if (!image || !image->hImageMan || !pBlock->hdc) return answer("amwPaintImage", 1);
  HGLOBAL dib = ImgGetDIB(image->hImageMan, 0, 0);
  if (!dib) return answer("amwPaintImage", 2);
  const auto* bi = static_cast<const BITMAPINFO*>(GlobalLock(dib));
  const BITMAPINFOHEADER& h = bi->bmiHeader;
  const auto* bits = reinterpret_cast<const BYTE*>(bi) + h.biSize + h.biClrUsed * sizeof(RGBQUAD);
  // A display size of 0 or less, as before any fitting, falls back to the bitmap's own size.
  const LONG w = image->lDisplayWidth > 0 ? image->lDisplayWidth : h.biWidth;
  const LONG ht = image->lDisplayHeight > 0 ? image->lDisplayHeight : h.biHeight;
  RECT client = {};
  GetClientRect(windowOf(pBlock, image), &client);
  // Half the spare room goes on each side. An image larger than the client area gets a negative
  // offset and is cropped evenly: 160 wide in 100 starts at -30.
  StretchDIBits(pBlock->hdc, (client.right - w) / 2, (client.bottom - ht) / 2, w, ht, 0, 0, h.biWidth, h.biHeight,
                bits, bi, DIB_RGB_COLORS, SRCCOPY);
  GlobalUnlock(dib);
  // The DIB is a memory block of its own, apart from the image handle, and is freed after each
  // paint.
  GlobalFree(dib);
  return answer("amwPaintImage", 0);
}

uint16_t amwFreeImage(ImageInfo* pImage) {
  dbl::CallLine("amwFreeImage");
  if (!pImage) return answer("amwFreeImage", 1);
  // The set merges equal handles, so the image and its original are closed once; 0 stands for no
  // handle and is taken out.
  std::set<uint32_t> handles = {pImage->hImageMan, pImage->hImageMan24Bit, pImage->hImageManOriginal};
  handles.erase(0);
  for (uint32_t h : handles) ImgClose(h);
  // With the fields at 0 a second call closes nothing, and amwPaintImage answers 1 instead of
  // using a closed handle.
  pImage->hImageMan = pImage->hImageMan24Bit = pImage->hImageManOriginal = 0;
  return answer("amwFreeImage", 0);
}
}
