// Start-up, end, close, information and DIB blocks of the images; the
// entries by name that make images from pixels and read them.
#include <windows.h>
#include <string.h>

#include <call_log.h>

#include "image_store.h"
#include "imgman31.h"

using img::Image;

namespace {
// Creates, describes, exports and closes images by handle on top of the store in img. A handle
// that names no image gives 0, a null pointer or CLR_INVALID. ImgInit and ImgShutdown do no more
// than note the call and return 1, so images still open outlive the shutdown. Information asked
// for without a work buffer lands in this one static header, which the next such call overwrites.
BITMAPINFOHEADER g_lastInfo;
}

extern "C" {

int32_t ImgInit(void) {
  dbl::CallLine("ImgInit");
  return 1;
}

int32_t ImgShutdown(void) {
  dbl::CallLine("ImgShutdown");
  return 1;
}

int32_t ImgClose(uint32_t hImage) {
  dbl::CallLine("ImgClose").num(hImage);
  return img::close(hImage) ? 1 : 0;
}

const BITMAPINFOHEADER* ImgGetInfo(uint32_t hImage, void* pWork) {
  dbl::CallLine("ImgGetInfo").num(hImage);
  const Image* im = img::find(hImage);
  if (!im) return nullptr;
  auto* out = pWork ? static_cast<BITMAPINFOHEADER*>(pWork) : &g_lastInfo;
  *out = im->header;
  return out;
}

HGLOBAL ImgGetDIB(uint32_t hImage, uint32_t, uint32_t) {
  dbl::CallLine("ImgGetDIB").num(hImage);
  const Image* im = img::find(hImage);
  if (!im) return nullptr;
  const std::vector<uint8_t> dib = img::packed(*im);
  // The block passes to the caller, who frees it or hands it on, as ImgToClipboard does.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  if (!block) return nullptr;
  memcpy(GlobalLock(block), dib.data(), dib.size());
  GlobalUnlock(block);
  return block;
}

uint32_t ImgMakeFromPixels(int32_t lWidth, int32_t lHeight, uint16_t usBits, const void* pPixels,
                           const COLORREF* pPalette, uint32_t ulColours) {
  if (lWidth <= 0 || lHeight <= 0 || (usBits != 24 && usBits != 8) || !pPixels || ulColours > 256) return 0;
  Image im = img::blank(lWidth, lHeight, usBits);
  const auto* p = static_cast<const uint8_t*>(pPixels);
  if (usBits == 8) {
    // A COLORREF has red in its lowest byte while an RGBQUAD begins with blue, so the channels are
    // placed one by one.
    for (uint32_t i = 0; i < ulColours; ++i)
      im.palette.push_back(RGBQUAD{GetBValue(pPalette[i]), GetGValue(pPalette[i]), GetRValue(pPalette[i]), 0});
    im.header.biClrUsed = ulColours;
  }
  // The source has no padding between rows: 3 by 2 pixels take 18 bytes at 24 bits and 6 bytes at
  // 8 bits.
  for (int32_t y = 0; y < lHeight; ++y)
    for (int32_t x = 0; x < lWidth; ++x) {
      if (usBits == 8) {
        im.setRaw(x, y, *p++);
      } else {
        im.setRaw(x, y, RGB(p[0], p[1], p[2]));
        p += 3;
      }
    }
  return img::add(std::move(im));
}

COLORREF ImgPixel(uint32_t hImage, int32_t lX, int32_t lY) {
  const Image* im = img::find(hImage);
  // The range is tested here because colour and raw index the pixel bytes without a check.
  if (!im || lX < 0 || lY < 0 || lX >= im->width() || lY >= im->height()) return CLR_INVALID;
  return im->colour(lX, lY);
}

uint32_t ImgOpenCount(void) { return img::openCount(); }
}
