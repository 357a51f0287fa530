// The harness itself: message boxes answered, plain or over a dialog, help
// caught, the system's file dialog driven, and a box that no step expects or
// a fault under a step failing the test instead of hanging it or passing;
// the fonts of its prefixes.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "test_process.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;

constexpr int kShowBox = 100;

// One control of a dialog template, placed in dialog units. The style holds just what is special
// to the control: dialogTemplate adds WS_CHILD, WS_VISIBLE and WS_TABSTOP.
struct Item {
  const wchar_t* cls;
  const wchar_t* text;
  DWORD style;
  short x, y, cx, cy;
  WORD id;
};

// A dialog template in memory: a caption and its controls.
std::vector<WORD> dialogTemplate(const wchar_t* caption, const std::vector<Item>& items) {
  // The template grows as 16-bit words, and the 18 bytes of DLGTEMPLATE take the first 9 of them.
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / 2);
  auto add = [&t](const wchar_t* s) {
    // The loop tests the character after storing it, so the closing zero is copied too and an
    // empty text still adds one word.
    do t.push_back(static_cast<WORD>(*s)); while (*s++);
  };
  // This points into the vector's own storage, which a push_back may move, so the header must be
  // filled in before anything is appended.
  auto* head = reinterpret_cast<DLGTEMPLATE*>(t.data());
  head->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  head->cdit = static_cast<WORD>(items.size());
  head->cx = 200;
  head->cy = 120;
  t.push_back(0);  // no menu
  t.push_back(0);  // the standard class
  add(caption);
  // DS_SETFONT in the style makes the system read a point size and a face name here; without that
  // flag these words would be taken for the first control.
  t.push_back(8);
  add(L"MS Shell Dlg");
  for (const Item& i : items) {
    // For the caption "Controls" the first item starts at word 34, an even index that needs no
    // filler. Its 9 header words, "ListBox" with its zero (8), the empty text (1) and the closing
    // word end at 53, so one filler word moves the second item to 54.
    if (t.size() % 2) t.push_back(0);  // items on a DWORD boundary
    const size_t at = t.size();
    t.resize(at + sizeof(DLGITEMTEMPLATE) / 2);
    // Taken after the resize, which may move the storage, and good only until the add calls below
    // append again.
    auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(t.data() + at);
    item->style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | i.style;
    item->x = i.x;
    item->y = i.y;
    item->cx = i.cx;
    item->cy = i.cy;
    item->id = i.id;
    add(i.cls);
    add(i.text);
    // A length of zero: the control gets no creation data.
    t.push_back(0);
  }
  return t;
}

std::vector<WORD> dialogTemplate(const wchar_t* caption) {
  return dialogTemplate(caption, {{L"Button", L"Show box", BS_PUSHBUTTON, 10, 10, 60, 14, kShowBox}});
}

// The dialog's button shows a message box and keeps its answer.
int g_innerAnswer = 0;
// MessageBoxA runs a message loop of its own inside WM_COMMAND, so script steps for the box run
// while the click on the button is still being handled, and g_innerAnswer is set once the box has
// closed. Nothing here ends the dialog; the script has to.
INT_PTR CALLBACK boxDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) == kShowBox) {
    g_innerAnswer = MessageBoxA(hwnd, "Replace the file?", "Inner question", MB_YESNOCANCEL | MB_ICONQUESTION);
    return TRUE;
  }
  return FALSE;
}

