// Help: ids mapped to help contexts, requests for controls without help of
// their own, the path of the help file, the F1 hook, help for the focus
// control or the window, and the placement helpers of the modal dialogs.
#include <windows.h>
#include <gtest/gtest.h>

#include <qrvn/gui_dispatch.h>
#include <zvknl.h>

#include <string>

#include <ui_harness.h>

#include "qrvnapw.h"
#include "runtime.h"
#include "test_window.h"

namespace {

// Help requests are sent through OvWinHelp, WM_GUIHELP and the F1 message filter, and the
// resulting calls are read from HelpCatcher instead of opening a help window. Each test works on
// one dialog-built window that SetUp shows and activates, because several answers depend on which
// control has the focus. HelpCatcher is shared by the whole process, so it must be cleared before
// each request whose calls are counted. The last test checks the centring and the trimmed system
// menu on the same window.
const char kHelpFile[] = "qrvnapw.hlp";

class Help : public ::testing::Test {
 protected:
  // The classes must be registered before the template is built. The handler is reset so that one
  // set by an earlier test does not act on this window, and the catcher is cleared last to drop
  // anything recorded during creation.
  void SetUp() override {
    apwtest::registerTestClasses();
    apwtest::g_handler = nullptr;
    hwnd_ = GuiCreateWindowFromDialog(apwtest::templates(), "BUILDTEST", nullptr, 0, 0);
    ASSERT_NE(hwnd_, nullptr);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
    qrvnui::HelpCatcher::instance().clear();
  }
  void TearDown() override {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  const std::vector<qrvnui::HelpCall>& calls() { return qrvnui::HelpCatcher::instance().calls(); }
  HWND hwnd_ = nullptr;
};

TEST_F(Help, ContextsAreMappedAndThePathIsInTheLanguageDirectory) {
  char dir[256];
  ASSERT_EQ(zvkNL_GetMessageDirectory(0, dir, sizeof dir), 0u);
  struct Case {
    unsigned long id, context;
  };
  // The mapping is applied once, not repeated: 2273 becomes 2192 and stops there, although 2192
  // asked for directly becomes 2006. An id without an entry, such as 2011, passes unchanged. Only
  // the low word counts, so 0x10000 + 2449 gives 2312 just as 2449 does.
  for (const Case& c : {Case{2273, 2192}, Case{2449, 2312}, Case{2011, 2011}, Case{2192, 2006}, Case{2516, 2507},
                        Case{2637, 2315}, Case{0x10000 + 2449, 2312}}) {
    qrvnui::HelpCatcher::instance().clear();
    OvWinHelp(hwnd_, kHelpFile, HELP_CONTEXT, c.id);
    ASSERT_EQ(calls().size(), 1u) << c.id;
    EXPECT_EQ(calls()[0].command, static_cast<unsigned>(HELP_CONTEXT));
    EXPECT_EQ(calls()[0].data, c.context) << c.id;
    // The two parts are joined with nothing between them, so the directory has to bring its own
    // trailing separator.
    EXPECT_EQ(calls()[0].file, std::string(dir) + "qrvnapw.hlp");
  }
  // Other commands keep their data.
  qrvnui::HelpCatcher::instance().clear();
  OvWinHelp(hwnd_, kHelpFile, HELP_HELPONHELP, 2273);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].data, 2273u);
}

TEST_F(Help, ControlWithoutHelpTakesItsGroupsOrNone) {
  // A group (a child window) holding the focus control: its id stands for
  // the control's help when it has one.
  HWND group = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<uptr>(2449)), nullptr, nullptr);
  HWND inGroup = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, group,
                                 reinterpret_cast<HMENU>(static_cast<uptr>(1)), nullptr, nullptr);
  HWND small = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 100, 0, 100, 60, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<uptr>(7)), nullptr, nullptr);
  HWND inSmall = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, small,
                                 reinterpret_cast<HMENU>(static_cast<uptr>(1)), nullptr, nullptr);
  struct Case {
    HWND focus;
    bool opened;
    unsigned long context;
  };
  // The request is the same each time, id 1, and only the focus differs. In the group with id 2449
  // that id is used and mapped to 2312; the parent with id 7 and the control directly in the
  // window give no help.
  for (const Case& c : {Case{GetDlgItem(hwnd_, 3005), false, 0}, Case{inGroup, true, 2312}, Case{inSmall, false, 0}}) {
    qrvnui::HelpCatcher::instance().clear();
    SetFocus(c.focus);
    ASSERT_EQ(GetFocus(), c.focus);
    const int rc = OvWinHelp(hwnd_, kHelpFile, HELP_CONTEXT, 1);
    if (c.opened) {
      ASSERT_EQ(calls().size(), 1u);
      EXPECT_EQ(calls()[0].data, c.context);
    } else {
      // Opening nothing still answers 1, so the return value does not tell whether help appeared.
      EXPECT_EQ(rc, 1);
      EXPECT_TRUE(calls().empty());
    }
  }
}

