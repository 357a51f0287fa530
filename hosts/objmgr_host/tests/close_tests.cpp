// The host's window is closed (WM_CLOSE, as a session's end, a script or
// another program would) while a dialog, a question or a notebook of the
// interface is up: the close waits, the dialog stays, the user's answer
// still counts and reaches the server, and the window closes once the
// command has returned, giving its conversation id back. A window that the
// program destroys meanwhile takes the dialog with it, and its state and
// the libraries are released only when the call into them has returned.
// Nothing freed is used afterwards: the test runs with Wine's heap checks
// on, and a fault in the host fails it.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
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

constexpr int kObjectListing = 4;

// How the host's window ends while the dialog is up: a WM_CLOSE posted to
// it, or its destruction by the program itself, which takes the dialog
// with it.
enum class HostEnd { Closed, Destroyed };

struct CloseCase {
  const char* name;
  const char* container;
  std::vector<std::string> selected;
  // What the user does: a menu command, or a choice in the tree.
  std::function<void(HWND)> act;
  // The steps before the dialog at which the host ends.
  std::function<void(qrvnui::UiScript&)> before;
  Match at;
  HostEnd end;
  // The user's answer at that dialog after a close.
  std::function<void(qrvnui::Step&)> answer;
  // The object functions that the command asks the server for, the
  // listings aside: after a close, the last ones come from the answer.
  std::vector<int> asks;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// The delete of two objects of the studio: "Held clip", the second, is held
// by a shadow, a key and a sequence, so that its deletion asks first.
const char kStudioId[] = "QRVNSTUD000000000001";
const std::vector<std::string> kClipAndHeldClip = {"QRVNSTCL000000000001", "QRVNHELD000000000001"};
void deleteDialog(qrvnui::UiScript& script) { script.expect(Match::startingWith("Delete")).click(CTL_DELETE_OK); }

std::function<void(HWND)> menu(int command) {
  return [command](HWND host) { objmgr::command(host, command); };
}

const CloseCase kCases[] = {
    {"DeleteAtTheSecondObjectsDependantsQuestion", kStudioId, kClipAndHeldClip, menu(objmgr::IDM_DELETE), deleteDialog,
     Match::anyMessageBox(), HostEnd::Closed, [](qrvnui::Step& step) { step.answer(IDYES); },
     // The first deleted, the second refused for its dependants, then
     // deleted with them as the answer says.
     {5, 5, 5}},
    // The question taken down with the window counts as not answered: the
    // second object stays.
    {"DestroyedAtTheSecondObjectsDependantsQuestion", kStudioId, kClipAndHeldClip, menu(objmgr::IDM_DELETE),
     deleteDialog, Match::anyMessageBox(), HostEnd::Destroyed, nullptr, {5, 5}},
    {"SearchDialog", "QRVNCLPF000000000001", {}, menu(objmgr::IDM_SEARCH), [](qrvnui::UiScript&) {},
     Match::startingWith("Search"), HostEnd::Closed,
     [](qrvnui::Step& step) {
       step.select(CTL_SEARCH_FIELD, 0)
           .select(CTL_SEARCH_OPERATOR, 1)
           .setText(CTL_SEARCH_VALUE, "CLIP")
           .click(CTL_SEARCH_AND)
           .click(CTL_SEARCH_SCOPE_BELOW)
           .click(CTL_SEARCH_SEARCH);
     },
     // The server's date for the dialog, then the search.
     {14, 19}},
    {"Notebook", "QRVNCLPF000000000001", {"QRVNCLPV000000000001"}, menu(objmgr::IDM_SETTINGS), [](qrvnui::UiScript&) {},
     Match::startingWith("CLIP 1 video "), HostEnd::Closed,
     [](qrvnui::Step& step) { step.setText(CTL_GENERAL_TEXT, "Closed meanwhile").pressButton(PSBTN_OK); },
     // The text set, then the authorities read again.
     {3, 8}},
    // The choice of a search container in the tree: the interface tells that
    // it holds no criteria before it lists nothing.
    {"NoticeOfASearchContainerWithoutCriteria", "QRVNCLPF000000000001", {},
     [](HWND host) { objmgr::chooseContainerById(host, "QRVNSRCH000000000002"); }, [](qrvnui::UiScript&) {},
     Match::anyMessageBox(), HostEnd::Closed, [](qrvnui::Step& step) { step.answer(IDOK); },
     // Its attributes read for the criteria.
     {2, 2}},
    {"DestroyedDuringTheNotebook", "QRVNCLPF000000000001", {"QRVNCLPV000000000001"}, menu(objmgr::IDM_SETTINGS),
     [](qrvnui::UiScript&) {}, Match::startingWith("CLIP 1 video "), HostEnd::Destroyed, nullptr, {}},
};

struct HostClosedDuringADialog : ::testing::TestWithParam<CloseCase> {};

TEST_P(HostClosedDuringADialog, ClosesWhenTheCommandHasReturned) {
  const CloseCase& c = GetParam();
  qrvntest::SimServerControl server;
  ASSERT_TRUE(server.connected());
  ASSERT_TRUE(server.ok("RESET")) << "the server's objects as in its file";
  HWND host = objmgr::createHostWindow(GetModuleHandleA(nullptr), nullptr, false);
  ASSERT_NE(nullptr, host) << "the host did not start";
  const u32 conv = objmgr::conversation(host);
  ASSERT_TRUE(objmgr::chooseContainerById(host, c.container));
  if (!c.selected.empty()) {
    ASSERT_TRUE(objmgr::selectObjectsById(host, c.selected));
  }
  const size_t askedBefore = objmgrtest::without(objmgrtest::objectFunctions(server), kObjectListing).size();
  {
    qrvnui::UiScript script;
    c.before(script);
    if (c.end == HostEnd::Destroyed) {
      script.expect(c.at).run("the host destroyed", [host](HWND) { DestroyWindow(host); });
    } else {
      script.expect(c.at).run("the host closed", [host](HWND) { PostMessageA(host, WM_CLOSE, 0, 0); });
      // The next tick of the dialog's loop comes after the close was handled.
      qrvnui::Step& after = script.expect(c.at).run("the host waits", [host](HWND) {
        EXPECT_TRUE(IsWindow(host)) << "the window stays while the dialog is up";
      });
      c.answer(after);
    }
    c.act(host);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_FALSE(IsWindow(host)) << "the window is gone once the command has returned";
  const std::vector<int> asked = objmgrtest::without(objmgrtest::objectFunctions(server), kObjectListing);
  EXPECT_EQ(c.asks, std::vector<int>(asked.begin() + static_cast<std::ptrdiff_t>(askedBefore), asked.end()))
      << "what the command asked the server for";
  EXPECT_EQ(COMM_RC_CONV_ID_NOT_IN_USE, caStopKDXComm(conv, nullptr)) << "#16 released the id";
  EXPECT_TRUE(hosts::stopSystemAndManager(conv, qrvntest::simSystem()));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HostClosedDuringADialog, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
