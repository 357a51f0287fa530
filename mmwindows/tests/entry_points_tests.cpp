// The entry points: every creator makes its window or runs its dialog and
// returns what it should, the showers show with or without activating, the
// entries without arguments answer their fixed values, the kinds that
// handle WM_GUIDESTROY are destroyed by it with their block freed, and the
// help initialisation runs its work once.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <qrvn/gui_dispatch.h>

#include <stdlib.h>

#include <functional>
#include <string>

#include <mm/mmapi_builders.h>
#include <mm/standin.h>
#include <ui_harness.h>

#include "library_state.h"
#include "qrvn/seq_records.h"
#include "qrvnapw.h"

// These tests call the library's creators, showers and fixed-value entries directly and check the
// windows and dialogs that result. The fixture supplies an owner window and an object whose info
// pointer is handed to most creators and must stay valid while their windows live. Most tests walk
// a table of cases whose lambdas create a window only when the loop reaches them. Two sources
// confirm a result: the window's own GuiParms block, and the library's memory of the last window
// of a kind, read through apTestLastWindow. Modal creators block until their dialog ends, so a
// UiScript has to be set up before the call.
extern "C" HWND apTestLastWindow(int kind);

namespace {

// The buffer starts empty, so if the call fails the result is "" and the comparison fails cleanly.
std::string classOf(HWND h) {
  char name[64] = "";
  GetClassNameA(h, name, sizeof name);
  return name;
}

std::string captionOf(HWND h) {
  char text[128] = "";
  GetWindowTextA(h, text, sizeof text);
  return text;
}

// Tests that keep a panel, editor or presentation space for their whole run store it in the
// matching field, and TearDown destroys it. Other windows are destroyed by the test or go with
// their parent or owner.
class EntryPoints : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so these windows go while object_, whose info pointer
  // their blocks hold, still exists. IsWindow skips fields never set and windows already gone.
  void TearDown() override {
    for (HWND h : {editor_, space_, panel_})
      if (IsWindow(h)) DestroyWindow(h);
  }
  qrvnui::OwnerWindow owner_;
  qrvnmm::MmApiBuilder object_ = qrvnmm::MmApiBuilder::audio();
  HWND editor_ = nullptr, space_ = nullptr, panel_ = nullptr;
};

// A member window's object, which the window frees: a record of member 4.
PresSpaceObject* newObject() {
  // Name and record are static because the object only points to them and the window outlives this
  // call. All objects made here share the one record.
  static char name[] = "Clip";
  static SequenceRecord record = {};
  record.ulNumber = 4;
  record.pszName = name;
  // Taken from malloc because ownership passes to the window, which frees it; the caller must not
  // free or reuse it.
  auto* o = static_cast<PresSpaceObject*>(malloc(sizeof(PresSpaceObject)));
  *o = {10, 20, 200, 100, &record};
  return o;
}

// Dialogs and class windows keep the block at different indexes, so the flag has to match the way
// the window was made.
GuiParms* blockOf(HWND h, bool dialog) {
  return qrvnGuiParmsOf(h, dialog ? static_cast<int>(QRVN_GUI_PARMS_DLG_INDEX) : static_cast<int>(QRVN_GUI_PARMS_INDEX));
}

