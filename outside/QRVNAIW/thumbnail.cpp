// Thumbnails made from an object: 4 bits per pixel, a picture of stripes
// whose colours and slope follow from the object id.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "qrvnaiw.h"

extern "C" uint16_t aiCreateThumbnail(uint16_t, uint16_t, uint32_t, const char* pszObjectId, uint32_t,
                                      void** ppBlock) {
  if (!ppBlock) return AI_RC_NOT_KNOWN;
  *ppBlock = nullptr;
  constexpr uint32_t kColours = 16;
  // A row is padded to a multiple of 4 bytes: 50 pixels would need 25 bytes and take 28.
  constexpr uint32_t kRowBytes = ((4 * AI_THUMB_WIDTH + 31) / 32) * 4;
  constexpr uint32_t kImageSize = kRowBytes * AI_THUMB_HEIGHT;
  const uint32_t size = sizeof(BITMAPINFOHEADER) + kColours * sizeof(RGBQUAD) + kImageSize;
  // The zero fill matters: the pixel loop ORs its nibbles in, and biClrUsed stays 0, which means
  // all 16 colours.
  auto* block = static_cast<unsigned char*>(calloc(1, size));
  if (!block) return AI_RC_NO_MEMORY;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = AI_THUMB_WIDTH;
  header->biHeight = AI_THUMB_HEIGHT;
  header->biPlanes = 1;
  header->biBitCount = 4;
  header->biCompression = BI_RGB;
  header->biSizeImage = kImageSize;
  uint32_t seed = 2166136261u;
  // The same id gives the same seed, and so the same picture; the multiplication wraps in 32 bits.
  for (const char* p = pszObjectId ? pszObjectId : ""; *p; ++p) seed = (seed ^ static_cast<unsigned char>(*p)) * 16777619u;
  auto* colours = reinterpret_cast<RGBQUAD*>(block + sizeof(BITMAPINFOHEADER));
  for (uint32_t c = 0; c < kColours; ++c) {
    colours[c].rgbRed = static_cast<BYTE>((c * 17 + (seed & 0xFF)) & 0xFF);
    colours[c].rgbGreen = static_cast<BYTE>((c * 11 + ((seed >> 8) & 0xFF)) & 0xFF);
    colours[c].rgbBlue = static_cast<BYTE>((255 - c * 13 + ((seed >> 16) & 0xFF)) & 0xFF);
  }
  unsigned char* bits = block + sizeof(BITMAPINFOHEADER) + kColours * sizeof(RGBQUAD);
  const uint32_t slope = 1 + (seed >> 24) % 3;
  for (uint32_t y = 0; y < AI_THUMB_HEIGHT; ++y)
    for (uint32_t x = 0; x < AI_THUMB_WIDTH; ++x) {
      // Stripes are 4 pixels wide: with slope 1, x + y of 0 to 3 gives colour 0 and 4 to 7 colour
      // 1. A null id gives a checkerboard of 4 x 4 squares in colours 0 and 15.
      uint32_t index = pszObjectId ? ((x + slope * y) / 4) % kColours : ((x / 4 + y / 4) % 2) * 15;
      // The even pixel takes the high nibble: x = 4 and x = 5 share byte 2, with 5 in its low
      // half.
      bits[y * kRowBytes + x / 2] |= static_cast<unsigned char>(x % 2 ? index : index << 4);
    }
  *ppBlock = block;
  return 0;
}
