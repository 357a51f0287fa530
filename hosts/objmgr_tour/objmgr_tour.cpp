// The demo tour of the object-management host: the host's own window,
// driven step by step as a user would drive it, against the simulated
// server. Each step says what it shows; a picture of the main window and of
// every dialog and notebook page it opens goes to logs\screens\objmgr\.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>

#include "help_catcher.h"
#include "host_driver.h"
#include "objmgr_window.h"
#include "qrvn/omhost_resources.h"
#include "stop_system.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;

// Runs one fixed story in which later steps build on earlier ones: a clip is copied, its copy is
// edited, a folder is searched, and a picture's notebook is opened before the host exits. Each
// scripted step registers its answers first and then sends the host a command, and the checks read
// the host's lists afterwards. These ids pick containers and objects, so the simulated server's
// sample library must hold them. A failed check or step is remembered in one flag, the tour goes
// on, and the flag decides the exit code.
constexpr char kStudioId[] = "QRVNSTUD000000000001";
constexpr char kStudioClipId[] = "QRVNSTCL000000000001";
constexpr char kClipsId[] = "QRVNCLPF000000000001";
constexpr char kStillId[] = "QRVNSTIL000000000001";

// Goes from true to false at the first fault and is not set back. It is global so that the script
// lambdas, which capture nothing, can reach it through expectTrue.
bool g_ok = true;

void say(const std::string& text) {
  printf("%s\n", text.c_str());
  // Flushed line by line, so that the text is out before a command opens a modal window, also when
  // the output goes to a pipe or a file.
  fflush(stdout);
}

// One step of the tour: what it shows, then the script that answers the
// windows it opens, then the command.
void step(const std::string& what, const std::function<void(qrvnui::UiScript&)>& answers,
          const std::function<void()>& action) {
  say("-- " + what);
  qrvnui::UiScript script;
  // The answers must be in place before the command runs: the command shows modal windows and
  // comes back only when they have been closed.
  answers(script);
  action();
  // Checked after the command has returned. An unfinished script marks the tour as failed but does
  // not stop it.
  if (!script.finished()) {
    g_ok = false;
    for (const std::string& f : script.failures()) say("   the step went wrong: " + f);
  }
}

// Reports and records a failure without ending the tour; the condition is handed back to the
// caller.
bool expectTrue(bool condition, const char* what) {
  if (!condition) {
    say(std::string("   not as expected: ") + what);
    g_ok = false;
  }
  return condition;
}

// Takes the first listed object with exactly this name, case included. An empty result means
// either that no such object is listed or that its description is empty.
std::string firstTextOf(HWND host, const char* name) {
  for (const ObjectAttributeRecord& r : objmgr::listedObjects(host))
    if (!strcmp(r.szName, name)) return r.szDescription;
  return "";
}

}  // namespace