// A dialog that writes down the messages its controls send it.
enum ControlId : WORD { kList = 201, kCombo = 202, kView = 203, kSpin = 204, kEdit = 205, kButton = 206 };
// Entries stand in the order in which the messages arrive, which the test compares as well.
std::vector<std::string> g_received;
// Each recorded message becomes one line of text with the control's id and, where there is one,
// the code. The script's actions are checked by these lines, so changing their wording means
// changing the expected list too.
INT_PTR CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      for (const char* s : {"one", "two", "three"}) {
        SendDlgItemMessageA(hwnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessageA(hwnd, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      }
      LVCOLUMNA column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 80;
      column.pszText = const_cast<char*>("Name");
      SendDlgItemMessageA(hwnd, kView, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
      for (int i = 0; i < 2; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(i ? "second" : "first");
        SendDlgItemMessageA(hwnd, kView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
      // Drops whatever filling the controls or an earlier dialog left behind, so the list holds
      // what happens from here on.
      g_received.clear();
      return TRUE;
    }
    case WM_COMMAND: {
      // The controls' own news of the focus are left out.
      const WORD id = LOWORD(wParam), code = HIWORD(wParam);
      // The id has to be tested along with the code, because each control class numbers its codes
      // for itself: 5 is LBN_KILLFOCUS from a list box but BN_DOUBLECLICKED from a button, and the
      // test expects the latter to be recorded.
      const bool focus = (id == kList && (code == LBN_SETFOCUS || code == LBN_KILLFOCUS)) ||
                         (id == kCombo && (code == CBN_SETFOCUS || code == CBN_KILLFOCUS)) ||
                         (id == kEdit && (code == EN_SETFOCUS || code == EN_KILLFOCUS));
      if (!focus) g_received.push_back("command " + std::to_string(id) + " " + std::to_string(code));
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      if (n->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The same notification reports an item that loses its selection or changes in another
        // way, so the new state must contain the selected bit to count.
        if (change->uNewState & LVIS_SELECTED) g_received.push_back("selected item " + std::to_string(change->iItem));
      } else if (n->code == static_cast<UINT>(NM_CLICK)) {
        g_received.push_back("notify " + std::to_string(n->idFrom) + " click");
      }
      return TRUE;
    }
    case WM_VSCROLL:
      // A scroll bar names itself by its window handle in lParam, not by an id in wParam, whose
      // low word is the scroll request.
      g_received.push_back("scroll " + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) + " " +
                           std::to_string(LOWORD(wParam)));
      return TRUE;
    case WM_HELP:
      g_received.push_back("help " + std::to_string(reinterpret_cast<const HELPINFO*>(lParam)->iCtrlId));
      return TRUE;
  }
  return FALSE;
}

// The owner window is a member, so it exists before a test's body starts and outlives the script
// declared in that body.
struct HarnessTest : ::testing::Test {
  qrvnui::OwnerWindow owner;
};

TEST_F(HarnessTest, APlainMessageBoxIsAnsweredAndRecorded) {
  UiScript script;
  // The step must be in place before the call below, since MessageBoxA returns only after the box
  // has been answered.
  script.expect(Match::messageBox("Question", "Go on?")).answer(IDNO);
  EXPECT_EQ(IDNO, MessageBoxA(owner.hwnd(), "Go on?", "Question", MB_YESNO));
  // An assertion rather than an expectation, because the lines below index the record of the first
  // window.
  ASSERT_TRUE(script.finished());
  EXPECT_EQ("Go on?", script.seen()[0].boxText);
  EXPECT_EQ("Question", script.seen()[0].caption);
}

TEST_F(HarnessTest, AMessageBoxOverADialogIsAnsweredAndTheDialogGoesOn) {
  std::vector<WORD> t = dialogTemplate(L"Harness dialog");
  UiScript script;
  // The click opens the box, so the second step runs while this one is still inside its click. The
  // third step meets the same dialog again once the box is gone.
  script.expect(Match::window("Harness dialog")).screenshot("harness_dialog").click(kShowBox);
  script.expect(Match::messageBox("Inner question", "Replace the file?")).answer(IDYES);
  script.expect(Match::window("Harness dialog")).end(7);
  // Cleared so that an answer left by another test cannot pass for this one's.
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

TEST_F(HarnessTest, ControlsAreDrivenByTheirMessages) {
  // The list view's class must be registered before the dialog is made: a control that cannot be
  // created makes the whole dialog fail, and the call below then returns -1 instead of 1.
  std::vector<WORD> t = dialogTemplate(
      L"Controls", {{L"ListBox", L"", LBS_NOTIFY | WS_BORDER, 5, 5, 60, 40, kList},
                    {L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 70, 5, 60, 60, kCombo},
                    {L"SysListView32", L"", LVS_REPORT | WS_BORDER, 5, 50, 120, 40, kView},
                    {L"ScrollBar", L"", SBS_VERT, 135, 5, 8, 30, kSpin},
                    {L"Edit", L"", WS_BORDER | ES_AUTOHSCROLL, 135, 50, 60, 12, kEdit},
                    {L"Button", L"Apply", BS_PUSHBUTTON, 135, 70, 50, 14, kButton}});
  UiScript script;
  // Positions count from zero, so select(kList, 2) picks "three", which the later LB_GETCURSEL
  // check confirms from the control itself.
  script.expect(Match::window("Controls"))
      .select(kList, 2)
      .select(kCombo, 1)
      .selectItem(kView, 1)
      .notify(kButton, NM_CLICK)
      .vscroll(kSpin, SB_LINEUP)
      .help(kEdit)
      .command(kButton, BN_DOUBLECLICKED)
      .run("the list's selection", [](HWND w) { EXPECT_EQ(2, SendDlgItemMessageA(w, kList, LB_GETCURSEL, 0, 0)); })
      .end(1);
  EXPECT_EQ(1, DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()),
                                       owner.hwnd(), recordingProc, 0));
  EXPECT_TRUE(script.finished());
  // Nine actions give seven entries, because the selection check and the closing of the dialog
  // record nothing. Comparing whole lists also catches a message sent twice or out of order.
  const std::vector<std::string> expected = {
      "command 201 " + std::to_string(LBN_SELCHANGE), "command 202 " + std::to_string(CBN_SELCHANGE),
      "selected item 1",                               "notify 206 click",
      "scroll 204 " + std::to_string(SB_LINEUP),       "help 205",
      "command 206 " + std::to_string(BN_DOUBLECLICKED)};
  EXPECT_EQ(expected, g_received);
}

