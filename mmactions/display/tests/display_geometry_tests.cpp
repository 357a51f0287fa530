// Where display windows go: the host's placement in percent of the parent
// area (in the services' upward coordinates), the sizing borders of an MCI
// window with and without the resize capability, its maximise within the
// device's maximum size, and the fitting of a window to a new image size.
#include "presentation_fixture.h"

#include <qrvn/gui_dispatch.h>

#include <sstream>

namespace {

using qrvnmm::MmApiBuilder;
using qrvnpres::callsOf;
using qrvnpres::noAnswers;
using qrvnpres::PresentationTest;

std::string setPos(i32 x, i32 y, i32 cx, i32 cy, int flags) {
  std::ostringstream s;
  s << "aeSetWindowPos " << static_cast<u32>(x) << " " << static_cast<u32>(y) << " " << static_cast<u32>(cx) << " "
    << static_cast<u32>(cy) << " " << flags;
  return s.str();
}

SIZE frameExtra(HWND hwnd) {
  RECT w, c;
  GetWindowRect(hwnd, &w);
  GetClientRect(hwnd, &c);
  return {(w.right - w.left) - c.right, (w.bottom - w.top) - c.bottom};
}

class DisplayGeometry : public PresentationTest {
 protected:
  // A video presentation in a parent area of 1000 x 700.
  HWND openVideo(const WinPosGiven& pos, u32 capabilities = 0) {
    AeHostAnswers answers = noAnswers();
    answers.winPos = pos;
    answers.lParentWidth = 1000;
    answers.lParentHeight = 700;
    MmApiBuilder video = MmApiBuilder::video();
    video.objectId("VIDEO1").title("Harbour").device(0x7001, "vid1", 4000);
    video.object.usDisplayWidth = 300;
    video.object.usDisplayHeight = 200;
    video.mci.ulCapabilities = capabilities;
    open(std::move(video), &answers);
    HWND hwnd = nullptr;
    EXPECT_EQ(create(&hwnd), 0);
    return hwnd;
  }
  GuiParms* blockOf(HWND hwnd) { return qrvnGuiParmsOf(hwnd, QRVN_GUI_PARMS_INDEX); }
};

TEST_F(DisplayGeometry, PlacementInPercentOfTheParentArea) {
  struct Case {
    WinPosGiven pos;
    i32 x;        // -1: centred
    i32 width;    // the frame's
    i32 height;   // -1: the object's height and the frame
    i32 upperGap;  // from the parent's upper edge
  };
  HWND probe = openVideo({-1, -1, -1, -1});
  const SIZE e = frameExtra(probe);
  ASSERT_EQ(e.cx, 8) << "the sizing frame's extra width";
  const Case cases[] = {
      {{-1, -1, 50, -1}, 250, 500, 200 + e.cy, 0},   // centred, half the width
      {{-1, -1, 150, -1}, 0, 1000, 200 + e.cy, 0},   // 150 counts as 100
      {{10, 0, -1, 50}, 100, 300 + e.cx, 350, 0},    // lY 0: at the upper edge
      {{20, 10, 30, 20}, 200, 300, 140, 70},
  };
  for (const Case& c : cases) {
    HWND hwnd = openVideo(c.pos);
    aew_.reset();
    ASSERT_EQ(acTestSetDisplayWindowPos(blockOf(hwnd), 300, 200), 0);
    const auto sets = callsOf(aew_, "aeSetWindowPos");
    ASSERT_EQ(sets.size(), 1u) << c.pos.lCx;
    EXPECT_EQ(sets[0], setPos(c.x, 700 - c.upperGap - c.height, c.width, c.height, 3)) << c.pos.lX << "," << c.pos.lCx;
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, c.width - e.cx);
  }
}

