// The control panel and its tool palette against a double of the actions:
// the start-up and its palette, the sliders' steps, the command table, the
// tooltips and bitmaps, hiding and destroying the panel. The screenshot
// run keeps a picture of the panel with its palette.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <mm/mmapi_builders.h>
#include <mm/standin.h>
#include <ui_harness.h>

#include "actions_double_library.h"
#include "library_state.h"

namespace {

// Dispatches what is queued for this thread and returns when the queue is empty, without waiting.
// SendMessage returns only when its message is processed, so the tests need this just for posted
// messages and for paints still pending.
void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Travels through the enumeration's LPARAM: owner is the question, found the answer, which stays
// null when no tooltip fits.
struct TooltipSearch {
  HWND owner;
  HWND found;
};

// The tooltip window whose tools belong to the window (a tooltip window of
// a child is owned by the child's top-level window).
BOOL CALLBACK findTooltip(HWND hwnd, LPARAM lParam) {
  auto* s = reinterpret_cast<TooltipSearch*>(lParam);
  char cls[64] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::string(cls) != TOOLTIPS_CLASSA) return TRUE;
  TOOLINFOA tool = {};
  // The shorter V1 size is accepted by old and new versions of the common controls; the full
  // structure size is refused by the older ones, and the query would then fail.
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  // Only the tool at index 0 is asked for, so a tooltip window counts as the owner's when its
  // first tool does. The text pointer is null, so no text is fetched.
  if (SendMessageA(hwnd, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) && tool.hwnd == s->owner) {
    s->found = hwnd;
    // FALSE ends the enumeration at the first match; TRUE for the windows passed over keeps it
    // going.
    return FALSE;
  }
  return TRUE;
}

HWND tooltipOf(HWND owner) {
  TooltipSearch s = {owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), findTooltip, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Opens a fresh panel for each test and reads the effects from the logs of the doubles. The
// panel's code lies in the library that PanelSurroundings holds, so TearDown must destroy the
// window while that base still keeps the library loaded.
class ControlPanel : public ::testing::Test, protected apwtest::PanelSurroundings {
 protected:
  void SetUp() override {
    actions_.reset();
    aew_.reset();
    // With this capability the panel gets a tool palette, as most tests need. A test that wants
    // another value sets it before open(), because it is read while the panel is created.
    object_.mci.ulCapabilities = 0x10;
  }
  void TearDown() override {
    // Some tests destroy the panel themselves or never open one; IsWindow is false for both.
    if (IsWindow(panel_)) DestroyWindow(panel_);
  }
  HWND open() {
    panel_ = library_.createControlPanel(object_.info(), owner_.hwnd());
    EXPECT_NE(panel_, nullptr);
    return panel_;
  }
  // The palette is a child of the panel with id 2134; null means that none was made.
  HWND palette() const { return GetDlgItem(panel_, 2134); }

  qrvnmm::MmApiBuilder object_ = qrvnmm::MmApiBuilder::video();
  HWND panel_ = nullptr;
};

// (The palette is given the focus after the preparation; the builder then
// activates the panel, whose activation takes the focus.)
TEST_F(ControlPanel, EditCapabilitiesGiveAPaletteShownAfterThePreparation) {
  struct Case {
    u32 caps;
    bool palette;
  };
  // Each turn builds a panel of its own: 0x10 and 0x20000 give a palette, 0x40 gives none. The
  // logs are cleared first, so the counts belong to one panel, and the panel is destroyed at the
  // end of the turn because panel_ holds only the latest one.
  for (const Case& c : {Case{0x10, true}, Case{0x40, false}, Case{0x20000, true}}) {
    SCOPED_TRACE(c.caps);
    actions_.reset();
    aew_.reset();
    object_.mci.ulCapabilities = c.caps;
    open();
    // The busy pointer is on around both actions and off at the end.
    EXPECT_EQ(actions_.calls("acInitializeCtlPanel"), std::vector<std::string>{"1"});
    // "hidden" shows that the palette already exists but is not visible while the preparation
    // runs; the check of WS_VISIBLE further down shows that it appears afterwards.
    EXPECT_EQ(actions_.calls("acPrepareForProcess"),
              std::vector<std::string>{c.palette ? "\"hidden\" 1" : "\"no-palette\" 1"});
    EXPECT_EQ(aew_.calls("aeBusyPointer"), 2u);
    EXPECT_NE(aew_.log().find("aeBusyPointer \"off\" 0"), std::string::npos);
    ASSERT_EQ(palette() != nullptr, c.palette);
    if (c.palette) {
      // The style bit tells of the palette alone; IsWindowVisible would also ask that its parent
      // be visible.
      EXPECT_TRUE(GetWindowLongPtrA(palette(), GWL_STYLE) & WS_VISIBLE);
      EXPECT_EQ(aew_.calls("aePrepareToolPalette"), 1u);
    }
    DestroyWindow(panel_);
  }
}

TEST_F(ControlPanel, AFailedInitialisationMakesNoPaletteAndNoPreparation) {
  // Scripted before open(), because the action is called during the creation of the panel. The
  // panel still comes into being, and the busy pointer must be turned off on this path too.
  actions_.script("acInitializeCtlPanel", 0, 2057);
  open();
  EXPECT_EQ(palette(), nullptr);
  EXPECT_EQ(actions_.count("acPrepareForProcess"), 0u);
  EXPECT_NE(aew_.log().find("aeBusyPointer \"off\" 0"), std::string::npos);
}

TEST_F(ControlPanel, TheSlidersStartHiddenOnTheArmScale) {
  open();
  for (int id : {1000, 2061}) {
    SCOPED_TRACE(id);
    HWND slider = GetDlgItem(panel_, id);
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(GetWindowLongPtrA(slider, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 110);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPAGESIZE, 0, 0), 4);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 0);
  }
  EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(panel_, 1000), GWL_STYLE) & TBS_ENABLESELRANGE);
  EXPECT_NE(GetDlgItem(panel_, 5000), nullptr);
}

