// The host's other commands against the simulated server, each export of
// the interface once through the host's window: the root again (#12), a
// key's members (#15), a search container's objects (#14), the columns
// (#17) and sort keys (#18), presenting (#1), a repository file copied to a
// PC path (#4), a PC file registered (#3), a deletion (#5), a move (#6), a
// shadow (#7), another object of a type (#8), drops onto a key (#19) and a
// folder (#20), a user's authority (#9 with 14) and the stored thumbnail of
// a picture. The server's objects are checked afterwards through the host's
// own lists. The run ends with the end of the system's communication.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "host_driver.h"
#include "objmgr_window.h"
#include "qrvn/comm_rc.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnmdw.h"
#include "server_log.h"
#include "simserver_control.h"
#include "stop_system.h"
#include "test_process.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;

constexpr char kRootId[] = "QRVNROOT000000000001";
constexpr char kKeyId[] = "QRVNKEY0000000000130";
constexpr char kSearchId[] = "QRVNSRCH000000000001";
constexpr char kStudioId[] = "QRVNSTUD000000000001";
constexpr char kTakesId[] = "QRVNTAKE000000000001";
constexpr char kStudioKeyId[] = "QRVNSTKY000000000001";
constexpr char kClipsId[] = "QRVNCLPF000000000001";
constexpr char kClipVideoId[] = "QRVNCLPV000000000001";
constexpr char kClipAudioId[] = "QRVNCLPA000000000001";
constexpr char kInterviewId[] = "QRVNINTV000000000001";
constexpr char kPictureId[] = "QRVNIMAG000000000001";
constexpr char kStillId[] = "QRVNSTIL000000000001";

