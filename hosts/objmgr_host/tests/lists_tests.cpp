// What the host's lists show of the server's objects, against the simulated
// server through the real stack: a shadow by the name of the object it
// stands for, names with numbers in the order of the numbers, and the
// candidate containers of a dialog at their levels of the tree.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_driver.h"
#include "objmgr_window.h"
#include "qrvn/comm_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvncsw.h"
#include "simserver_control.h"
#include "stop_system.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;

constexpr char kRootId[] = "QRVNROOT000000000001";
constexpr char kStudioId[] = "QRVNSTUD000000000001";
constexpr char kSearchId[] = "QRVNSRCH000000000001";
constexpr char kClipsId[] = "QRVNCLPF000000000001";
constexpr char kClipVideoId[] = "QRVNCLPV000000000001";

// The texts of a list view's first column, in list order.
std::vector<std::string> firstColumn(HWND list) {
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    LVITEMA item = {};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.push_back(text);
  }
  return texts;
}

bool holds(const std::vector<std::string>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(HostLists, ShadowsNumbersAndCandidatesAsAUserReadsThem) {
  qrvntest::SimServerControl server;
  ASSERT_TRUE(server.connected());
  HWND host = objmgr::createHostWindow(GetModuleHandleA(nullptr), nullptr, false);
  ASSERT_NE(nullptr, host) << "the host did not start";
  const u32 conv = objmgr::conversation(host);
  HWND list = GetDlgItem(host, objmgr::IDC_LIST);

  // The library's shadow stands for QRVNARCH000000000001, the studio's for
  // QRVNHELD000000000001.
  ASSERT_TRUE(objmgr::chooseContainerById(host, kRootId));
  EXPECT_TRUE(holds(firstColumn(list), "Shadow of Archived clip 1")) << ::testing::PrintToString(firstColumn(list));
  ASSERT_TRUE(objmgr::chooseContainerById(host, kStudioId));
  EXPECT_TRUE(holds(firstColumn(list), "Shadow of Held clip")) << ::testing::PrintToString(firstColumn(list));

  // The clips whose names begin with "Archived clip 1", by their numbers.
  ASSERT_TRUE(objmgr::chooseContainerById(host, kSearchId));
  const std::vector<std::string> clips = firstColumn(list);
  ASSERT_EQ(111u, clips.size());
  EXPECT_EQ((std::vector<std::string>{"Archived clip 1", "Archived clip 10", "Archived clip 11"}),
            std::vector<std::string>(clips.begin(), clips.begin() + 3));
  EXPECT_EQ("Archived clip 19", clips[10]);
  EXPECT_EQ("Archived clip 100", clips[11]);
  EXPECT_EQ("Archived clip 199", clips[110]);

  // The copy's candidates in tree order, each set in by its level; the
  // container the clip comes from is the one chosen at first.
  ASSERT_TRUE(objmgr::chooseContainerById(host, kClipsId));
  ASSERT_TRUE(objmgr::selectObjectsById(host, {kClipVideoId}));
  {
    qrvnui::UiScript script;
    script.expect(Match::startingWith("Copy"))
        .run("candidates",
             [](HWND w) {
               HWND targets = GetDlgItem(w, CTL_COPY_TARGETS);
               EXPECT_EQ((std::vector<std::string>{"Library", "    Archive", "    Archive in 130 forms",
                                                   "    Clips from 1", "    Nothing asked", "    Studio",
                                                   "        Takes", "        Studio forms", "    Clips",
                                                   "        Older takes", "    Notebook"}),
                         firstColumn(targets));
               EXPECT_EQ(8, SendMessageA(targets, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
             })
        .click(CTL_COPY_CANCEL);
    objmgr::command(host, objmgr::IDM_COPY);
    EXPECT_TRUE(script.finished());
  }
  ASSERT_FALSE(objmgr::containers(host).empty());
  EXPECT_STREQ("Clips", objmgr::containers(host)[8].szName) << "the host's own records keep their names";

  objmgr::command(host, objmgr::IDM_EXIT);
  EXPECT_FALSE(IsWindow(host));
  EXPECT_EQ(COMM_RC_CONV_ID_NOT_IN_USE, caStopKDXComm(conv, nullptr)) << "#16 released the id";
  EXPECT_TRUE(hosts::stopSystemAndManager(conv, qrvntest::simSystem()));
}

}  // namespace