// The messages are sent by hand, so a change of position comes from the panel and not from the
// trackbar. From 37, TB_LINEUP gives 36; at 0 and at 110 a step outward changes nothing and calls
// no action. The line codes arrive exchanged: TB_LINEUP is 0 and the action sees 1, TB_LINEDOWN is
// 1 and it sees 0, while 3 and 5 pass as they are.
TEST_F(ControlPanel, SliderScrollsStepTheArmAndReachTheirActions) {
  struct Case {
    int start;
    int code;
    int after;
    const char* call;    // the action reached, or 0 for none
    const char* fields;  // control id and notify code it saw
  };
  const Case cases[] = {
      {37, TB_LINEUP, 36, "acChangePositionActions", "0 1"},
      {0, TB_LINEUP, 0, nullptr, nullptr},
      {50, TB_LINEDOWN, 51, "acChangePositionActions", "0 0"},
      {110, TB_LINEDOWN, 110, nullptr, nullptr},
      {20, TB_PAGEDOWN, 20, "acChangePositionActions", "0 3"},
      {20, TB_THUMBTRACK, 20, "acTrackSliderActions", "0 5"},
      {20, TB_TOP, 20, nullptr, nullptr},
      {20, TB_ENDTRACK, 20, nullptr, nullptr},
  };
  open();
  HWND slider = GetDlgItem(panel_, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " code " + std::to_string(c.code));
    // TBM_SETPOS sends no scroll message to the parent, and the log is cleared after it, so what
    // follows comes from the one WM_HSCROLL.
    SendMessageA(slider, TBM_SETPOS, TRUE, c.start);
    actions_.reset();
    SendMessageA(panel_, WM_HSCROLL, MAKEWPARAM(c.code, 0), reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), c.after);
    if (c.call) {
      // The whole log is compared, so a second action or a repeated call would fail the case as
      // well.
      EXPECT_EQ(actions_.log(), std::string(c.call) + " " + c.fields + "\n");
    } else {
      EXPECT_EQ(actions_.log(), "");
    }
  }
}

