// The harness itself: message boxes answered, plain or over a dialog, help
// caught, the system's file dialog driven, and a box that no step expects
// failing the test instead of hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "test_process.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;

constexpr int kShowBox = 100;

// A dialog template in memory: a caption and one push button.
std::vector<WORD> dialogTemplate(const wchar_t* caption) {
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / 2);
  auto* head = reinterpret_cast<DLGTEMPLATE*>(t.data());
  head->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  head->cdit = 1;
  head->cx = 160;
  head->cy = 60;
  auto add = [&t](const wchar_t* s) {
    do t.push_back(static_cast<WORD>(*s)); while (*s++);
  };
  t.push_back(0);  // no menu
  t.push_back(0);  // the standard class
  add(caption);
  t.push_back(8);
  add(L"MS Shell Dlg");
  if (t.size() % 2) t.push_back(0);  // items on a DWORD boundary
  const size_t at = t.size();
  t.resize(at + sizeof(DLGITEMTEMPLATE) / 2);
  auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(t.data() + at);
  item->style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  item->x = 10;
  item->y = 10;
  item->cx = 60;
  item->cy = 14;
  item->id = kShowBox;
  t.push_back(0xFFFF);
  t.push_back(0x0080);  // a button
  add(L"Show box");
  t.push_back(0);
  return t;
}

// The dialog's button shows a message box and keeps its answer.
int g_innerAnswer = 0;
INT_PTR CALLBACK boxDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) == kShowBox) {
    g_innerAnswer = MessageBoxA(hwnd, "Replace the file?", "Inner question", MB_YESNOCANCEL | MB_ICONQUESTION);
    return TRUE;
  }
  return FALSE;
}

struct HarnessTest : ::testing::Test {
  qrvnui::OwnerWindow owner;
};

TEST_F(HarnessTest, APlainMessageBoxIsAnsweredAndRecorded) {
  UiScript script;
  script.expect(Match::messageBox("Question", "Go on?")).answer(IDNO);
  EXPECT_EQ(IDNO, MessageBoxA(owner.hwnd(), "Go on?", "Question", MB_YESNO));
  ASSERT_TRUE(script.finished());
  EXPECT_EQ("Go on?", script.seen()[0].boxText);
  EXPECT_EQ("Question", script.seen()[0].caption);
}

TEST_F(HarnessTest, AMessageBoxOverADialogIsAnsweredAndTheDialogGoesOn) {
  std::vector<WORD> t = dialogTemplate(L"Harness dialog");
  UiScript script;
  script.expect(Match::window("Harness dialog")).screenshot("harness_dialog").click(kShowBox);
  script.expect(Match::messageBox("Inner question", "Replace the file?")).answer(IDYES);
  script.expect(Match::window("Harness dialog")).end(7);
  g_innerAnswer = 0;
  EXPECT_EQ(7, DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()),
                                       owner.hwnd(), boxDialogProc, 0));
  EXPECT_EQ(IDYES, g_innerAnswer);
  EXPECT_TRUE(script.finished());
  ASSERT_EQ(3u, script.seen().size());
  ASSERT_NE(nullptr, script.seen()[0].control(kShowBox));
  EXPECT_EQ("Show box", script.seen()[0].control(kShowBox)->text);
  EXPECT_EQ("Button", script.seen()[0].control(kShowBox)->cls);
}

TEST_F(HarnessTest, HelpCallsReachTheCatcher) {
  qrvnui::HelpCatcher::instance().clear();
  EXPECT_TRUE(WinHelpA(owner.hwnd(), "C:\\HELP\\zvkunkdx.hlp", HELP_CONTEXT, 131328));
  EXPECT_TRUE(WinHelpA(owner.hwnd(), "zvkunkdx.hlp", HELP_CONTEXTPOPUP, 2150));
  const auto& calls = qrvnui::HelpCatcher::instance().calls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXT), calls[0].command);
  EXPECT_EQ(131328u, calls[0].data);
  EXPECT_EQ("C:\\HELP\\zvkunkdx.hlp", calls[0].file);
  EXPECT_EQ(owner.hwnd(), calls[0].hwndFrom);
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXTPOPUP), calls[1].command);
  EXPECT_EQ(2150u, calls[1].data);
}

TEST_F(HarnessTest, TheSystemsFileDialogIsDriven) {
  const std::string file = qrvntest::programDir() + "QRVNBTW.DLL";
  char chosen[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner.hwnd();
  ofn.lpstrFilter = "All Files {*.*}\0*.*\0";
  ofn.lpstrFile = chosen;
  ofn.nMaxFile = sizeof chosen;
  ofn.lpstrTitle = "Choose a file";
  ofn.lpstrDefExt = "*";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  UiScript script;
  script.expect(Match::window("Choose a file")).chooseFile(file);
  ASSERT_TRUE(GetOpenFileNameA(&ofn)) << CommDlgExtendedError();
  EXPECT_STREQ(file.c_str(), chosen);
  EXPECT_TRUE(script.finished());
}

TEST_F(HarnessTest, AnUnscriptedBoxFailsTheTestAndIsClosed) {
  int answer = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        UiScript script;
        answer = MessageBoxA(owner.hwnd(), "Nobody expects this.", "Surprise", MB_YESNO);
      },
      "unexpected window \"Surprise\" of class #32770 with the text \"Nobody expects this.\"");
  EXPECT_EQ(IDCANCEL, answer);
}

TEST_F(HarnessTest, AWindowThatStaysInsteadOfTheExpectedOneFailsAfterTheLimit) {
  std::vector<WORD> t = dialogTemplate(L"Stays open");
  INT_PTR result = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        UiScript script(500);
        script.expect(Match::window("Stays open"));
        script.expect(Match::anyMessageBox()).answer(IDOK);
        result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()),
                                         owner.hwnd(), boxDialogProc, 0);
      },
      "step 2 expected a message box; instead window \"Stays open\"");
  EXPECT_EQ(IDCANCEL, result) << "closed by the script";
}

}  // namespace