// The panel is made first because the tool palette needs it as its parent; the first case hands
// back that same panel instead of making another.
TEST_F(EntryPoints, ClassWindowsAreBuiltHiddenFromTheirTemplates) {
  MmApiInfo* info = object_.info();
  panel_ = apCreateControlPanel(info, owner_.hwnd());
  ASSERT_NE(panel_, nullptr);
  struct Case {
    std::function<HWND()> create;
    const char* cls;
    ApKind kind;
    bool child;
  };
  const Case cases[] = {
      {[&] { return panel_; }, "CONTROLPANEL", AP_CONTROL_PANEL, false},
      {[&] { return apCreateToolPalette(info, panel_); }, "TOOLPAL_WIN", AP_TOOL_PALETTE, true},
      {[&] { return apCreateSequencePalette(info, owner_.hwnd()); }, "SequencePalette", AP_SEQUENCE_PALETTE, false},
      {[&] { return apCreateCaptureInstructions(info, owner_.hwnd()); }, "CaptureInstructions", AP_MAIN_WINDOW,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    HWND h = c.create();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(classOf(h), c.cls);
    EXPECT_FALSE(IsWindowVisible(h));
    // Asked right after the creation, before another window of the same kind can take the place.
    EXPECT_EQ(apTestLastWindow(c.kind), h);
    ASSERT_NE(blockOf(h, false), nullptr);
    // The block carries the very pointer given to the creator, so the caller's info must outlive
    // the window.
    EXPECT_EQ(blockOf(h, false)->ulCreateParm, reinterpret_cast<uptr>(info));
    // Only the tool palette is a child: its parent is the panel and it has a control id. The other
    // windows are given the owner window instead.
    if (c.child) {
      EXPECT_EQ(GetParent(h), panel_);
      EXPECT_EQ(GetDlgCtrlID(h), 2134);
    }
  }
  // The panel's own menu; the others have none.
  HMENU menu = GetMenu(panel_);
  ASSERT_NE(menu, nullptr);
  // GetMenuItemID answers -1 for a missing item or one that opens a submenu, so 2086 also proves
  // that the first entry is a command.
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 2086u);

  // A second panel is made as the first was, and is the one remembered.
  HWND second = apCreateControlPanel(info, owner_.hwnd());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, panel_);
  EXPECT_EQ(apTestLastWindow(AP_CONTROL_PANEL), second);
  DestroyWindow(second);
  // One window is remembered per kind. Destroying the second panel leaves null, not the first
  // panel, although that one is still open.
  EXPECT_EQ(apTestLastWindow(AP_CONTROL_PANEL), nullptr);
}

