// The register-info dialog (#3): the file chosen first, the object named
// and typed from it, created with its text and path, its data copied into
// the repository on request.
#include <gtest/gtest.h>

#include <windows.h>

#include <commdlg.h>

#include <string>

#include "object_actions_fixture.h"
#include "open_file_dialog.h"
#include "qrvn/omhost_resources.h"
#include "test_declarations.h"

namespace {

using mdwtest::kFolderA;
using mdwtest::q;
using qrvnui::Match;

// What the library asked of the open-file dialog, and the file the user picks.
OPENFILENAMEA g_asked;
// The assignment to g_asked copies pointers and not the strings behind them, so the three texts
// are copied here and can be compared after run() has returned, whatever became of the caller's
// buffers.
std::string g_filter, g_title, g_defExt;
const char* g_choice = "C:\\MEDIA\\clip.avi";

// Stands in for the system's dialog: it records the request before it looks at g_choice, so a
// cancelled choice is recorded too.
BOOL WINAPI chooseFile(OPENFILENAMEA* ofn) {
  g_asked = *ofn;
  const char* filter = ofn->lpstrFilter;
  // A filter is a list of strings with a NUL after each, so a plain copy would stop after the
  // description. The description and its pattern are joined with the NUL between them: 15
  // characters, 1 NUL and 3 characters give the 19 the first test compares.
  g_filter = std::string(filter) + '\0' + (filter + strlen(filter) + 1);
  g_title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  g_defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  // A null choice plays the user's Cancel: FALSE comes back and lpstrFile stays as the caller had
  // it.
  if (!g_choice) return FALSE;
  // The copy is not bounded, so a choice must fit the caller's buffer. The longest one used here
  // is 259 characters, which with its terminator makes MAX_PATH.
  strcpy(ofn->lpstrFile, g_choice);
  return TRUE;
}

struct RegisterInfoTest : mdwtest::ObjectActionsTest {
  void SetUp() override {
    ObjectActionsTest::SetUp();
    // g_choice outlives a test, and tests leave it null or pointing into a local string that is
    // gone by now, so it is set anew before each test.
    g_choice = "C:\\MEDIA\\clip.avi";
    MDW_FN(mdw, mtSetOpenFileNameSeam)(chooseFile);
  }
  void TearDown() override { MDW_FN(mdw, mtSetOpenFileNameSeam)(nullptr); }
  // The script has to be filled before this call, because the dialog runs inside it. The 7 is the
  // conversation id that comes back as the second number in the recorded calls.
  u32 run() {
    ActionDialogRequest r = {&folderA, 0, nullptr, 0};
    return mdw.ordinal<MaActionDialogFn>(MDW_REGISTER_INFO)(&r, host, 7, owner.hwnd(), "Host");
  }
  std::string madeId() const { return q(mdwtest::numberedId("DBLNEW", 1)); }
};

// With no selection CB_GETCURSEL gives -1, the text is not fetched, and the zeroed buffer yields
// an empty string.
std::string comboText(HWND dialog) {
  HWND combo = GetDlgItem(dialog, CTL_REGISTER_TYPE);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[64] = {};
  if (at >= 0) SendMessageA(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST_F(RegisterInfoTest, TheChosenFileNamesTheObjectAndACopyLeavesOnlyTheNameAsItsPath) {
  script.expect(Match::window("Register File - Host"))
      .run("start", [](HWND w) {
        EXPECT_EQ("clip.avi", qrvnui::windowText(GetDlgItem(w, CTL_REGISTER_NAME)));
        EXPECT_EQ("Video", comboText(w));
        EXPECT_EQ(7, SendDlgItemMessageA(w, CTL_REGISTER_TYPE, CB_GETCOUNT, 0, 0)) << "the media types";
        EXPECT_TRUE(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
      })
      .screenshot("register_info")
      .click(CTL_REGISTER_COPY_FILE)
      .click(CTL_REGISTER_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(static_cast<DWORD>(0x1004), g_asked.Flags);
  EXPECT_EQ(static_cast<DWORD>(MAX_PATH), g_asked.nMaxFile);
  // The length is given because a string built from the bare literal would end at the embedded
  // NUL, after 15 characters.
  EXPECT_EQ(std::string("All Files {*.*}\0*.*", 19), g_filter);
  EXPECT_EQ("Choose a File", g_title);
  EXPECT_EQ("*", g_defExt);
  // The order counts: the object must exist before data can be copied into it, and attribute 7,
  // the path, is written last. As the content now lies in the repository, the folder is dropped
  // from the path.
  EXPECT_EQ((std::vector<std::string>{
                std::string("ooCreateObject 1 7 ") + q("UMDV    ") + " " + q("clip.avi") + " " + q(kFolderA) + " out out",
                "obCopyObjectData 7 2 " + q("C:\\MEDIA\\clip.avi") + " 3 " + madeId() + " 32769",
                "ooSetObjectAttribute 1 7 " + madeId() + " 7 0 " + q("clip.avi") + " -"}),
            callsOf({"ooCreateObject", "obCopyObjectData", "ooSetObjectAttribute"}));
}

// An emptied name field falls back to the file's name, seen in ooCreateObject. The text goes to
// attribute 11 ahead of the path in attribute 7, and obCopyObjectData is in the filter so that an
// unwanted copy would show up.
TEST_F(RegisterInfoTest, WithoutTheCopyThePathIsTheWholePathAndAnEmptyNameIsTheFilesName) {
  script.expect(Match::window("Register File - Host"))
      .setText(CTL_REGISTER_NAME, "")
      .setText(CTL_REGISTER_TEXT, "Opening scene")
      .click(CTL_REGISTER_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{
                std::string("ooCreateObject 1 7 ") + q("UMDV    ") + " " + q("clip.avi") + " " + q(kFolderA) + " out out",
                "ooSetObjectAttribute 1 7 " + madeId() + " 11 0 " + q("Opening scene") + " -",
                "ooSetObjectAttribute 1 7 " + madeId() + " 7 0 " + q("C:\\MEDIA\\clip.avi") + " -"}),
            callsOf({"ooCreateObject", "obCopyObjectData", "ooSetObjectAttribute"}));
}

// 3 + 252 + 4 characters make 259, the most that fits MAX_PATH with a terminator. The file name
// alone has 256, so the cut to 50 leaves just the letters and loses the extension, while the path
// must arrive uncut.
TEST_F(RegisterInfoTest, APathOfTheLongestLengthIsKeptWholeAndTheNameCutToFifty) {
  const std::string path = "C:\\" + std::string(252, 'a') + ".avi";
  ASSERT_EQ(259u, path.size());
  g_choice = path.c_str();
  script.expect(Match::window("Register File - Host")).click(CTL_REGISTER_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{
                std::string("ooCreateObject 1 7 ") + q("UMDV    ") + " " + q(std::string(50, 'a')) + " " + q(kFolderA) +
                    " out out",
                "ooSetObjectAttribute 1 7 " + madeId() + " 7 0 " + q(path) + " -"}),
            callsOf({"ooCreateObject", "ooSetObjectAttribute"}));
}

TEST_F(RegisterInfoTest, AFailedAttributeWriteLeavesTheDialogOpenAndTheExportSaysCreated) {
  // 0x8616 is 34326 in decimal, the number the message box must show in brackets.
  objsvc.script("ooSetObjectAttribute", 1, 0x8616);
  script.expect(Match::window("Register File - Host"))
      .click(CTL_REGISTER_OK)
      .run("still open", [](HWND w) { EXPECT_TRUE(IsWindowVisible(w)); })
      .click(CTL_REGISTER_CANCEL);
  // This box is raised by the click on OK, although it is listed after the dialog's steps, which
  // go on to Cancel.
  script.expect(Match::messageBox("clip.avi - Register File", "The object was not found. (34326)")).answer(IDOK);
  // The dialog was cancelled, yet the result is 1, since the object had been created before the
  // attribute write failed.
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(1u, objsvc.count("ooCreateObject"));
}

TEST_F(RegisterInfoTest, AFileOfNoKnownTypeAsksForTheTypeAndCancellingTheFileDialogEndsAtOnce) {
  g_choice = "C:\\MEDIA\\notes.xyz";
  script.expect(Match::window("Register File - Host"))
      .run("no type", [](HWND w) { EXPECT_EQ("", comboText(w)); })
      .click(CTL_REGISTER_OK)
      .click(CTL_REGISTER_CANCEL);
  // No object exists yet, and the caption carries the whole path here, where the failure after
  // creation shows the object's name.
  script.expect(Match::messageBox("C:\\MEDIA\\notes.xyz - Register File", "Choose the type of the object.")).answer(IDOK);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooCreateObject"));

  // No window is expected for this second run: without a file the register dialog must not open.
  // The call count covers both runs and so has to stay 0.
  g_choice = nullptr;
  EXPECT_EQ(0u, run());
  EXPECT_EQ(0u, objsvc.count("ooCreateObject"));
}

TEST_F(RegisterInfoTest, HelpButtonAndHelpOnControls) {
  // The catcher is one shared instance, so calls left by an earlier test would shift the indexes
  // checked below.
  qrvnui::HelpCatcher::instance().clear();
  script.expect(Match::window("Register File - Host"))
      .click(CTL_REGISTER_HELP)
      .help(CTL_REGISTER_COPY_FILE)
      .run("not listed", [](HWND w) {
        // Control id 9999 belongs to no control of the dialog; help for it is still passed on,
        // with context 0.
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, 9999, nullptr, 0, {0, 0}};
        SendMessageA(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      })
      .click(CTL_REGISTER_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  const std::vector<qrvnui::HelpCall>& calls = qrvnui::HelpCatcher::instance().calls();
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ(131335ul, calls[0].data);
  EXPECT_EQ(static_cast<unsigned long>(CTL_REGISTER_COPY_FILE), calls[1].data);
  EXPECT_EQ(0ul, calls[2].data);
}

TEST_F(RegisterInfoTest, TheFileIsChosenInTheSystemsOwnDialog) {
  // Takes away the replacement that SetUp installed, so the library opens the real dialog and the
  // script has to operate it.
  MDW_FN(mdw, mtSetOpenFileNameSeam)(nullptr);
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  // GetTempPathA ends its result with a backslash, so the name can be appended directly. The empty
  // file is created so that the path typed into the dialog names something that exists.
  const std::string path = std::string(folder) + "clip.avi";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  CloseHandle(file);
  script.expect(Match::window("Choose a File")).screenshot("open_file").chooseFile(path);
  script.expect(Match::window("Register File - Host"))
      .run("the chosen file", [](HWND w) { EXPECT_EQ("clip.avi", qrvnui::windowText(GetDlgItem(w, CTL_REGISTER_NAME))); })
      .click(CTL_REGISTER_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // calls() gives the arguments without the function's name, unlike callsOf() in the tests above.
  EXPECT_EQ((std::vector<std::string>{"1 7 " + q("UMDV    ") + " " + q("clip.avi") + " " + q(kFolderA) + " out out"}),
            objsvc.calls("ooCreateObject"));
  DeleteFileA(path.c_str());
}

}  // namespace