TEST_F(DisplayGeometry, SizingBorderIsRefusedWithoutTheResizeCapability) {
  HWND hwnd = openVideo({-1, -1, -1, -1});
  // Default sizing would start the system's sizing loop: it must not run.
  EXPECT_EQ(SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTBOTTOM, 0), 1);
  EXPECT_EQ(SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0), 1);
}

TEST_F(DisplayGeometry, BottomBorderKeepsTheUpperEdge) {
  HWND hwnd = openVideo({-1, -1, -1, -1}, QRVN_CAP_RESIZE_DISPLAY);
  // The sizing start as the window's procedure hands it over.
  GuiParms g = *blockOf(hwnd);
  g.hwnd = hwnd;
  g.usMsg = WM_NCLBUTTONDOWN;
  g.wParamFull = HTBOTTOM;
  g.usWParam = HTBOTTOM;
  g.usHandled = 0;
  auto handleMci = reinterpret_cast<u16 (*)(GuiParms*)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("QRVNACW.DLL"), MAKEINTRESOURCEA(17))));
  ASSERT_NE(handleMci, nullptr);
  handleMci(&g);
  EXPECT_EQ(g.usHandled & QRVN_GUI_HANDLED, 0);
  i32 x = 0, y = 0, cx = 0, cy = 0;
  aeGetWindowPos(hwnd, &x, &y, &cx, &cy);
  const SIZE e = frameExtra(hwnd);
  i32 r[4] = {};
  ASSERT_EQ(acTestCalcNewDspWindowPos(info(), hwnd, 300, 260, r), 0);
  EXPECT_EQ(r[2], 300 + e.cx);
  EXPECT_EQ(r[3], 260 + e.cy);
  EXPECT_EQ(r[1] + r[3], y + cy) << "the upper edge";
  EXPECT_EQ(r[0], x + cx - r[2] > 0 ? x + cx - r[2] : 0);

  // A grab of the right border keeps the left edge, and the lower one
  // where the window still fits below the parent's upper edge.
  g.wParamFull = HTRIGHT;
  handleMci(&g);
  ASSERT_EQ(acTestCalcNewDspWindowPos(info(), hwnd, 300, 260, r), 0);
  EXPECT_EQ(r[0], x);
  EXPECT_EQ(r[1], y + r[3] > 700 ? 700 - r[3] : y);
  ASSERT_EQ(acTestCalcNewDspWindowPos(info(), hwnd, 300, 100, r), 0);
  EXPECT_EQ(r[1], y);
}

// The sizing direction is kept with the presentation window that recorded
// it and goes with it; a frame window asked for a new position keeps none.
TEST_F(DisplayGeometry, NoSizingStateOutlivesItsPresentationWindow) {
  HWND hwnd = openVideo({-1, -1, -1, -1}, QRVN_CAP_RESIZE_DISPLAY);
  const u32 before = acTestPresentationInputCount();
  HWND frame = CreateWindowExA(0, "STATIC", "", WS_POPUP, 10, 10, 200, 150, nullptr, nullptr, nullptr, nullptr);
  i32 r[4] = {};
  ASSERT_EQ(acTestCalcNewDspWindowPos(info(), frame, 300, 260, r), 0);
  EXPECT_EQ(acTestPresentationInputCount(), before) << "the frame keeps no state";
  DestroyWindow(frame);
  // A grabbed border is recorded for the presentation window, and goes with
  // it (the sizing start as the window's procedure hands it over).
  GuiParms g = *blockOf(hwnd);
  g.hwnd = hwnd;
  g.usMsg = WM_NCLBUTTONDOWN;
  g.wParamFull = g.usWParam = HTBOTTOM;
  reinterpret_cast<u16 (*)(GuiParms*)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("QRVNACW.DLL"), MAKEINTRESOURCEA(17))))(&g);
  EXPECT_EQ(acTestPresentationInputCount(), before + 1);
  DestroyWindow(hwnd);
  EXPECT_EQ(acTestPresentationInputCount(), before);
}