TEST_F(EntryPoints, ClassWindowsHandHelpToTheDefaultProcessing) {
  MmApiInfo* info = object_.info();
  panel_ = apCreateControlPanel(info, owner_.hwnd());
  ASSERT_NE(panel_, nullptr);
  struct Case {
    const char* what;
    std::function<HWND()> create;
  };
  const Case cases[] = {
      {"control panel", [&] { return panel_; }},
      {"tool palette", [&] { return apCreateToolPalette(info, panel_); }},
      {"sequence palette", [&] { return apCreateSequencePalette(info, owner_.hwnd()); }},
      {"capture instructions", [&] { return apCreateCaptureInstructions(info, owner_.hwnd()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = c.create();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(blockOf(h, false), nullptr);
    // With the focus cleared no control can supply its own help context, which leaves the window's
    // context as the only source.
    SetFocus(nullptr);
    // Emptied after the window is made, so that the single call expected below can only come from
    // WM_GUIHELP.
    qrvnui::HelpCatcher::instance().clear();
    EXPECT_EQ(SendMessageA(h, WM_GUIHELP, 0, 0), 0);
    // No control has the focus: the help of the window itself.
    const auto& calls = qrvnui::HelpCatcher::instance().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, static_cast<unsigned>(HELP_CONTEXT));
    // Compared with the context in the window's own block, so one check serves all four kinds.
    EXPECT_EQ(calls[0].data, blockOf(h, false)->ulHelpContext);
  }
}

// The editor and the space go into the fixture for TearDown; the member window is a child of the
// space and is destroyed with it.
TEST_F(EntryPoints, ModelessDialogsAppearWithTheirTemplates) {
  MmApiInfo* info = object_.info();
  editor_ = apCreateSequenceEditor(info, owner_.hwnd());
  ASSERT_NE(editor_, nullptr);
  EXPECT_EQ(captionOf(editor_), "Sequence Editor");
  EXPECT_TRUE(IsWindowVisible(editor_));
  EXPECT_TRUE(GetWindowLongPtrA(editor_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_NE(GetMenu(editor_), nullptr);
  EXPECT_EQ(apTestLastWindow(AP_SEQUENCE_EDITOR), editor_);
  EXPECT_EQ(blockOf(editor_, true)->ulCreateParm, reinterpret_cast<uptr>(info));

  space_ = apCreatePresentationSpace(info, owner_.hwnd());
  ASSERT_NE(space_, nullptr);
  EXPECT_EQ(captionOf(space_), "Sequence Presentation Space");
  EXPECT_EQ(apTestLastWindow(AP_PRESENTATION_SPACE), space_);

  // Ownership goes to the member window created next, so the test never frees the object.
  PresSpaceObject* object = newObject();
  HWND member = apCreatePresSpaceObjects(object, space_);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(GetParent(member), space_);
  // Built from the record: ulNumber 4 and pszName "Clip", with two spaces between them.
  EXPECT_EQ(captionOf(member), "Member 4  Clip");
  // Here the create parameter is the space object, not the info pointer the other creators store.
  EXPECT_EQ(blockOf(member, true)->ulCreateParm, reinterpret_cast<uptr>(object));

  HWND presentation = apCreateSequencePresentation(info, owner_.hwnd());
  ASSERT_NE(presentation, nullptr);
  EXPECT_EQ(apTestLastWindow(AP_SEQUENCE_PRESENTATION), presentation);
  DestroyWindow(presentation);
  EXPECT_EQ(apTestLastWindow(AP_SEQUENCE_PRESENTATION), nullptr);
}

TEST_F(EntryPoints, ModalDialogsRunUntilTheyEnd) {
  MmApiInfo* info = object_.info();
  // An object whose slider increments can be listed, with a panel whose
  // position slider has its range: the actions close a Slider Increment
  // dialog whose list they cannot fill.
  object_.mci.ulLength = 60000;
  object_.panel.usPositionCheckpoints = 10;
  // The owner window plays the panel, so the slider is made as its child. For a child window the
  // menu argument carries the control id, here 1000, widened to pointer size before the cast.
  HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD, 0, 0, 200, 25, owner_.hwnd(),
                                reinterpret_cast<HMENU>(static_cast<uptr>(1000)), nullptr, nullptr);
  SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 110));
  object_.panel.hwndPanel = owner_.hwnd();
  // Creators without a return value are wrapped to answer a null HWND, and answersTheDialog keeps
  // that null from being compared with the dialog.
  struct Case {
    const char* caption;
    std::function<HWND()> run;  // the creator's answer, where it has one
    ApKind kind;
    bool answersTheDialog;
  };
  // Both selections share the caption "Object Selection", so only the kind tells them apart in the
  // check of the remembered window.
  const Case cases[] = {
      {"Member Info", [&] { apCreateMemberInfo(info, owner_.hwnd()); return HWND(); }, AP_MEMBER_INFO, false},
      {"Slider Increment", [&] { apCreateGranularity(info, owner_.hwnd()); return HWND(); }, AP_GRANULARITY, false},
      {"Image Dimensions", [&] { apCreateScaleImage(info, owner_.hwnd()); return HWND(); }, AP_SCALE_IMAGE, false},
      {"Object Selection", [&] { return apCreateCaptureSourceSelection(info, owner_.hwnd()); }, AP_CAPTURE_SOURCE,
       true},
      {"Object Selection", [&] { return apCreateCaptureTargetSelection(info, owner_.hwnd()); }, AP_CAPTURE_TARGET,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    HWND seen = nullptr;
    {
      qrvnui::UiScript script;
      // The handle is noted while the dialog is open, because after the creator returns there is
      // no window left to find. The script then ends the dialog with 1, which lets the creator
      // return.
      script.expect(qrvnui::Match::window(c.caption)).run("remember", [&](HWND h) { seen = h; }).end(1);
      HWND answer = c.run();
      EXPECT_TRUE(script.finished());
      if (c.answersTheDialog) {
        // The selection creators answer the handle of a dialog that has already ended; it
        // identifies the dialog but is no longer a window.
        EXPECT_EQ(answer, seen);
      }
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen));
    // The library still remembers the handle after the dialog is gone, so a remembered window need
    // not be a live one.
    EXPECT_EQ(apTestLastWindow(c.kind), seen);
  }
  // The selections stay remembered until their showers forget them.
  EXPECT_EQ(apShowCaptureSourceSelection(), 1);
  EXPECT_EQ(apShowCaptureTargetSelection(), 1);
  EXPECT_EQ(apTestLastWindow(AP_CAPTURE_SOURCE), nullptr);
  EXPECT_EQ(apTestLastWindow(AP_CAPTURE_TARGET), nullptr);

  // The record-mode dialog forgets itself when it is destroyed.
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::window("Select Record Mode")).end(1);
  EXPECT_EQ(apCreateSelectRecordMode(info, owner_.hwnd()), nullptr);
  EXPECT_TRUE(script.finished());
}