TEST_F(Help, HelpOfTheWindowIsTheFocusControlsOrTheWindowsOwn) {
  GuiParms* g = apwtest::blockOf(hwnd_);
  ASSERT_NE(g, nullptr);
  // Different from both control ids, so the result shows whether the control or the window
  // supplied the context.
  g->ulHelpContext = 2004;
  struct Case {
    int focusId;
    unsigned long context;
  };
  // An edit control answers its dialog code; a static text does not count.
  for (const Case& c : {Case{3005, 3005}, Case{3001, 2004}}) {
    qrvnui::HelpCatcher::instance().clear();
    SetFocus(GetDlgItem(hwnd_, c.focusId));
    SendMessageA(hwnd_, WM_GUIHELP, 0, 0);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].data, c.context) << c.focusId;
  }
}

TEST_F(Help, F1ReachesTheTopWindowWithTheHookCode) {
  // Named as a host names it.
  auto filter = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("QRVNAPW.DLL"), "GuiMsgFilter")));
  ASSERT_NE(filter, nullptr);
  HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, filter, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  HWND group = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, hwnd_, nullptr, nullptr, nullptr);
  HWND deep = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, group, nullptr, nullptr, nullptr);
  SetFocus(deep);
  ASSERT_EQ(GetFocus(), deep);
  // Removes help messages left in the queue, which would otherwise be taken for the first case's
  // result.
  MSG drain;
  while (PeekMessageA(&drain, nullptr, WM_GUIHELP, WM_GUIHELP, PM_REMOVE)) {
  }
  struct Case {
    UINT message;
    WPARAM key;
    bool posted;
  };
  // Only the release of F1 posts a request: pressing F1 or releasing another key does nothing.
  for (const Case& c : {Case{WM_KEYDOWN, VK_F1, false}, Case{WM_KEYUP, VK_F2, false}, Case{WM_KEYUP, VK_F1, true}}) {
    MSG msg = {deep, c.message, c.key, 0, 0, {0, 0}};
    // The 77 is handed to the filter as its hook code and must arrive as wParam of the posted
    // message.
    CallMsgFilterA(&msg, 77);
    MSG got;
    // Peeks for any window of the thread, so a request posted to the group or the edit control
    // would be found and fail the check on hwnd.
    const BOOL any = PeekMessageA(&got, nullptr, WM_GUIHELP, WM_GUIHELP, PM_REMOVE);
    EXPECT_EQ(any != FALSE, c.posted) << c.message << " " << c.key;
    if (any) {
      EXPECT_EQ(got.hwnd, hwnd_);
      EXPECT_EQ(got.wParam, static_cast<WPARAM>(77));
      EXPECT_EQ(got.lParam, 0);
    }
  }
  UnhookWindowsHookEx(hook);
}

TEST_F(Help, ModalDialogsAreCentredAndKeepOnlyMoveAndClose) {
  GuiCenterWindow(hwnd_);
  RECT r;
  GetWindowRect(hwnd_, &r);
  // Half of the space left over, in whole pixels: on a 1920 wide screen a 400 wide window starts
  // at (1920 - 400) / 2 = 760.
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);

  GuiTrimSystemMenu(hwnd_);
  // FALSE returns the window's own changed menu; TRUE would reset it to the default and undo the
  // trimming.
  HMENU menu = GetSystemMenu(hwnd_, FALSE);
  ASSERT_NE(menu, nullptr);
  // Separators count as items, so two means that none is left beside Move and Close.
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(SC_MOVE));
  EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(SC_CLOSE));
}

}  // namespace
