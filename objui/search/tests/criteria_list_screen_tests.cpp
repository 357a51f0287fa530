// The owner-drawn criteria list as the user sees it.
#include <gtest/gtest.h>

#include <vector>

#include "criteria_list.h"
#include "mdw_ui_fixture.h"
#include "qrvn/omhost_resources.h"
#include "settings_view_block.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;

// Shows the Search dialog from the host's resources with four criteria and takes a screenshot of
// the list as the library draws it. The test fills g_draw and g_criteria before it opens the
// dialog; searchProc then puts the address of each criterion into the list and passes each
// WM_DRAWITEM on through a settings block. The list holds addresses only, so g_criteria must keep
// its elements in place until the dialog has ended.
decltype(&maDrawCriteriaListbox) g_draw = nullptr;
std::vector<SearchCriterion> g_criteria;

// A search dialog whose list holds the criteria; its drawing goes to the
// library, as the dialogs' procedures route it.
INT_PTR CALLBACK searchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  static SettingsViewBlock block;
  if (msg == WM_INITDIALOG) {
    block = SettingsViewBlock{};
    block.hwndTop = hwnd;
    HWND list = GetDlgItem(hwnd, CTL_SEARCH_CRITERIA);
    for (SearchCriterion& c : g_criteria) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&c));
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // The procedure sets the focus itself, so it returns FALSE to keep the dialog manager from
    // moving it.
    SetFocus(list);
    return FALSE;
  }
  if (msg == WM_DRAWITEM) {
    block.hwndCurrent = hwnd;
    block.wParam = wParam;
    block.lParam = lParam;
    block.ulResult = 0;
    g_draw(&block);
    // A dialog procedure hands a result back through DWLP_MSGRESULT; its TRUE only says that the
    // message was handled.
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(block.ulResult));
    return TRUE;
  }
  return FALSE;
}

TEST(CriteriaListScreen, FourCellsPerCriterionTheSelectedOneHighlighted) {
  mdwtest::MdwLibrary mdw;
  HMODULE host = LoadLibraryA((qrvntest::programDir() + "OMHOSTRS.DLL").c_str());
  ASSERT_NE(nullptr, host);
  qrvnui::OwnerWindow owner("Object management host");
  MDW_FN(mdw, mtSetLibraryState)(host, 7, "Host", 1);
  g_draw = MDW_FN(mdw, maDrawCriteriaListbox);
  g_criteria = {{0, 9, "CLIP", SEARCH_VALUE_INDEX_NONE, 0},
                {2, 0, "UMDV    ", 1, 0},
                {3, 5, "19970312", SEARCH_VALUE_INDEX_NONE, 1},
                {6, 1, "1", 0, 0}};
  SetEnvironmentVariableA("QRVN_DATE_ORDER", "1");
  UiScript script;
  script.expect(Match::window("Search")).screenshot("criteria_list").end(IDCANCEL);
  EXPECT_EQ(IDCANCEL, DialogBoxParamA(host, DLG_SEARCH, owner.hwnd(), searchProc, 0));
  EXPECT_TRUE(script.finished());
  SetEnvironmentVariableA("QRVN_DATE_ORDER", nullptr);
  FreeLibrary(host);
}

}  // namespace