TEST_F(EntryPoints, ShowersShowWithOrWithoutActivatingAndEntriesAnswerTheirValues) {
  HWND shown = apCreateCaptureInstructions(object_.info(), owner_.hwnd());
  ASSERT_NE(shown, nullptr);
  SetForegroundWindow(owner_.hwnd());
  // The owner is made active first, so that if the shown window is active later, the shower did
  // it.
  SetActiveWindow(owner_.hwnd());
  EXPECT_EQ(apShowCaptureInstructions(shown, FALSE), 0);
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_NE(GetActiveWindow(), shown);
  // Hidden again so that the second visibility check tests the call with TRUE and not what the
  // first call left behind.
  ShowWindow(shown, SW_HIDE);
  EXPECT_EQ(apShowCaptureInstructions(shown, TRUE), 0);
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_EQ(GetActiveWindow(), shown);
  DestroyWindow(shown);

  // Each shower remembers the window it shows.
  HWND any = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, owner_.hwnd(), nullptr, nullptr, nullptr);
  struct Shower {
    int (*show)(HWND, BOOL);
    ApKind kind;
  };
  // A plain STATIC popup is passed to every shower: they remember whatever handle they are given
  // and do not require a window of their own kind.
  for (const Shower& s : {Shower{apShowToolPalette, AP_TOOL_PALETTE}, Shower{apShowSequenceEditor, AP_SEQUENCE_EDITOR},
                          Shower{apShowSequencePalette, AP_SEQUENCE_PALETTE},
                          Shower{apShowPresentationSpace, AP_PRESENTATION_SPACE},
                          Shower{apShowPresSpaceObjects, AP_PRES_SPACE_OBJECT},
                          Shower{apShowSequencePresentation, AP_SEQUENCE_PRESENTATION}}) {
    EXPECT_EQ(s.show(any, FALSE), 0);
    EXPECT_EQ(apTestLastWindow(s.kind), any);
  }
  DestroyWindow(any);

  struct Fixed {
    int (*entry)(void);
    int value;
  };
  // These entries take no window. The answers differ by entry, 1 for the first five and 0 for the
  // last four, so they are listed one by one.
  for (const Fixed& f : {Fixed{apShowCaptureSourceSelection, 1}, Fixed{apShowCaptureTargetSelection, 1},
                         Fixed{apShowSelectRecordMode, 1}, Fixed{apShowGranularity, 1}, Fixed{apShowMemberInfo, 1},
                         Fixed{apShowControlPanel, 0}, Fixed{apShowScaleImage, 0}, Fixed{apCreateNotebook, 0},
                         Fixed{apShowNotebook, 0}})
    EXPECT_EQ(f.entry(), f.value);
  // Looked up by its exported name, so the test also fails if the export is missing or renamed.
  auto page = reinterpret_cast<WNDPROC>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("QRVNAPW.DLL"), "fnwpAUDIO_PAGE")));
  ASSERT_NE(page, nullptr);
  // Called directly with the owner's handle, without a page of its own; WM_INITDIALOG must still
  // answer 0.
  EXPECT_EQ(page(owner_.hwnd(), WM_INITDIALOG, 0, 0), 0);
}

// Whether the window's block was gone when its WM_NCDESTROY returned.
HWND s_watched;
// Kept at namespace scope because a hook procedure gets no user pointer. The test sets all three
// before it sends WM_GUIDESTROY.
int s_watchedIndex;
bool s_blockGone;
// A WH_CALLWNDPROCRET hook runs after the window procedure has handled a message. That is the
// moment to look: once the destruction is complete the handle is dead and its block pointer can no
// longer be read.
LRESULT CALLBACK watchEnd(int code, WPARAM w, LPARAM l) {
  const auto* ret = reinterpret_cast<const CWPRETSTRUCT*>(l);
  if (code == HC_ACTION && ret->hwnd == s_watched && ret->message == WM_NCDESTROY)
    s_blockGone = GetWindowLongPtrA(ret->hwnd, s_watchedIndex) == 0;
  // Passed on for every message so that other hooks on the thread still run; the first argument is
  // ignored by Windows.
  return CallNextHookEx(nullptr, code, w, l);
}