TEST_F(ControlPanel, EachCommandReachesItsActionOnce) {
  struct Case {
    int id;
    const char* call;
    // Starts with the control id and the notify code. Where a third number is logged, it repeats
    // the id for the control and time format actions and is 0 for acSaveActions.
    const char* line;  // the logged line without the name
  };
  const Case cases[] = {
      {2015, "acProcessControlActions", "2015 0 2015"}, {2017, "acProcessControlActions", "2017 0 2017"},
      {2018, "acProcessControlActions", "2018 0 2018"}, {2020, "acProcessControlActions", "2020 0 2020"},
      {2022, "acProcessControlActions", "2022 0 2022"}, {2023, "acProcessControlActions", "2023 0 2023"},
      {2024, "acProcessControlActions", "2024 0 2024"}, {2025, "acProcessControlActions", "2025 0 2025"},
      {2063, "acChangeTimeFormatActions", "2063 0 2063"}, {2100, "acChangeTimeFormatActions", "2100 0 2100"},
      {2067, "acShowGranularityWindow", "2067 0"},      {2120, "acSaveActions", "2120 0 0"},
      {2116, "acShowScaleWindow", "2116 0"},            {2126, "acCreateThumbnail", "2126 0"},
      {2005, "acVolumeCtlChangeActions", "2005 0"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    actions_.reset();
    // The id alone fills wParam, so its high word, the notify code, is 0, as it is for a menu
    // choice.
    SendMessageA(panel_, WM_COMMAND, static_cast<WPARAM>(c.id), 0);
    EXPECT_EQ(actions_.log(), std::string(c.call) + " " + c.line + "\n");
  }
  // These sixteen ids share one action, which tells them apart by the control id it is given.
  for (int id : {2093, 2094, 2098, 2102, 2103, 2104, 2105, 2111, 2114, 2115, 2119, 2121, 2122, 2123, 2124, 2125}) {
    SCOPED_TRACE(id);
    actions_.reset();
    SendMessageA(panel_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    EXPECT_EQ(actions_.log(), "acEditControlActions " + std::to_string(id) + " 0\n");
  }
  // The tool palette and the instructions are services of outside layers.
  SendMessageA(panel_, WM_COMMAND, 2113, 0);
  // This log was last cleared in SetUp, so a count of 1 also shows that opening the panel toggles
  // nothing.
  EXPECT_EQ(aew_.calls("aeToggleToolPalette"), 1u);
  aiw_.reset();
  SendMessageA(panel_, WM_COMMAND, 2607, 0);
  EXPECT_EQ(aiw_.calls("aiShowInstructions"), 1u);
  // An id of no handler goes to default processing and reaches nothing.
  actions_.reset();
  SendMessageA(panel_, WM_COMMAND, 4242, 0);
  SendMessageA(panel_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(actions_.log(), "");
}

TEST_F(ControlPanel, TheSettingsMenuOpensTheObjectSettingsSheets) {
  open();
  for (const auto& c : {std::make_pair(2086, "Object Settings for Audio"), std::make_pair(2095, "Object Settings for Video")}) {
    SCOPED_TRACE(c.first);
    qrvnui::UiScript script;
    // The script has to be in place before the command is sent, since it must answer the sheet
    // while SendMessage is still running. Cancel closes the sheet without applying anything.
    script.expect(qrvnui::Match::window(c.second)).pressButton(PSBTN_CANCEL);
    SendMessageA(panel_, WM_COMMAND, static_cast<WPARAM>(c.first), 0);
    EXPECT_TRUE(script.finished());
  }
}

TEST_F(ControlPanel, HelpCommandsAskTheHelpFile) {
  open();
  // The catcher is a single instance that outlives a test, so calls left by earlier tests are
  // dropped before counting.
  qrvnui::HelpCatcher::instance().clear();
  SendMessageA(panel_, WM_COMMAND, 2013, 0);
  SendMessageA(panel_, WM_COMMAND, 2014, 0);
  SendMessageA(panel_, WM_COMMAND, 2011, 0);
  const auto& calls = qrvnui::HelpCatcher::instance().calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].command, static_cast<unsigned>(HELP_CONTEXT));
  // Command 2013 opens a fixed topic, 2004, and not one numbered after the command's own id.
  EXPECT_EQ(calls[0].data, 2004u);
  EXPECT_NE(calls[0].file.find("qrvnapw.hlp"), std::string::npos) << calls[0].file;
  EXPECT_EQ(calls[1].command, static_cast<unsigned>(HELP_HELPONHELP));
  EXPECT_EQ(calls[2].command, static_cast<unsigned>(HELP_FINDER));
}

TEST_F(ControlPanel, TooltipsNameTheButtonsFromTheMessageLibrary) {
  open();
  HWND panelTips = tooltipOf(panel_);
  HWND paletteTips = tooltipOf(palette());
  ASSERT_NE(panelTips, nullptr);
  ASSERT_NE(paletteTips, nullptr);
  EXPECT_TRUE(GetWindowLongPtrA(panelTips, GWL_STYLE) & TTS_NOPREFIX);
  EXPECT_EQ(SendMessageA(panelTips, TTM_GETTOOLCOUNT, 0, 0), 8);
  EXPECT_EQ(SendMessageA(paletteTips, TTM_GETTOOLCOUNT, 0, 0), 13);
  struct Case {
    HWND tips, owner;
    int id;
    const char* text;
  };
  for (const Case& c : {Case{paletteTips, palette(), 2143, "Live feed"}, Case{panelTips, panel_, 2020, "Rewind"},
                        Case{paletteTips, palette(), 2182, "Flip"}}) {
    SCOPED_TRACE(c.id);
    char text[80] = "";
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = c.owner;
    // A tool is looked up by the pair of owner window and uId, and here uId is the button's window
    // handle, not its control id. If the pair matched nothing, text would stay empty and the
    // comparison would fail.
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(c.owner, c.id));
    tool.lpszText = text;
    SendMessageA(c.tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(ControlPanel, TheRewindButtonFindsItsThreeBitmaps) {
  open();
  // The bitmaps are looked for in the module that created the button, taken from the window
  // itself.
  HMODULE module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(GetDlgItem(panel_, 2020), GWLP_HINSTANCE));
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(2020), reinterpret_cast<LPCSTR>(RT_RCDATA));
  ASSERT_NE(res, nullptr);
  const char* names = static_cast<const char*>(LockResource(LoadResource(module, res)));
  const char* end = names + SizeofResource(module, res);
  int found = 0;
  // The resource is a run of names, each ended by a zero byte, so a step is the length of the name
  // plus one. The loop ends at an empty name or at the end of the resource, whichever comes first.
  for (const char* name = names; name < end && *name; name += strlen(name) + 1) {
    HBITMAP bitmap = LoadBitmapA(module, name);
    EXPECT_NE(bitmap, nullptr) << name;
    // A loaded bitmap belongs to the test and is deleted as soon as it is counted.
    if (bitmap) ++found, DeleteObject(bitmap);
  }
  EXPECT_EQ(found, 3);
}

// SW_PARENTCLOSING says that the owner is being minimized, and the panel must then stay open. A
// status of 0 means a plain hide by ShowWindow, which closes it. The queue is emptied after both
// messages; without the first pump a close still waiting there would go unseen and the count of 0
// would prove nothing.
TEST_F(ControlPanel, HidingClosesThePanelOnlyWhenItsOwnerStays) {
  open();
  SendMessageA(panel_, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
  pump();
  EXPECT_EQ(actions_.count("acTerminateProcess"), 0u);
  SendMessageA(panel_, WM_SHOWWINDOW, FALSE, 0);
  pump();
  EXPECT_EQ(actions_.count("acTerminateProcess"), 1u);
  EXPECT_GE(aew_.calls("aeLayoutPanel"), 2u);
}

TEST_F(ControlPanel, GuiDestroyDestroysThePanelAndTellsTheUtilities) {
  open();
  abw_.reset();
  SendMessageA(panel_, WM_GUIDESTROY, 0, 0);
  EXPECT_FALSE(IsWindow(panel_));
  EXPECT_EQ(abw_.calls("abPanelDestroyed"), 1u);
  // The library must also forget the handle, or a later lookup would return a window that is gone.
  EXPECT_EQ(library_.lastWindow(AP_CONTROL_PANEL), nullptr);
}

TEST_F(ControlPanel, ThePaletteHidesOnCloseAndSendsItsButtonsToTheActions) {
  open();
  ASSERT_NE(palette(), nullptr);
  actions_.reset();
  SendMessageA(palette(), WM_COMMAND, 2180, 0);
  SendMessageA(palette(), WM_COMMAND, 2143, 0);
  SendMessageA(palette(), WM_COMMAND, 2179, 0);
  // The log is not cleared between the three commands, so this checks their order as well: 2180
  // opens the scale window, the other two are edit actions.
  EXPECT_EQ(actions_.log(), "acShowScaleWindow 2180 0\nacEditControlActions 2143 0\nacEditControlActions 2179 0\n");
  SendMessageA(palette(), WM_CLOSE, 0, 0);
  // WM_CLOSE must only hide the palette; if it were destroyed, the command below would have
  // nothing to show again.
  EXPECT_TRUE(IsWindow(palette()));
  EXPECT_FALSE(GetWindowLongPtrA(palette(), GWL_STYLE) & WS_VISIBLE);
  // The Tool Palette command (the services' #25) shows it again.
  SendMessageA(panel_, WM_COMMAND, 2113, 0);
  EXPECT_TRUE(GetWindowLongPtrA(palette(), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(ControlPanel, TheShownPaletteLiesBelowTheTransportButtonsAndTheStatusLine) {
  open();
  ShowWindow(panel_, SW_SHOWNORMAL);
  RECT client, button, status, tools;
  GetClientRect(panel_, &client);
  GetWindowRect(GetDlgItem(panel_, 2015), &button);
  GetWindowRect(GetDlgItem(panel_, 2007), &status);
  GetWindowRect(palette(), &tools);
  EXPECT_GE(tools.top, button.bottom);
  EXPECT_GE(tools.top, status.bottom) << "the status line would cover the palette's top row";
  // The comparisons above are in screen coordinates, but client.bottom counts from the panel's
  // client area, so the palette's rectangle is converted first. A RECT is passed as its two corner
  // points.
  MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&tools), 2);
  EXPECT_LE(tools.bottom, client.bottom);
}

TEST_F(ControlPanel, ThePanelWithItsPaletteIsKept) {
  if (!qrvnui::screenshotsTaken()) GTEST_SKIP() << "pictures only in the screenshot run";
  open();
  ShowWindow(panel_, SW_SHOWNORMAL);
  UpdateWindow(panel_);
  // UpdateWindow paints only the panel itself; the child windows get their WM_PAINT from the
  // queue, which must be emptied before the picture is taken.
  pump();
  EXPECT_TRUE(qrvnui::saveScreenshot(panel_, "control_panel"));
}

}  // namespace
