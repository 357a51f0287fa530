// Bitmaps from thumbnail blocks: only a block that is complete within the
// length delivered makes one, and nothing beyond that length is read.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <vector>

#include "mdw_ui_fixture.h"
#include "thumbnail.h"

namespace {

// A thumbnail block: the header (headerSize bytes, the 12-byte form or the
// 40-byte fields), the colour table and the image rows.
std::vector<unsigned char> block(u32 headerSize, int width, int height, u16 bpp) {
  // The bytes start as zero, so a 64-byte header is zero after its 40 bytes of fields, and the
  // compression and image size stay 0 unless a test sets them.
  std::vector<unsigned char> b(headerSize);
  if (headerSize == 12) {
    BITMAPCOREHEADER core = {12, static_cast<WORD>(width), static_cast<WORD>(height), 1, bpp};
    memcpy(b.data(), &core, 12);
  } else {
    BITMAPINFOHEADER h = {};
    h.biSize = headerSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bpp;
    memcpy(b.data(), &h, headerSize < sizeof h ? headerSize : sizeof h);
    memcpy(b.data(), &headerSize, 4);
  }
  // A depth of 4 gives 16 entries, which take 64 bytes after a long header and 48 after the
  // 12-byte one.
  const size_t colours = bpp <= 8 ? size_t(1) << bpp : 0;
  const size_t entry = headerSize == 12 ? 3 : 4;
  for (size_t i = 0; i < colours * entry; ++i) b.push_back(static_cast<unsigned char>(i * 7));
  // Rows are padded to 4 bytes: 17 pixels at 1 bit make (17 + 31) / 32 = 1 unit, so 4 bytes, and 5
  // such rows take 20. A negative height counts the same rows as its positive value.
  const size_t rows = ((bpp * width + 31) / 32) * 4 * static_cast<size_t>(height < 0 ? -height : height);
  for (size_t i = 0; i < rows; ++i) b.push_back(static_cast<unsigned char>(i));
  return b;
}

// Writes the low bytes of value, which relies on the platform's little-endian order; width may be
// at most 4.
void setField(std::vector<unsigned char>& b, size_t offset, u32 value, size_t width) {
  memcpy(b.data() + offset, &value, width);
}

struct ThumbnailTest : mdwtest::MdwUiTest {
  decltype(&maCreateThumbnailFromBytes) make = MDW_FN(mdw, maCreateThumbnailFromBytes);

  // The size of the bitmap made, or {0, 0} when none was made.
  SIZE made(const void* p, u32 length) {
    HBITMAP b = make(owner.hwnd(), p, length);
    SIZE s = {0, 0};
    if (b) {
      BITMAP info = {};
      GetObjectA(b, sizeof info, &info);
      s = {info.bmWidth, info.bmHeight};
      DeleteObject(b);
    }
    return s;
  }
};

TEST_F(ThumbnailTest, CompleteBlocksMakeBitmapsOfTheirSize) {
  struct Case {
    u32 header;
    int width, height;
    u16 bpp;
  } cases[] = {{40, 32, 24, 4}, {40, 17, 5, 1}, {40, 16, 16, 8}, {64, 16, 16, 8},
               {12, 16, 16, 8}, {40, 7, 3, 24}, {40, 8, 8, 32},  {40, 8, -8, 4}};
  for (const Case& c : cases) {
    std::vector<unsigned char> b = block(c.header, c.width, c.height, c.bpp);
    SIZE s = made(b.data(), static_cast<u32>(b.size()));
    EXPECT_EQ(c.width, s.cx) << c.header << " " << c.bpp;
    // A negative height marks a top-down image, yet the bitmap made from it reports a positive
    // height.
    EXPECT_EQ(c.height < 0 ? -c.height : c.height, s.cy) << c.header << " " << c.bpp;
  }
}

TEST_F(ThumbnailTest, BlocksThatDoNotFitTheirLengthOrHeaderMakeNone) {
  // This block takes 40 + 64 + 384 = 488 bytes. Claiming 8 bits for it would need 40 + 1024 + 768
  // = 1832, so that case is refused for its length, although 8 is a depth the routine takes.
  const std::vector<unsigned char> good = block(40, 32, 24, 4);
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&, u32&)> change;
  } cases[] = {
      {"one byte short", [](std::vector<unsigned char>&, u32& n) { --n; }},
      {"shorter than its header", [](std::vector<unsigned char>&, u32& n) { n = 30; }},
      {"header size 13", [](std::vector<unsigned char>& b, u32&) { setField(b, 0, 13, 4); }},
      {"header size 39", [](std::vector<unsigned char>& b, u32&) { setField(b, 0, 39, 4); }},
      {"header size 65", [](std::vector<unsigned char>& b, u32&) { setField(b, 0, 65, 4); }},
      {"header beyond the length", [](std::vector<unsigned char>& b, u32& n) { setField(b, 0, n + 1, 4); }},
      {"8 bits with the table and rows of 4", [](std::vector<unsigned char>& b, u32&) { setField(b, 14, 8, 2); }},
      {"3 bits", [](std::vector<unsigned char>& b, u32&) { setField(b, 14, 3, 2); }},
      {"width 0", [](std::vector<unsigned char>& b, u32&) { setField(b, 4, 0, 4); }},
      {"height 70000", [](std::vector<unsigned char>& b, u32&) { setField(b, 8, 70000, 4); }},
      {"two planes", [](std::vector<unsigned char>& b, u32&) { setField(b, 12, 2, 2); }},
      {"run-length coded without a size", [](std::vector<unsigned char>& b, u32&) { setField(b, 16, BI_RLE4, 4); }},
      {"bit fields", [](std::vector<unsigned char>& b, u32&) { setField(b, 16, BI_BITFIELDS, 4); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change from hiding the effect of the next.
    std::vector<unsigned char> b = good;
    u32 length = static_cast<u32>(b.size());
    c.change(b, length);
    EXPECT_EQ(0, made(b.data(), length).cx) << c.what;
  }
  EXPECT_EQ(0, made(nullptr, 100).cx);
}

TEST_F(ThumbnailTest, NothingBeyondTheLengthIsRead) {
  // The block ends where a page that may not be read begins.
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  auto* pages = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(nullptr, pages);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
  struct Case {
    u32 header;
    u16 bpp;
    u16 claimedBpp;  // what the header says
    // The last two cases claim a depth that needs more than is there: 1832 bytes against 488, and
    // 40 + 2304 = 2344 against 1832. They must be refused from the header alone.
    bool makes;
  } cases[] = {{40, 4, 4, true}, {12, 8, 8, true}, {40, 4, 8, false}, {40, 8, 24, false}};
  for (const Case& c : cases) {
    std::vector<unsigned char> b = block(c.header, 32, 24, c.bpp);
    // The bit count lies at offset 10 in the 12-byte header and at 14 in the long one.
    setField(b, c.header == 12 ? 10 : 14, c.claimedBpp, 2);
    // The last byte of the block is the last readable byte of the first page, so reading one byte
    // too many faults instead of passing unnoticed. The largest block here, 1832 bytes, fits in
    // that page.
    unsigned char* at = pages + si.dwPageSize - b.size();
    memcpy(at, b.data(), b.size());
    EXPECT_EQ(c.makes ? 32 : 0, made(at, static_cast<u32>(b.size())).cx) << c.header << " " << c.claimedBpp;
  }
  VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
