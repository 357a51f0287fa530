// Export #4, the byte-stream maintenance dialog, against the doubles: the
// two lists, the control state, the operations and their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles_fixture.h"
#include "maintenance_dialog.h"
#include "open_file_dialog.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"

namespace {

using qrvnui::Match;

// The expected call strings below spell this id out again, so a change here has to be made there
// too.
constexpr const char* kClipId = "QRVNCLIP000000000001";
constexpr const char* kTitle = "Byte Stream of Clip - Host";

// The entry starts zeroed and at most size - 1 bytes are copied, so the path always ends in a
// zero; a longer one is cut. The kinds used below are 2 for a file listed by its path, 3 for the
// repository, and 7 for one the dialog does not know.
ResolvedFileEntry found(const std::string& path, u16 kind) {
  ResolvedFileEntry e = {};
  memcpy(e.szPath, path.c_str(), path.size() < sizeof e.szPath ? path.size() : sizeof e.szPath - 1);
  e.usKind = kind;
  return e;
}

std::vector<std::string> listTexts(HWND dlg, int id) {
  std::vector<std::string> texts;
  HWND list = GetDlgItem(dlg, id);
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXTLEN does not count the terminator that LB_GETTEXT writes, hence the extra byte.
    std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
    // Going through c_str() drops that extra zero byte. With it the strings would not compare
    // equal to plain literals.
    texts.push_back(text.c_str());
  }
  return texts;
}

// The buttons that are on, and the one with the tab stop.
struct ButtonState {
  bool copy, move, path, browse, del, present;
  // The id of the one button with the tab stop. If there is not exactly one, it is minus the
  // number found: 0 for none, -2 for two, which matches no button's id.
  int tabStop;
  bool operator==(const ButtonState& o) const {
    return copy == o.copy && move == o.move && path == o.path && browse == o.browse && del == o.del &&
           present == o.present && tabStop == o.tabStop;
  }
};

// Lets a failed comparison print the states by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ButtonState& s) {
  return os << "copy " << s.copy << " move " << s.move << " path " << s.path << " browse " << s.browse << " delete "
            << s.del << " present " << s.present << " tab stop " << s.tabStop;
}

ButtonState buttons(HWND dlg) {
  auto on = [dlg](int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; };
  // The values stand in the order the members are declared in; the expected states in the tests
  // rely on the same order: copy, move, path, browse, delete, present, tab stop.
  ButtonState s = {on(CTL_MAINT_COPY), on(CTL_MAINT_MOVE),   on(CTL_MAINT_PATH),    on(CTL_MAINT_BROWSE),
                   on(CTL_MAINT_DELETE), on(CTL_MAINT_PRESENT), 0};
  int stops = 0;
  // Close can hold the tab stop but has no flag of its own, and the path field and Browse are left
  // out of the count.
  for (int id : {CTL_MAINT_COPY, CTL_MAINT_MOVE, CTL_MAINT_DELETE, CTL_MAINT_PRESENT, CTL_MAINT_CLOSE})
    if (GetWindowLongPtrA(GetDlgItem(dlg, id), GWL_STYLE) & WS_TABSTOP) {
      s.tabStop = id;
      ++stops;
    }
  if (stops != 1) s.tabStop = -stops;
  return s;
}

// The request points at the clip member, so a test may still change the clip before run() and the
// dialog sees the change. There is no container, and the selection is this one object.
struct MaintenanceTest : mdwtest::DoublesTest {
  ObjectAttributeRecord clip = mdwtest::record(kClipId, "Clip", "UMDV    ");
  ActionDialogRequest request = {nullptr, 0, &clip, 1};

  void SetUp() override {
    DoublesTest::SetUp();
    // This text gives the lists their "Optical storage" row. Tests that empty it get lists without
    // that row, and the rows after it move up.
    strcpy(clip.szPathText, "OPTICAL VOLUME 7");
    strcpy(clip.szPCFilePath, "C:\\A\\X.AVI");
    strcpy(clip.szRepositoryPath, "H:\\F\\X.AVI");
    objsvc.add(clip, mdwtest::kRootId);
    // The same two paths as in the clip: the first shows up as a row with its path, the second as
    // "Repository".
    objsvc.setFoundFiles({found("C:\\A\\X.AVI", 2), found("H:\\F\\X.AVI", 3)});
  }
  // Returns 1 once a copy, move or delete has been tried, even if it failed or was declined, and 0
  // otherwise. The 7 is the system number at the head of the logged calls.
  u32 run() { return mdw.ordinal<MaActionDialogFn>(MDW_MAINTENANCE)(&request, host, 7, owner.hwnd(), "Host"); }
  // Selects a source and a target (-1: none) and sets the path text.
  static void choose(qrvnui::Step& step, int source, int target, const char* path = nullptr) {
    // A null path leaves the field as it stands, while "" empties it.
    if (path) step.setText(CTL_MAINT_PATH, path);
    // With -1 no step is queued, so a selection made earlier stays in place.
    if (source >= 0) step.select(CTL_MAINT_SOURCES, source);
    if (target >= 0) step.select(CTL_MAINT_TARGETS, target);
  }
};

