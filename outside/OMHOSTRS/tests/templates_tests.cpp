// The host's resource module: every dialog and page template loads with the
// controls the interface library relies on, of their class and styles (a
// screenshot each), and every text loads.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qrvn/omhost_resources.h"
#include "test_process.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::ControlRecord;
using qrvnui::Match;
using qrvnui::UiScript;
using qrvnui::WindowRecord;

// Compares the templates in the module with tables of the controls they must hold. dialogs and
// pages give the tables; the first two tests show each template as a live window, let a UiScript
// record and close it, and pass the record to checkControls, which asks mismatch about each
// control and then checks the order of the radio buttons. The third test loads the strings by
// number. Most findings are expectations rather than assertions, so one run reports as many of
// them as it can.
enum Kind { Label, Edit, ReadOnly, Push, Radio, Check, Group, List, DropList, View, Spin, Picture };

// All bits of required must be set and none of forbidden may be; both come on top of what the kind
// itself demands, and 0 adds nothing.
struct Expected {
  int id;
  Kind kind;
  DWORD required = 0;   // further style bits the library relies on
  DWORD forbidden = 0;
};

// The name is the template's resource name and also labels its screenshot and its failures. The
// caption is how the script finds a dialog's window, so it must match the title in the template.
struct Template {
  const char* name;
  const char* caption;
  std::vector<Expected> controls;
  std::vector<std::vector<int>> radioGroups = {};  // in the Parts' order
};

constexpr DWORD kSingle = LVS_SINGLESEL;
// The tables pair this style with a ban on LBS_HASSTRINGS: without that style an owner-drawn list
// keeps the value given for an item instead of a text.
constexpr DWORD kOwnerDrawn = LBS_OWNERDRAWFIXED;
constexpr DWORD kExtended = LBS_EXTENDEDSEL;

// The date parts and their spin arrows of the search dialog and page 2.
void addDateControls(std::vector<Expected>& c) {
  // Controls are looked up by id, so it does not matter that these come at the end of the table.
  for (int id : {CTL_DATE_PART_1, CTL_DATE_PART_2, CTL_DATE_PART_3}) c.push_back({id, ReadOnly});
  for (int id : {CTL_DATE_SPIN_1, CTL_DATE_SPIN_2, CTL_DATE_SPIN_3}) c.push_back({id, Spin});
}

// The order of the controls in a table is free, but a radio group must list its buttons in the
// order of the template. In the Delete dialog the list must allow more than one selection, hence
// the forbidden kSingle, and its first button must not be the default one, although Push alone
// would accept that.
std::vector<Template> dialogs() {
  std::vector<Template> t = {
      {DLG_COPY, "Copy",
       {{2151, Label}, {2152, View, kSingle}, {2149, Label}, {2150, Edit}, {2153, Push}, {2156, Push}, {2157, Push}}},
      {DLG_MOVE, "Move",
       {{2180, Label}, {2181, View, kSingle}, {2178, Label}, {2179, Edit}, {2182, Push}, {2183, Push}, {2184, Push}}},
      {DLG_CREATE_SHADOW, "Create Shadow",
       {{2194, Label}, {2195, View, kSingle}, {2196, Push}, {2197, Push}, {2198, Push}}},
      {DLG_CREATE_ANOTHER, "Create Another",
       {{2669, Label}, {2670, View, kSingle}, {2667, Label}, {2668, Edit}, {2671, Push}, {2672, Push}, {2673, Push}}},
      {DLG_DELETE, "Delete",
       {{2169, Label}, {2189, ReadOnly}, {2192, Label}, {2193, View, 0, kSingle}, {2175, Label},
        {2210, Push, 0, BS_DEFPUSHBUTTON}, {2211, Push}, {2212, Push}}},
      {DLG_DUPLICATE_NAME, "Duplicate Name",
       {{2222, Label}, {2207, Radio}, {2208, Radio}, {2206, Label}, {2209, Edit}, {2224, Push}, {2225, Push},
        {2226, Push}},
       {{2207, 2208}}},
      {DLG_MAINTENANCE, "Byte Stream",
       {{2269, Label}, {2270, List}, {2271, Label}, {2272, List}, {2273, Label}, {2274, Edit}, {2275, Push},
        {2276, Push}, {2277, Push}, {2278, Push}, {2709, Push}, {2279, Push}, {2280, Push}}},
      {DLG_SEARCH, "Search",
       {{2246, Group}, {2252, Label}, {2248, ReadOnly}, {2247, Radio}, {2249, Radio}, {2250, Radio}, {2251, Label},
        {2253, List, kOwnerDrawn, LBS_HASSTRINGS}, {2254, Push}, {2255, Push}, {2256, Push}, {2257, Label},
        {2258, List}, {2259, Label}, {2260, List}, {2261, Label}, {2262, Edit}, {2343, DropList}, {2243, Push},
        {2244, Push}, {2245, Push}},
       {{2247, 2249, 2250}}},
      {DLG_REGISTER_INFO, "Register File",
       {{2287, Label}, {2288, Edit}, {2289, Label}, {2290, Edit}, {2291, Label}, {2292, DropList}, {2293, Check},
        {2294, Push}, {2295, Push}, {2296, Push}}},
      {DLG_SORT, "Sort",
       {{1033, Label}, {1021, List}, {1034, Push}, {1035, Push}, {1020, Push}, {6026, Label}, {1022, List},
        {1037, Push}, {1036, Push}, {1013, Push}}},
      {DLG_COLUMNS, "Columns",
       {{1023, Label}, {1028, List}, {1026, Push}, {1025, Push}, {1027, Push}, {1024, Label}, {1029, List},
        {1032, Push}, {1031, Push}, {1030, Push}}},
  };
  // Entry 7, counted from 0, is the search dialog; a dialog put in before it moves this number.
  addDateControls(t[7].controls);
  return t;
}

