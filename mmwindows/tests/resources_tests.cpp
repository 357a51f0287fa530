// The library's resources: every template loads (the five that the builder
// reads as standard templates, the sequence editor as an extended one) and
// makes its window with the controls it is to have, inside the window;
// every bitmap that a button names is in the library; the menus hold their
// commands and the accelerator tables their keys. The screenshot run keeps
// a picture of every window as built and a contact sheet of the bitmaps.
#include <windows.h>
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <mm/mmapi_builders.h>
#include <ui_harness.h>

#include <qrvnaew.h>

#include "qrvnapw.h"

namespace {

// Looks the library up among the modules already loaded in the process. The call neither loads it
// nor takes a reference, so there is nothing to free, and a null result is what SetUp checks for.
HINSTANCE apw() { return GetModuleHandleA("QRVNAPW.DLL"); }

// A dialog that only draws its owner-drawn buttons, as the library's
// windows have the end-user-interface services draw them.
INT_PTR CALLBACK quietDialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // An owner-drawn button has its dialog paint it through WM_DRAWITEM. Without this line those
  // buttons would be blank in the pictures.
  if (msg == WM_DRAWITEM) return aeDrawButton(hwnd, wParam, lParam);
  // TRUE for WM_INITDIALOG lets the dialog manager place the focus. Every other message gets FALSE
  // and so its default handling.
  return msg == WM_INITDIALOG;
}

// What a template must hold: ids lists controls that have to exist, not all that may exist, and
// extended tells which template format is expected. An empty list still has the dialog made and
// pictured.
struct Template {
  const char* name;
  std::vector<int> ids;
  bool extended;
};

// Builder templates first: they are made by their creators.
const Template kBuilt[] = {
    {"CONTROLPANEL", {2004, 2015, 2017, 2018, 2025, 2020, 2022, 2023, 2024, 2009, 1001, 1002, 1003, 2007}, false},
    {"TOOLPAL_WIN", {2134, 2135, 2136, 2137, 2138, 2139, 2140, 2141, 2142, 2143, 2179, 2180, 2181, 2182}, false},
    {"SEQUENCEPALETTE", {2217, 2218, 2219, 2220, 2221}, false},
    {"CAPTUREINSTRUCTIONS", {2674, 2213}, false},
    {"MCI_PRESENT1", {2507}, false},
};

// These are made straight from the template with CreateDialogParamA, one after the other. A name
// that starts with # stands for a resource with an integer id.
const Template kDialogs[] = {
    {"SEQUENCEEDITOR", {2191}, true},
    {"#100", {1, 101, 102, 103, 104, 3000, 3001, 3002, 3003}, false},
    {"PRESENTATIONSPACE", {2272}, false},
    {"MEMBERINFODIALOG", {2242, 2243, 2244, 2245, 2246, 2247, 2248, 2249, 2250, 2251, 2252, 2253, 2254}, false},
    {"DLG_CAPT_SRC_LIST", {2446, 2447, 2448, 2449, 2450, 2451}, false},
    {"DLG_CAPT_DST_LIST", {2462, 2463, 2464, 2465, 2466, 2467}, false},
    {"GRANULARITY", {2068, 2069, 2070, 2071}, false},
    {"SCALE_IMAGE_DLG", {2628, 2629, 2630, 2631, 2632, 2633, 2634, 2635, 2636, 2637}, false},
    {"SELECT_REC_MODE", {2877, 2878, 2879, 2880}, false},
    {"SEQPRESENTATION", {2516, 2539, 2540, 2541, 2542}, false},
    {"GENERAL_PAGE_AUDIO", {2318, 2319, 2325, 2326, 2327, 2328}, false},
    {"GENERAL_PAGE_VIDEO", {2318, 2319, 2325, 2326, 2327, 2328, 2130, 1110, 2132, 1111, 1112}, false},
    {"AUDIO_DATA_PAGE_AUDIO", {2366, 2367, 2368, 2369, 2370, 2371, 2372, 2373, 2374, 2375, 2130, 2132, 2190}, false},
    {"AUDIO_DATA_PAGE_VIDEO", {2366, 2367, 2368, 2369, 2370, 2371, 2372, 2373, 2374, 2375}, false},
    {"AUDIO_PAGE", {2358, 2360, 2362, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109}, false},
    {"VIDEO_DATA_PAGE", {2330, 2331, 2332, 2333, 2334, 2335, 2336, 1113, 1115, 2338, 1114, 1116}, false},
    {"COLORS_PAGE", {2341, 2342, 2343, 2344, 2345, 2346, 2347, 2348, 2349, 2350, 2351, 2352, 2353, 2354, 2355, 1117,
                     1118, 1119, 1120, 1121},
     false},
    {"IMAGE_DATA_PAGE", {}, false},
};

