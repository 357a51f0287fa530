// Default processing of the library's class windows (a control panel, whose
// messages all reach it): handles in wParam arrive whole (a font sent with
// WM_SETFONT is the one WM_GETFONT gives back, a device context reaches the
// background's erasing), a popup's menu selection is seen as one, a window
// deletes at its end only the font the builder made, and a window that has
// no block still answers. Nested messages, on a window of the test class.
#include <windows.h>
#include <gtest/gtest.h>

#include <qrvn/gui_dispatch.h>

#include <ui_harness.h>

#include "qrvnapw.h"
#include "runtime.h"
#include "test_window.h"

extern "C" void apTestFailBlocks(BOOL bFail);

namespace {

class DefaultProcessing : public ::testing::Test {
 protected:
  void SetUp() override {
    apwtest::registerTestClasses();
    apwtest::g_handler = nullptr;
    hwnd_ = apCreateControlPanel(nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    qrvnui::HelpCatcher::instance().clear();
  }
  void TearDown() override {
    apwtest::g_handler = nullptr;
    apTestFailBlocks(FALSE);
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  HWND hwnd_ = nullptr;
};

HFONT makeFont() { return CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma"); }

TEST_F(DefaultProcessing, FontSentByOthersIsKeptWholeAndLeftToThem) {
  HFONT theirs = makeFont();
  ASSERT_NE(theirs, nullptr);
  HFONT builders = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
  ASSERT_NE(builders, nullptr);
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(theirs), 0);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)), theirs);
  DestroyWindow(hwnd_);
  LOGFONTA lf;
  // The font the window was given lives on; the one the builder made is gone.
  EXPECT_NE(GetObjectA(theirs, sizeof lf, &lf), 0);
  EXPECT_EQ(GetObjectA(builders, sizeof lf, &lf), 0);
  DeleteObject(theirs);
}

TEST_F(DefaultProcessing, BuildersFontIsDeletedWithTheWindow) {
  HFONT builders = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
  ASSERT_NE(builders, nullptr);
  DestroyWindow(hwnd_);
  LOGFONTA lf;
  EXPECT_EQ(GetObjectA(builders, sizeof lf, &lf), 0);
}

TEST_F(DefaultProcessing, EraseBackgroundPaintsIntoTheContextItIsGiven) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 8;
  bi.bmiHeader.biHeight = -8;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  memset(bits, 0x5A, 8 * 8 * 4);
  // The dialog default erases with the dialog's brush through
  // WM_CTLCOLORDLG, which carries the context in wParam as well.
  EXPECT_NE(SendMessageA(hwnd_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  GdiFlush();
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  const auto* px = static_cast<const unsigned char*>(bits);
  EXPECT_EQ(RGB(px[2], px[1], px[0]), face);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST_F(DefaultProcessing, HelpInAMenuAsksForTheLastItemSelected) {
  qrvnGuiParmsOf(hwnd_, QRVN_GUI_PARMS_INDEX)->ulHelpContext = 2004;
  struct Case {
    WPARAM select;
    unsigned long context;
  };
  // A popup's selection stands for the window's own help; an item's for
  // its id (2011 has no context of its own).
  for (const Case& c : {Case{MAKEWPARAM(2011, MF_STRING), 2011}, Case{MAKEWPARAM(0, MF_POPUP | MF_HILITE), 2004},
                        Case{MAKEWPARAM(2196, 0), 2091}}) {
    qrvnui::HelpCatcher::instance().clear();
    SendMessageA(hwnd_, WM_MENUSELECT, c.select, 0);
    SendMessageA(hwnd_, WM_GUIHELP, MSGF_MENU, 0);
    const auto& calls = qrvnui::HelpCatcher::instance().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, static_cast<unsigned>(HELP_CONTEXT));
    EXPECT_EQ(calls[0].data, c.context);
  }
}

TEST_F(DefaultProcessing, NestedMessagesLeaveTheOuterMessageAsItWas) {
  DestroyWindow(hwnd_);
  hwnd_ = GuiCreateWindowFromDialog(apwtest::templates(), "BUILDTEST", nullptr, 0, 0);
  ASSERT_NE(hwnd_, nullptr);
  GuiParms outer = {}, after = {};
  apwtest::g_handler = [&](GuiParms* g, LRESULT* r) {
    if (g->usMsg != WM_USER + 7) return false;
    g->lResult = 55;
    g->usControlId = 2015;
    g->usNotifyCode = 5;
    outer = *g;
    HFONT f = reinterpret_cast<HFONT>(SendMessageA(g->hwnd, WM_GETFONT, 0, 0));
    SendMessageA(g->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
    SendMessageA(g->hwnd, WM_MENUSELECT, MAKEWPARAM(2011, 0), 0);
    after = *g;
    *r = 9;
    return true;
  };
  EXPECT_EQ(SendMessageA(hwnd_, WM_USER + 7, 0x12345, 0x777), 9);
  EXPECT_EQ(after.hwnd, hwnd_);
  EXPECT_EQ(after.usMsg, WM_USER + 7);
  EXPECT_EQ(after.wParamFull, static_cast<WPARAM>(0x12345));
  EXPECT_EQ(after.usWParam, 0x2345);
  EXPECT_EQ(after.lParam, 0x777);
  EXPECT_EQ(after.lResult, outer.lResult);
  EXPECT_EQ(after.usControlId, 2015);
  EXPECT_EQ(after.usNotifyCode, 5);
}

TEST_F(DefaultProcessing, ControlPanelWithoutABlockStillAnswers) {
  apTestFailBlocks(TRUE);
  HWND panel = apCreateControlPanel(nullptr, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(panel, QRVN_GUI_PARMS_INDEX), 0);
  SetWindowTextA(panel, "no block");
  char text[32] = "";
  GetWindowTextA(panel, text, sizeof text);
  EXPECT_STREQ(text, "no block");
  // Help without a block is the library's general help.
  SetFocus(nullptr);
  SendMessageA(panel, WM_GUIHELP, 0, 0);
  const auto& calls = qrvnui::HelpCatcher::instance().calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().data, 2000u);
  DestroyWindow(panel);
  EXPECT_FALSE(IsWindow(panel));
}

}  // namespace