// Returns 1 when the host window could not be made or when a step or check failed, else 0.
int main() {
  qrvnui::HelpCatcher::instance().create();
  say("The object-management host shows the server's containers as a tree and the chosen");
  say("container's objects as a list; its commands open the dialogs of the object-management");
  say("interface (QRVNMDW), which work on the server through the communications and object services.");
  say("-- The host starts: it opens the sample library of the server system and lists its containers.");
  HWND host = objmgr::createHostWindow(GetModuleHandleA(nullptr), nullptr, false);
  if (!host) {
    say("   the host could not start");
    return 1;
  }
  // Fetched while the window lives, because the stop at the end needs it after the exit command
  // has closed the window and its state may be gone.
  const u32 conv = objmgr::conversation(host);
  say("   " + std::to_string(objmgr::containers(host).size()) + " containers in the tree");
  qrvnui::saveScreenshot(host, "01-library");

  // The clip is selected only if its folder was found; the copy command then works on this
  // selection.
  expectTrue(objmgr::chooseContainerById(host, kStudioId) && objmgr::selectObjectsById(host, {kStudioClipId}),
             "the studio's clip is listed");
  step(
      "The clip of the folder Studio is copied into the folder Takes, which holds an object of the same\n"
      "   name: the server refuses the name, the interface asks, and the other object is replaced.",
      [](qrvnui::UiScript& s) {
        s.expect(Match::window("Copy Clip - Objects"))
            .run("Takes",
                 [](HWND w) {
                   expectTrue(objmgr::selectItemNamed(w, CTL_COPY_TARGETS, "Takes"), "Takes is a candidate");
                 })
            .screenshot("02-copy")
            .click(CTL_COPY_OK);
        // Comes second because the OK of the copy window leads to this question.
        s.expect(Match::window("Duplicate Name Clip - Objects"))
            .click(CTL_DUPLICATE_REPLACE)
            .screenshot("03-duplicate-name")
            .click(CTL_DUPLICATE_OK);
      },
      [host] { objmgr::command(host, objmgr::IDM_COPY); });
  say("   " + objmgr::statusText(host));
  // The count covers a copy with an empty description, for which the text lookup alone could not
  // tell it from a missing one.
  expectTrue(!firstTextOf(host, "Clip").empty() || objmgr::listedObjects(host).size() == 1, "the copy is listed");
  qrvnui::saveScreenshot(host, "04-copied");

  // The copy has an id this code doesn't know beforehand, so the first listed object is taken. The
  // test for an empty list keeps element 0 from being read when there is none.
  objmgr::selectObjectsById(host,
                            {objmgr::listedObjects(host).empty() ? "" : objmgr::listedObjects(host)[0].szObjectId});
  step(
      "The copy's text is changed on the general page of its notebook, and applied.",
      [](qrvnui::UiScript& s) {
        s.expect(Match::startingWith("Clip "))
            .setText(CTL_GENERAL_TEXT, "Take of the studio clip")
            .screenshot("05-notebook-general")
            .pressButton(PSBTN_OK);
      },
      [host] { objmgr::command(host, objmgr::IDM_SETTINGS); });
  say("   " + objmgr::statusText(host));
  expectTrue(firstTextOf(host, "Clip") == "Take of the studio clip", "the list shows the new text");
  qrvnui::saveScreenshot(host, "06-text-changed");

  expectTrue(objmgr::chooseContainerById(host, kClipsId), "the folder Clips is in the tree");
  step(
      "The folder Clips and the folders below it are searched for objects whose names contain CLIP.",
      [](qrvnui::UiScript& s) {
        s.expect(Match::startingWith("Search"))
            .select(CTL_SEARCH_FIELD, 0)
            .select(CTL_SEARCH_OPERATOR, 1)
            .setText(CTL_SEARCH_VALUE, "CLIP")
            .click(CTL_SEARCH_AND)
            .click(CTL_SEARCH_SCOPE_BELOW)
            .screenshot("07-search")
            .click(CTL_SEARCH_SEARCH);
      },
      [host] { objmgr::command(host, objmgr::IDM_SEARCH); });
  say("   " + objmgr::statusText(host));
  qrvnui::saveScreenshot(host, "08-found");

  say("-- Refresh reads the library again and lists the folder Clips in place of the search's result.");
  // Needed before the next selection: the list still holds what the search found, and the picture
  // is to be picked from the folder's own objects.
  objmgr::command(host, objmgr::IDM_REFRESH);
  expectTrue(objmgr::selectObjectsById(host, {kStillId}), "the picture is listed");
  step(
      "The notebook of the picture Harbour still shows, on its thumbnail page, the thumbnail that\n"
      "   the server keeps for it.",
      [](qrvnui::UiScript& s) {
        s.expect(Match::startingWith("Harbour still "))
            .setPage(2)
            .run("the thumbnail",
                 [](HWND sheet) {
                   // GetDlgItem looks only at direct children, so the picture control is sought on
                   // the current page and not on the sheet. If it is missing, the null handle
                   // counts as not visible and the check fails.
                   HWND page = PropSheet_GetCurrentPageHwnd(sheet);
                   expectTrue(IsWindowVisible(GetDlgItem(page, CTL_THUMB_PICTURE)), "the thumbnail is shown");
                 })
            .screenshot("09-notebook-thumbnail")
            .pressButton(PSBTN_CANCEL);
      },
      [host] { objmgr::command(host, objmgr::IDM_SETTINGS); });

  say("-- The host ends: it gives its conversation back, and the system's communication is stopped.");
  objmgr::command(host, objmgr::IDM_EXIT);
  // Uses the conversation id saved at the start, and waits up to 300 times 100 ms, about 30 s, for
  // the communication to stop.
  expectTrue(hosts::stopSystemAndManager(conv, "KDXSYS1"), "the communication stopped");
  say(g_ok ? "The tour ended; its pictures are in logs/screens/objmgr/." : "The tour ended with faults.");
  return g_ok ? 0 : 1;
}
