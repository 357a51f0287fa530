// Runs the steps of a script: each step acts on the host's windows, under
// a window script of the UI harness that answers the dialogs and boxes
// the step's '>' lines expect and fails the step on any other.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <memory>

#include <qrvn/mm_records.h>
#include <qrvn/qrvnosw.h>
#include <qrvn/seq_records.h>

#include "host.h"
#include "member_file.h"
#include "script.h"
#include "script_windows.h"
#include "ui_harness.h"

namespace mmhost {

namespace {

using qrvnui::Match;

const DWORD kDialogLimitMs = 20000;
const DWORD kDefaultWaitMs = 10000;
// A sequence editor holds its member-info file locked while it is open.
const char kCannotRead[] = " cannot be read: it does not exist, or an editor holds it";

// What came of a step: ok decides whether it counts as failed, and words become the rest of its
// printed line.
struct Outcome {
  bool ok;
  std::string words;
};
Outcome done(const std::string& words) { return {true, words}; }
Outcome failed(const std::string& words) { return {false, words}; }

// The harness reports what went wrong with a window script as test
// failures: the host prints them as lines of its own.
class PlainFailures : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& r) override {
    // The harness's messages begin with gtest's "Failed" line.
    std::string text = r.message();
    // The 7 characters are the word and its line break; a message that begins otherwise is printed
    // whole.
    if (text.compare(0, 7, "Failed\n") == 0) text.erase(0, 7);
    printf("   the window script: %s\n", text.c_str());
  }
};

// The flag keeps a second script in the same process from adding a second listener, which would
// print each failure twice. Release hands the default printer over to the caller, so it is deleted
// here; Append gives the new listener to gtest, which deletes it.
void printFailuresPlainly() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_result_printer());
  listeners.Append(new PlainFailures);
}

// Base 0 takes decimal, hex and octal: "16" and "0x10" are both 16, but "010" is 8. A word that
// does not begin with a number gives 0, with no error.
int number(const std::string& word) { return static_cast<int>(strtol(word.c_str(), nullptr, 0)); }

// The place in the array is the list view's column index, so "duration" gives 4. The order must
// stay that of the editor's columns; -1 stands for an unknown name.
int columnOf(const std::string& name) {
  const char* names[] = {"number", "name", "kind", "start", "duration", "position", "size"};
  for (int c = 0; c < 7; ++c)
    if (name == names[c]) return c;
  return -1;
}

// Other words are read as a number, so a script can also name a button by its id.
int buttonOf(const std::string& word) {
  if (word == "ok") return IDOK;
  if (word == "cancel") return IDCANCEL;
  if (word == "yes") return IDYES;
  if (word == "no") return IDNO;
  return number(word);
}

// *found tells a file that cannot be opened from an empty one, as both give an empty string.
// Binary mode keeps line ends as they are, which the size and content checks depend on.
std::string readFile(const std::string& path, bool* found) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  *found = f != nullptr;
  if (!f) return bytes;
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, got);
  fclose(f);
  return bytes;
}

// The expectations of the step's '>' lines, as steps of the window script.
bool expectDialogs(qrvnui::UiScript& script, const std::vector<DialogLine>& dialogs, std::string* why) {
  for (const DialogLine& d : dialogs) {
    // The last case needs no test of its own: readDialogLine lets through just these three words
    // and any-box.
    Match m = d.match == "window"     ? Match::window(d.text)
              : d.match == "starting" ? Match::startingWith(d.text)
              : d.match == "box"      ? Match::messageBox(d.text)
                                      : Match::anyMessageBox();
    qrvnui::Step& s = script.expect(m);
    for (const std::vector<std::string>& a : d.actions) {
      const std::string& verb = a[0];
      // These ask for at least so many arguments. Further words of an action are ignored, and an
      // action with too few ends in the error below.
      const bool one = a.size() >= 2, two = a.size() >= 3;
      if (verb == "screenshot" && one) {
        s.screenshot(a[1]);
      } else if (verb == "click" && one) {
        s.click(number(a[1]));
      } else if (verb == "command" && one) {
        s.command(number(a[1]));
      } else if (verb == "set-text" && two) {
        s.setText(number(a[1]), a[2]);
      } else if (verb == "answer" && one) {
        s.answer(buttonOf(a[1]));
      } else if (verb == "press" && one) {
        // A word other than ok and cancel presses Apply.
        s.pressButton(a[1] == "ok" ? PSBTN_OK : a[1] == "cancel" ? PSBTN_CANCEL : PSBTN_APPLYNOW);
      } else if (verb == "page" && one) {
        s.setPage(number(a[1]));
      } else if (verb == "select" && two) {
        s.select(number(a[1]), number(a[2]));
      } else if (verb == "end" && one) {
        s.end(number(a[1]));
      } else {
        *why = "line " + std::to_string(d.line) + ": no window action \"" + verb + "\" of that form";
        return false;
      }
    }
  }
  return true;
}