// "#100" becomes the integer resource 100. The result is then a number in the shape of a pointer,
// so it may go to the resource calls but must not be read or printed as text; messages use the
// name from the table.
const char* resourceName(const char* name) {
  return name[0] == '#' ? MAKEINTRESOURCEA(atoi(name + 1)) : name;
}

// Reads the first four bytes of the dialog resource (type 5 is RT_DIALOG). A template that is not
// found also gives false, so it is the making of the window that shows that it exists.
bool isExtended(const char* name) {
  HRSRC res = FindResourceA(apw(), resourceName(name), MAKEINTRESOURCEA(5));
  HGLOBAL data = res ? LoadResource(apw(), res) : nullptr;
  const DWORD* p = data ? static_cast<const DWORD*>(LockResource(data)) : nullptr;
  // An extended template starts with the word 1 and the word 0xFFFF, which read together as a
  // little-endian DWORD give 0xFFFF0001. A standard template has its style bits there.
  return p && *p == 0xFFFF0001;
}

// The controls that show (a size of their own) lie inside the window's
// client area.
void expectControlsInside(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  // Walks the direct children only; windows inside a control are not visited.
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    // Takes the rectangle as two points and moves both from screen coordinates to the client area
    // of the window, so that they compare with the client rectangle, whose corner is 0, 0.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    // The style bit is read instead of calling IsWindowVisible, which would also need the dialog
    // itself to be visible, and this check runs before picture shows it.
    if (r.right == r.left || !(GetWindowLongPtrA(c, GWL_STYLE) & WS_VISIBLE)) continue;
    EXPECT_GE(r.left, client.left) << GetDlgCtrlID(c);
    EXPECT_GE(r.top, client.top) << GetDlgCtrlID(c);
    // Right and bottom edges are exclusive, so a control that ends exactly at the client edge
    // passes.
    EXPECT_LE(r.right, client.right) << GetDlgCtrlID(c);
    EXPECT_LE(r.bottom, client.bottom) << GetDlgCtrlID(c);
  }
}

// Reports every missing control in one run, since the expectation does not stop the loop.
// GetDlgItem finds direct children only.
void expectIds(HWND hwnd, const Template& t) {
  for (int id : t.ids) EXPECT_NE(GetDlgItem(hwnd, id), nullptr) << t.name << " " << id;
}

// No message loop runs in these tests, so UpdateWindow has the window paint at once, before the
// screenshot is taken.
void picture(HWND hwnd, const std::string& name) {
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  qrvnui::saveScreenshot(hwnd, name);
}

class Resources : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use apw() without
  // checking it again.
  void SetUp() override { ASSERT_NE(apw(), nullptr); }
  qrvnui::OwnerWindow owner_;
  qrvnmm::MmApiBuilder object_ = qrvnmm::MmApiBuilder::video();
};

