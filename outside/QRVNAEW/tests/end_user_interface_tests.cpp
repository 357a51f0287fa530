// The end-user-interface stand-in: the next-state table and the transport
// buttons it enables, the prepared panel and its position slider, the
// prepared tool palette, owner-drawn buttons, placements
// in upward coordinates, the submenus of the panel's menu, the host's answers and a message box
// by string id.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <mm/standin.h>
#include <qrvnaew.h>
#include <ui_harness.h>

#include <algorithm>
#include <vector>

namespace {

// Calls the service's entries on real windows, menus and bitmaps, then reads the outcome back
// through Win32 or the call log. The fixture links the media, panel and info blocks into one
// GuiParms, and a test fills in only the fields its entry reads, mostly the panel's window. Helper
// types build a panel with transport buttons and a button drawn into memory, and free their
// windows when they go out of scope. Scripted codes stand for failures of the service.
class EndUserInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // library.
    ASSERT_TRUE(aew_.loaded());
    aew_.reset();
    // The blocks are members of the fixture, which is built anew for each test, so these pointers
    // hold for the whole test and a change to mci_ or panel_ is seen through block_.
    info_.pMciInfo = &mci_;
    info_.pControlPanelInfo = &panel_;
    block_.pMmApiInfo = &info_;
  }
  qrvnmm::StandIn aew_{"QRVNAEW"};
  MciInfo mci_ = {};
  ControlPanelInfo panel_ = {};
  MmApiInfo info_ = {};
  GuiParms block_ = {};
};

TEST_F(EndUserInterface, NextStateFollowsTheTable) {
  struct Case {
    uint32_t from;
    uint16_t event;
    uint32_t to;
  };
  // Each row reads state, event, expected state. The same event can lead to different places:
  // PAUSE swaps 0 with 1 and 6 with 7, yet from 2 it gives 10.
  const Case cases[] = {
      {1, QRVN_ID_PLAY, 0},          {0, QRVN_ID_PLAY, 10},         {5, QRVN_ID_PLAY, 0},
      {9, QRVN_ID_STOP, 9},          {6, QRVN_ID_STOP, 2},          {0, QRVN_ID_PAUSE, 1},
      {1, QRVN_ID_PAUSE, 0},         {3, QRVN_ID_PAUSE, 1},         {6, QRVN_ID_PAUSE, 7},
      {7, QRVN_ID_PAUSE, 6},         {2, QRVN_ID_PAUSE, 10},        {5, QRVN_ID_REWIND, 3},
      {6, QRVN_ID_REWIND, 10},       {0, QRVN_ID_FAST_FORWARD, 4},  {9, QRVN_ID_TRACK_REVERSE, 2},
      {7, QRVN_ID_TRACK_ADVANCE, 10}, {9, QRVN_ID_RECORD, 6},       {0, QRVN_ID_RECORD, 10},
      {2, 2016, 10},                 {11, QRVN_ID_STOP, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aeNextState(&info_, c.from, c.event), c.to) << "from " << c.from << " event " << c.event;
}

// A panel with the eight transport buttons.
struct Panel {
  // The STATIC class is already registered by the system, so the panel needs no window class of
  // its own. The ids are declared last but have their values before this body runs, because member
  // initialisers come first.
  Panel() {
    hwnd = CreateWindowExA(0, "STATIC", "panel", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                           nullptr);
    // For a child window the menu argument carries the control id. The buttons start enabled, so
    // one missing from enabled() was disabled by the entry under test.
    for (uint16_t id : ids)
      CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, 0, 0, 10, 10, hwnd,
                      reinterpret_cast<HMENU>(static_cast<uptr>(id)), nullptr, nullptr);
  }
  // Destroying the panel destroys its child windows too.
  ~Panel() { DestroyWindow(hwnd); }
  // The result follows the order of ids, so expected lists must be written in that order.
  std::vector<uint16_t> enabled() const {
    std::vector<uint16_t> on;
    for (uint16_t id : ids)
      if (IsWindowEnabled(GetDlgItem(hwnd, id))) on.push_back(id);
    return on;
  }
  HWND hwnd;
  const uint16_t ids[8] = {2015, 2017, 2018, 2020, 2022, 2023, 2024, 2025};
};