// Runs the steps one after the other on one host. Between steps it keeps the path of the last
// member-info file and the remembered file contents, so one Runner has to serve the whole script.
class Runner {
 public:
  explicit Runner(Host& host) : host_(host) {}
  // Runs the step and prints its line; true when it went as the script says.
  bool run(const ScriptStep& step, int n);

 private:
  Outcome act(const std::vector<std::string>& w);
  Outcome open(const std::vector<std::string>& w);
  Outcome memberFile(const std::vector<std::string>& w);
  Outcome toWindow(const std::vector<std::string>& w);
  Outcome drop(HWND editor, const std::vector<std::string>& w);
  Outcome wait(const std::vector<std::string>& w);
  Outcome check(const std::vector<std::string>& w);
  Outcome checkEditor(const std::vector<std::string>& w);
  Outcome checkFile(const std::vector<std::string>& w);
  std::string fileOf(const std::string& name) const;
  HWND list() const;

  Host& host_;
  // Set when a sequence is opened and when a member-info file is written; a step gets at it by the
  // name member-file.
  std::string lastMemberFile_;
  // File contents by path, kept by "remember" for "check file-unchanged".
  std::map<std::string, std::string> remembered_;
};

void printStep(int n, const Outcome& o) {
  printf("step %d%s: %s\n", n, o.ok ? "" : " FAILED", o.words.c_str());
  fflush(stdout);
}

// The expectations are set up before the step acts, because a modal dialog opened by a sent
// message keeps act from returning until it is answered. A '>' line with an unknown action
// therefore fails the step before it has touched a window.
bool Runner::run(const ScriptStep& step, int n) {
  // The open runs without a window script: the window it makes is the
  // host's own.
  std::unique_ptr<qrvnui::UiScript> windows;
  if (step.words[0] != "open") {
    windows.reset(new qrvnui::UiScript(kDialogLimitMs));
    std::string why;
    if (!expectDialogs(*windows, step.dialogs, &why)) {
      printStep(n, failed(why));
      return false;
    }
  }
  Outcome o = act(step.words);
  if (windows) {
    // Windows that the step opens later (through a posted message) get
    // their time too.
    if (!step.dialogs.empty())
      host_.waitFor([&] { return windows->finished() || !windows->failures().empty(); }, kDialogLimitMs + 1000);
    // A step that itself went well still fails when an expected window did not come or another one
    // did. The reverse does not hold: windows answered as expected leave a failed outcome failed.
    if (!windows->finished()) {
      o.ok = false;
      o.words += "; its windows were not as the script expects:";
    } else if (!step.dialogs.empty()) {
      o.words += "; its windows were answered as the script says";
    }
  }
  printStep(n, o);
  // The window script reports what went wrong as it ends, after the line.
  windows.reset();
  return o.ok;
}

