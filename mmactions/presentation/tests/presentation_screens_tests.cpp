// Pictures of each kind of presentation window on a virtual desktop, and
// what their pixels show: the key colour of a video window, the rubber band
// drawn and erased on a still image, a text, and a metafile stretched over
// the whole client area.
#include "presentation_fixture.h"

#include <stdio.h>

namespace {

using qrvnmm::MmApiBuilder;
using qrvnpres::noAnswers;
using qrvnpres::PresentationTest;
using qrvnpres::pump;

// Reads from the window's client DC, so x and y are client coordinates and the window must already
// be shown and painted. GetPixel gives CLR_INVALID for a point outside the clipping region.
COLORREF pixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

// GetTempPathA ends the folder with a backslash, so the name is appended without a separator.
std::string tempPath(const std::string& name) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + name;
}

class PresentationScreens : public PresentationTest {
 protected:
  HWND show(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // UpdateWindow sends a pending WM_PAINT at once instead of leaving it in the queue, so callers
    // can read pixels after this returns.
    UpdateWindow(hwnd);
    pump(20);
    return hwnd;
  }
  void sizeClient(HWND hwnd, int w, int h) {
    RECT frame, client;
    GetWindowRect(hwnd, &frame);
    GetClientRect(hwnd, &client);
    // The client rectangle starts at 0,0, so frame size minus client.right and client.bottom is
    // the border and caption. A 336 wide frame around a 320 wide client has 16 of border, and
    // asking for w = 400 sets a frame of 416.
    SetWindowPos(hwnd, nullptr, 0, 0, w + (frame.right - frame.left - client.right),
                 h + (frame.bottom - frame.top - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
  }
};

TEST_F(PresentationScreens, VideoWindowShowsItsKeyColour) {
  AeHostAnswers answers = noAnswers();
  // The file type picks the window class: MPG gets the magenta background brush, whereas avi would
  // get the black one.
  lstrcpynA(answers.szFileType, "MPG", sizeof answers.szFileType);
  MmApiBuilder video = MmApiBuilder::video();
  video.title("Harbour video").device(0x7001, "vid1", 4000);
  video.object.usDisplayWidth = 320;
  video.object.usDisplayHeight = 240;
  open(std::move(video), &answers);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  show(hwnd);
  EXPECT_EQ(pixel(hwnd, 160, 120), RGB(0xFF, 0, 0xFF));
  qrvnui::saveScreenshot(hwnd, "video_window");
}

TEST_F(PresentationScreens, RubberBandIsDrawnAndErased) {
  const std::string file = qrvnpres::writeBitmapFile("screen_region.bmp", 320, 240, RGB(0x20, 0x60, 0xA0));
  MmApiBuilder image = MmApiBuilder::image();
  image.localFile(file).mode(QRVN_PANEL_EDIT).title("Harbour image");
  image.object.ulLoaded = 1;
  AeHostAnswers none = noAnswers();
  open(std::move(image), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  // The 320 x 240 image is centred in this larger client area, leaving margins of (400 - 320) / 2
  // = 40 and (300 - 240) / 2 = 30. The points and the region below depend on these margins.
  sizeClient(hwnd, 400, 300);
  object().imageInfo.lDisplayWidth = 320;
  object().imageInfo.lDisplayHeight = 240;
  show(hwnd);
  // The band inverts what lies under it: 0xFF - 0x20 = 0xDF, 0xFF - 0x60 = 0x9F, 0xFF - 0xA0 =
  // 0x5F. Inverting a second time restores the picture.
  const COLORREF imageColour = RGB(0x20, 0x60, 0xA0), inverted = RGB(0xDF, 0x9F, 0x5F);
  ASSERT_EQ(pixel(hwnd, 100, 40), imageColour);
  ASSERT_EQ(pixel(hwnd, 20, 20), RGB(0xFF, 0xFF, 0xFF));

  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
  SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 140));
  SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 140));
  // The region is kept relative to the image, not the window: 50 less the margin of 40 is 10.
  EXPECT_EQ(object().imageInfo.lRegionLeft, 10);
  EXPECT_EQ(pixel(hwnd, 100, 40), inverted) << "the band's upper side";
  EXPECT_EQ(pixel(hwnd, 150, 90), inverted) << "its right side";
  EXPECT_EQ(pixel(hwnd, 100, 90), imageColour) << "inside";

  // A drag outside the image: the old band and the new one are erased.
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // Both corners stay left of 40 and above 30, so the band touches only the white margin, where
  // inversion gives black.
  SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
  EXPECT_EQ(pixel(hwnd, 30, 15), RGB(0, 0, 0)) << "the new band on white";
  SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(30, 25));
  // -1 marks that no region is selected.
  EXPECT_EQ(object().imageInfo.lRegionLeft, -1);
  EXPECT_EQ(pixel(hwnd, 100, 40), imageColour);
  EXPECT_EQ(pixel(hwnd, 30, 15), RGB(0xFF, 0xFF, 0xFF));
  qrvnui::saveScreenshot(hwnd, "image_region_erased");
}