TEST_F(MaintenanceTest, TheListsHoldTheFoundFilesTheOpticalCopyAndThePlacesToGo) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.screenshot("maintenance_lists").run("lists", [](HWND dlg) {
    // The stage directory is missing here: it is a place to copy to, not one to copy from.
    EXPECT_EQ((std::vector<std::string>{"C:\\A\\X.AVI", "Repository", "Optical storage", "PC file"}),
              listTexts(dlg, CTL_MAINT_SOURCES));
    EXPECT_EQ((std::vector<std::string>{"C:\\A\\X.AVI", "Repository", "Optical storage", "PC file", "Stage directory"}),
              listTexts(dlg, CTL_MAINT_TARGETS));
    EXPECT_TRUE(GetWindowLongPtrA(dlg, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  });
  choose(step, 0, 4);
  step.run("found file to the stage", [](HWND dlg) {
    EXPECT_EQ((ButtonState{true, false, false, false, true, true, CTL_MAINT_COPY}), buttons(dlg));
  });
  // The "PC file" target takes its path from the field. While that is empty, Copy and Move are
  // off, the field and Browse are on, and the tab stop passes to Delete.
  choose(step, 1, 3);
  step.run("repository to an empty path", [](HWND dlg) {
    EXPECT_EQ((ButtonState{false, false, true, true, true, true, CTL_MAINT_DELETE}), buttons(dlg));
  });
  // Typing alone must bring the buttons up to date, with no new selection in between.
  step.setText(CTL_MAINT_PATH, "C:\\B\\X.AVI").screenshot("maintenance_copy_to_pc_file").run("typed", [](HWND dlg) {
    EXPECT_EQ((ButtonState{true, true, true, true, true, true, CTL_MAINT_COPY}), buttons(dlg));
  });
  step.click(CTL_MAINT_CLOSE);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  // The object's PC file and repository path, without an object id.
  EXPECT_EQ((std::vector<std::string>{"7 - out 1 1505 out out out " + std::to_string(sizeof(FileInfoBlock)) +
                                      " \"C:\\A\\X.AVI\" \"H:\\F\\X.AVI\""}),
            objsvc.calls("obResolveFilename"));
}

// Sources: 0 C:\A\X.AVI, 1 repository, 2 optical, 3 PC file; targets: 0
// C:\A\X.AVI, 1 repository, 2 optical, 3 PC file, 4 stage.
TEST_F(MaintenanceTest, EachRuleOfTheControlStateOnce) {
  // One row per rule: the selection and text to set up, and the state the buttons must then have.
  struct Case {
    const char* what;
    int source, target;
    const char* path;
    ButtonState expected;
  };
  // Copy and Move need a pair of places that allows them and, where one of the two takes the path,
  // some text. Delete and Present follow the source alone: row 3 turns both off, row 2 just
  // Present. Browse is on where row 3 is involved, but not for the optical target, though that
  // takes the path too. The tab stop goes to Copy, else to Delete, else to Close.
  const Case cases[] = {
      {"copy and move masks", 0, 1, "", {true, true, false, false, true, true, CTL_MAINT_COPY}},
      {"copy mask only", 0, 4, "", {true, false, false, false, true, true, CTL_MAINT_COPY}},
      {"neither mask", 2, 4, "", {false, false, false, false, true, false, CTL_MAINT_DELETE}},
      {"target takes the path: empty", 1, 2, "", {false, false, true, false, true, true, CTL_MAINT_DELETE}},
      {"target takes the path: typed", 1, 2, "VOL 9", {true, true, true, false, true, true, CTL_MAINT_COPY}},
      {"source takes the path: empty", 3, 1, "", {false, false, true, true, false, false, CTL_MAINT_CLOSE}},
      {"source takes the path: typed", 3, 1, "C:\\B\\Y.AVI", {true, true, true, true, false, false, CTL_MAINT_COPY}},
      {"the same PC file", 0, 0, "", {false, false, false, false, true, true, CTL_MAINT_DELETE}},
      {"no target", 1, -1, "", {false, false, false, false, true, true, CTL_MAINT_DELETE}},
  };
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  for (const Case& c : cases) {
    // The cases share one open dialog. Without this, "no target" would still have the target 0 of
    // the case before it, as choose() sends nothing for -1.
    step.run("clear", [](HWND dlg) { SendDlgItemMessageA(dlg, CTL_MAINT_TARGETS, LB_SETCURSEL, -1, 0); });
    choose(step, c.source, c.target, c.path);
    // The steps are queued now and carried out inside run(), so the lambda takes its own copy of
    // the case.
    step.run(c.what, [c](HWND dlg) { EXPECT_EQ(c.expected, buttons(dlg)) << c.what; });
  }
  step.click(CTL_MAINT_CLOSE);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

TEST_F(MaintenanceTest, FoundPathsOf298CharactersAreComparedWhole) {
  // Two files whose paths differ only after character 259.
  const std::string folder = "C:\\" + std::string(289, 'D') + "\\";
  const std::string one = folder + "1.AVI", two = folder + "2.AVI";
  ASSERT_EQ(298u, one.size());
  objsvc.setFoundFiles({found(one, 2), found(two, 2)});
  // Leaves out the optical row, so the source list is just the two files and "PC file".
  clip.szPathText[0] = 0;
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.run("lists", [&](HWND dlg) {
    EXPECT_EQ((std::vector<std::string>{one, two, "PC file"}), listTexts(dlg, CTL_MAINT_SOURCES));
  });
  choose(step, 0, 1);
  step.run("different files", [](HWND dlg) { EXPECT_TRUE(buttons(dlg).copy); });
  choose(step, 1, 1);
  step.run("the same file", [](HWND dlg) {
    EXPECT_FALSE(buttons(dlg).copy);
    EXPECT_FALSE(buttons(dlg).move);
  });
  choose(step, 0, 1);
  step.click(CTL_MAINT_COPY).click(CTL_MAINT_CLOSE);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // Both paths arrive uncut, each with the kind 2 of a plain file; the last 0 means that no
  // replacing is forced.
  EXPECT_EQ((std::vector<std::string>{"7 2 \"" + one + "\" 2 \"" + two + "\" 0"}), objsvc.calls("obCopyObjectData"));
}

TEST_F(MaintenanceTest, CopyOntoAnExistingFileAsksAndCopiesWithForceOnYes) {
  for (int answer : {IDYES, IDNO}) {
    objsvc.reset();
    // The first copy call of the round reports that the file exists. A second call, if there is
    // one, succeeds.
    objsvc.script("obCopyObjectData", 1, OS_RC_FILE_EXISTS);
    qrvnui::Step& step = script.expect(Match::window(kTitle));
    choose(step, 1, 3, "C:\\B\\X.AVI");
    step.click(CTL_MAINT_COPY);
    script.expect(Match::messageBox("Clip - Copy", "The target file exists. Replace it?"))
        .screenshot("maintenance_replace")
        .answer(answer);
    // The message box does not end the dialog: its window comes back and has to be closed.
    script.expect(Match::window(kTitle)).click(CTL_MAINT_CLOSE);
    // 1 for both answers, as a copy was tried even when the user then said No.
    EXPECT_EQ(1u, run());
    EXPECT_TRUE(script.finished());
    // The first try goes out without force (0). Yes sends the same call once more with 1, No sends
    // nothing further.
    std::vector<std::string> expected = {"7 3 \"QRVNCLIP000000000001\" 2 \"C:\\B\\X.AVI\" 0"};
    if (answer == IDYES) expected.push_back("7 3 \"QRVNCLIP000000000001\" 2 \"C:\\B\\X.AVI\" 1");
    EXPECT_EQ(expected, objsvc.calls("obCopyObjectData")) << answer;
    // The lists are filled again only after a copy.
    EXPECT_EQ(answer == IDYES ? 2u : 1u, objsvc.count("obResolveFilename"));
  }
}

TEST_F(MaintenanceTest, ARefusedCopyIsShownAndTheExportStillSaysSomethingWasTried) {
  // This code gets no question, unlike the one for an existing file: the message shows its text
  // and number, and OK is the one way on.
  objsvc.script("obCopyObjectData", 1, OS_RC_BAD_TARGET);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  choose(step, 1, 3, "C:\\B\\X.AVI");
  step.click(CTL_MAINT_COPY);
  script.expect(Match::messageBox("Clip - Copy Byte Stream", "The target is not valid. (1545)")).answer(IDOK);
  script.expect(Match::window(kTitle)).click(CTL_MAINT_CLOSE);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooRtvObjectAttribute")) << "nothing read again after a failure";
}

TEST_F(MaintenanceTest, NamesOfEachKindOfPlaceReachTheObjectServices) {
  // 3 + 266 + 4 = 273 characters, more than MAX_PATH, to show that the dialog does not cut the
  // typed path.
  const std::string longPath = "C:\\" + std::string(266, 'L') + ".AVI";
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  choose(step, 1, 4, "x.avi");  // stage: the text as it stands
  step.click(CTL_MAINT_COPY);
  choose(step, 1, 4, "");
  step.click(CTL_MAINT_COPY);
  choose(step, 1, 3, longPath.c_str());  // typed: whole, for the services to judge
  step.click(CTL_MAINT_COPY);
  // Each success fills the lists anew, so every operation is preceded by a fresh choice of rows.
  choose(step, 0, 1);
  step.click(CTL_MAINT_MOVE);
  // Deleting needs a source and no target; row 2 is the optical copy.
  choose(step, 2, -1);
  step.click(CTL_MAINT_DELETE);
  step.click(CTL_MAINT_CLOSE);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // The repository is named by the object's id, the typed file by its path, and the stage by
  // whatever the field holds, even nothing.
  EXPECT_EQ((std::vector<std::string>{"7 3 \"QRVNCLIP000000000001\" 5 \"x.avi\" 0",
                                      "7 3 \"QRVNCLIP000000000001\" 5 \"\" 0",
                                      "7 3 \"QRVNCLIP000000000001\" 2 \"" + longPath + "\" 0"}),
            objsvc.calls("obCopyObjectData"));
  EXPECT_EQ((std::vector<std::string>{"7 2 \"C:\\A\\X.AVI\" 3 \"QRVNCLIP000000000001\""}),
            objsvc.calls("obMoveObjectData"));
  EXPECT_EQ((std::vector<std::string>{"7 4 \"QRVNCLIP000000000001\""}), objsvc.calls("obDeleteObjectData"));
  // Each success reads the object again and fills the lists anew.
  EXPECT_EQ(5u, objsvc.count("ooRtvObjectAttribute"));
  // Five operations succeed: three copies, a move and a delete. Each fills the lists once, and the
  // first filling at the start makes six.
  EXPECT_EQ(6u, objsvc.count("obResolveFilename"));
}

TEST_F(MaintenanceTest, ListsThatCannotBeFilledEndTheDialog) {
  // The very first filling fails, so the message box is all the user sees and the export returns
  // 0.
  objsvc.script("obResolveFilename", 1, OS_RC_SERVER_FAILED);
  script.expect(Match::messageBox("Clip - Byte Stream Files", "The server system could not do the request. (6)"))
      .answer(IDOK);
  EXPECT_EQ(0u, run());
  // A kind of place that no row has: the filling stops where it is.
  objsvc.setFoundFiles({found("C:\\A\\X.AVI", 2), found("Q:\\X.AVI", 7)});
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_NE(std::string::npos, qrvntest::readTraceLog().find("Invalid type"));
}

TEST_F(MaintenanceTest, AfterAFailedRefillNoButtonActsOnTheEmptyLists) {
  // The second call is the refill after the copy; the first one still fills the lists when the
  // dialog opens.
  objsvc.script("obResolveFilename", 2, OS_RC_SERVER_FAILED);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  choose(step, 1, 3, "C:\\B\\X.AVI");
  step.click(CTL_MAINT_COPY);
  script.expect(Match::messageBox("Clip - Byte Stream Files", "The server system could not do the request. (6)"))
      .answer(IDOK);
  script.expect(Match::window(kTitle))
      .screenshot("maintenance_refill_failed")
      .run("nothing listed, nothing on", [](HWND dlg) {
        EXPECT_EQ(0, SendDlgItemMessageA(dlg, CTL_MAINT_SOURCES, LB_GETCOUNT, 0, 0));
        // With no row left to act on, everything is off and the tab stop falls to Close, so the
        // dialog can still be left by keyboard.
        EXPECT_EQ((ButtonState{false, false, false, false, false, false, CTL_MAINT_CLOSE}), buttons(dlg));
      })
      .click(CTL_MAINT_DELETE)
      .click(CTL_MAINT_PRESENT)
      .click(CTL_MAINT_CLOSE);
  EXPECT_EQ(1u, run()) << "the copy was made";
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(1u, objsvc.count("obCopyObjectData"));
  // The clicks on Delete and Present were sent all the same, and no deletion came of them.
  EXPECT_EQ(0u, objsvc.count("obDeleteObjectData"));
}

TEST_F(MaintenanceTest, SixFoundFilesGrowTheBufferAndAreAllListed) {
  std::vector<ResolvedFileEntry> six;
  for (int i = 1; i <= 6; ++i) six.push_back(found("C:\\F" + std::to_string(i) + "\\X.AVI", 2));
  objsvc.setFoundFiles(six);
  clip.szPathText[0] = 0;
  script.expect(Match::window(kTitle)).run("lists", [](HWND dlg) {
    // Six files and the "PC file" row; the optical row is gone because the path text was emptied
    // above.
    EXPECT_EQ(7u, listTexts(dlg, CTL_MAINT_SOURCES).size());
    EXPECT_EQ("C:\\F6\\X.AVI", listTexts(dlg, CTL_MAINT_SOURCES)[5]);
  }).click(CTL_MAINT_CLOSE);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  const std::vector<std::string> calls = objsvc.calls("obResolveFilename");
  ASSERT_EQ(2u, calls.size());
  EXPECT_NE(std::string::npos, calls[0].find(" 1505 "));
  // 1806 bytes for six files is 301 for each. The first buffer of 1505 has room for five, so a
  // second call is needed; its 602 extra bytes leave room for two files more, eight in all.
  EXPECT_NE(std::string::npos, calls[1].find(" 2408 ")) << "1806 needed + 602";
}

// What the open-file dialog was asked, and the file it gives.
OPENFILENAMEA g_asked;
// The structure copied into g_asked holds pointers that may not outlast the call, so the title and
// the filter get strings of their own.
std::string g_askedTitle, g_askedFilter;
BOOL WINAPI pickFile(OPENFILENAMEA* ofn) {
  g_asked = *ofn;
  g_askedTitle = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  // The length is given because the filter has zeros inside: a space, a zero, "*.*" and two zeros
  // make 7. A plain assignment would stop after the space.
  g_askedFilter.assign(ofn->lpstrFilter, 7);
  strcpy(ofn->lpstrFile, "C:\\PICKED.AVI");
  return TRUE;
}

TEST_F(MaintenanceTest, PresentBrowseAndHelp) {
  // Puts pickFile in the place of the system's file dialog, which the script could not answer.
  MDW_FN(mdw, mtSetOpenFileNameSeam)(pickFile);
  qrvnui::HelpCatcher::instance().clear();
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  // Source 0 turns Present on, and the "PC file" target turns Browse on, so both clicks below meet
  // enabled buttons.
  choose(step, 0, 3);
  step.click(CTL_MAINT_PRESENT).click(CTL_MAINT_BROWSE).run("chosen", [](HWND dlg) {
    char path[MAX_PATH];
    GetDlgItemTextA(dlg, CTL_MAINT_PATH, path, sizeof path);
    EXPECT_STREQ("C:\\PICKED.AVI", path);
  });
  step.click(CTL_MAINT_HELP).help(CTL_MAINT_SOURCES).help(CTL_MAINT_TARGETS).click(CTL_MAINT_CLOSE);
  // Presenting and browsing do not count as operations, so the result stays 0.
  EXPECT_EQ(0u, run());
  // Taken back before the checks, so that a test stopped by a failed assertion does not leave
  // pickFile in place for the next one.
  MDW_FN(mdw, mtSetOpenFileNameSeam)(nullptr);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(static_cast<DWORD>(OFN_FILEMUSTEXIST), g_asked.Flags);
  EXPECT_EQ("Choose a File", g_askedTitle);
  EXPECT_EQ(std::string(" \0*.*\0\0", 7), g_askedFilter);
  EXPECT_EQ(static_cast<DWORD>(MAX_PATH), g_asked.nMaxFile);
  EXPECT_EQ(nullptr, g_asked.lpstrInitialDir);
  const std::string trace = qrvntest::readTraceLog();
  // Present is followed through the trace log: the entry of aiPresentObject, then a line with the
  // clip's id.
  EXPECT_NE(std::string::npos, trace.find("AI ENTRY aiPresentObject"));
  EXPECT_NE(std::string::npos, trace.find("AI TRACE 0 QRVNCLIP000000000001"));
  const auto& calls = qrvnui::HelpCatcher::instance().calls();
  // The three requests in the order of the script: the Help button, the source list and the target
  // list. The count must hold before the calls are indexed.
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXT), calls[0].command);
  EXPECT_EQ(131333u, calls[0].data);
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXTPOPUP), calls[1].command);
  EXPECT_EQ(static_cast<unsigned>(CTL_MAINT_SOURCES), calls[1].data);
  EXPECT_EQ(0u, calls[2].data) << "the target list has no popup";
}

}  // namespace
