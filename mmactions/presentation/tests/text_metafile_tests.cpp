// The text window shows at most 65534 bytes of its file, read-only, and
// reads its file once; the metafile window takes its bounds from the
// placeable header or from the drawing records, refuses sizes and counts
// that do not fit, and stretches the drawing over its client area.
#include "presentation_fixture.h"

#include <qrvn/gui_dispatch.h>

#include <stdio.h>
#include <string.h>

#include <functional>

namespace {

using qrvnmm::MmApiBuilder;
using qrvnpres::callsOf;
using qrvnpres::noAnswers;
using qrvnpres::PresentationTest;
using qrvnpres::pump;

std::string tempPath(const std::string& name) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + name;
}

void writeFile(const std::string& path, const std::vector<BYTE>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

class TextWindow : public PresentationTest {
 protected:
  HWND openText(const std::vector<BYTE>& content, DWORD access = GENERIC_READ) {
    const std::string path = tempPath("text_object.txt");
    writeFile(path, content);
    MmApiBuilder text = MmApiBuilder::text();
    text.localFile(path).title("Notes");
    text.textInfo.hFile = CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    text.textInfo.ulFileSize = static_cast<u32>(content.size());
    AeHostAnswers none = noAnswers();
    open(std::move(text), &none);
    HWND hwnd = nullptr;
    EXPECT_EQ(create(&hwnd), 0);
    return hwnd;
  }
  std::string shownText(HWND hwnd) {
    HWND edit = GetDlgItem(hwnd, 2612);
    std::string s(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    GetWindowTextA(edit, &s[0], static_cast<int>(s.size()));
    s.resize(s.size() - 1);
    return s;
  }
};

TEST_F(TextWindow, ShowsAtMost65534BytesReadOnly) {
  std::vector<BYTE> content(70000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<BYTE>('a' + i % 26);
  HWND hwnd = openText(content);
  const std::string shown = shownText(hwnd);
  EXPECT_EQ(shown.size(), 65534u);
  EXPECT_EQ(shown, std::string(content.begin(), content.begin() + 65534));
  EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(hwnd, 2612), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(object().textInfo.hFile, INVALID_HANDLE_VALUE);
  EXPECT_EQ(object().panel.usStoredCode, 0);
  // Placed for half the screen, titled with the object's title.
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN) / 2);
  char title[64] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Notes");
  // The edit control fills the client area once the window is sized.
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(hwnd, &client);
  RECT edit;
  GetWindowRect(GetDlgItem(hwnd, 2612), &edit);
  EXPECT_EQ(edit.right - edit.left, client.right);
  EXPECT_EQ(edit.bottom - edit.top, client.bottom);
}

TEST_F(TextWindow, EmptyFailedAndRepeatedReads) {
  HWND empty = openText({});
  EXPECT_EQ(shownText(empty), "");
  EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(empty, 2612), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(object().panel.usStoredCode, 0);

  // A handle that cannot read: 2061 stored, the window still there.
  HWND failed = openText({'a', 'b', 'c'}, GENERIC_WRITE);
  EXPECT_NE(failed, nullptr);
  EXPECT_EQ(shownText(failed), "");
  EXPECT_EQ(object().panel.usStoredCode, QRVN_MM_RC_SETTING_FAILED);

  // A change of the object without a new handle reads nothing.
  HWND hwnd = openText({'o', 'l', 'd'});
  EXPECT_EQ(shownText(hwnd), "old");
  SendMessageA(hwnd, QRVN_MM_MSG_OBJECT_CHANGED, 0, 0);
  EXPECT_EQ(shownText(hwnd), "old");
  EXPECT_EQ(object().panel.usStoredCode, QRVN_MM_RC_SETTING_FAILED);
}

TEST_F(TextWindow, CloseDestroysTheWindowAndClosesThePanel) {
  HWND hwnd = openText({'x'});
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(object().textInfo.hwndPresentation, nullptr);
  pump();
  EXPECT_FALSE(IsWindow(hwnd));
  bool panelClosed = false;
  for (const std::string& r : panel_->routes()) panelClosed |= r == "66 16 0";
  EXPECT_TRUE(panelClosed);
}

// ---- metafiles ----

// The bytes of a metafile drawn by the function.
std::vector<BYTE> metafileOf(const std::function<void(HDC)>& draw) {
  HDC dc = CreateMetaFileA(nullptr);
  draw(dc);
  HMETAFILE mf = CloseMetaFile(dc);
  const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<BYTE> bytes(size);
  GetMetaFileBitsEx(mf, size, bytes.data());
  DeleteMetaFile(mf);
  return bytes;
}

std::vector<BYTE> withPlaceableHeader(const std::vector<BYTE>& mf, i16 l, i16 t, i16 r, i16 b) {
  const PlaceableMetaHeader h = {QRVN_PLACEABLE_KEY, 0, l, t, r, b, 1440, 0, 0};
  std::vector<BYTE> bytes(sizeof h + mf.size());
  memcpy(bytes.data(), &h, sizeof h);
  memcpy(bytes.data() + sizeof h, mf.data(), mf.size());
  return bytes;
}

// A metafile made of the records given as 16-bit words (each with its head),
// ended by the end-of-file record unless told otherwise.
std::vector<BYTE> handMadeMetafile(std::vector<u16> records, u32 sizeWords = 0, bool withEnd = true) {
  const u16 eof[] = {3, 0, 0};
  if (withEnd) records.insert(records.end(), eof, eof + 3);
  const u32 total = 9 + static_cast<u32>(records.size());
  const u16 header[9] = {1, 9, 0x300, static_cast<u16>((sizeWords ? sizeWords : total) & 0xFFFF),
                         static_cast<u16>((sizeWords ? sizeWords : total) >> 16), 0, 0, 0, 0};
  std::vector<BYTE> bytes(sizeof header + records.size() * 2);
  memcpy(bytes.data(), header, sizeof header);
  memcpy(bytes.data() + sizeof header, records.data(), records.size() * 2);
  return bytes;
}

class MetafileWindow : public PresentationTest {
 protected:
  HWND openMetafile(const std::vector<BYTE>& bytes, u16* rc = nullptr) {
    const std::string path = tempPath("graphic_object.wmf");
    writeFile(path, bytes);
    MmApiBuilder meta = MmApiBuilder::metafile();
    meta.localFile(path).title("Drawing");
    AeHostAnswers none = noAnswers();
    open(std::move(meta), &none);
    HWND hwnd = nullptr;
    const u16 made = create(&hwnd);
    if (rc) *rc = made;
    return hwnd;
  }
  std::vector<i32> bounds() {
    const MetaFileInfo& m = object().metaFileInfo;
    return {m.lLeft, m.lTop, m.lRight, m.lBottom};
  }
};

TEST_F(MetafileWindow, BoundsFromThePlaceableHeaderOrTheRecords) {
  const auto drawing = metafileOf([](HDC dc) { Rectangle(dc, 0, 0, 40, 30); });
  HWND hwnd = openMetafile(withPlaceableHeader(drawing, -100, -50, 300, 250));
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(bounds(), (std::vector<i32>{-100, -50, 300, 250}));
  EXPECT_EQ(object().metaFileInfo.lWidth, 400);
  EXPECT_EQ(object().metaFileInfo.lHeight, 300);
  EXPECT_NE(object().metaFileInfo.hMetaFile, nullptr);
  EXPECT_EQ(object().panel.usStoredCode, 0);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);

  // Without the header: from the records, negative coordinates included.
  openMetafile(metafileOf([](HDC dc) {
    MoveToEx(dc, 5, 6, nullptr);
    LineTo(dc, -10, -20);
    Ellipse(dc, 10, 10, 70, 50);
  }));
  EXPECT_LE(object().metaFileInfo.lLeft, -10);
  EXPECT_LE(object().metaFileInfo.lTop, -20);
  EXPECT_EQ(object().metaFileInfo.lRight, 70);
  EXPECT_EQ(object().metaFileInfo.lBottom, 50);

  // Polygons and poly-polygons count their points.
  openMetafile(metafileOf([](HDC dc) {
    const POINT poly[] = {{1, 2}, {90, 3}, {4, 80}};
    Polygon(dc, poly, 3);
    const POINT pp[] = {{0, 0}, {5, 5}, {6, 0}, {-30, 1}, {2, 2}, {3, 120}};
    const INT counts[] = {3, 3};
    PolyPolygon(dc, pp, counts, 2);
  }));
  EXPECT_EQ(bounds(), (std::vector<i32>{-30, 0, 90, 120}));
}

