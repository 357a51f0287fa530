// A script that answers the windows a test opens. Each step names the window
// it expects and what to do there; the steps run in order, on a timer of the
// test's thread, inside whatever modal loop shows the window (dialogs,
// message boxes, property sheets). Windows are driven by messages only:
// commands, clicks, selections with their notifications, list-view item
// states, crafted notifications, scrolls, help requests and property-sheet
// messages.
//
// A window that no step expects fails the test and is closed; a step whose
// window does not come within the script's time limit fails the test, and
// what is still open is closed, so that a test fails instead of hanging.
// A fault (an access violation and the like, not a C++ exception) raised on
// the test's thread while a step's action runs fails the test and ends the
// step, even where the system would swallow it: the timer callbacks that run
// the steps are guarded so under Wine.
//
//   qrvnui::UiScript script;
//   script.expect(Match::window("Copy - Host")).screenshot("copy").click(IDCANCEL);
//   script.expect(Match::messageBox("The name is taken.")).answer(IDOK);
//   ... call the export ...
//   EXPECT_TRUE(script.finished());
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "window_record.h"

namespace qrvnui {

// Which window a step expects.
class Match {
 public:
  static Match window(const std::string& caption);            // exactly this caption
  static Match startingWith(const std::string& prefix);       // a caption that begins so
  static Match messageBox(const std::string& text);           // a message box with this text
  static Match messageBox(const std::string& caption, const std::string& text);
  static Match anyMessageBox();

  bool matches(HWND hwnd) const;
  std::string describe() const;

 private:
  enum class Caption { Any, Exact, Prefix } captionRule_ = Caption::Any;
  std::string caption_;
  bool box_ = false;
  bool anyText_ = true;
  std::string text_;
};

class Step {
 public:
  // WM_COMMAND of a control to its dialog.
  Step& command(int id, int notify = BN_CLICKED);
  // BM_CLICK: acts only when the button is enabled, as a user's click.
  Step& click(int id);
  // The control's text (an edit control tells its dialog EN_CHANGE).
  Step& setText(int id, const std::string& text);
  // A list box's or combo box's selection, then its selection-change
  // notification; for a list box of several selections, one more item.
  Step& select(int id, int index);
  // A list-view item selected and focused (LVM_SETITEMSTATE).
  Step& selectItem(int id, int item);
  // A crafted WM_NOTIFY from the control.
  Step& notify(int id, UINT code);
  // WM_VSCROLL of a scroll-bar control with the scroll code.
  Step& vscroll(int id, int code);
  // A trackbar's arm put at the position (TBM_SETPOS), then its parent told
  // as a drag would end (WM_HSCROLL, TB_THUMBPOSITION with the position).
  Step& trackTo(int id, int position);
  // WM_HELP for the control, as F1 on it would send.
  Step& help(int id);
  // Property sheets: PSM_SETCURSEL and PSM_PRESSBUTTON.
  Step& setPage(int index);
  Step& pressButton(int button);
  // A message box's (or dialog's) button by id.
  Step& answer(int buttonId);
  // The open-file dialog of the system: the path typed as the file name,
  // then OK.
  Step& chooseFile(const std::string& path);
  // Ends a dialog with the result.
  Step& end(INT_PTR result);
  // Keeps a picture of the window (screenshot.h).
  Step& screenshot(const std::string& name);
  // Anything else, on the window.
  Step& run(const std::string& what, std::function<void(HWND)> action);

 private:
  friend class UiScript;
  explicit Step(const Match& match) : match_(match) {}
  Match match_;
  std::vector<std::pair<std::string, std::function<void(HWND)>>> actions_;
};

class UiScript {
 public:
  // timeoutMs: how long a step may wait for its window. Scripts nest: one
  // made while another exists takes over until it ends.
  explicit UiScript(DWORD timeoutMs = 30000);
  ~UiScript();  // reports the failures and the steps that never ran
  UiScript(const UiScript&) = delete;
  UiScript& operator=(const UiScript&) = delete;

  Step& expect(const Match& match);
  // A window of the test's own, made after the script began (a fixture's
  // host window): no step answers it and it is never unexpected, however
  // late it is activated.
  void own(HWND hwnd);
  // True when every step ran and nothing failed.
  bool finished() const;
  // The windows as the steps found them, one per step that ran, taken
  // before the step's actions.
  const std::vector<WindowRecord>& seen() const { return seen_; }
  const std::vector<std::string>& failures() const;

 private:
  static LRESULT CALLBACK cbtHook(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
  static LONG CALLBACK faultHandler(EXCEPTION_POINTERS* info);
  void onTick();
  void runStep(Step& step, HWND w);
  void reportUnwound(const void* stackAbove);
  HWND currentWindow();
  void close(HWND hwnd);
  void fail(const std::string& what);

  HHOOK hook_ = nullptr;
  UINT_PTR timer_ = 0;
  PVOID faultHandler_ = nullptr;
  DWORD timeoutMs_;
  DWORD waitingSince_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<HWND> open_;          // top-level windows opened since the script began
  std::vector<HWND> acknowledged_;  // windows a step has acted on
  std::vector<HWND> busy_;          // windows whose step is running now
  std::vector<HWND> before_;        // windows of the thread when the script began
  std::vector<HWND> closing_;       // windows the script has asked to close
  std::vector<WindowRecord> seen_;
  std::vector<std::string> failures_;
  bool abandoned_ = false;  // a step timed out: everything that opens is closed
  UiScript* outer_;         // the script this one took over from
};

// A control of the window or of one of its child dialogs (a property sheet's
// pages), by id.
HWND findControl(HWND hwnd, int id);

// What Step::trackTo does, for a window that is not modal.
void trackTo(HWND trackbar, int position);

}  // namespace qrvnui