TEST_F(Resources, EveryTemplateMakesItsWindowWithItsControls) {
  // The formats are checked from the resources alone, before any window is made.
  for (const Template& t : kBuilt) EXPECT_FALSE(isExtended(t.name)) << t.name;
  for (const Template& t : kDialogs) EXPECT_EQ(isExtended(t.name), t.extended) << t.name;

  // One info block serves the panel, both palettes and the instructions window, so it has to
  // outlive them; the fixture owns it.
  MmApiInfo* info = object_.info();
  HWND panel = apCreateControlPanel(info, owner_.hwnd());
  ASSERT_NE(panel, nullptr);
  // The palette in a window of its own, so that its picture shows it alone.
  HWND holder = CreateWindowExA(0, "STATIC", "Tool palette", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE,
                                700, 300, 200, 360, owner_.hwnd(), nullptr, nullptr, nullptr);
  HWND palette = apCreateToolPalette(info, holder);
  ASSERT_NE(palette, nullptr);
  // The order has to follow kBuilt, because the loop below checks window i against the ids of
  // kBuilt[i]. The fifth entry, MCI_PRESENT1, has no creator and is checked further down as
  // kBuilt[4].
  const HWND built[] = {panel, palette, apCreateSequencePalette(info, owner_.hwnd()),
                        apCreateCaptureInstructions(info, owner_.hwnd())};
  // Their controls lie where the templates put them, the builder counting
  // y from the outer frame and x from the client edge.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(kBuilt[i].name);
    ASSERT_NE(built[i], nullptr);
    expectIds(built[i], kBuilt[i]);
  }
  picture(panel, "CONTROLPANEL");
  ShowWindow(palette, SW_SHOWNORMAL);
  // Raises the holder without moving or resizing it. The picture is taken of the holder, with the
  // palette inside it.
  SetWindowPos(holder, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(holder);
  qrvnui::saveScreenshot(holder, "TOOLPAL_WIN");
  picture(built[2], "SEQUENCEPALETTE");
  picture(built[3], "CAPTUREINSTRUCTIONS");
  // Nothing in the library makes the MCI presentation window: its
  // template, as a dialog of its class.
  HWND present = CreateDialogParamA(apw(), "MCI_PRESENT1", owner_.hwnd(), quietDialog, 0);
  // The dialog cannot be made while the window class that its template names is not registered. In
  // that case the class is registered here and the dialog is tried a second time.
  if (!present) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefDlgProcA;
    // The dialog manager keeps its own data in the window's extra bytes, so a class for dialogs
    // that uses DefDlgProc has to reserve DLGWINDOWEXTRA of them.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = apw();
    wc.lpszClassName = "MCI_PRESENT1";
    RegisterClassA(&wc);
    present = CreateDialogParamA(apw(), "MCI_PRESENT1", owner_.hwnd(), quietDialog, 0);
  }
  ASSERT_NE(present, nullptr);
  expectIds(present, kBuilt[4]);
  picture(present, "MCI_PRESENT1");
  // The palette is not in the list because it goes with its holder: destroying a window also
  // destroys its children.
  for (HWND h : {present, built[3], built[2], holder, panel}) DestroyWindow(h);

  for (const Template& t : kDialogs) {
    SCOPED_TRACE(t.name);
    HWND h = CreateDialogParamA(apw(), resourceName(t.name), owner_.hwnd(), quietDialog, 0);
    // Stops the whole test at the first dialog that cannot be made, since the checks below need
    // its window.
    ASSERT_NE(h, nullptr);
    expectIds(h, t);
    expectControlsInside(h);
    // Keeps the # out of the file name: "#100" is saved as "TEMPLATE_100".
    std::string file = t.name[0] == '#' ? std::string("TEMPLATE_") + (t.name + 1) : t.name;
    picture(h, file);
    DestroyWindow(h);
  }
  // The object windows of the space are its children.
  HWND space = CreateDialogParamA(apw(), "PRESENTATIONSPACE", owner_.hwnd(), quietDialog, 0);
  // This second copy of the space serves as parent for the object window, so the picture of the
  // space shows both.
  HWND member = CreateDialogParamA(apw(), "PRESSPACEOBJECTS", space, quietDialog, 0);
  ASSERT_NE(member, nullptr);
  EXPECT_NE(GetDlgItem(member, 2275), nullptr);
  picture(space, "PRESSPACEOBJECTS");
  // Takes the object window with it, so that one needs no call of its own.
  DestroyWindow(space);
}

// The bitmap names of each owner-drawn button, from its RCDATA.
std::vector<std::string> namesOf(int id) {
  // The data (type 10 is RT_RCDATA) is a run of zero-terminated names, ended by an empty name or
  // by the end of the resource. For button 2015 the walk yields PLAYW1_BMP, PLAYW2_BMP and
  // PLAYW3_BMP.
  std::vector<std::string> names;
  HRSRC res = FindResourceA(apw(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));
  HGLOBAL data = res ? LoadResource(apw(), res) : nullptr;
  // A missing resource gives an empty list, which the caller's check for three names reports.
  if (!data) return names;
  const char* p = static_cast<const char*>(LockResource(data));
  const char* end = p + SizeofResource(apw(), res);
  while (p < end && *p) {
    const char* stop = static_cast<const char*>(memchr(p, 0, end - p));
    // A last name without its zero is dropped, so the walk does not read past the resource.
    if (!stop) break;
    names.emplace_back(p, stop);
    p = stop + 1;
  }
  return names;
}

// The order here is also the order of the contact sheet. With three names for each of the 29
// buttons, the sheet holds 87 bitmaps.
const int kButtons[] = {2015, 2017, 2018, 2020, 2022, 2023, 2024, 2025, 2135, 2136, 2137, 2138, 2139,
                        2140, 2141, 2142, 2143, 2179, 2180, 2181, 2182, 2218, 2219, 2220, 2221, 2539,
                        2540, 2541, 2542};
