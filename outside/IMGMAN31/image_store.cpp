/*
 * Keeps the images in a map from handle to Image behind one mutex, and converts between an Image
 * and a packed DIB. Pixels are stored bottom-up in padded rows, while raw, setRaw and colour count
 * from the top-left, so callers need not turn rows over. blank sets the header and the size of the
 * pixel buffer; fromPacked builds on it, so a parsed image has the same layout as a new one. The
 * mutex covers the work on the map, not the use of a pointer that find has returned.
 */
#include "image_store.h"

#include <string.h>

#include <map>
#include <mutex>

namespace img {

namespace {
std::mutex g_lock;
std::map<uint32_t, Image> g_images;
// Starts at 1, as 0 means no image.
uint32_t g_next = 1;
}  // namespace

uint32_t Image::raw(int32_t x, int32_t y) const {
  // The top row is stored last: in an image of 3 by 2 pixels at 24 bits, with a stride of 12, row
  // 0 begins at byte 12.
  const uint8_t* p = &bits[static_cast<size_t>(height() - 1 - y) * stride()];
  if (header.biBitCount == 8) return p[x];
  p += x * 3;
  // The stored bytes run blue, green, red.
  return RGB(p[2], p[1], p[0]);
}

void Image::setRaw(int32_t x, int32_t y, uint32_t value) {
  uint8_t* p = &bits[static_cast<size_t>(height() - 1 - y) * stride()];
  if (header.biBitCount == 8) {
    p[x] = static_cast<uint8_t>(value);
    return;
  }
  p += x * 3;
  p[0] = GetBValue(value);
  p[1] = GetGValue(value);
  p[2] = GetRValue(value);
}

COLORREF Image::colour(int32_t x, int32_t y) const {
  const uint32_t v = raw(x, y);
  if (header.biBitCount != 8) return v;
  // An index without a palette entry has no colour, which spares a read past the palette.
  if (v >= palette.size()) return CLR_INVALID;
  return RGB(palette[v].rgbRed, palette[v].rgbGreen, palette[v].rgbBlue);
}

Image blank(int32_t width, int32_t height, uint16_t bitCount) {
  Image im;
  im.header.biSize = sizeof(BITMAPINFOHEADER);
  im.header.biWidth = width;
  im.header.biHeight = height;
  im.header.biPlanes = 1;
  im.header.biBitCount = bitCount;
  im.header.biCompression = BI_RGB;
  // stride rounds a row up to four bytes: 3 pixels of 24 bits are 9 bytes kept in 12, so two rows
  // take 24.
  im.header.biSizeImage = im.stride() * static_cast<uint32_t>(height);
  im.bits.assign(im.header.biSizeImage, 0);
  return im;
}

Image blankLike(const Image& model, int32_t width, int32_t height) {
  Image im = blank(width, height, model.header.biBitCount);
  im.palette = model.palette;
  im.header.biClrUsed = model.header.biClrUsed;
  return im;
}

uint32_t add(Image image) {
  std::lock_guard<std::mutex> lock(g_lock);
  const uint32_t h = g_next++;
  g_images.emplace(h, std::move(image));
  return h;
}

Image* find(uint32_t handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_images.find(handle);
  // Map entries stay in place while others come and go, so the pointer holds until this handle is
  // closed.
  return it == g_images.end() ? nullptr : &it->second;
}

bool close(uint32_t handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_images.erase(handle) == 1;
}

uint32_t openCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<uint32_t>(g_images.size());
}

std::vector<uint8_t> packed(const Image& image) {
  std::vector<uint8_t> out(sizeof(BITMAPINFOHEADER) + image.palette.size() * sizeof(RGBQUAD) + image.bits.size());
  uint8_t* p = out.data();
  memcpy(p, &image.header, sizeof image.header);
  p += sizeof image.header;
  if (!image.palette.empty()) memcpy(p, image.palette.data(), image.palette.size() * sizeof(RGBQUAD));
  p += image.palette.size() * sizeof(RGBQUAD);
  memcpy(p, image.bits.data(), image.bits.size());
  return out;
}

bool fromPacked(const uint8_t* data, size_t size, Image* image) {
  BITMAPINFOHEADER h;
  if (!data || size < sizeof h) return false;
  memcpy(&h, data, sizeof h);
  // The limit on the sides keeps the byte count within 32 bits: at most 98304 * 32768 =
  // 3221225472.
  if (h.biSize < sizeof h || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB ||
      (h.biBitCount != 24 && h.biBitCount != 8) || h.biWidth > 32768 || h.biHeight > 32768 || h.biHeight < -32768)
    return false;
  const bool topDown = h.biHeight < 0;
  const int32_t height = topDown ? -h.biHeight : h.biHeight;
  Image im = blank(h.biWidth, height, h.biBitCount);
  // Steps over the header by its own stated size, so a longer header is accepted and its extra
  // fields are dropped.
  size_t at = h.biSize;
  if (h.biBitCount == 8) {
    // A count of 0 means the full 256 colours; the real number goes into the new header so that it
    // agrees with the palette.
    const size_t colours = h.biClrUsed ? h.biClrUsed : 256;
    if (colours > 256 || at + colours * sizeof(RGBQUAD) > size) return false;
    im.palette.resize(colours);
    memcpy(im.palette.data(), data + at, colours * sizeof(RGBQUAD));
    im.header.biClrUsed = static_cast<DWORD>(colours);
    at += colours * sizeof(RGBQUAD);
  }
  if (at + im.bits.size() > size) return false;
  if (!topDown) {
    memcpy(im.bits.data(), data + at, im.bits.size());
  } else {
    // Row 0 of a top-down block is the top one and goes to the last stored row.
    for (int32_t row = 0; row < height; ++row)
      memcpy(&im.bits[static_cast<size_t>(height - 1 - row) * im.stride()], data + at + row * im.stride(), im.stride());
  }
  *image = std::move(im);
  return true;
}

}  // namespace img