// The verbs with a meaning of their own come first, and what is left goes to toWindow, which takes
// the second word as a window. A form with too few words gets there too: "wait state" without a
// number looks for a window with the caption state.
Outcome Runner::act(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  if (verb == "open" && w.size() == 2) return open(w);
  if (verb == "member-file" && w.size() >= 2) return memberFile(w);
  if (verb == "wait" && w.size() >= 3) return wait(w);
  if (verb == "check" && w.size() >= 2) return check(w);
  if (verb == "pause" && w.size() == 2) {
    host_.pump(static_cast<DWORD>(number(w[1])));
    return done("let the windows work for " + w[1] + " ms");
  }
  if (verb == "remember" && w.size() == 2) {
    bool found = false;
    // Remembering the same path again replaces what was kept. The key is the real path, not the
    // word member-file, so it still fits after another sequence has been opened.
    remembered_[fileOf(w[1])] = readFile(fileOf(w[1]), &found);
    return found ? done("kept the contents of " + fileOf(w[1])) : failed(fileOf(w[1]) + kCannotRead);
  }
  if (w.size() >= 2) return toWindow(w);
  return failed("no step \"" + verb + "\" of that form");
}

Outcome Runner::open(const std::vector<std::string>& w) {
  std::string why;
  if (!host_.open(w[1], &why)) return failed("opening " + w[1] + ": " + why);
  Presentation* p = host_.editor();
  // The id is compared because the editor may still show a sequence opened earlier; opening a clip
  // must not change which file member-file means.
  if (p && p->isOpen() && p->object->request.szObjectId == w[1]) lastMemberFile_ = p->object->memberFile();
  p = host_.panel();
  // The same comparison tells which kind of object was opened: if the panel does not show this id,
  // the object is taken to be in the editor, and the last line reads its title there.
  const bool clip = p && p->isOpen() && p->object->request.szObjectId == w[1];
  if (clip)
    return done("opened \"" + p->object->title() + "\" (" + w[1] + ") in its control panel, on the " +
                (host_.deviceMode() == DeviceMode::StandIn ? "stand-in device model" : "system's waveaudio device") +
                "; its state is " + std::to_string(p->object->mci.ulState));
  return done("opened \"" + host_.editor()->object->title() + "\" (" + w[1] + ") in the sequence editor");
}

// The member-info file is written straight to disk, past the editor, so a script can prepare what
// the editor will find. The words from the third on are the member records; with none of them the
// file is written for 0 members.
Outcome Runner::memberFile(const std::vector<std::string>& w) {
  std::string why;
  std::unique_ptr<PresentedObject> o = host_.describe(w[1], &why);
  if (!o) return failed(why);
  std::vector<MemberInfoRecord> records;
  for (size_t i = 2; i < w.size(); ++i) {
    MemberInfoRecord r;
    // The records are all read before the file is written, so a broken one leaves the file on disk
    // as it was.
    if (!parseMemberRecord(w[i], &r)) return failed("\"" + w[i] + "\" is no member record ID:NUMBER:START[...]");
    records.push_back(r);
  }
  const std::string path = o->memberFile();
  if (!writeMemberFile(path, records)) return failed(path + " could not be written");
  lastMemberFile_ = path;
  return done("wrote the member-info file " + path + " of " + w[1] + " with " + std::to_string(records.size()) +
              " member(s), " + std::to_string(memberFileSize(records.size())) + " bytes");
}