TEST_F(EndUserInterface, ProcessControlStateMovesTheStateAndEnablesTheButtonsOfIt) {
  Panel p;
  panel_.hwndPanel = p.hwnd;
  mci_.ulState = QRVN_ST_PAUSED;
  EXPECT_EQ(aeSetProcessControlState(&block_, QRVN_ID_PLAY, 1), 0);
  EXPECT_EQ(mci_.ulState, QRVN_ST_PLAYING);
  // Playing: play and record are refused, track reverse and advance are not.
  EXPECT_EQ(p.enabled(), (std::vector<uint16_t>{2017, 2018, 2020, 2022, 2023, 2024}));

  // A refused event leaves the state and still answers 0.
  EXPECT_EQ(aeSetProcessControlState(&block_, QRVN_ID_RECORD, 1), 0);
  EXPECT_EQ(mci_.ulState, QRVN_ST_PLAYING);

  // The state is set by hand and the event is 0, so the buttons must follow the state already
  // stored in the block.
  mci_.ulState = QRVN_ST_RECORDING;
  EXPECT_EQ(aeSetProcessControlState(&block_, 0, 0), 0);
  EXPECT_EQ(p.enabled(), (std::vector<uint16_t>{2017, 2018}));
}

TEST_F(EndUserInterface, PreparedPanelIsNamedForItsObjectAndShowsTheSliderOnlyWhenAsked) {
  ObjectInfo object = {};
  lstrcpyA(object.szTitle, "Welcome clip");
  info_.pObjectInfo = &object;
  // Each round gets a new panel, so the slider starts hidden both times.
  for (uint32_t positionControl : {0u, 1u}) {
    Panel p;
    // A STATIC window does not answer the trackbar messages, so the thumb and channel rectangles
    // stay zero. The needed height is then 0 + 1 = 1, less than the 10 there are, and only the
    // showing is tested here.
    HWND slider = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, p.hwnd,
                                  reinterpret_cast<HMENU>(static_cast<uptr>(QRVN_ID_POSITION_SLIDER)), nullptr,
                                  nullptr);
    panel_.hwndPanel = p.hwnd;
    panel_.ulPositionControl = positionControl;
    ASSERT_EQ(aePreparePanel(&block_), 0);
    char caption[64] = {};
    GetWindowTextA(p.hwnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Welcome clip");
    // The style bit is read because IsWindowVisible would also ask for a visible parent, and this
    // panel is never shown.
    EXPECT_EQ((GetWindowLongPtrA(slider, GWL_STYLE) & WS_VISIBLE) != 0, positionControl != 0);
  }
  // A scripted failure is answered before anything changes.
  Panel p;
  panel_.hwndPanel = p.hwnd;
  aew_.script("aePreparePanel", 0, 2057);
  EXPECT_EQ(aePreparePanel(&block_), 2057);
  char caption[64] = {};
  GetWindowTextA(p.hwnd, caption, sizeof caption);
  // This is the caption the Panel constructor gave, so the failed call did not reach the title.
  EXPECT_STREQ(caption, "panel");
}