// Several radio groups here do not run in the order of their ids, such as 2418, 2417, 2416, 2419,
// 2421; that order is what checkControls compares, so it must not be sorted.
std::vector<Template> pages() {
  std::vector<Template> t = {
      {PAGE_GENERAL, "General",
       {{2432, Label}, {2433, Edit}, {2434, Label}, {2435, Edit}, {2436, Label}, {2437, DropList}, {3105, Check},
        {2439, Label}}},
      {PAGE_KEYWORDS, "Keywords",
       {{2388, Label}, {2387, List, kExtended}, {2389, Edit}, {2390, Push}, {2391, Push}}},
      {PAGE_PUBLIC_AUTHORITY, "Public Authority",
       {{2418, Radio}, {2417, Radio}, {2416, Radio}, {2419, Radio}, {2421, Radio}, {2422, Edit}},
       {{2418, 2417, 2416, 2419, 2421}}},
      {PAGE_USER_AUTHORITY, "User Authority",
       {{2394, Label}, {2395, Edit}, {2401, Label}, {2396, List, LBS_USETABSTOPS}, {2402, Label}, {2399, Radio},
        {2398, Radio}, {2397, Radio}, {2400, Radio}, {2403, Push}, {2404, Push}},
       {{2399, 2398, 2397, 2400}}},
      {PAGE_OWNER_AUTHORITY, "Owner",
       {{2407, Label}, {2413, ReadOnly}, {2408, Label}, {2410, Edit}, {2409, Label}, {2411, Radio}, {2412, Radio}},
       {{2411, 2412}}},
      {PAGE_THUMBNAIL, "Thumbnail", {{2425, Label}, {2426, Picture}, {2427, Push}, {2428, Push}, {2429, Push}}},
      {PAGE_MULTIMEDIA, "Multimedia",
       {{2498, Label}, {2109, DropList}, {2506, Push}, {2499, Label}, {2500, List, kExtended}, {2508, Push},
        {2503, Label}, {2505, Edit}, {2507, Push}, {2502, Label}, {2501, List, kExtended}, {2509, Push}}},
      {PAGE_SEARCH_CRITERIA_1, "Search Scope",
       {{2479, Label}, {2481, ReadOnly}, {2480, Radio}, {2482, Radio}, {2483, Radio}},
       {{2480, 2482, 2483}}},
      {PAGE_SEARCH_CRITERIA_2, "Search Criteria",
       {{2485, Label}, {2486, Label}, {2487, List, kOwnerDrawn, LBS_HASSTRINGS}, {2488, Push}, {2489, Push},
        {2490, Push}, {2491, Label}, {2492, List}, {2493, Label}, {2494, List}, {2495, Label}, {2496, Edit},
        {3052, DropList}}},
      {PAGE_DIGITAL, "Digital",
       {{2511, Label}, {2512, ReadOnly}, {2513, Label}, {2514, Edit}, {2515, Label}, {2516, Edit}, {2517, Push},
        {2520, Label}, {2521, Edit}}},
      {PAGE_DEVICE, "Device",
       {{2420, Label}, {2095, List}, {2523, Label}, {2524, DropList}, {2550, Label}, {2694, Edit}, {6043, Label},
        {2699, Edit}}},
  };
  // Entry 8, counted from 0, is the second page of search criteria; a page put in before it moves
  // this number.
  addDateControls(t[8].controls);
  return t;
}