// Loaded directly by name, without a button's record. The contact sheet is drawn from kButtons
// alone.
const char* const kSingles[] = {"PLAY_BMP",    "PAUSE_BMP",    "STOP_BMP",    "RECORD_BMP", "REWIND_BMP",
                                "FFWD_BMP",    "TRKREV_BMP",   "TRKADV_BMP",  "BNGMARK_BMP", "ENDMARK_BMP",
                                "CUT_BMP",     "COPY_BMP",     "PASTE_BMP",   "DELETE_BMP", "LIVEVIEW_BMP",
                                "CAPTURE_BMP", "LIVEFEED_BMP", "CROP_BMP",    "SCALE_BMP",  "ROTATE_BMP",
                                "FLIP_BMP"};

// Cells are square, in pixels. The window's size and the painting both use these values, so they
// stay in step.
const int kSheetColumns = 12, kSheetCell = 40;

// Paints every button's three bitmaps, one cell each.
LRESULT CALLBACK paintSheet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Everything but painting is left to the default, including the erasing with the white brush of
  // the class.
  if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  int at = 0;
  for (int id : kButtons)
    for (const std::string& n : namesOf(id)) {
      HBITMAP b = LoadBitmapA(apw(), n.c_str());
      // Zeroed first, so a bitmap that fails to load has no width or height and nothing is copied
      // for it.
      BITMAP bm = {};
      GetObjectA(b, sizeof bm, &bm);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, b);
      // Cells fill from left to right and then down, with a margin of 4 pixels. Bitmap 13, counted
      // from 0, lies in column 1 of row 1, so at x 44 and y 44.
      BitBlt(dc, 4 + (at % kSheetColumns) * kSheetCell, 4 + (at / kSheetColumns) * kSheetCell, bm.bmWidth,
             bm.bmHeight, mem, 0, 0, SRCCOPY);
      // The bitmap has to leave the memory DC before it is deleted, as GDI does not delete a
      // bitmap that is still selected.
      SelectObject(mem, old);
      DeleteDC(mem);
      DeleteObject(b);
      ++at;
    }
  EndPaint(hwnd, &ps);
  return 0;
}

TEST_F(Resources, EveryButtonNamesThreeBitmapsOfTheLibrary) {
  size_t total = 0;
  for (int id : kButtons) {
    const std::vector<std::string> names = namesOf(id);
    // Fatal, so past this loop total is three times the number of buttons, which the sheet's
    // height relies on.
    ASSERT_EQ(names.size(), 3u) << id;
    for (const std::string& n : names) {
      HBITMAP b = LoadBitmapA(apw(), n.c_str());
      EXPECT_NE(b, nullptr) << id << " " << n;
      DeleteObject(b);
      ++total;
    }
  }
  EXPECT_EQ(namesOf(2015), (std::vector<std::string>{"PLAYW1_BMP", "PLAYW2_BMP", "PLAYW3_BMP"}));
  EXPECT_EQ(namesOf(2219), (std::vector<std::string>{"DeleteButtonBmp", "DeleteButtonHiBMP", "DeleteButtonDaBMP"}));
  // Two buttons in different windows carry the same list of names.
  EXPECT_EQ(namesOf(2542), namesOf(2023));
  for (const char* n : kSingles) {
    HBITMAP b = LoadBitmapA(apw(), n);
    EXPECT_NE(b, nullptr) << n;
    DeleteObject(b);
  }
  for (int id : {101, 102}) {
    HBITMAP b = LoadBitmapA(apw(), MAKEINTRESOURCEA(id));
    EXPECT_NE(b, nullptr) << id;
    DeleteObject(b);
  }
  // Icons from LoadIcon are shared by the system, so unlike the bitmaps they are not released.
  for (const char* icon : {"CONTROLPANEL", "SMALL"}) EXPECT_NE(LoadIconA(apw(), icon), nullptr) << icon;

  // The twelve-byte records that no control receives.
  struct Record {
    // The id only finds the resource. The other fields are the expected contents, at offsets 0, 4,
    // 6 and 8.
    int id;
    u32 a;
    u16 b, c;
    u32 d;
  };
  for (const Record& r : {Record{2005, 12, 11, 25, 10}, Record{2010, 12, 11, 25, 10}, Record{2061, 12, 11, 25, 10},
                          Record{2343, 12, 101, 2, 10}, Record{2355, 12, 101, 2, 10}}) {
    HRSRC res = FindResourceA(apw(), MAKEINTRESOURCEA(r.id), MAKEINTRESOURCEA(10));
    ASSERT_NE(res, nullptr) << r.id;
    // Has to come before the copies below, which read exactly twelve bytes.
    ASSERT_EQ(SizeofResource(apw(), res), 12u);
    const u8* p = static_cast<const u8*>(LockResource(LoadResource(apw(), res)));
    u32 a, d;
    u16 b, c;
    // Copied field by field, so neither the alignment of the resource nor the padding of a struct
    // matters. For 2343 the bytes 0C 00 00 00, 65 00, 02 00, 0A 00 00 00 give 12, 101, 2 and 10.
    memcpy(&a, p, 4), memcpy(&b, p + 4, 2), memcpy(&c, p + 6, 2), memcpy(&d, p + 8, 4);
    EXPECT_EQ(a, r.a);
    EXPECT_EQ(b, r.b);
    EXPECT_EQ(c, r.c);
    EXPECT_EQ(d, r.d);
  }

  // The contact sheet: every bitmap that a button names, row by row.
  if (!qrvnui::screenshotsTaken()) return;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = paintSheet;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "ApwBitmapSheet";
  RegisterClassA(&wc);
  // Rounds up so that a partly filled last row gets its space: 87 bitmaps give (87 + 11) / 12 = 8
  // rows.
  const int rows = static_cast<int>((total + kSheetColumns - 1) / kSheetColumns);
  // The 8 is the margin of 4 pixels on both sides. Eight rows make a client area of 488 by 328.
  RECT r = {0, 0, kSheetColumns * kSheetCell + 8, rows * kSheetCell + 8};
  // Grows the client size to the size of the whole window. Left and top can become negative, which
  // is why the width and height below are taken as differences.
  AdjustWindowRect(&r, WS_POPUP | WS_CAPTION, FALSE);
  HWND sheet = CreateWindowExA(0, "ApwBitmapSheet", "Bitmaps", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10,
                               r.right - r.left, r.bottom - r.top, owner_.hwnd(), nullptr, nullptr, nullptr);
  ASSERT_NE(sheet, nullptr);
  // Runs paintSheet now, before the screenshot.
  UpdateWindow(sheet);
  EXPECT_TRUE(qrvnui::saveScreenshot(sheet, "bitmaps"));
  DestroyWindow(sheet);
}