TEST_F(EndUserInterface, TheShownPositionSliderHoldsItsWholeThumb) {
  Panel p;
  // Registers the trackbar class; without it the window below could not be created.
  InitCommonControls();
  HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "Trackbar Control",
                                WS_CHILD | TBS_AUTOTICKS | TBS_TOP | TBS_ENABLESELRANGE, 50, 7, 200, 25, p.hwnd,
                                reinterpret_cast<HMENU>(static_cast<uptr>(QRVN_ID_POSITION_SLIDER)), nullptr, nullptr);
  ASSERT_NE(slider, nullptr);
  SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 110));
  panel_.hwndPanel = p.hwnd;
  panel_.ulPositionControl = 1;
  ASSERT_EQ(aePreparePanel(&block_), 0);
  RECT client, thumb, channel, place;
  GetClientRect(slider, &client);
  GetWindowRect(slider, &place);
  // Turns screen coordinates into the panel's. A RECT is passed as two points, its upper left and
  // lower right corners.
  MapWindowPoints(nullptr, p.hwnd, reinterpret_cast<POINT*>(&place), 2);
  // Both ends and the middle of the range are tried, since the thumb could stick out sideways only
  // at the ends.
  for (int arm : {0, 55, 110}) {
    SendMessageA(slider, TBM_SETPOS, TRUE, arm);
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessageA(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // The comparison is strict because the slider is made at least one pixel higher than the lower
    // edge of the thumb. With a thumb ending at 30 in a client height of 25, 31 are needed and the
    // window grows by 6.
    EXPECT_LT(thumb.bottom, client.bottom) << "the thumb is cut at arm " << arm;
    EXPECT_LT(channel.bottom, client.bottom) << "the channel has no lower edge";
    EXPECT_GE(thumb.left, 0);
    EXPECT_LE(thumb.right, client.right);
  }
  // It keeps its place and width; only its height grows, and the whole of
  // it stays inside the panel.
  RECT panelClient;
  // The panel's 100 pixels include its caption and frame, so the room for the slider is its
  // smaller client area.
  GetClientRect(p.hwnd, &panelClient);
  EXPECT_LE(place.bottom, panelClient.bottom);
  EXPECT_LE(place.right, panelClient.right);
  EXPECT_EQ(place.left, 50);
  EXPECT_EQ(place.top, 7);
  EXPECT_EQ(place.right - place.left, 200);
  // Only a lower bound is given, as the growth depends on the size the control chooses for its
  // thumb.
  EXPECT_GE(place.bottom - place.top, 25);
}

// The tool palette's buttons as its template places them, in dialog units
// (x, y, width, height): rows and columns a little apart, some edges touching.
struct PaletteItem {
  uint16_t id;
  int x, y, cx, cy;
};
// The template is uneven on purpose for the test below: the third column starts at 38 or 40,
// heights run from 12 to 16, and 2137 ends at 20 + 14 = 34, just where 2139 begins.
const PaletteItem kPaletteTemplate[] = {
    {2135, 0, 4, 18, 14},   {2136, 20, 4, 20, 14},  {2137, 0, 20, 18, 14},  {2138, 20, 18, 18, 14},
    {2139, 0, 34, 18, 14},  {2140, 20, 34, 18, 14}, {2141, 0, 52, 18, 14},  {2142, 20, 50, 18, 16},
    {2143, 0, 68, 18, 12},  {2179, 40, 2, 18, 14},  {2180, 38, 18, 18, 14}, {2181, 38, 34, 18, 14},
    {2182, 38, 52, 18, 14}};