TEST_F(HarnessTest, HelpCallsReachTheCatcher) {
  // The catcher is shared by the whole program, so calls made by earlier tests would otherwise be
  // counted below.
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
  // The file has to exist beside the test program, as OFN_FILEMUSTEXIST makes the dialog refuse a
  // name that does not.
  const std::string file = qrvntest::programDir() + "QRVNBTW.DLL";
  char chosen[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner.hwnd();
  // The filter list ends with two zeros: the one written here and the literal's own terminator.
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
  // Kept outside the block so that it can be checked after the script is gone. The script lives
  // inside the block, so that failures reported while it is destroyed are caught as well.
  int answer = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        UiScript script;
        answer = MessageBoxA(owner.hwnd(), "Nobody expects this.", "Surprise", MB_YESNO);
      },
      "unexpected window \"Surprise\" of class #32770 with the text \"Nobody expects this.\"");
  // A Yes/No box has no Cancel button, so this value shows that no button of the box was pressed.
  EXPECT_EQ(IDCANCEL, answer);
}

TEST_F(HarnessTest, AWindowThatStaysInsteadOfTheExpectedOneFailsAfterTheLimit) {
  // The first step has no action and leaves the dialog open, while the second waits for a box that
  // boxDialogProc shows only after a click. Neither can end the dialog, so the script must give
  // up.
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

// A fault raised under a step's action fails the test even where the system
// swallows it (Wine guards timer callbacks); the step ends there, and the
// fault is laid on the innermost step that runs.
void writeThroughNull(HWND) {
  // The pointer itself is volatile too, so the compiler has to read it at run time and cannot drop
  // or replace the store on the ground that the target is known to be null.
  volatile int* volatile target = nullptr;
  *target = 1;
}

TEST_F(HarnessTest, AFaultUnderAStepFailsTheTest) {
  // Both cases end the dialog with 3 and expect a single failure; they differ in which step is
  // running when the fault comes.
  struct Case {
    const char* name;
    bool nested;  // the fault under the box that the dialog's button shows
    const char* failure;
  };
  const Case cases[] = {
      {"in the step's own action", false,
       "step 1 (a window captioned \"Harness dialog\"): \"write through null\" raised access violation 0xC0000005 at "},
      {"in a step that runs inside the action", true,
       "step 2 (a message box captioned \"Inner question\" with the text \"Replace the file?\"): \"write through "
       "null\" raised access violation 0xC0000005 at "},
  };
  std::vector<WORD> t = dialogTemplate(L"Harness dialog");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied out of the script inside the block, since the script no longer exists when the text
    // is checked.
    std::vector<std::string> failures;
    INT_PTR result = 0;
    // Set by the action after the click in the nested case, and by the action after the faulting
    // one in the other, so the expected value is c.nested.
    bool laterActionRan = false;
    EXPECT_NONFATAL_FAILURE(
        {
          UiScript script(2000);
          if (c.nested) {
            // Step 1 clicks, and the box opens inside that click. Step 2 faults there, step 3
            // closes the box, and then step 1 goes on to its second action.
            script.expect(Match::window("Harness dialog")).click(kShowBox).run("after the box", [&](HWND) {
              laterActionRan = true;
            });
            script.expect(Match::messageBox("Inner question", "Replace the file?"))
                .run("write through null", writeThroughNull)
                .answer(IDYES);
            // The fault skipped the IDYES answer and left the box open, so this step meets the
            // same box and closes it; without it the click would not return.
            script.expect(Match::messageBox("Inner question", "Replace the file?")).answer(IDNO);
          } else {
            // The fault ends this step with the dialog still open, and the step after it closes
            // the dialog.
            script.expect(Match::window("Harness dialog"))
                .run("write through null", writeThroughNull)
                .run("after the fault", [&](HWND) { laterActionRan = true; });
          }
          script.expect(Match::window("Harness dialog")).end(3);
          g_innerAnswer = 0;
          result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()),
                                           owner.hwnd(), boxDialogProc, 0);
          failures = script.failures();
        },
        "raised access violation 0xC0000005");
    ASSERT_EQ(1u, failures.size());
    // The message must begin with the expected text; the address that follows it is not compared,
    // as it depends on where the code is loaded.
    EXPECT_EQ(0u, failures[0].find(c.failure)) << failures[0];
    EXPECT_EQ(3, result);
    EXPECT_EQ(c.nested, laterActionRan) << "the faulting step ends; the one around it goes on";
    if (c.nested) {
      // IDNO comes from step 3, which proves that the IDYES answer after the fault never ran.
      EXPECT_EQ(IDNO, g_innerAnswer);
    }
  }
}

