#include "ui_script.h"

#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "screenshot.h"

namespace qrvnui {

namespace {

constexpr UINT kTickMs = 25;
thread_local UiScript* t_script = nullptr;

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
  hook_ = SetWindowsHookExA(WH_CBT, cbtHook, nullptr, GetCurrentThreadId());
  timer_ = SetTimer(nullptr, 0, kTickMs, tick);
  if (!hook_ || !timer_) ADD_FAILURE() << "the script's hook or timer could not be made";
}

UiScript::~UiScript() {
  if (timer_) KillTimer(nullptr, timer_);
  if (hook_) UnhookWindowsHookEx(hook_);
  t_script = outer_;
  for (size_t i = next_; i < steps_.size(); ++i)
    failures_.push_back("step " + std::to_string(i + 1) + " never ran: it expected " + steps_[i].match_.describe());
  for (const std::string& f : failures_) ADD_FAILURE() << f;
}

Step& UiScript::expect(const Match& match) {
  steps_.push_back(Step(match));
  return steps_.back();
}

bool UiScript::finished() const { return next_ == steps_.size() && failures_.empty(); }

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
    for (auto& action : step.actions_) {
      if (!IsWindow(w)) {
        fail("step " + std::to_string(next_) + ": the window was gone before \"" + action.first + "\"");
        break;
      }
      action.second(w);
    }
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