// Prepared, the palette's buttons stand in an even grid at each of the
// builder's scales (horizontal and vertical factors in quarters and
// eighths): one size, one pitch across and one down, no two edges touching,
// all inside the palette.
TEST_F(EndUserInterface, PreparedToolPaletteButtonsStandInAnEvenGrid) {
  // Factors are multiplied before the division so that whole numbers lose little. At the first
  // scale a button of 18 x 14 units becomes 18 * 6 / 4 = 27 by 14 * 16 / 8 = 28 pixels, and the
  // palette 96 by 164.
  const struct {
    int x4, y8;
  } scales[] = {{6, 16}, {8, 20}, {10, 24}};
  for (const auto& scale : scales) {
    // Names the scale in the message of a failure inside this round.
    SCOPED_TRACE(scale.x4);
    Panel p;
    HWND palette = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 64 * scale.x4 / 4, 82 * scale.y8 / 8,
                                   p.hwnd, reinterpret_cast<HMENU>(static_cast<uptr>(2134)), nullptr, nullptr);
    for (const PaletteItem& b : kPaletteTemplate)
      CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.x * scale.x4 / 4, b.y * scale.y8 / 8,
                      b.cx * scale.x4 / 4, b.cy * scale.y8 / 8, palette,
                      reinterpret_cast<HMENU>(static_cast<uptr>(b.id)), nullptr, nullptr);
    // The palette itself is the block's window here, and the block has no info block behind it.
    GuiParms g = {};
    g.hwnd = palette;
    aePrepareToolPalette(&g);
    RECT client;
    GetClientRect(palette, &client);
    std::vector<RECT> places;
    for (const PaletteItem& b : kPaletteTemplate) {
      RECT r;
      GetWindowRect(GetDlgItem(palette, b.id), &r);
      MapWindowPoints(nullptr, palette, reinterpret_cast<POINT*>(&r), 2);
      // Places are kept in template order, so an index serves both lists and a failure can name
      // the button's id.
      places.push_back(r);
      EXPECT_GE(r.left, 0) << b.id;
      EXPECT_GE(r.top, 0) << b.id;
      EXPECT_LE(r.right, client.right) << b.id;
      EXPECT_LE(r.bottom, client.bottom) << b.id;
    }
    // The first button gives the size that the others must share.
    const RECT& first = places[0];
    const LONG cx = first.right - first.left, cy = first.bottom - first.top;
    std::vector<LONG> lefts, tops;
    for (size_t i = 0; i < places.size(); ++i) {
      const RECT& r = places[i];
      EXPECT_EQ(r.right - r.left, cx) << kPaletteTemplate[i].id;
      EXPECT_EQ(r.bottom - r.top, cy) << kPaletteTemplate[i].id;
      lefts.push_back(r.left);
      tops.push_back(r.top);
      // Looking only at earlier buttons compares each pair once.
      for (size_t j = 0; j < i; ++j) {
        RECT apart = r, meet;
        // Rectangles that merely share an edge do not intersect, so one is widened by a pixel
        // first. If one ends at 27 and the next starts at 27, the widened one starts at 26 and
        // they meet; a start at 28 leaves them apart.
        InflateRect(&apart, 1, 1);
        EXPECT_FALSE(IntersectRect(&meet, &apart, &places[j]))
            << kPaletteTemplate[i].id << " touches " << kPaletteTemplate[j].id;
      }
    }
    // Three columns and five rows, each the same step from the one before.
    for (std::vector<LONG>* v : {&lefts, &tops}) {
      // unique drops only equal neighbours, so the values must be sorted first. What remains is
      // one value for each column or row.
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // The counts are asserted because the lines below index into both lists.
    ASSERT_EQ(lefts.size(), 3u);
    ASSERT_EQ(tops.size(), 5u);
    EXPECT_EQ(lefts[2] - lefts[1], lefts[1] - lefts[0]);
    for (size_t i = 2; i < tops.size(); ++i) EXPECT_EQ(tops[i] - tops[i - 1], tops[1] - tops[0]);
  }
}

