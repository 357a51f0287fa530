// Images through the clipboard (CF_DIB) and bitmap files.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <call_log.h>
#include <vector>

#include "image_store.h"
#include "imgman31.h"

using img::Image;

namespace {

// Carries images between the handle store and packed DIBs in the clipboard, a global block or a
// bitmap file. Whatever comes in passes through img::fromPacked, which checks it before the image
// is stored or written on. The functions that make an image return 0 on failure; the two that
// write return 1 on success and a higher number that tells the failing step.
enum { kFormatBitmapFile = 6 };

uint32_t fromGlobal(HGLOBAL block) {
  if (!block) return 0;
  const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
  Image im;
  const bool ok = data && img::fromPacked(data, GlobalSize(block), &im);
  GlobalUnlock(block);
  return ok ? img::add(std::move(im)) : 0;
}

}  // namespace

extern "C" {

uint32_t ImgFromClipboard(void) {
  dbl::CallLine("ImgFromClipboard");
  if (!OpenClipboard(nullptr)) return 0;
  // The block belongs to the clipboard, so it is copied into an image before the close and is not
  // freed here.
  const uint32_t h = fromGlobal(GetClipboardData(CF_DIB));
  CloseClipboard();
  return h;
}

int32_t ImgToClipboard(uint32_t hImage) {
  dbl::CallLine("ImgToClipboard").num(hImage);
  HGLOBAL dib = ImgGetDIB(hImage, 0, 0);
  if (!dib) return 2;
  if (!OpenClipboard(nullptr)) {
    GlobalFree(dib);
    return 3;
  }
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_DIB, dib) != nullptr;
  CloseClipboard();
  // A block the clipboard has taken belongs to the system; only a refused one is still ours to
  // free.
  if (!ok) GlobalFree(dib);
  return ok ? 1 : 4;
}

int32_t ImgXWriteDIB(const char* pszPath, uint32_t, HGLOBAL hDib, uint32_t, uint32_t, uint32_t ulFormat) {
  dbl::CallLine("ImgXWriteDIB").text(pszPath).num(ulFormat);
  if (ulFormat != kFormatBitmapFile || !pszPath || !hDib) return 2;
  const auto* data = static_cast<const uint8_t*>(GlobalLock(hDib));
  const SIZE_T size = GlobalSize(hDib);
  Image im;
  const bool ok = data && img::fromPacked(data, size, &im);
  GlobalUnlock(hDib);
  if (!ok) return 3;
  // Packing the parsed image again leaves out spare bytes counted by GlobalSize and puts the rows
  // bottom-up.
  const std::vector<uint8_t> dib = img::packed(im);
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfSize = static_cast<DWORD>(sizeof fh + dib.size());
  // With 6 palette colours the pixels begin at byte 14 + 40 + 6 * 4 = 78.
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + sizeof(BITMAPINFOHEADER) + im.palette.size() * sizeof(RGBQUAD));
  FILE* f = fopen(pszPath, "wb");
  if (!f) return 4;
  const bool written = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(dib.data(), dib.size(), 1, f) == 1;
  // fclose stands first in the condition, so the file is closed after a failed write too.
  return fclose(f) == 0 && written ? 1 : 5;
}

uint32_t ImgMakeFromBmp(const char* pszPath) {
  FILE* f = pszPath ? fopen(pszPath, "rb") : nullptr;
  if (!f) return 0;
  std::vector<uint8_t> bytes;
  uint8_t buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  BITMAPFILEHEADER fh;
  if (bytes.size() < sizeof fh) return 0;
  memcpy(&fh, bytes.data(), sizeof fh);
  if (fh.bfType != 0x4D42) return 0;
  Image im;
  if (!img::fromPacked(bytes.data() + sizeof fh, bytes.size() - sizeof fh, &im)) return 0;
  return img::add(std::move(im));
}
}
