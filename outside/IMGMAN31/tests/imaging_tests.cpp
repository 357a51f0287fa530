// The imaging stand-in: rotations, flips and copies by their pixels, files
// and the clipboard round trip, and every handle closed at the end.
#include <windows.h>
#include <gtest/gtest.h>

#include <imgman31.h>

#include <string>
#include <vector>

namespace {

// Builds a small picture of six different colours, once from RGB triples and once from palette
// indices, sends it through the library and compares the rows of colours read back by pixels. Both
// samples show the same picture, so one expected result serves both formats. The open images are
// shared by the whole process: each test closes its handles and ends by expecting a count of 0,
// and a handle left behind would fail the later tests as well.
const COLORREF A = RGB(255, 0, 0), B = RGB(0, 255, 0), C = RGB(0, 0, 255), D = RGB(10, 20, 30),
               E = RGB(40, 50, 60), F = RGB(70, 80, 90);

// 3 wide, 2 high:  A B C
//                  D E F
uint32_t sample24() {
  std::vector<uint8_t> px;
  for (COLORREF c : {A, B, C, D, E, F}) px.insert(px.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
  return ImgMakeFromPixels(3, 2, 24, px.data(), nullptr, 0);
}

uint32_t sample8() {
  const COLORREF palette[] = {A, B, C, D, E, F};
  const uint8_t px[] = {0, 1, 2, 3, 4, 5};
  return ImgMakeFromPixels(3, 2, 8, px, palette, 6);
}

std::vector<std::vector<COLORREF>> pixels(uint32_t h) {
  // The header sits in the buffer shared by calls without a work buffer; ImgPixel does not write
  // to it, so it holds through both loops. An unknown handle gives no rows.
  const BITMAPINFOHEADER* info = ImgGetInfo(h, nullptr);
  std::vector<std::vector<COLORREF>> rows;
  if (!info) return rows;
  for (int y = 0; y < info->biHeight; ++y) {
    rows.emplace_back();
    for (int x = 0; x < info->biWidth; ++x) rows.back().push_back(ImgPixel(h, x, y));
  }
  return rows;
}

using Rows = std::vector<std::vector<COLORREF>>;

TEST(Imaging, RotationTurnsClockwiseInBothFormats) {
  for (uint32_t src : {sample24(), sample8()}) {
    ASSERT_NE(src, 0u);
    const uint32_t r90 = ImgRotate(src, 90, 0), r180 = ImgRotate(src, 180, 0), r270 = ImgRotate(src, 270, 0);
    EXPECT_EQ(pixels(r90), (Rows{{D, A}, {E, B}, {F, C}}));
    EXPECT_EQ(pixels(r180), (Rows{{F, E, D}, {C, B, A}}));
    EXPECT_EQ(pixels(r270), (Rows{{C, F}, {B, E}, {A, D}}));
    EXPECT_EQ(ImgGetInfo(r90, nullptr)->biBitCount, ImgGetInfo(src, nullptr)->biBitCount);
    // An angle other than the three above is refused without a new handle, which the count at the
    // end confirms.
    EXPECT_EQ(ImgRotate(src, 45, 0), 0u);
    for (uint32_t h : {src, r90, r180, r270}) EXPECT_EQ(ImgClose(h), 1);
  }
  EXPECT_EQ(ImgOpenCount(), 0u);
}

TEST(Imaging, FlipsAndCopiesByPixel) {
  const uint32_t src = sample24();
  EXPECT_NE(ImgFlip(src, 1, 0), 0);
  EXPECT_EQ(pixels(src), (Rows{{D, E, F}, {A, B, C}}));
  EXPECT_NE(ImgFlip(src, 0, 1), 0);
  EXPECT_EQ(pixels(src), (Rows{{F, E, D}, {C, B, A}}));
  // Both flips together turn the picture by 180 degrees and bring back A B C over D E F for the
  // copies below.
  ImgFlip(src, 1, 1);

  // A crop of the right two columns, and a scaled copy of all of it.
  const RECT right = {1, 0, 3, 2};
  const uint32_t crop = ImgCopy(src, 2, 2, &right, 0);
  EXPECT_EQ(pixels(crop), (Rows{{B, C}, {E, F}}));
  const uint32_t big = ImgCopy(src, 6, 4, nullptr, 0);
  const Rows scaled = pixels(big);
  ASSERT_EQ(scaled.size(), 4u);
  // Columns 2 and 3 of the six read source columns 2 * 3 / 6 and 3 * 3 / 6, both 1, which is B.
  EXPECT_EQ(scaled[0], (std::vector<COLORREF>{A, A, B, B, C, C}));
  EXPECT_EQ(scaled[3], (std::vector<COLORREF>{D, D, E, E, F, F}));
  // The right edge, 4, lies beyond the width of 3; such a part is refused, not cut to fit.
  const RECT outside = {2, 0, 4, 2};
  EXPECT_EQ(ImgCopy(src, 2, 2, &outside, 0), 0u);
  for (uint32_t h : {src, crop, big}) ImgClose(h);
  EXPECT_EQ(ImgClose(src), 0);
  EXPECT_EQ(ImgOpenCount(), 0u);
}

TEST(Imaging, WrittenFileAndClipboardGiveTheImageBack) {
  const uint32_t src = sample8();
  HGLOBAL dib = ImgGetDIB(src, 0, 0);
  ASSERT_NE(dib, nullptr);
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "imgman31_test.bmp";
  EXPECT_EQ(ImgXWriteDIB(path.c_str(), 0, dib, 0, 0, 6), 1);
  // Another format is refused before the file is opened, so what the first call wrote is still
  // there to be read back.
  EXPECT_NE(ImgXWriteDIB(path.c_str(), 0, dib, 0, 0, 5), 1);
  // ImgXWriteDIB only reads the block, which stays the test's to free.
  GlobalFree(dib);
  const uint32_t back = ImgMakeFromBmp(path.c_str());
  EXPECT_EQ(pixels(back), pixels(src));
  EXPECT_EQ(ImgGetInfo(back, nullptr)->biBitCount, 8);
  DeleteFileA(path.c_str());

  // This replaces whatever the clipboard held before the test.
  EXPECT_EQ(ImgToClipboard(src), 1);
  const uint32_t pasted = ImgFromClipboard();
  EXPECT_EQ(pixels(pasted), pixels(src));
  for (uint32_t h : {src, back, pasted}) ImgClose(h);
  EXPECT_EQ(ImgOpenCount(), 0u);
}

}  // namespace