// A button of the test's resource module (AEWTESTRS, button_pictures.rc)
// drawn by the service into a memory picture: the bitmap's pixels at a whole factor in the
// middle of the face, inside an edge of the button's own size.
class DrawnButton {
 public:
  // Draws once, in the constructor, so that a test only has to read pixels.
  DrawnButton(int cx, int cy, UINT state) {
    module_ = LoadLibraryA("AEWTESTRS.DLL");
    parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    // The button is created with the resource module as its instance, because aeDrawButton takes
    // the module to search from the button window.
    button_ = CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, 0, 0, cx, cy, parent_,
                              reinterpret_cast<HMENU>(static_cast<uptr>(2015)), module_, nullptr);
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen, not dc_: a new memory context holds a monochrome
    // bitmap, and one matching it would lose the colours.
    bitmap_ = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    DRAWITEMSTRUCT di = {};
    di.CtlType = ODT_BUTTON;
    di.CtlID = 2015;
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = state;
    di.hwndItem = button_;
    di.hDC = dc_;
    di.rcItem = {0, 0, cx, cy};
    drawn_ = aeDrawButton(parent_, 2015, reinterpret_cast<LPARAM>(&di));
  }
  ~DrawnButton() {
    // The bitmap must be deselected before it can be deleted, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    // Takes the button with it, and comes before the module that the button names as its instance
    // is released.
    DestroyWindow(parent_);
    if (module_) FreeLibrary(module_);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  LRESULT drawn() const { return drawn_; }

 private:
  HMODULE module_;
  HWND parent_, button_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  LRESULT drawn_;
};

TEST_F(EndUserInterface, ButtonsShowTheirGlyphAtAWholeFactorInsideAnEdgeOfTheirSize) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 128, 0), blue = RGB(0, 0, 255), face = RGB(192, 192, 192);
  // 40 x 30: inside the edge 36 x 26, so the 4 x 3 bitmap is drawn 8 times
  // its size (32 x 24) at (4, 3).
  DrawnButton up(40, 30, 0);
  ASSERT_TRUE(up.drawn());
  // These are the first three columns of the bitmap. The fourth is the face, and its top pixel
  // gives the colour that fills the button.
  const COLORREF glyph[3][3] = {{red, green, blue}, {green, blue, red}, {blue, red, green}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // The edge takes 2 pixels on each side. The factor is the smaller of 36 / 4 = 9 and 26 / 3 =
      // 8, and the glyph starts at 2 + (36 - 32) / 2 = 4 across and 2 + (26 - 24) / 2 = 3 down.
      // Testing the first and last pixel of each 8 x 8 block would show a wrong factor or offset.
      const int x = 4 + col * 8, y = 3 + row * 8;
      EXPECT_EQ(up.at(x, y), glyph[row][col]) << col << "," << row;
      EXPECT_EQ(up.at(x + 7, y + 7), glyph[row][col]) << col << "," << row;
    }
  EXPECT_EQ(up.at(4 + 3 * 8, 3), face) << "the bitmap's own face column";
  EXPECT_EQ(up.at(3, 15), face) << "the face around the glyph";
  EXPECT_EQ(up.at(36, 15), face);
  EXPECT_EQ(up.at(0, 0), GetSysColor(COLOR_3DLIGHT)) << "a raised edge at the button's corner";
  EXPECT_EQ(up.at(39, 29), GetSysColor(COLOR_3DDKSHADOW));

  DrawnButton pressed(40, 30, ODS_SELECTED);
  EXPECT_EQ(pressed.at(4, 3), blue);
  EXPECT_EQ(pressed.at(0, 0), GetSysColor(COLOR_3DSHADOW)) << "a sunken edge";
  // With both states set, disabled wins: its own bitmap is drawn and the edge stays raised.
  DrawnButton disabled(40, 30, ODS_DISABLED | ODS_SELECTED);
  EXPECT_EQ(disabled.at(4, 3), green);
  EXPECT_EQ(disabled.at(0, 0), GetSysColor(COLOR_3DLIGHT));

  // Too small for the glyph (2 x 2 inside the edge): the glyph keeps its
  // size, its middle shows and the edge stays whole.
  DrawnButton small(6, 6, 0);
  // The factor 2 / 4 = 0 is lifted to 1. The glyph starts at 2 + (2 - 4) / 2 = 1 across and 2 + (2
  // - 3) / 2 = 2 down, as the division rounds towards 0. Pixel (2, 2) is thus column 1 of row 0,
  // and (3, 3) column 2 of row 1.
  EXPECT_EQ(small.at(2, 2), green);
  EXPECT_EQ(small.at(3, 3), red);
  EXPECT_EQ(small.at(5, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(small.at(4, 2), GetSysColor(COLOR_3DSHADOW));
}

TEST_F(EndUserInterface, PlacementRoundTripsInUpwardCoordinates) {
  // The parent is visible because the child counts as visible only if its parent is.
  HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  RECT client;
  GetClientRect(parent, &client);

  // As the checks here show, flag 1 moves, 2 sizes and 4 shows the window.
  EXPECT_EQ(aeSetWindowPos(child, 20, 30, 100, 50, 1 | 2 | 4), 0);
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  EXPECT_EQ(aeGetWindowPos(child, &x, &y, &cx, &cy), 0);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 50);
  // y counts from the lower edge: the upper edge lies at height - (y + cy).
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  // y + cy is 30 + 50 = 80, measured up from the lower edge of the client area.
  EXPECT_EQ(r.top, client.bottom - 80);
  EXPECT_TRUE(IsWindowVisible(child));

  // Only a move keeps the size; a top-level window counts from the screen.
  EXPECT_EQ(aeSetWindowPos(child, 5, 6, 1, 1, 1), 0);
  aeGetWindowPos(child, &x, &y, &cx, &cy);
  EXPECT_EQ((std::vector<int32_t>{x, y, cx, cy}), (std::vector<int32_t>{5, 6, 100, 50}));
  EXPECT_EQ(aeSetWindowPos(parent, 40, 100, 300, 200, 3), 0);
  aeGetWindowPos(parent, &x, &y, &cx, &cy);
  EXPECT_EQ((std::vector<int32_t>{x, y, cx, cy}), (std::vector<int32_t>{40, 100, 300, 200}));
  GetWindowRect(parent, &r);
  // For the top-level window, y = 100 is the gap between its lower edge and the bottom of the
  // screen.
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN) - 100);
  DestroyWindow(parent);
}