TEST_F(Resources, MenusHoldTheirCommandsAndAcceleratorsTheirKeys) {
  struct Menu {
    const char* name;
    std::vector<UINT> ids;
  };
  for (const Menu& m : {Menu{"SEQUENCEEDITOR", {2194, 2195, 2197, 2198, 2199, 2201, 2203, 2204, 2205, 2207, 2208,
                                               2210, 2211, 2212}},
                        Menu{"PRESENTATIONSPACE", {2274}},
                        Menu{"CONTROLPANEL", {2086, 2095, 2120, 2094, 2098, 2102, 2103, 2104, 2105, 2111, 2115, 2116,
                                             2121, 2122, 2123, 2124, 2125, 2114, 2093, 2119, 2113, 2126, 2063, 2100,
                                             2067, 2011, 2013, 2014, 2607}}}) {
    HMENU menu = LoadMenuA(apw(), m.name);
    ASSERT_NE(menu, nullptr) << m.name;
    // GetMenuState answers -1 for a command that is not there, while 0 is a valid state of an
    // enabled item. The search by command goes into the submenus too.
    for (UINT id : m.ids) EXPECT_NE(GetMenuState(menu, id, MF_BYCOMMAND), static_cast<UINT>(-1)) << m.name << " " << id;
    // A menu that belongs to no window is not freed by the system until the process ends, so each
    // one loaded here is destroyed.
    DestroyMenu(menu);
  }
  HMENU editor = LoadMenuA(apw(), "SEQUENCEEDITOR");
  // These are the states that the resource itself gives, as no window has had the menu yet to
  // change them.
  EXPECT_TRUE(GetMenuState(editor, 2194, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(editor, 2195, MF_BYCOMMAND) & MF_GRAYED);
  DestroyMenu(editor);
  HMENU panel = LoadMenuA(apw(), "CONTROLPANEL");
  EXPECT_TRUE(GetMenuState(panel, 2121, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(panel, 2126, MF_BYCOMMAND) & MF_GRAYED);
  DestroyMenu(panel);

  struct Table {
    const char* name;
    int keys;
  };
  for (const Table& t : {Table{"SEQUENCEEDITOR", 14}, Table{"CONTROLPANEL", 3}, Table{"CaptureInstructions", 3}}) {
    HACCEL a = LoadAcceleratorsA(apw(), t.name);
    ASSERT_NE(a, nullptr) << t.name;
    // With no buffer the call copies nothing and answers the number of entries in the table.
    EXPECT_EQ(CopyAcceleratorTableA(a, nullptr, 0), t.keys) << t.name;
  }
}

}  // namespace