TEST_F(HarnessTest, ACppExceptionCaughtInAStepIsNoFault) {
  std::vector<WORD> t = dialogTemplate(L"Harness dialog");
  UiScript script;
  script.expect(Match::window("Harness dialog"))
      .run("throw and catch", [](HWND) {
        // On Windows a C++ throw can travel through the same exception mechanism as an access
        // violation, so the harness has to tell the two apart.
        try {
          throw std::runtime_error("handled");
        } catch (const std::exception&) {
        }
      })
      .end(4);
  // The result 4 shows that the step went on to its last action after the exception was handled.
  EXPECT_EQ(4, DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()),
                                       owner.hwnd(), boxDialogProc, 0));
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(script.failures().empty());
}

// A dialog without a font of its own and a control that gets no WM_SETFONT
// show the system font: the prefix has the raster System face itself, not
// another face squeezed to the system font's width.
TEST(HarnessPrefix, TheSystemFontIsTheSystemFace) {
  HDC dc = GetDC(nullptr);
  // The stock font is selected first because the face and the metrics below are read from whatever
  // font the device context holds.
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  // The earlier font goes back before the screen's device context is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_STREQ(face, "System");
  // A raster font has both bits clear, so either one set means that an outline or vector font took
  // its place.
  EXPECT_FALSE(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) << "a scaled outline font";
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

}  // namespace