TEST_F(EndUserInterface, SubmenusAreFoundByAnItemInThem) {
  HMODULE res = LoadLibraryA("qrvnars.dll");
  ASSERT_NE(res, nullptr);
  // For a top-level window the menu argument is a real menu, which is destroyed along with the
  // window.
  HWND hwnd = CreateWindowExA(0, "STATIC", "panel", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr,
                              LoadMenuA(res, "CONTROLPANEL"), nullptr, nullptr);
  struct Case {
    uint16_t sub;
    UINT item;
  };
  for (const Case& c : {Case{2006, 2120}, Case{2057, 2126}, Case{2060, 2063}, Case{2091, 2105}, Case{2117, 2121},
                        Case{2118, 2124}}) {
    HMENU sub = nullptr;
    EXPECT_EQ(aeGetSubMenu(hwnd, c.sub, &sub), 0) << c.sub;
    // GetMenuState gives -1 for an item it cannot find, so any other value shows that the popup
    // holds the item.
    EXPECT_NE(GetMenuState(sub, c.item, MF_BYCOMMAND), static_cast<UINT>(-1)) << c.sub;
  }
  HMENU none = nullptr;
  // 2999 is not in the table of submenus, so no search is made and the answer is 1.
  EXPECT_NE(aeGetSubMenu(hwnd, 2999, &none), 0);

  // Rotate and Flip start with 2121 and 2124 checked; setting moves the mark.
  GuiParms block = {};
  block.hwnd = hwnd;
  uint16_t item = 0;
  EXPECT_EQ(aeGetCheckedItem(&block, 2117, &item), 0);
  EXPECT_EQ(item, 2121);
  EXPECT_EQ(aeGetCheckedItem(&block, 2118, &item), 0);
  EXPECT_EQ(item, 2124);
  EXPECT_EQ(aeSetCheckedItem(&block, 2117, 2123), 0);
  EXPECT_EQ(aeGetCheckedItem(&block, 2117, &item), 0);
  EXPECT_EQ(item, 2123);
  DestroyWindow(hwnd);
  FreeLibrary(res);
}

