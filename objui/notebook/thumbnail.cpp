// A device-dependent bitmap from a thumbnail block. Nothing of the block
// beyond the length delivered is read: the header's fields decide how much
// the colour table and the image take, and a block shorter than that is
// refused before anything is copied.
#define QRVN_MODULE "thumbnail"
#include "thumbnail.h"

#include <stdlib.h>
#include <string.h>

#include "qrvn/thumbnail_bitmap.h"
#include "qrvn/trace.h"

namespace {

constexpr u32 kLongHeaderSize = 40;
constexpr LONG kMaxSide = 0x7FFF;

struct Layout {
  BITMAPINFOHEADER header;  // the standard header built from the block's fields
  u32 ulColours;            // entries of the colour table
  u32 ulEntrySize;          // 4, or 3 after the short header
  u32 ulImageSize;
};

// Reads the header's fields; false for a header this routine cannot take.
bool readHeader(const unsigned char* p, u32 length, Layout* out) {
  u32 headerSize = 0;
  if (length < sizeof headerSize) return false;
  memcpy(&headerSize, p, sizeof headerSize);
  if (headerSize > length) return false;
  BITMAPINFOHEADER& h = out->header;
  memset(&h, 0, sizeof h);
  h.biSize = sizeof h;
  out->ulEntrySize = sizeof(RGBQUAD);
  if (headerSize == THUMB_SHORT_HEADER_SIZE) {
    ThumbnailShortHeader s;
    memcpy(&s, p, sizeof s);
    h.biWidth = s.usWidth;
    h.biHeight = s.usHeight;
    h.biPlanes = s.usPlanes;
    h.biBitCount = s.usBitCount;
    h.biCompression = BI_RGB;
    out->ulEntrySize = sizeof(RGBTRIPLE);
  } else if (headerSize >= kLongHeaderSize && headerSize <= THUMB_MAX_HEADER_SIZE) {
    memcpy(&h, p, kLongHeaderSize);
    h.biSize = sizeof h;
  } else {
    return false;
  }
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || height == 0 || height > kMaxSide || h.biPlanes != 1) return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: out->ulColours = 1u << h.biBitCount; break;
    case 16: case 24: case 32: out->ulColours = 0; break;
    default: return false;
  }
  const bool rle = (h.biCompression == BI_RLE8 && h.biBitCount == 8) || (h.biCompression == BI_RLE4 && h.biBitCount == 4);
  if (h.biCompression != BI_RGB && !rle) return false;
  if (rle && (h.biSizeImage == 0 || h.biHeight < 0)) return false;
  // An uncompressed image takes its rows whatever the header's size field
  // says; a compressed one what that field says.
  const u32 computed = ((static_cast<u32>(h.biBitCount) * static_cast<u32>(h.biWidth) + 31) / 32) * 4 *
                       static_cast<u32>(height);
  out->ulImageSize = rle ? h.biSizeImage : computed;
  h.biSizeImage = out->ulImageSize;
  h.biClrUsed = 0;
  h.biClrImportant = 0;
  const unsigned long long needed =
      static_cast<unsigned long long>(headerSize) + out->ulColours * out->ulEntrySize + out->ulImageSize;
  return needed <= length;
}

}  // namespace

extern "C" HBITMAP maCreateThumbnailFromBytes(HWND hwnd, const void* pBlock, u32 ulLength) {
  QRVN_FUNCTION("MA", "maCreateThumbnailFromBytes");
  Layout layout;
  const auto* p = static_cast<const unsigned char*>(pBlock);
  if (!p || !readHeader(p, ulLength, &layout)) {
    fn.value(1, "not a thumbnail within its length", ulLength);
    return nullptr;
  }
  u32 headerSize = 0;
  memcpy(&headerSize, p, sizeof headerSize);
  const size_t tableSize = layout.ulColours * sizeof(RGBQUAD);
  auto* info = static_cast<unsigned char*>(malloc(sizeof(BITMAPINFOHEADER) + tableSize + layout.ulImageSize));
  if (!info) {
    fn.text(2, "ALLOC_ERROR");
    return nullptr;
  }
  memcpy(info, &layout.header, sizeof layout.header);
  const unsigned char* table = p + headerSize;
  auto* colours = reinterpret_cast<RGBQUAD*>(info + sizeof(BITMAPINFOHEADER));
  for (u32 i = 0; i < layout.ulColours; ++i) {
    const unsigned char* e = table + i * layout.ulEntrySize;
    colours[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  unsigned char* bits = info + sizeof(BITMAPINFOHEADER) + tableSize;
  memcpy(bits, table + layout.ulColours * layout.ulEntrySize, layout.ulImageSize);
  HDC dc = GetDC(hwnd);
  HBITMAP bitmap = CreateDIBitmap(dc, &layout.header, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(info),
                                  DIB_RGB_COLORS);
  ReleaseDC(hwnd, dc);
  free(info);
  if (!bitmap) fn.text(3, "CreateDIBitmap failed");
  return bitmap;
}
