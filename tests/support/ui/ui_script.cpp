#include "ui_script.h"

#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "screenshot.h"

namespace qrvnui {

namespace {

constexpr UINT kTickMs = 25;
thread_local UiScript* t_script = nullptr;

// An action running on this thread, innermost last. Actions nest: one that
// opens a modal window runs the next step's actions on the ticks of that
// window's loop. The first fault raised under an action is written into its
// entry; the entry is reported when the action returns, or, when the fault
// unwound the tick that ran it (the system guards timer callbacks), on the
// next look at the script.
struct ActionRun {
  UiScript* script;
  HWND window;
  size_t step;            // counted from 1
  std::string action;
  const void* tickFrame;  // onTick's frame: the action runs below it
  DWORD code;
  const void* address;
};
thread_local std::vector<ActionRun> t_actions;

// Faults, as opposed to C++ exceptions, debug output and the system's other
// notices, which are not errors.
const char* faultName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW: return "floating-point fault";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer divide by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "noncontinuable exception";
    case EXCEPTION_INVALID_DISPOSITION: return "invalid disposition";
    case 0xC0000374: return "heap corruption";
    case 0xC0000409: return "stack buffer overrun";
  }
  return nullptr;
}

std::string hex(unsigned long long value, int digits) {
  char text[24];
  snprintf(text, sizeof text, "0x%0*llX", digits, value);
  return text;
}

bool contains(const std::vector<HWND>& v, HWND h) { return std::find(v.begin(), v.end(), h) != v.end(); }
void removeFrom(std::vector<HWND>& v, HWND h) { v.erase(std::remove(v.begin(), v.end(), h), v.end()); }

BOOL CALLBACK collectWindow(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

bool isPropertySheet(HWND hwnd) { return SendMessageA(hwnd, PSM_GETTABCONTROL, 0, 0) != 0; }

// The control, or a failure of the step.
HWND needControl(HWND hwnd, int id) {
  HWND control = findControl(hwnd, id);
  if (!control) ADD_FAILURE() << "no control " << id << " in " << describe(hwnd);
  return control;
}

}  // namespace

HWND findControl(HWND hwnd, int id) {
  if (HWND direct = GetDlgItem(hwnd, id)) return direct;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindow(c, GW_CHILD))
      if (HWND inner = findControl(c, id)) return inner;
  return nullptr;
}

// ---- Match ----

Match Match::window(const std::string& caption) {
  Match m;
  m.captionRule_ = Caption::Exact;
  m.caption_ = caption;
  return m;
}

Match Match::startingWith(const std::string& prefix) {
  Match m;
  m.captionRule_ = Caption::Prefix;
  m.caption_ = prefix;
  return m;
}

Match Match::messageBox(const std::string& text) {
  Match m;
  m.box_ = true;
  m.anyText_ = false;
  m.text_ = text;
  return m;
}

Match Match::messageBox(const std::string& caption, const std::string& text) {
  Match m = messageBox(text);
  m.captionRule_ = Caption::Exact;
  m.caption_ = caption;
  return m;
}

Match Match::anyMessageBox() {
  Match m;
  m.box_ = true;
  return m;
}

bool Match::matches(HWND hwnd) const {
  const std::string caption = windowText(hwnd);
  if (captionRule_ == Caption::Exact && caption != caption_) return false;
  if (captionRule_ == Caption::Prefix && caption.compare(0, caption_.size(), caption_) != 0) return false;
  if (box_ != isMessageBox(hwnd)) return false;
  return !box_ || anyText_ || windowText(GetDlgItem(hwnd, 0xFFFF)) == text_;
}

std::string Match::describe() const {
  std::string s = box_ ? "a message box" : "a window";
  if (captionRule_ == Caption::Exact) s += " captioned \"" + caption_ + "\"";
  if (captionRule_ == Caption::Prefix) s += " captioned \"" + caption_ + "...\"";
  if (box_ && !anyText_) s += " with the text \"" + text_ + "\"";
  return s;
}

// ---- Step ----

