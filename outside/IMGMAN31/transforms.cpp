// Copies of a part in another size, rotations and flips.
#include <windows.h>

#include <call_log.h>

#include "image_store.h"
#include "imgman31.h"

using img::Image;

extern "C" {

// Copies a part of an image in another size, turns an image or flips it, pixel by pixel through
// raw and setRaw. Because raw values are moved, palette indices stay indices, and blankLike brings
// the palette along. ImgCopy and ImgRotate leave the source alone and return a new handle that the
// caller closes, or 0 when they refuse; ImgFlip changes the image under its own handle.
uint32_t ImgCopy(uint32_t hImage, int32_t lWidth, int32_t lHeight, const RECT* pRect, uint32_t) {
  {
    // The braces end the life of this object before the copying starts.
    dbl::CallLine line("ImgCopy");
    line.num(hImage).num(static_cast<uint32_t>(lWidth)).num(static_cast<uint32_t>(lHeight));
    if (pRect)
      line.num(static_cast<uint32_t>(pRect->left)).num(static_cast<uint32_t>(pRect->top))
          .num(static_cast<uint32_t>(pRect->right)).num(static_cast<uint32_t>(pRect->bottom));
  }
  const Image* src = img::find(hImage);
  if (!src) return 0;
  RECT part = {0, 0, src->width(), src->height()};
  if (pRect) part = *pRect;
  const int32_t pw = part.right - part.left, ph = part.bottom - part.top;
  // raw does not check its coordinates, so a part that is empty, reversed or partly outside is
  // refused here.
  if (part.left < 0 || part.top < 0 || pw <= 0 || ph <= 0 || part.right > src->width() || part.bottom > src->height())
    return 0;
  const int32_t w = lWidth > 0 ? lWidth : pw, h = lHeight > 0 ? lHeight : ph;
  Image out = img::blankLike(*src, w, h);
  // Each target pixel takes the source pixel at x * pw / w, rounded down: from 3 columns to 6, x =
  // 5 reads column 2. The product is formed in 64 bits so that large sizes do not overflow.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      out.setRaw(x, y, src->raw(part.left + static_cast<int32_t>(static_cast<int64_t>(x) * pw / w),
                                part.top + static_cast<int32_t>(static_cast<int64_t>(y) * ph / h)));
  return img::add(std::move(out));
}

uint32_t ImgRotate(uint32_t hImage, int32_t lDegrees, uint32_t) {
  dbl::CallLine("ImgRotate").num(hImage).num(static_cast<uint32_t>(lDegrees));
  const Image* src = img::find(hImage);
  if (!src || (lDegrees != 90 && lDegrees != 180 && lDegrees != 270)) return 0;
  const int32_t w = src->width(), h = src->height();
  const bool quarter = lDegrees != 180;
  Image out = img::blankLike(*src, quarter ? h : w, quarter ? w : h);
  // Clockwise: the source's left column becomes the top row (90 degrees).
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = src->raw(x, y);
      if (lDegrees == 90) {
        // In a source of 3 by 2, the pixel at (0, 1) goes to (0, 0) and the one at (0, 0) to (1,
        // 0).
        out.setRaw(h - 1 - y, x, v);
      } else if (lDegrees == 180) {
        out.setRaw(w - 1 - x, h - 1 - y, v);
      } else {
        // Here the top right pixel, (2, 0) of 3 by 2, goes to (0, 0).
        out.setRaw(y, w - 1 - x, v);
      }
    }
  return img::add(std::move(out));
}

int32_t ImgFlip(uint32_t hImage, uint32_t ulVertical, uint32_t ulHorizontal) {
  dbl::CallLine("ImgFlip").num(hImage).num(ulVertical).num(ulHorizontal);
  Image* im = img::find(hImage);
  if (!im) return 0;
  // The flip writes into the image it reads, so without this copy the second half would read
  // pixels already replaced.
  const Image before = *im;
  const int32_t w = im->width(), h = im->height();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      im->setRaw(ulHorizontal ? w - 1 - x : x, ulVertical ? h - 1 - y : y, before.raw(x, y));
  return 1;
}
}