// Whether a control is of the kind, with the class and the styles the
// interface library relies on.
std::string mismatch(const ControlRecord& c, const Expected& e) {
  // The low four bits tell the type of a button or a static control; the other classes test their
  // own bits below.
  const DWORD type = c.style & 0xF;
  // The rows stand in the order of Kind, because the kind is the index: ReadOnly is 2 and picks
  // the third row, an Edit with ES_READONLY. A new kind needs its row at the same place. Lists and
  // drop-down lists must not sort, since sorting would put added items elsewhere than in the order
  // of adding.
  const struct {
    const char* cls;
    bool ok;
  } kinds[] = {
      {"Static", c.cls == "Static" && type != SS_BITMAP},
      {"Edit", c.cls == "Edit" && !(c.style & ES_READONLY)},
      {"Edit", c.cls == "Edit" && (c.style & ES_READONLY)},
      {"Button", c.cls == "Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)},
      {"Button", c.cls == "Button" && type == BS_AUTORADIOBUTTON},
      {"Button", c.cls == "Button" && type == BS_AUTOCHECKBOX},
      {"Button", c.cls == "Button" && type == BS_GROUPBOX},
      {"ListBox", c.cls == "ListBox" && (c.style & LBS_NOTIFY) && !(c.style & LBS_SORT)},
      {"ComboBox", c.cls == "ComboBox" && (c.style & 3) == CBS_DROPDOWNLIST && !(c.style & CBS_SORT)},
      {"SysListView32", c.cls == "SysListView32" && (c.style & LVS_TYPEMASK) == LVS_REPORT &&
                            !(c.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))},
      {"ScrollBar", c.cls == "ScrollBar" && (c.style & SBS_VERT)},
      {"Static", c.cls == "Static" && type == SS_BITMAP},
  };
  if (!kinds[e.kind].ok) return "class " + c.cls + " style " + std::to_string(c.style);
  // Compared with the whole mask, so one missing bit out of several is enough to fail.
  if ((c.style & e.required) != e.required) return "misses style bits " + std::to_string(e.required);
  // A single forbidden bit fails, and the text names just the bits that were found.
  if (c.style & e.forbidden) return "has style bits " + std::to_string(c.style & e.forbidden);
  return "";
}

void checkControls(const Template& t, const WindowRecord& w) {
  for (const Expected& e : t.controls) {
    const ControlRecord* c = w.control(e.id);
    // A missing control is reported and passed over, so the remaining controls are still checked.
    if (!c) {
      ADD_FAILURE() << t.name << ": no control " << e.id;
      continue;
    }
    const std::string problem = mismatch(*c, e);
    EXPECT_EQ("", problem) << t.name << " control " << e.id;
  }
  // Each radio group in the Parts' order, WS_GROUP on its first button and
  // on the control after it.
  for (const auto& group : t.radioGroups) {
    // Finds the first button of the group; without it, at ends at the number of controls and the
    // assertion below fails.
    size_t at = 0;
    while (at < w.controls.size() && w.controls[at].id != group[0]) ++at;
    // The whole group must fit: three buttons from position 5 need positions 5 to 7, so at least 8
    // controls. A failure leaves this function only, and the caller goes on with the next
    // template.
    ASSERT_LT(at + group.size() - 1, w.controls.size()) << t.name;
    for (size_t i = 0; i < group.size(); ++i) {
      const ControlRecord& c = w.controls[at + i];
      EXPECT_EQ(group[i], c.id) << t.name << ": radio button " << i << " of the group of " << group[0];
      // The first button must have WS_GROUP and the others must not, or Windows would split the
      // group and let two buttons be chosen at once.
      EXPECT_EQ(i == 0, (c.style & WS_GROUP) != 0) << t.name << " control " << c.id;
    }
    // The next control closes the group by starting another one; a group at the very end has
    // nothing after it to check.
    if (at + group.size() < w.controls.size()) {
      EXPECT_TRUE(w.controls[at + group.size()].style & WS_GROUP) << t.name << ": the control after the group";
    }
  }
}