TEST_F(DisplayGeometry, MaximiseStaysWithinTheDevicesMaximum) {
  HWND hwnd = openVideo({-1, -1, -1, -1}, QRVN_CAP_RESIZE_DISPLAY);
  object().object.usMaxWidth = 320;
  object().object.usMaxHeight = 240;
  const SIZE e = frameExtra(hwnd);
  aew_.reset();
  EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0), 1);
  EXPECT_FALSE(IsZoomed(hwnd));
  const i32 w = 320 + e.cx, h = 240 + e.cy;
  const auto sets = callsOf(aew_, "aeSetWindowPos");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0], setPos((1000 - w) / 2, 700 - h, w, h, 3));
}

TEST_F(DisplayGeometry, FittingMovesTheWindowBackInside) {
  HWND hwnd = openVideo({-1, -1, -1, -1});
  aeSetSystemValue(7, 800);
  aeSetSystemValue(8, 600);
  const SIZE e = frameExtra(hwnd);
  SetWindowPos(hwnd, nullptr, 700, 500, 100 + e.cx, 100 + e.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  i32 x = 0, y = 0, cx = 0, cy = 0;
  aeGetWindowPos(hwnd, &x, &y, &cx, &cy);
  i32 r[4] = {};
  // Past the right edge: moved left.
  ASSERT_EQ(acTestGetProperWindowPosition(nullptr, hwnd, 200, 100, r), 0);
  EXPECT_EQ(r[0], 800 - 200 - e.cx);
  EXPECT_EQ(r[2], 200 + e.cx);
  EXPECT_EQ(r[3], 100 + e.cy);
  // Wider than the screen: not below 0.
  ASSERT_EQ(acTestGetProperWindowPosition(nullptr, hwnd, 900, 100, r), 0);
  EXPECT_EQ(r[0], 0);
  // Inside: the upper edge stays.
  ASSERT_EQ(acTestGetProperWindowPosition(nullptr, hwnd, 50, 80, r), 0);
  EXPECT_EQ(r[1], y + cy - 80 - e.cy);
  // Taller than the screen: moved up to the edge, below 0.
  ASSERT_EQ(acTestGetProperWindowPosition(nullptr, hwnd, 50, 700, r), 0);
  EXPECT_EQ(r[1], 600 - 700 - e.cy);
  EXPECT_LT(r[1], 0);
  EXPECT_EQ(acTestGetProperWindowPosition(nullptr, nullptr, 50, 700, r), QRVN_MM_RC_STEP_FAILED);
  aeSetSystemValue(7, static_cast<u32>(GetSystemMetrics(SM_CXSCREEN)));
  aeSetSystemValue(8, static_cast<u32>(GetSystemMetrics(SM_CYSCREEN)));
}

TEST_F(DisplayGeometry, TitleIsTheHostsOrTheObjectsCutToFiftyCharacters) {
  const std::string longTitle(101, 'T');
  struct Case {
    const char* hostTitle;
    u32 keepOption;
    std::string expected;
  };
  const Case cases[] = {{"", 0, std::string(50, 'T')}, {"Given by the host", 0, "Given by the host"},
                        {"Given by the host", 0x1000, "untouched"}};
  for (const Case& c : cases) {
    AeHostAnswers answers = noAnswers();
    lstrcpynA(answers.szTitle, c.hostTitle, sizeof answers.szTitle);
    answers.aulOptions[2] = c.keepOption;
    MmApiBuilder video = MmApiBuilder::video();
    video.title(longTitle).device(0x7001, "vid1", 4000);
    open(std::move(video), &answers);
    HWND hwnd = nullptr;
    ASSERT_EQ(create(&hwnd), 0);
    SetWindowTextA(hwnd, "untouched");
    ASSERT_EQ(acTestSetDisplayWindowTitle(blockOf(hwnd)), 0);
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    EXPECT_EQ(std::string(text), c.expected);
  }
}

}  // namespace