Step& Step::command(int id, int notify) {
  return run("command " + std::to_string(id), [id, notify](HWND w) {
    HWND control = findControl(w, id);
    HWND target = control ? GetParent(control) : w;
    SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, notify), reinterpret_cast<LPARAM>(control));
  });
}

Step& Step::click(int id) {
  return run("click " + std::to_string(id), [id](HWND w) {
    if (HWND control = needControl(w, id)) SendMessageA(control, BM_CLICK, 0, 0);
  });
}

Step& Step::setText(int id, const std::string& text) {
  return run("text of " + std::to_string(id), [id, text](HWND w) {
    if (HWND control = needControl(w, id)) SetWindowTextA(control, text.c_str());
  });
}

Step& Step::select(int id, int index) {
  return run("select " + std::to_string(index) + " in " + std::to_string(id), [id, index](HWND w) {
    HWND control = needControl(w, id);
    if (!control) return;
    const bool combo = className(control) == "ComboBox";
    if (combo) {
      SendMessageA(control, CB_SETCURSEL, index, 0);
    } else if (GetWindowLongPtrA(control, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
      SendMessageA(control, LB_SETSEL, TRUE, index);
    } else {
      SendMessageA(control, LB_SETCURSEL, index, 0);
    }
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
  });
}

Step& Step::selectItem(int id, int item) {
  return run("select item " + std::to_string(item) + " of " + std::to_string(id), [id, item](HWND w) {
    HWND control = needControl(w, id);
    if (!control) return;
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(control, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
  });
}

Step& Step::notify(int id, UINT code) {
  return run("notify " + std::to_string(code) + " from " + std::to_string(id), [id, code](HWND w) {
    HWND control = needControl(w, id);
    if (!control) return;
    NMHDR header = {};
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(id);
    header.code = code;
    SendMessageA(GetParent(control), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
  });
}

Step& Step::vscroll(int id, int code) {
  return run("scroll " + std::to_string(id), [id, code](HWND w) {
    if (HWND control = needControl(w, id))
      SendMessageA(GetParent(control), WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(control));
  });
}

void trackTo(HWND trackbar, int position) {
  SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
  SendMessageA(GetParent(trackbar), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
               reinterpret_cast<LPARAM>(trackbar));
}

Step& Step::trackTo(int id, int position) {
  return run("track " + std::to_string(id) + " to " + std::to_string(position), [id, position](HWND w) {
    if (HWND control = needControl(w, id)) qrvnui::trackTo(control, position);
  });
}

Step& Step::help(int id) {
  return run("help on " + std::to_string(id), [id](HWND w) {
    HWND control = needControl(w, id);
    if (!control) return;
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = id;
    info.hItemHandle = control;
    info.dwContextId = GetWindowContextHelpId(control);
    SendMessageA(GetParent(control), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  });
}

Step& Step::setPage(int index) {
  return run("page " + std::to_string(index), [index](HWND w) { SendMessageA(w, PSM_SETCURSEL, index, 0); });
}

Step& Step::pressButton(int button) {
  return run("sheet button " + std::to_string(button), [button](HWND w) { SendMessageA(w, PSM_PRESSBUTTON, button, 0); });
}

Step& Step::answer(int buttonId) {
  return run("answer " + std::to_string(buttonId), [buttonId](HWND w) {
    if (HWND button = needControl(w, buttonId)) SendMessageA(button, BM_CLICK, 0, 0);
  });
}

Step& Step::chooseFile(const std::string& path) {
  return run("choose " + path, [path](HWND w) {
    // The file name field: a combo box in the explorer form, an edit control
    // in the old one.
    HWND name = findControl(w, cmb13);
    if (!name) name = findControl(w, edt1);
    if (!name) {
      ADD_FAILURE() << "no file name field in " << describe(w);
      return;
    }
    SetWindowTextA(name, path.c_str());
    if (HWND ok = needControl(w, IDOK)) SendMessageA(ok, BM_CLICK, 0, 0);
  });
}

Step& Step::end(INT_PTR result) {
  return run("end", [result](HWND w) { EndDialog(w, result); });
}

Step& Step::screenshot(const std::string& name) {
  return run("screenshot " + name, [name](HWND w) { saveScreenshot(w, name); });
}

Step& Step::run(const std::string& what, std::function<void(HWND)> action) {
  actions_.emplace_back(what, std::move(action));
  return *this;
}

// ---- UiScript ----

UiScript::UiScript(DWORD timeoutMs) : timeoutMs_(timeoutMs), waitingSince_(GetTickCount()), outer_(t_script) {
  // A script made while another runs (a test's own inside its fixture's)
  // takes over until it ends; the outermost one keeps the hook and timer.
  t_script = this;
  EnumThreadWindows(GetCurrentThreadId(), collectWindow, reinterpret_cast<LPARAM>(&before_));
  if (outer_) return;
  t_actions.reserve(16);  // the fault handler writes into entries, never adds them
  hook_ = SetWindowsHookExA(WH_CBT, cbtHook, nullptr, GetCurrentThreadId());
  timer_ = SetTimer(nullptr, 0, kTickMs, tick);
  faultHandler_ = AddVectoredExceptionHandler(1, faultHandler);
  if (!hook_ || !timer_ || !faultHandler_) ADD_FAILURE() << "the script's hook, timer or fault handler could not be made";
}

UiScript::~UiScript() {
  if (timer_) KillTimer(nullptr, timer_);
  if (hook_) UnhookWindowsHookEx(hook_);
  reportUnwound(nullptr);
  if (faultHandler_) RemoveVectoredExceptionHandler(faultHandler_);
  t_script = outer_;
  for (size_t i = next_; i < steps_.size(); ++i)
    failures_.push_back("step " + std::to_string(i + 1) + " never ran: it expected " + steps_[i].match_.describe());
  for (const std::string& f : failures_) ADD_FAILURE() << f;
}

Step& UiScript::expect(const Match& match) {
  steps_.push_back(Step(match));
  return steps_.back();
}

void UiScript::own(HWND hwnd) {
  if (!contains(before_, hwnd)) before_.push_back(hwnd);
  removeFrom(open_, hwnd);
}

bool UiScript::finished() const { return next_ == steps_.size() && failures().empty(); }

const std::vector<std::string>& UiScript::failures() const {
  // A fault may have unwound an action since the last tick.
  const_cast<UiScript*>(this)->reportUnwound(__builtin_frame_address(0));
  return failures_;
}

// First-chance: sees the fault before any handler of the system can swallow
// it, notes it for the innermost action that is still running below it, and
// leaves the handling as it was.
LONG CALLBACK UiScript::faultHandler(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (t_actions.empty() || !faultName(record->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
#ifdef _WIN64
  const auto* stack = reinterpret_cast<const char*>(info->ContextRecord->Rsp);
#else
  const auto* stack = reinterpret_cast<const char*>(info->ContextRecord->Esp);
#endif
  for (auto it = t_actions.rbegin(); it != t_actions.rend(); ++it) {
    if (stack >= static_cast<const char*>(it->tickFrame)) continue;  // left already, unwound
    if (!it->code) {
      it->code = record->ExceptionCode;
      it->address = record->ExceptionAddress;
    }
    break;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// Not inlined: its frame must lie below onTick's (reportUnwound).
__attribute__((noinline)) void UiScript::runStep(Step& step, HWND w) {
  const void* frame = __builtin_frame_address(0);
  for (auto& action : step.actions_) {
    if (!IsWindow(w)) {
      fail("step " + std::to_string(next_) + ": the window was gone before \"" + action.first + "\"");
      break;
    }
    t_actions.push_back({this, w, next_, action.first, frame, 0, nullptr});
    action.second(w);
    reportUnwound(frame);  // actions of nested steps that a fault unwound
    const ActionRun run = t_actions.back();
    t_actions.pop_back();
    if (run.code) {
      fail("step " + std::to_string(run.step) + " (" + step.match_.describe() + "): \"" + run.action + "\" raised " +
           faultName(run.code) + " " + hex(run.code, 8) + " at " +
           hex(reinterpret_cast<uintptr_t>(run.address), 2 * static_cast<int>(sizeof(void*))));
      break;  // what the step meant to do next would act on a broken state
    }
  }
}

// The actions whose tick a fault unwound: their entries are still there,
// below stackAbove (the caller's frame; null: all of this script's).
void UiScript::reportUnwound(const void* stackAbove) {
  while (!t_actions.empty() && t_actions.back().script == this &&
         (!stackAbove || static_cast<const char*>(t_actions.back().tickFrame) < static_cast<const char*>(stackAbove))) {
    const ActionRun run = t_actions.back();
    t_actions.pop_back();
    removeFrom(busy_, run.window);
    waitingSince_ = GetTickCount();
    fail("step " + std::to_string(run.step) + " (" + steps_[run.step - 1].match_.describe() + "): \"" + run.action +
         "\" raised " + (run.code ? faultName(run.code) + (" " + hex(run.code, 8)) : std::string("a fault")) +
         " at " + hex(reinterpret_cast<uintptr_t>(run.address), 2 * static_cast<int>(sizeof(void*))) +
         ", which ended the step");
  }
}

void UiScript::fail(const std::string& what) { failures_.push_back(what); }

LRESULT CALLBACK UiScript::cbtHook(int code, WPARAM wParam, LPARAM lParam) {
  UiScript* s = t_script;
  HWND hwnd = reinterpret_cast<HWND>(wParam);
  if (s && code == HCBT_ACTIVATE && hwnd && !(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) &&
      !contains(s->before_, hwnd) && !contains(s->open_, hwnd))
    s->open_.push_back(hwnd);
  if (s && code == HCBT_DESTROYWND) {
    removeFrom(s->open_, hwnd);
    removeFrom(s->acknowledged_, hwnd);
    removeFrom(s->closing_, hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK UiScript::tick(HWND, UINT, UINT_PTR, DWORD) {
  if (t_script) t_script->onTick();
}

// The innermost window that is open and shown: a modal dialog is activated
// before it is shown, and its step waits until the user could see it.
HWND UiScript::currentWindow() {
  while (!open_.empty() && !IsWindow(open_.back())) open_.pop_back();
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (IsWindowVisible(*it)) return *it;
  return nullptr;
}

void UiScript::close(HWND hwnd) {
  if (contains(closing_, hwnd)) return;
  closing_.push_back(hwnd);
  if (className(hwnd) != "#32770")
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  else if (isPropertySheet(hwnd))
    PostMessageA(hwnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  else
    EndDialog(hwnd, IDCANCEL);
}

void UiScript::onTick() {
  reportUnwound(__builtin_frame_address(0));
  HWND w = currentWindow();
  if (w && contains(busy_, w)) return;  // its step is still acting on it
  const bool haveStep = !abandoned_ && next_ < steps_.size();
  if (w && haveStep && steps_[next_].match_.matches(w)) {
    Step& step = steps_[next_++];
    seen_.push_back(recordWindow(w));
    if (!contains(acknowledged_, w)) acknowledged_.push_back(w);
    busy_.push_back(w);
    // Actions may open further windows: their steps run on the ticks of the
    // modal loops that show them.
    runStep(step, w);
    removeFrom(busy_, w);
    waitingSince_ = GetTickCount();
    return;
  }
  if (w && !contains(acknowledged_, w)) {
    fail("unexpected " + describe(w) +
         (haveStep ? " while step " + std::to_string(next_ + 1) + " expected " + steps_[next_].match_.describe()
                   : std::string(" after the last step")));
    acknowledged_.push_back(w);
    close(w);
    waitingSince_ = GetTickCount();
    return;
  }
  if (haveStep && GetTickCount() - waitingSince_ > timeoutMs_) {
    fail("step " + std::to_string(next_ + 1) + " expected " + steps_[next_].match_.describe() +
         (w ? "; instead " + describe(w) + " stays open" : std::string("; no window came")));
    ++next_;  // reported here: the steps after it are reported as never run
    abandoned_ = true;
  }
  // Once abandoned, whatever is open is closed, the innermost first.
  if (abandoned_ && w) close(w);
}

}  // namespace qrvnui