// A list box's entry with the text selected, with its notification.
void selectEntry(HWND dialog, int list, const char* text) {
  const LRESULT i =
      SendDlgItemMessageA(dialog, list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ASSERT_GE(i, 0) << text;
  SendDlgItemMessageA(dialog, list, LB_SETCURSEL, i, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
}

struct ExportsTest : ::testing::Test {
  qrvntest::SimServerControl server;
  HWND host = nullptr;
  u32 conv = 0;

  void SetUp() override {
    ASSERT_TRUE(server.connected());
    host = objmgr::createHostWindow(GetModuleHandleA(nullptr), nullptr, false);
    ASSERT_NE(nullptr, host);
    conv = objmgr::conversation(host);
  }
  // The run ends with the system's communication: the manager tells the
  // host's termination window, and the host closes, giving its
  // conversation id back on the way.
  void TearDown() override {
    if (!host) return;
    SetStartSystem(qrvntest::simSystem());
    cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0);
    const DWORD start = GetTickCount();
    while (IsWindow(host) && GetTickCount() - start < 30000) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    EXPECT_FALSE(IsWindow(host)) << "the host closes when the communication ends";
    if (IsWindow(host)) objmgr::command(host, objmgr::IDM_EXIT);
    EXPECT_EQ(COMM_RC_CONV_ID_NOT_IN_USE, caStopKDXComm(conv, nullptr)) << "#16 released the id";
    EXPECT_TRUE(hosts::stopSystemAndManager(conv, qrvntest::simSystem()));
  }

  // The listed object with the id, or null.
  const ObjectAttributeRecord* listed(const char* id) const {
    for (const ObjectAttributeRecord& r : objmgr::listedObjects(host))
      if (!strcmp(r.szObjectId, id)) return &r;
    return nullptr;
  }
  const ObjectAttributeRecord* listedNamed(const char* name) const {
    for (const ObjectAttributeRecord& r : objmgr::listedObjects(host))
      if (!strcmp(r.szName, name)) return &r;
    return nullptr;
  }
  void choose(const char* containerId) { ASSERT_TRUE(objmgr::chooseContainerById(host, containerId)) << containerId; }
  void select(const char* containerId, const char* objectId) {
    choose(containerId);
    ASSERT_TRUE(objmgr::selectObjectsById(host, {objectId})) << objectId;
  }
  // Runs the command with the script's answers, and keeps the main
  // window's picture afterwards.
  void run(int command, qrvnui::UiScript& script, const char* picture) {
    objmgr::command(host, command);
    EXPECT_TRUE(script.finished()) << picture;
    qrvnui::saveScreenshot(host, picture);
  }
};

TEST_F(ExportsTest, EveryOtherExportThroughTheHostsCommands) {
  // #12: the root read again gives the same tree.
  {
    const size_t before = objmgr::containers(host).size();
    qrvnui::UiScript none;
    run(objmgr::IDM_REFRESH, none, "01-refreshed");
    EXPECT_STREQ(kRootId, objmgr::containers(host)[0].szObjectId);
    EXPECT_EQ(before, objmgr::containers(host).size());
  }
  // #15 and #14: a key's members and a search container's objects.
  choose(kKeyId);
  EXPECT_EQ(130u, objmgr::listedObjects(host).size());
  choose(kSearchId);
  EXPECT_EQ(111u, objmgr::listedObjects(host).size());
  qrvnui::saveScreenshot(host, "02-search-container");

  // #17: the type column taken away; #18: the created date as first key.
  choose(kClipsId);
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Columns Objects - Objects"))
        .run("type", [](HWND w) { selectEntry(w, CTL_COLUMNS_CHOSEN, "Type"); })
        .click(CTL_COLUMNS_REMOVE)
        .screenshot("03-columns")
        .click(CTL_COLUMNS_OK);
    run(objmgr::IDM_COLUMNS, script, "04-columns-changed");
  }
  HWND header = reinterpret_cast<HWND>(SendDlgItemMessageA(host, objmgr::IDC_LIST, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(3, SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) << "name, description and changed";
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Sort Objects - Objects"))
        .run("created", [](HWND w) { selectEntry(w, CTL_SORT_AVAILABLE, "Created"); })
        .click(CTL_SORT_ADD_BEFORE)
        .screenshot("05-sort")
        .click(CTL_SORT_OK);
    run(objmgr::IDM_SORT, script, "06-sorted");
  }
  ASSERT_FALSE(objmgr::listedObjects(host).empty());
  EXPECT_STREQ("Harbour picture", objmgr::listedObjects(host)[0].szName) << "created first";

  // #1: presenting hands the presentation service the 90-byte request.
  select(kClipsId, kClipVideoId);
  {
    qrvnui::UiScript none;
    run(objmgr::IDM_PRESENT, none, "07-presented");
  }
  DisplayObjectRequest expected = {};
  expected.usLength = sizeof expected;
  expected.ulConvId = conv;
  strcpy(expected.szObjectId, kClipVideoId);
  expected.hwndOwner = host;
  expected.usKind = DISPLAY_REQUEST_KIND;
  std::string hex;
  for (size_t i = 0; i < sizeof expected; ++i) {
    char two[3];
    snprintf(two, sizeof two, "%02X", reinterpret_cast<const unsigned char*>(&expected)[i]);
    hex += two;
  }
  const std::string trace = qrvntest::readTraceLog();
  EXPECT_NE(std::string::npos, trace.find("AI ENTRY aiPresentObject"));
  EXPECT_NE(std::string::npos, trace.find("AI TRACE 1 request " + hex));

  // #4: the clip's repository file copied to a PC path.
  const std::string pcCopy = qrvntest::programDir() + "..\\logs\\objmgr_clip1.avi";
  DeleteFileA(pcCopy.c_str());
  select(kClipsId, kClipVideoId);
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Byte Stream of CLIP 1 video - Objects"))
        .select(CTL_MAINT_SOURCES, 0)
        .select(CTL_MAINT_TARGETS, 2)
        .setText(CTL_MAINT_PATH, pcCopy)
        .screenshot("08-byte-stream")
        .click(CTL_MAINT_COPY)
        .click(CTL_MAINT_CLOSE);
    run(objmgr::IDM_MAINTENANCE, script, "09-byte-stream-copied");
  }
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(pcCopy.c_str())) << pcCopy;

  // #3: that PC file registered in the clips folder, copied into the
  // repository.
  choose(kClipsId);
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Choose a File")).screenshot("10-open-file").chooseFile(pcCopy);
    script.expect(Match::window("Register File - Objects"))
        .setText(CTL_REGISTER_NAME, "Registered clip")
        .click(CTL_REGISTER_COPY_FILE)
        .screenshot("11-register")
        .click(CTL_REGISTER_OK);
    run(objmgr::IDM_REGISTER_FILE, script, "12-registered");
  }
  const ObjectAttributeRecord* registered = listedNamed("Registered clip");
  ASSERT_NE(nullptr, registered);
  EXPECT_STREQ("UMDV    ", registered->szType);
  EXPECT_NE(0, registered->szRepositoryPath[0]) << "copied into the repository";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(registered->szRepositoryPath))
      << "the repository file is in the share: " << registered->szRepositoryPath;

  // #5: the interview deleted.
  select(kClipsId, kInterviewId);
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Delete Interview - Objects")).screenshot("13-delete").click(CTL_DELETE_OK);
    run(objmgr::IDM_DELETE, script, "14-deleted");
  }
  EXPECT_EQ(nullptr, listed(kInterviewId));

  // #6: the audio clip moved into the studio.
  select(kClipsId, kClipAudioId);
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Move CLIP 2 audio - Objects"))
        .run("Studio", [](HWND w) { EXPECT_TRUE(objmgr::selectItemNamed(w, CTL_MOVE_TARGETS, "Studio")); })
        .screenshot("15-move")
        .click(CTL_MOVE_OK);
    run(objmgr::IDM_MOVE, script, "16-moved");
  }
  EXPECT_NE(nullptr, listed(kClipAudioId)) << "the studio, the chosen target, is shown";
  choose(kClipsId);
  EXPECT_EQ(nullptr, listed(kClipAudioId));

  // Through the real stack: a listing that the server refuses shows an
  // empty list, and a shadow whose target the server does not set is not
  // left behind.
  ASSERT_TRUE(server.ok("HANDLER KDX/JRV/RRP/PGM 4 rc 0x860A"));
  choose(kTakesId);
  EXPECT_TRUE(objmgr::listedObjects(host).empty());
  EXPECT_EQ("Takes could not be listed", objmgr::statusText(host));
  ASSERT_TRUE(server.ok("HANDLER KDX/JRV/RRP/PGM 4 objects"));
  ASSERT_TRUE(server.ok("HANDLER KDX/JRV/RRP/PGM 3 rc 0x860A"));
  select(kClipsId, kClipVideoId);
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Create Shadow CLIP 1 video - Objects"))
        .run("Takes", [](HWND w) { EXPECT_TRUE(objmgr::selectItemNamed(w, CTL_SHADOW_TARGETS, "Takes")); })
        .click(CTL_SHADOW_OK);
    script.expect(Match::anyMessageBox())
        .run("refused", [](HWND box) {
          EXPECT_NE(std::string::npos, qrvnui::windowText(GetDlgItem(box, 0xFFFF)).find("not authorised"));
        })
        .screenshot("17-shadow-refused")
        .answer(IDOK);
    objmgr::command(host, objmgr::IDM_CREATE_SHADOW);
    EXPECT_TRUE(script.finished());
  }
  ASSERT_TRUE(server.ok("HANDLER KDX/JRV/RRP/PGM 3 objects"));
  choose(kTakesId);
  for (const ObjectAttributeRecord& r : objmgr::listedObjects(host)) EXPECT_NE('1', r.szShadowFlag[0]) << r.szObjectId;

  // #7: a shadow of the video in "Takes", standing for the video.
  select(kClipsId, kClipVideoId);
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Create Shadow CLIP 1 video - Objects"))
        .run("Takes", [](HWND w) { EXPECT_TRUE(objmgr::selectItemNamed(w, CTL_SHADOW_TARGETS, "Takes")); })
        .screenshot("18-create-shadow")
        .click(CTL_SHADOW_OK);
    run(objmgr::IDM_CREATE_SHADOW, script, "19-shadow-made");
  }
  choose(kTakesId);
  const ObjectAttributeRecord* shadow = nullptr;
  for (const ObjectAttributeRecord& r : objmgr::listedObjects(host))
    if (r.szShadowFlag[0] == '1') shadow = &r;
  ASSERT_NE(nullptr, shadow) << "a shadow in Takes";
  EXPECT_STREQ(kClipVideoId, shadow->szShadowTargetId) << "its target (attribute 6) is the video";

  // #8: another video, in "Takes".
  select(kClipsId, kClipVideoId);
  {
    qrvnui::UiScript script;
    script.expect(Match::startingWith("Create Another"))
        .run("Takes", [](HWND w) { EXPECT_TRUE(objmgr::selectItemNamed(w, CTL_ANOTHER_TARGETS, "Takes")); })
        .setText(CTL_ANOTHER_NAME, "Another video")
        .screenshot("20-create-another")
        .click(CTL_ANOTHER_OK);
    run(objmgr::IDM_CREATE_ANOTHER, script, "21-another-made");
  }
  const ObjectAttributeRecord* another = listedNamed("Another video");
  ASSERT_NE(nullptr, another) << "Takes, the chosen target, is shown";
  EXPECT_STREQ("UMDV    ", another->szType);

  // #19: the video dropped onto the studio's key becomes a member.
  select(kClipsId, kClipVideoId);
  ASSERT_TRUE(objmgr::dropOnto(host, kStudioKeyId, false));
  qrvnui::saveScreenshot(host, "22-dropped-on-key");
  choose(kStudioKeyId);
  EXPECT_NE(nullptr, listed(kClipVideoId)) << "a new member";
  EXPECT_NE(nullptr, listed("QRVNHELD000000000001")) << "the member it had";

  // #9 with 14: a user added to the video's authorities, which the server
  // then lists when the authority notebook opens again.
  select(kClipsId, kClipVideoId);
  for (const bool again : {false, true}) {
    qrvnui::UiScript script;
    qrvnui::Step& step = script.expect(Match::window("Authority CLIP 1 video - Objects")).setPage(1);
    if (!again) {
      step.run("a user", [](HWND sheet) {
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        SetDlgItemTextA(page, CTL_USER_NAME, "editor");
        SendDlgItemMessageA(page, CTL_USER_CHANGE, BM_CLICK, 0, 0);
        SendDlgItemMessageA(page, CTL_USER_ADD, BM_CLICK, 0, 0);
      });
      step.screenshot("23-authority").pressButton(PSBTN_OK);
    } else {
      step.run("listed", [](HWND sheet) {
        EXPECT_NE(LB_ERR, SendDlgItemMessageA(PropSheet_GetCurrentPageHwnd(sheet), CTL_USER_LIST, LB_FINDSTRINGEXACT,
                                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("EDITOR\tChange")))
            << "the server lists the user";
      });
      step.pressButton(PSBTN_CANCEL);
    }
    objmgr::command(host, objmgr::IDM_AUTHORITY);
    EXPECT_TRUE(script.finished());
  }

  // The thumbnail page of the still shows the thumbnail that the server
  // keeps under the still's own repository path; the harbour picture's is
  // kept under another path, and its page shows none, with no message.
  for (const auto& picture : {std::make_pair(kStillId, true), std::make_pair(kPictureId, false)}) {
    select(kClipsId, picture.first);
    const bool stored = picture.second;
    qrvnui::UiScript script;
    script.expect(Match::startingWith(stored ? "Harbour still " : "Harbour picture "))
        .setPage(2)
        .run("thumbnail",
             [stored](HWND sheet) {
               HWND page = PropSheet_GetCurrentPageHwnd(sheet);
               EXPECT_EQ(stored, IsWindowVisible(GetDlgItem(page, CTL_THUMB_PICTURE)) != FALSE);
             })
        .screenshot(stored ? "24-thumbnail-stored" : "25-thumbnail-none")
        .pressButton(PSBTN_CANCEL);
    objmgr::command(host, objmgr::IDM_SETTINGS);
    EXPECT_TRUE(script.finished());
  }

  // #20: the harbour picture moved by a drop onto the studio.
  select(kClipsId, kPictureId);
  ASSERT_TRUE(objmgr::dropOnto(host, kStudioId, true));
  EXPECT_EQ(nullptr, listed(kPictureId)) << "no longer in the clips folder";
  choose(kStudioId);
  EXPECT_NE(nullptr, listed(kPictureId));
  qrvnui::saveScreenshot(host, "26-moved-by-drop");
}

}  // namespace