// The fixture's panel and space serve only as parents here. Each case makes a window of its own,
// so destroying it does not take away the parent of a later case.
TEST_F(EntryPoints, GuiDestroyEndsTheKindsThatHandleIt) {
  MmApiInfo* info = object_.info();
  panel_ = apCreateControlPanel(info, owner_.hwnd());
  space_ = apCreatePresentationSpace(info, owner_.hwnd());
  struct Case {
    const char* what;
    std::function<HWND()> create;
    bool dialog;
    // False only for the space object, which answers 0 to WM_GUIDESTROY but stays open.
    bool destroyed;
  };
  const Case cases[] = {
      {"control panel", [&] { return apCreateControlPanel(info, owner_.hwnd()); }, false, true},
      {"tool palette", [&] { return apCreateToolPalette(info, panel_); }, false, true},
      {"sequence palette", [&] { return apCreateSequencePalette(info, owner_.hwnd()); }, false, true},
      {"capture instructions", [&] { return apCreateCaptureInstructions(info, owner_.hwnd()); }, false, true},
      {"sequence editor", [&] { return apCreateSequenceEditor(info, owner_.hwnd()); }, true, true},
      {"presentation space", [&] { return apCreatePresentationSpace(info, owner_.hwnd()); }, true, true},
      {"sequence presentation", [&] { return apCreateSequencePresentation(info, owner_.hwnd()); }, true, true},
      {"space object", [&] { return apCreatePresSpaceObjects(newObject(), space_); }, true, false},
  };
  // Limited to the current thread, which creates the windows; the procedure lives in this program,
  // so no module handle is needed.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, watchEnd, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = c.create();
    ASSERT_NE(h, nullptr);
    s_watched = h;
    s_watchedIndex = c.dialog ? static_cast<int>(QRVN_GUI_PARMS_DLG_INDEX) : static_cast<int>(QRVN_GUI_PARMS_INDEX);
    // Cleared for each case, otherwise a true left by the previous window would hide a block that
    // was not released.
    s_blockGone = false;
    EXPECT_EQ(SendMessageA(h, WM_GUIDESTROY, 0, 0), 0);
    EXPECT_EQ(IsWindow(h) == FALSE, c.destroyed);
    if (c.destroyed) {
      EXPECT_TRUE(s_blockGone);
    } else {
      // The space object is ended by hand, and its block must be gone by the end of WM_NCDESTROY
      // just the same.
      DestroyWindow(h);
      EXPECT_TRUE(s_blockGone);
    }
  }

  // The member-info dialog stays; the record-mode dialog ends.
  for (const char* caption : {"Member Info", "Select Record Mode"}) {
    SCOPED_TRACE(caption);
    bool stayed = false;
    qrvnui::UiScript script;
    // The message is sent from inside the script because the modal creator does not return while
    // the dialog is open.
    script.expect(qrvnui::Match::window(caption)).run("WM_GUIDESTROY", [&](HWND h) {
      SendMessageA(h, WM_GUIDESTROY, 0, 0);
      stayed = IsWindow(h) != FALSE;
      // A dialog that stayed has to be ended here, or the creator below would never return.
      if (stayed) EndDialog(h, 1);
    });
    if (std::string(caption) == "Member Info")
      apCreateMemberInfo(info, owner_.hwnd());
    else
      apCreateSelectRecordMode(info, owner_.hwnd());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(stayed, std::string(caption) == "Member Info");
  }
  UnhookWindowsHookEx(hook);
}

// Needs qrvnars loaded beforehand, since the help initialisation fails without it.
TEST_F(EntryPoints, HelpInitialisationLoadsTheCaptionOnce) {
  qrvnmm::StandIn abw("QRVNABW");
  ASSERT_TRUE(abw.loaded());
  HMODULE mri = LoadLibraryA("qrvnars.dll");
  ASSERT_NE(mri, nullptr);
  abw.reset();
  EXPECT_EQ(apInitializeHelp(), 1);
  EXPECT_EQ(apInitializeHelp(), 1);
  EXPECT_EQ(abw.calls("abLoadMRIString"), 1u);
  // Each call takes and gives back the semaphore, hence two of each, but only the first loads the
  // string.
  EXPECT_EQ(abw.calls("abCreateAliasSem"), 2u);
  EXPECT_EQ(abw.calls("abReleaseAliasSem"), 2u);
  EXPECT_NE(abw.log().find("abCreateAliasSem \"QRVN_MM_HELP\""), std::string::npos) << abw.log();
  EXPECT_NE(abw.log().find("abLoadMRIString 6178 101"), std::string::npos) << abw.log();
  // The host's load of qrvnars is the one given up.
  LoadLibraryA("qrvnars.dll");
  apCloseMRI();
  apCloseMRI();
  // Two closes may give up only one load. The load held in mri remains, so the module is still
  // present until the FreeLibrary below.
  EXPECT_NE(GetModuleHandleA("qrvnars.dll"), nullptr);
  FreeLibrary(mri);
}

}  // namespace