TEST_F(PresentationScreens, TextWindow) {
  const std::string path = tempPath("screen_text.txt");
  const char content[] = "A text object,\r\nshown read-only in its presentation window.\r\n";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The terminating null is left out, and ulFileSize below must be the same count. Binary mode
  // keeps the line ends as written, so the count matches the file.
  fwrite(content, 1, sizeof content - 1, f);
  fclose(f);
  MmApiBuilder text = MmApiBuilder::text();
  text.localFile(path).title("Harbour notes");
  // The writing stream has to be closed first, since this open shares the file for reading only
  // and would be refused while a writer holds it.
  text.textInfo.hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  text.textInfo.ulFileSize = sizeof content - 1;
  AeHostAnswers none = noAnswers();
  open(std::move(text), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  sizeClient(hwnd, 360, 160);
  show(hwnd);
  qrvnui::saveScreenshot(hwnd, "text_window");
}

TEST_F(PresentationScreens, MetafileFillsTheClientArea) {
  HDC mdc = CreateMetaFileA(nullptr);
  SelectObject(mdc, GetStockObject(BLACK_BRUSH));
  SelectObject(mdc, GetStockObject(NULL_PEN));
  // The right and bottom edges are exclusive and the null pen takes off one more unit, so 301
  // fills 100 to 299, exactly the header's bounds.
  Rectangle(mdc, 100, 100, 301, 301);
  SelectObject(mdc, GetStockObject(WHITE_BRUSH));
  Ellipse(mdc, 150, 150, 251, 251);
  HMETAFILE mf = CloseMetaFile(mdc);
  // The first 22 bytes hold the placeable header, which precedes the metafile's own bits in the
  // file.
  std::vector<BYTE> bytes(22 + GetMetaFileBitsEx(mf, 0, nullptr));
  const PlaceableMetaHeader h = {QRVN_PLACEABLE_KEY, 0, 100, 100, 300, 300, 1440, 0, 0};
  memcpy(bytes.data(), &h, sizeof h);
  GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size() - 22), bytes.data() + 22);
  DeleteMetaFile(mf);
  const std::string path = tempPath("screen_drawing.wmf");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  MmApiBuilder meta = MmApiBuilder::metafile();
  meta.localFile(path).title("Harbour drawing");
  AeHostAnswers none = noAnswers();
  open(std::move(meta), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  // The 200 x 200 bounds are scaled by 1.5 across and 0.75 down. Were the proportions kept, the
  // drawing would be 150 wide and the corner points below would miss it.
  sizeClient(hwnd, 300, 150);
  show(hwnd);
  for (POINT p : {POINT{2, 2}, POINT{297, 2}, POINT{2, 147}, POINT{297, 147}})
    EXPECT_EQ(pixel(hwnd, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
  // The ellipse is centred on (200, 200), 100 units into the bounds, which lands at 100 * 1.5 =
  // 150 and 100 * 0.75 = 75.
  EXPECT_EQ(pixel(hwnd, 150, 75), RGB(0xFF, 0xFF, 0xFF)) << "the ellipse in the middle";
  qrvnui::saveScreenshot(hwnd, "metafile_window");
}

}  // namespace