TEST_F(EndUserInterface, HostAnswersDefaultToNothingAndFollowTheRegistration) {
  void* value = nullptr;
  EXPECT_EQ(aeHostValue(&info_, 7, &value), 0);
  // Asserted, as the pointer is read next.
  ASSERT_NE(value, nullptr);
  const auto* pos = static_cast<const WinPosGiven*>(value);
  EXPECT_EQ((std::vector<int32_t>{pos->lX, pos->lY, pos->lCx, pos->lCy}), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(aeParentWindow(&info_), nullptr);
  EXPECT_EQ(aeHostOption(&info_, 1, 0x1000), 0u);

  AeHostAnswers a = {};
  a.aulOptions[5] = 1;
  a.ulCapabilities = QRVN_CAP_POSITION;
  a.winPos = {10, 20, 30, 40};
  a.ulYesNo = 1;
  // Answers are registered for this info block, and the calls below pass the same block to reach
  // them.
  aeRegisterHostAnswers(&info_, &a);
  EXPECT_EQ(aeHostOption(&info_, 5, 0), 1u) << "mask 0: whatever the host set for the item";
  EXPECT_EQ(aeHostOption(&info_, 6, 0), 0u);
  EXPECT_EQ(aeHostOption(&info_, 5, 1), 1u);
  EXPECT_EQ(aeReadCapabilities(&block_), 0);
  EXPECT_EQ(mci_.ulCapabilities, QRVN_CAP_POSITION);
  EXPECT_EQ(aeYesNo(&info_), 1u);
  aeHostValue(&info_, 7, &value);
  EXPECT_EQ(static_cast<const WinPosGiven*>(value)->lCy, 40);
  // Withdraws the answers, which belong to this test alone.
  aeRegisterHostAnswers(&info_, nullptr);

  // A scripted code replaces the entry's own answer.
  aew_.script("aeReadCapabilities", aew_.calls("aeReadCapabilities") + 1, 2057);
  // The code was scripted for just the next call, one past the calls counted so far, so the call
  // after it answers 0 again.
  EXPECT_EQ(aeReadCapabilities(&block_), 2057);
  EXPECT_EQ(aeReadCapabilities(&block_), 0);
}

TEST_F(EndUserInterface, BusyPointerLogsWhetherEachOnIsMatched) {
  // 2 means on and any other value off. The depth runs 1, 2, 1, 0 and stays 0 for the last,
  // unmatched off.
  aeBusyPointer(2);
  aeBusyPointer(2);
  aeBusyPointer(1);
  EXPECT_EQ(aeBusyDepth(), 1);
  aeBusyPointer(1);
  aeBusyPointer(1);
  EXPECT_EQ(aeBusyDepth(), 0);
  // The whole log is compared, which works because SetUp reset it and aeBusyDepth logs nothing.
  EXPECT_EQ(aew_.log(),
            "aeBusyPointer \"on\" 1\naeBusyPointer \"on\" 2\naeBusyPointer \"off\" 1\n"
            "aeBusyPointer \"off\" 0\naeBusyPointer \"off unmatched\" 0\n");
}

TEST_F(EndUserInterface, MessageBoxShowsTheQrvnarsText) {
  HMODULE res = LoadLibraryA("qrvnars.dll");
  ASSERT_NE(res, nullptr);
  qrvnui::OwnerWindow owner;
  block_.hwnd = owner.hwnd();
  // The expected box and its answer are set up before the call, because MessageBoxA does not
  // return until the box is closed.
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("The presented object could not be changed."))
      .screenshot("message_6067")
      .answer(IDOK);
  EXPECT_EQ(aeShowMessage(&block_, 6067), 0);
  EXPECT_TRUE(script.finished());
  ASSERT_EQ(script.seen().size(), 1u);
  EXPECT_NE(aew_.log().find("aeShowMessage 6067"), std::string::npos);
  FreeLibrary(res);
}

}  // namespace
