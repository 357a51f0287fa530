// The host's road against the simulated server, through the real
// communications, object services and interface: the start (#13), the
// tree and a folder's list (#11), a copy onto a name that is taken and
// replaced (#2), the text of the copy changed in its notebook (#9), a
// search below a folder (#10) and the end (#16). Every dialog's picture and
// the main window's are kept.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include <string>
#include <vector>

#include "host_driver.h"
#include "objmgr_window.h"
#include "qrvn/comm_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvncsw.h"
#include "server_log.h"
#include "simserver_control.h"
#include "stop_system.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;

constexpr char kStudioId[] = "QRVNSTUD000000000001";
constexpr char kTakesId[] = "QRVNTAKE000000000001";
constexpr char kStudioClipId[] = "QRVNSTCL000000000001";
constexpr char kTakesClipId[] = "QRVNTKCL000000000001";
constexpr char kClipsId[] = "QRVNCLPF000000000001";

const ObjectAttributeRecord* listedNamed(HWND host, const char* name) {
  for (const ObjectAttributeRecord& r : objmgr::listedObjects(host))
    if (!strcmp(r.szName, name)) return &r;
  return nullptr;
}

std::vector<std::string> listedNames(HWND host) {
  std::vector<std::string> names;
  for (const ObjectAttributeRecord& r : objmgr::listedObjects(host)) names.push_back(r.szName);
  return names;
}

TEST(HostRoad, CopyReplacingATakenNameNotebookSearchAndEnd) {
  qrvntest::SimServerControl server;
  ASSERT_TRUE(server.connected());
  HWND host = objmgr::createHostWindow(GetModuleHandleA(nullptr), nullptr, false);
  ASSERT_NE(nullptr, host) << "the host did not start";
  const u32 conv = objmgr::conversation(host);
  EXPECT_NE(nullptr, strstr(qrvnui::windowText(host).c_str(), "QRVNUSER")) << qrvnui::windowText(host);
  qrvnui::saveScreenshot(host, "01-started");

  // The clip of the studio copied into "Takes", which holds a clip of that
  // name: the server refuses the name (0x8615) and the user replaces it.
  ASSERT_TRUE(objmgr::chooseContainerById(host, kStudioId));
  ASSERT_TRUE(objmgr::selectObjectsById(host, {kStudioClipId}));
  qrvnui::HelpCatcher::instance().clear();
  {
    qrvnui::UiScript script;
    script.expect(Match::window("Copy Clip - Objects"))
        .run("Takes chosen", [](HWND w) { EXPECT_TRUE(objmgr::selectItemNamed(w, CTL_COPY_TARGETS, "Takes")); })
        .click(CTL_COPY_HELP)
        .screenshot("02-copy")
        .click(CTL_COPY_OK);
    script.expect(Match::window("Duplicate Name Clip - Objects"))
        .run("replace offered", [](HWND w) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, CTL_DUPLICATE_REPLACE))); })
        .click(CTL_DUPLICATE_REPLACE)
        .screenshot("03-duplicate-name")
        .click(CTL_DUPLICATE_OK);
    objmgr::command(host, objmgr::IDM_COPY);
    EXPECT_TRUE(script.finished());
  }
  ASSERT_EQ(1u, qrvnui::HelpCatcher::instance().calls().size()) << "help is caught, no viewer starts";
  EXPECT_EQ(HELP_CONTEXT, qrvnui::HelpCatcher::instance().calls()[0].command);
  ASSERT_GE(objmgr::chosenContainer(host), 0);
  EXPECT_STREQ(kTakesId, objmgr::containers(host)[objmgr::chosenContainer(host)].szObjectId)
      << "the chosen target is shown";
  const ObjectAttributeRecord* copy = listedNamed(host, "Clip");
  ASSERT_NE(nullptr, copy);
  EXPECT_STRNE(kTakesClipId, copy->szObjectId) << "the clip that held the name was replaced";
  EXPECT_EQ(1u, objmgr::listedObjects(host).size());
  const std::string copyId = copy->szObjectId;
  qrvnui::saveScreenshot(host, "04-copied");

  // The copy's text changed on the general page of its notebook.
  ASSERT_TRUE(objmgr::selectObjectsById(host, {copyId}));
  {
    qrvnui::UiScript script;
    script.expect(Match::startingWith("Clip "))
        .setText(CTL_GENERAL_TEXT, "Take of the studio clip")
        .screenshot("05-notebook")
        .pressButton(PSBTN_OK);
    objmgr::command(host, objmgr::IDM_SETTINGS);
    EXPECT_TRUE(script.finished());
  }
  copy = listedNamed(host, "Clip");
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("Take of the studio clip", copy->szDescription) << "the list shows the new text";
  qrvnui::saveScreenshot(host, "06-text-changed");

  // A search below the clips folder for names containing "CLIP".
  ASSERT_TRUE(objmgr::chooseContainerById(host, kClipsId));
  {
    qrvnui::UiScript script;
    script.expect(Match::startingWith("Search"))
        .select(CTL_SEARCH_FIELD, 0)
        .select(CTL_SEARCH_OPERATOR, 1)
        .setText(CTL_SEARCH_VALUE, "CLIP")
        .click(CTL_SEARCH_AND)
        .click(CTL_SEARCH_SCOPE_BELOW)
        .screenshot("07-search")
        .click(CTL_SEARCH_SEARCH);
    objmgr::command(host, objmgr::IDM_SEARCH);
    EXPECT_TRUE(script.finished());
  }
  // The server's objects below the folder whose names contain "clip".
  EXPECT_EQ((std::vector<std::string>{"CLIP 1 video", "CLIP 2 audio", "Old clip 3"}), listedNames(host));
  EXPECT_NE(std::string::npos, objmgr::statusText(host).find("found 3 objects")) << objmgr::statusText(host);
  qrvnui::saveScreenshot(host, "08-found");

  // The end gives the conversation id back.
  objmgr::command(host, objmgr::IDM_EXIT);
  EXPECT_FALSE(IsWindow(host));
  EXPECT_EQ(COMM_RC_CONV_ID_NOT_IN_USE, caStopKDXComm(conv, nullptr)) << "#16 released the id";

  // The object functions of these steps, the host's own listings aside:
  // the root's id and record, the name of the object that the root's
  // shadow stands for and that of the studio's shadow, the copy refused,
  // the copy under a free name, the deletion of the clip that held the
  // name, the copy's new name, the studio's shadow named again when the
  // tree is made again, the notebook's text and its authority read again,
  // the server's date for the search dialog and the search.
  EXPECT_EQ((std::vector<int>{2, 2, 2, 2, 12, 12, 5, 3, 2, 3, 8, 14, 19}),
            objmgrtest::without(objmgrtest::objectFunctions(server), 4));
  EXPECT_TRUE(hosts::stopSystemAndManager(conv, qrvntest::simSystem()));
}

}  // namespace