// The forms are tried in the order of the words they need. "close", "screenshot" and "drop" come
// before the point where the third word is read as a command or control id; the verbs after
// "command" also need that control to exist in the window.
Outcome Runner::toWindow(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  std::string name;
  HWND hwnd = namedWindow(host_, w[1], &name);
  if (!hwnd) return failed(name + " is not open");
  if (verb == "close") {
    // The comparison is by handle, so a panel or editor named by its caption is also closed
    // through the host. Other windows get WM_CLOSE.
    for (Presentation* p : {host_.panel(), host_.editor()})
      if (p && p->window == hwnd) {
        host_.close(*p);
        return done("closed " + name);
      }
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    return done("closed " + name + " (WM_CLOSE)");
  }
  if (verb == "screenshot" && w.size() == 3) {
    // A run without screenshots counts the step as done, so the same script passes with and
    // without them.
    if (!qrvnui::screenshotsTaken()) return done("no screenshot of " + name + " (this run takes none)");
    return qrvnui::saveScreenshot(hwnd, w[2]) ? done("kept a screenshot of " + name + " as " + w[2] + ".png")
                                             : failed("the screenshot of " + name + " was not written");
  }
  if (verb == "drop") return drop(hwnd, w);
  if (w.size() < 3) return failed("no step \"" + verb + "\" of that form");
  const int id = number(w[2]);
  if (verb == "command") {
    // SendMessage returns after the window has handled the command, including modal dialogs it
    // opened, so the next step sees the result. The 0 in the high word marks a menu command.
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return done("sent the command " + idInWords(id) + " to " + name);
  }
  HWND control = GetDlgItem(hwnd, id);
  if (!control) return failed(name + " has no control " + std::to_string(id));
  if (verb == "click") {
    // BM_CLICK is a message and not a real mouse click, so the step asks for itself whether a user
    // could press the button.
    if (!IsWindowEnabled(control)) return failed("the button " + idInWords(id) + " of " + name + " is disabled");
    SendMessageA(control, BM_CLICK, 0, 0);
    return done("clicked " + idInWords(id) + " on " + name);
  }
  if (verb == "track" && w.size() == 4) {
    qrvnui::trackTo(control, number(w[3]));
    return done("moved " + idInWords(id) + " of " + name + " to " + w[3]);
  }
  if (verb == "select") {
    // Index -1 means all rows. Clearing first makes the step set the selection and not add to it,
    // and "none" then has nothing more to do.
    ListView_SetItemState(control, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    std::string rows;
    for (size_t i = 3; i < w.size(); ++i) {
      if (w[i] == "none") continue;
      // Every row is selected; one row also gets the focus.
      if (w[i] == "all") {
        ListView_SetItemState(control, -1, LVIS_SELECTED, LVIS_SELECTED);
      } else {
        // Scripts count rows from 1 and the list view from 0: "2" selects index 1. With several
        // rows named, the last one ends up with the focus.
        ListView_SetItemState(control, number(w[i]) - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      rows += (rows.empty() ? "" : ", ") + w[i];
    }
    return done("selected row(s) " + (rows.empty() ? std::string("none") : rows) + " of " + idInWords(id) + " in " +
                name);
  }
  if (verb == "notify" && w.size() == 4) {
    // The notification is built by hand, as the list view would send it to its parent. It may live
    // on the stack because SendMessage does not return before the window has handled it.
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = control;
    nm.hdr.idFrom = static_cast<UINT_PTR>(id);
    nm.hdr.code = w[3] == "dblclk" ? NM_DBLCLK : w[3] == "click" ? NM_CLICK : static_cast<UINT>(number(w[3]));
    // The first selected row stands for the row clicked, so a "select" step has to come before;
    // with no selection it is -1, which means no row.
    nm.iItem = ListView_GetNextItem(control, -1, LVNI_SELECTED);
    SendMessageA(hwnd, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&nm));
    return done("sent the notification " + w[3] + " of " + idInWords(id) + " to " + name);
  }
  return failed("no step \"" + verb + "\" of that form");
}

// Acts as a drop from outside would: it asks the server for the attributes of the named objects
// and hands the records to the editor's library in one message.
Outcome Runner::drop(HWND editor, const std::vector<std::string>& w) {
  Presentation* p = host_.editor();
  if (!p || p->window != editor) return failed("objects can be dropped on the sequence editor only");
  // One record for each word after the window, so word i fills record i - 2. A single object that
  // the server does not describe ends the step before the editor hears of the others.
  std::vector<ObjectAttributeRecord> records(w.size() - 2);
  for (size_t i = 2; i < w.size(); ++i) {
    u32 bytes = 0, count = 0;
    const u16 rc = ooRtvObjectAttribute(1, host_.convId(), w[i].c_str(), ATTR_ATTRIBUTE_RECORD,
                                        sizeof records[i - 2], &bytes, &count, &records[i - 2]);
    if (rc != 0) return failed("the server did not describe " + w[i] + " (code " + std::to_string(rc) + ")");
  }
  host_.libraries().seqEditorUserMessage(records.data(), static_cast<u32>(records.size()), p->object->info(), editor);
  return done("dropped " + std::to_string(records.size()) + " object(s) on the sequence editor");
}

Outcome Runner::wait(const std::vector<std::string>& w) {
  const std::string& what = w[1];
  // The limit is an optional fourth word in ms: "wait state 5 2000" waits at most about 2 seconds,
  // "wait state 5" takes the default of 10.
  const DWORD limit = w.size() >= 4 ? static_cast<DWORD>(number(w[3])) : kDefaultWaitMs;
  const DWORD startedAt = GetTickCount();
  // The branches fill in what to wait for and its words, and one waitFor below serves them all.
  // The lambdas capture by value because the locals of a branch are gone by the time the condition
  // is tested.
  std::function<bool()> condition;
  std::string words;
  if (what == "state") {
    Presentation* p = host_.panel();
    if (!p) return failed("no clip is open");
    const u32 wanted = static_cast<u32>(number(w[2]));
    // The state is read anew at each test, through the pointer to the presentation.
    condition = [p, wanted] { return p->object->mci.ulState == wanted; };
    words = "the clip's state to become " + w[2];
  } else if (what == "window") {
    const std::string caption = w[2];
    condition = [caption] { return windowWithCaption(caption) != nullptr; };
    words = "a window \"" + caption + "\"";
  } else if (what == "gone") {
    std::string name;
    HWND hwnd = namedWindow(host_, w[2], &name);
    // The handle is looked up once, before the wait. A window that is not there at the start
    // counts as gone, so the wait ends at once.
    condition = [hwnd] { return !hwnd || !IsWindow(hwnd); };
    words = name + " to close";
  } else if (what == "file") {
    const std::string path = fileOf(w[2]);
    // This asks whether the path exists, not whether it can be read; an editor may still hold the
    // file.
    condition = [path] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
    words = "the file " + path;
  } else {
    return failed("no wait for \"" + what + "\"");
  }
  if (!host_.waitFor(condition, limit))
    return failed("waited " + std::to_string(limit) + " ms for " + words + ", in vain");
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32 ms.
  return done("waited for " + words + ": " + std::to_string(GetTickCount() - startedAt) + " ms");
}

// Compares what the windows and files show now, without waiting; a result that takes time needs a
// "wait" step before. Checks of the editor's list and of files have methods of their own.
Outcome Runner::check(const std::vector<std::string>& w) {
  const std::string& what = w[1];
  if (what == "state" || what == "moved" || what == "attributes") {
    Presentation* p = host_.panel();
    if (!p) return failed("no clip is open");
    if (what == "moved") {
      // The slider must be visible first, as values the host watched say nothing about what a user
      // could see.
      HWND slider = GetDlgItem(p->window, QRVN_ID_POSITION_SLIDER);
      if (!slider || !IsWindowVisible(slider)) return failed("the panel does not show its position slider");
      return host_.watch().moved()
                 ? done("the position slider moved during play, from " + std::to_string(host_.watch().lowest) +
                        " to " + std::to_string(host_.watch().highest))
                 : failed("the position slider did not move during play (it stood at " +
                          std::to_string(host_.watch().highest) + ")");
    }
    if (what == "attributes")
      return p->object->attributesAsBuilt() ? done("the clip's attribute settings are as the host gave them")
                                             : failed("the clip's attribute settings were changed");
    if (w.size() != 3) return failed("check state N");
    // Read once, so that the state compared is also the state printed.
    const u32 state = p->object->mci.ulState;
    return state == static_cast<u32>(number(w[2])) ? done("the clip's state is " + w[2])
                                                  : failed("the clip's state is " + std::to_string(state) +
                                                           ", not " + w[2]);
  }
  if (what == "open" && w.size() == 3) {
    std::string name;
    return namedWindow(host_, w[2], &name) ? done(name + " is open") : failed(name + " is not open");
  }
  if (what == "caption" && w.size() == 4) {
    std::string name;
    HWND hwnd = namedWindow(host_, w[2], &name);
    if (!hwnd) return failed(name + " is not open");
    // A caption is cut at 127 characters, so a longer expected text cannot match.
    char caption[128] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    return w[3] == caption ? done(name + " has the caption \"" + caption + "\"")
                           : failed(name + " has the caption \"" + caption + "\", not \"" + w[3] + "\"");
  }
  if (what == "rows" || what == "cell" || what == "modified") return checkEditor(w);
  if (what == "file-size" || what == "file-unchanged") return checkFile(w);
  return failed("no check of \"" + what + "\"");
}

// Null both when no sequence editor is open and when its window has no such control.
HWND Runner::list() const {
  Presentation* p = const_cast<Host&>(host_).editor();
  return p && p->isOpen() ? GetDlgItem(p->window, QRVN_SEQ_LIST_VIEW) : nullptr;
}

Outcome Runner::checkEditor(const std::vector<std::string>& w) {
  Presentation* p = host_.editor();
  if (!p || !p->isOpen()) return failed("no sequence editor is open");
  if (w[1] == "modified" && w.size() == 3) {
    // While the object has no editor data the flag counts as 0, that is, not modified. This check
    // comes before the list is fetched because it does not need it.
    const MmSequenceEditor* ed = p->object->info()->pSequenceEditor;
    const u32 modified = ed ? ed->ulModified : 0;
    return modified == static_cast<u32>(number(w[2])) ? done("the sequence's modified flag is " + w[2])
                                                     : failed("the sequence's modified flag is " +
                                                              std::to_string(modified) + ", not " + w[2]);
  }
  HWND lv = list();
  if (!lv) return failed("the sequence editor has no member list");
  const int rows = ListView_GetItemCount(lv);
  if (w[1] == "rows" && w.size() == 3)
    return rows == number(w[2]) ? done("the sequence editor shows " + w[2] + " row(s)")
                                : failed("the sequence editor shows " + std::to_string(rows) + " row(s), not " + w[2]);
  if (w[1] == "cell" && w.size() == 5) {
    // Row 1 of the script is index 0. The range is tested against the rows counted above: with 3
    // rows, "3" reads index 2, while "0" and "4" fail with a message of their own.
    const int row = number(w[2]) - 1, column = columnOf(w[3]);
    if (column < 0) return failed("no column \"" + w[3] + "\"");
    if (row < 0 || row >= rows) return failed("the editor has no row " + w[2]);
    char text[128] = {};
    ListView_GetItemText(lv, row, column, text, sizeof text);
    return w[4] == text ? done("row " + w[2] + " shows " + w[3] + " \"" + text + "\"")
                        : failed("row " + w[2] + " shows " + w[3] + " \"" + text + "\", not \"" + w[4] + "\"");
  }
  return failed("no check of that form");
}

Outcome Runner::checkFile(const std::vector<std::string>& w) {
  if (w.size() < 3) return failed("no check of that form");
  const std::string path = fileOf(w[2]);
  bool found = false;
  const std::string bytes = readFile(path, &found);
  if (!found) return failed(path + kCannotRead);
  if (w[1] == "file-size" && w.size() == 4)
    return bytes.size() == static_cast<size_t>(number(w[3]))
               ? done(path + " holds " + w[3] + " bytes")
               : failed(path + " holds " + std::to_string(bytes.size()) + " bytes, not " + w[3]);
  // The comparison is byte for byte with the contents kept for this path, so a "remember" step
  // must come first.
  auto kept = remembered_.find(path);
  if (kept == remembered_.end()) return failed("nothing of " + path + " was remembered");
  return kept->second == bytes ? done(path + " is as it was") : failed(path + " was changed");
}

// Resolved at each use: after another sequence is opened, member-file means that sequence's file.
std::string Runner::fileOf(const std::string& name) const { return name == "member-file" ? lastMemberFile_ : name; }

}  // namespace

// Returns the number of failed steps, 0 when all went well. A failed step does not end the script,
// so later steps run on whatever state it left.
int runScript(Host& host, const std::vector<ScriptStep>& steps) {
  printFailuresPlainly();
  Runner runner(host);
  int failures = 0, n = 0;
  for (const ScriptStep& step : steps) {
    // A "say" line is printed without a number and cannot fail: in a script of say, open and
    // check, the open is step 1 and the check step 2.
    if (step.words[0] == "say") {
      printf("%s\n", step.text.c_str());
      continue;
    }
    if (!runner.run(step, ++n)) ++failures;
  }
  return failures;
}

}  // namespace mmhost
