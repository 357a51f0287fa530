// The images of the library, by handle, and their pixels.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <vector>

namespace img {

struct Image {
  BITMAPINFOHEADER header = {};
  std::vector<RGBQUAD> palette;  // 8-bit images
  std::vector<uint8_t> bits;     // bottom-up rows, each DWORD-aligned

  int32_t width() const { return header.biWidth; }
  int32_t height() const { return header.biHeight; }
  uint32_t stride() const { return ((header.biWidth * header.biBitCount + 31) / 32) * 4; }
  // A pixel from the top-left: an RGB triple's COLORREF (24 bits) or an
  // index (8 bits).
  uint32_t raw(int32_t x, int32_t y) const;
  void setRaw(int32_t x, int32_t y, uint32_t value);
  COLORREF colour(int32_t x, int32_t y) const;
};

// An empty image of the size with the format (and palette) of the model.
Image blankLike(const Image& model, int32_t width, int32_t height);
Image blank(int32_t width, int32_t height, uint16_t bits);

uint32_t add(Image image);  // a new handle
Image* find(uint32_t handle);
bool close(uint32_t handle);
uint32_t openCount();

// The packed DIB (header, palette, bits) and back; parsing checks every
// size against the block.
std::vector<uint8_t> packed(const Image& image);
bool fromPacked(const uint8_t* data, size_t size, Image* image);

}  // namespace img