TEST_F(MetafileWindow, RecordsAndSizesThatDoNotFitFailCleanly) {
  // A polygon whose count runs past its record is skipped; the line counts.
  const std::vector<u16> records = {5, 0, 0x213, 7, 5,                 // LineTo(5, 7)
                                    6, 0, 0x324, 1000, 70, 80, 90};    // Polygon of "1000" points
  HWND hwnd = openMetafile(handMadeMetafile(records));
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(bounds(), (std::vector<i32>{0, 0, 5, 7}));
  EXPECT_EQ(object().panel.usStoredCode, 0);

  // A size past the end of the file, or below the header's: nothing loaded.
  for (u32 words : {100000u, 4u}) {
    openMetafile(handMadeMetafile({5, 0, 0x213, 7, 5}, words));
    EXPECT_EQ(object().panel.usStoredCode, QRVN_MM_RC_SETTING_FAILED) << words;
    EXPECT_EQ(object().metaFileInfo.hMetaFile, nullptr) << words;
  }
  // A file shorter than the header.
  openMetafile({1, 0, 9});
  EXPECT_EQ(object().panel.usStoredCode, QRVN_MM_RC_SETTING_FAILED);
}

TEST_F(MetafileWindow, ARecordThatRunsPastTheMetafilesEndIsNotRead) {
  // Each metafile draws LineTo(5, 7), then a record that claims more words
  // than the metafile has left (or fewer than its own head), and no end
  // record: the bounds come from the line alone.
  const std::vector<u16> line = {5, 0, 0x213, 7, 5};
  const struct {
    const char* what;
    std::vector<u16> last;
  } cases[] = {
      {"a polyline of 65536 words and 32766 points, 4 words present", {0, 1, 0x325, 32766}},
      {"a line of 9 words, its point within the file", {9, 0, 0x213, 900, 800}},
      {"a line of 0x10005 words, its point within the file", {5, 1, 0x213, 900, 800}},
      {"a line of 0 words", {0, 0, 0x213, 900, 800}},
      {"a record head cut short", {5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u16> records = line;
    records.insert(records.end(), c.last.begin(), c.last.end());
    HWND hwnd = openMetafile(handMadeMetafile(records, 0, false));
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(bounds(), (std::vector<i32>{0, 0, 5, 7}));
    EXPECT_NE(object().metaFileInfo.hMetaFile, nullptr);
    EXPECT_EQ(object().panel.usStoredCode, 0);
    // What is kept of it is drawn.
    SendMessageA(hwnd, WM_PAINT, 0, 0);
    EXPECT_EQ(object().panel.usStoredCode, 0);
  }
}

TEST_F(MetafileWindow, NoDrawingRecordsClosesAtTheFirstPaint) {
  HWND hwnd = openMetafile(metafileOf([](HDC dc) { SetBkColor(dc, RGB(1, 2, 3)); }));
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(object().metaFileInfo.lWidth, 0);
  EXPECT_EQ(object().panel.usStoredCode, 0);
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  EXPECT_EQ(object().panel.usStoredCode, QRVN_MM_RC_SETTING_FAILED);
  pump();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(object().metaFileInfo.hMetaFile, nullptr) << "released at the close";
}

TEST_F(MetafileWindow, ReloadReleasesTheOldMetafileAndStartsTheBoundsAgain) {
  HWND hwnd = openMetafile(metafileOf([](HDC dc) { Rectangle(dc, -40, -30, 200, 100); }));
  ASSERT_NE(hwnd, nullptr);
  const HMETAFILE first = object().metaFileInfo.hMetaFile;
  ASSERT_NE(first, nullptr);
  writeFile(tempPath("graphic_object.wmf"), metafileOf([](HDC dc) { Rectangle(dc, 10, 20, 60, 70); }));
  SendMessageA(hwnd, QRVN_MM_MSG_OBJECT_CHANGED, 0, 0);
  EXPECT_NE(object().metaFileInfo.hMetaFile, nullptr);
  EXPECT_EQ(GetMetaFileBitsEx(first, 0, nullptr), 0u) << "the first metafile is deleted";
  EXPECT_EQ(bounds(), (std::vector<i32>{0, 0, 60, 70}));
}

TEST_F(MetafileWindow, DrawingIsStretchedOverTheClientArea) {
  // Bounds (100, 100, 300, 300), a black square over all of them.
  const auto square = metafileOf([](HDC dc) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 100, 100, 301, 301);
  });
  HWND hwnd = openMetafile(withPlaceableHeader(square, 100, 100, 300, 300));
  ASSERT_NE(hwnd, nullptr);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
  RECT frame, client;
  GetWindowRect(hwnd, &frame);
  GetClientRect(hwnd, &client);
  SetWindowPos(hwnd, nullptr, 0, 0, 100 + (frame.right - frame.left - client.right),
               80 + (frame.bottom - frame.top - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
  // Rendered into a context of the client's size.
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 100, -80, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  memset(bits, 0xFF, 100 * 80 * 4);
  GuiParms g = *qrvnGuiParmsOf(hwnd, QRVN_GUI_PARMS_INDEX);
  g.hwnd = hwnd;
  g.hdc = dc;
  auto paintGraphic = reinterpret_cast<u16 (*)(GuiParms*)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("QRVNACW.DLL"), MAKEINTRESOURCEA(33))));
  ASSERT_NE(paintGraphic, nullptr);
  EXPECT_EQ(paintGraphic(&g), 0);
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  for (int y : {1, 40, 78})
    for (int x : {1, 50, 98}) EXPECT_EQ(px[y * 100 + x] & 0xFFFFFF, 0u) << x << "," << y;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