// True for WM_INITDIALOG lets Windows set the focus; false for the rest leaves it to the default
// handling. No button closes the dialog from here, so the script has to end it.
INT_PTR CALLBACK plainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Each test loads the module anew. A failed load leaves a null handle, which the tests assert
// against before they use it.
struct TemplatesTest : ::testing::Test {
  HMODULE module = LoadLibraryA((qrvntest::programDir() + "OMHOSTRS.DLL").c_str());
  qrvnui::OwnerWindow owner{"Object management host"};
  ~TemplatesTest() override { FreeLibrary(module); }
};

TEST_F(TemplatesTest, EveryDialogHasItsControls) {
  ASSERT_NE(nullptr, module);
  for (const Template& t : dialogs()) {
    UiScript script;
    // The steps are laid down first because DialogBoxParamA is modal and returns only after the
    // script has ended the dialog.
    script.expect(Match::window(t.caption)).screenshot(t.name).end(IDCANCEL);
    // A template that cannot be loaded gives a result other than IDCANCEL and so fails here.
    EXPECT_EQ(IDCANCEL, DialogBoxParamA(module, t.name, owner.hwnd(), plainDialogProc, 0)) << t.name;
    // Must hold before seen()[0] is read, as a dialog that did not appear leaves no record.
    ASSERT_TRUE(script.finished()) << t.name;
    checkControls(t, script.seen()[0]);
  }
}

TEST_F(TemplatesTest, EveryPageHasItsControlsInAPropertySheet) {
  ASSERT_NE(nullptr, module);
  for (const Template& t : pages()) {
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.hInstance = module;
    page.pszTemplate = t.name;
    page.pfnDlgProc = plainDialogProc;
    // Once the sheet is shown the page belongs to it and is destroyed with it, so the handle is
    // not released here.
    HPROPSHEETPAGE handle = CreatePropertySheetPageA(&page);
    ASSERT_NE(nullptr, handle) << t.name;
    PROPSHEETHEADERA sheet = {};
    sheet.dwSize = sizeof sheet;
    sheet.hwndParent = owner.hwnd();
    sheet.hInstance = module;
    sheet.pszCaption = "Settings";
    sheet.nPages = 1;
    sheet.phpage = &handle;
    // Filled by the script while the sheet is open and read after it has closed, so it is declared
    // outside the script.
    WindowRecord pageRecord;
    UiScript script;
    // The page is a child window of the sheet, so the controls are recorded from the current page
    // and not from the window the script matched.
    script.expect(Match::window("Settings"))
        .run("the page", [&pageRecord](HWND w) { pageRecord = qrvnui::recordWindow(PropSheet_GetCurrentPageHwnd(w)); })
        .screenshot(t.name)
        .pressButton(PSBTN_CANCEL);
    PropertySheetA(&sheet);
    // A sheet that did not open leaves steps of the script undone, which is how its failure is
    // noticed.
    ASSERT_TRUE(script.finished()) << t.name;
    EXPECT_TRUE(pageRecord.style & WS_CHILD) << t.name;
    // DS_CONTROL lets the Tab key move between the controls of the page and those of the sheet.
    EXPECT_TRUE(pageRecord.style & DS_CONTROL) << t.name;
    checkControls(t, pageRecord);
  }
}

TEST_F(TemplatesTest, EveryTextLoads) {
  ASSERT_NE(nullptr, module);
  // The numbers have gaps, such as 14, 15 and 2515, so the ranges are listed apart; together they
  // make 158 strings.
  std::vector<int> ids;
  for (int id = 1; id <= 13; ++id) ids.push_back(id);
  for (int id = 16; id <= 27; ++id) ids.push_back(id);
  for (int id : {274, 280, 281, 282, 283, 286, 287, 288, 289, 291, 292, 293, 1331, 1384, 1516, 3106, 3107})
    ids.push_back(id);
  for (int id = 2255; id <= 2260; ++id) ids.push_back(id);
  for (int id = 2264; id <= 2335; ++id) ids.push_back(id);
  for (int id = 2489; id <= 2527; ++id)
    if (id != 2515) ids.push_back(id);
  for (int id : ids) {
    char text[256] = {};
    // LoadStringA returns the length copied, and 0 for a string the module does not have.
    EXPECT_GT(LoadStringA(module, id, text, sizeof text), 0) << "string " << id;
  }
  // Zeroed first, so that a failed load leaves an empty text and the search for the full stop
  // fails the test.
  char authority[256] = {};
  LoadStringA(module, STR_AUTHORITY_NOTEBOOK, authority, sizeof authority);
  EXPECT_NE(nullptr, strchr(authority, '.')) << "the authority notebook's title ends at the first \".\"";
}

}  // namespace
