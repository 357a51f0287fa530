/*
 * Copies a window and its direct children into a plain record that stays readable after the window
 * is destroyed. The text and class helpers feed the record, the message-box test and the one-line
 * description used in failures.
 */
#include "window_record.h"

namespace qrvnui {

// The first match in z-order wins when ids repeat; the pointer lasts only while controls is
// unchanged.
const ControlRecord* WindowRecord::control(int id) const {
  for (const ControlRecord& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

std::string windowText(HWND hwnd) {
  char text[1024] = {};
  // Longer text is cut to 1023 characters.
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

std::string className(HWND hwnd) {
  char cls[128] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  return cls;
}

bool isMessageBox(HWND hwnd) {
  HWND text = GetDlgItem(hwnd, 0xFFFF);
  return className(hwnd) == "#32770" && text && className(text) == "Static";
}

WindowRecord recordWindow(HWND hwnd) {
  WindowRecord r;
  r.hwnd = hwnd;
  r.caption = windowText(hwnd);
  r.cls = className(hwnd);
  r.style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  r.exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
  if (isMessageBox(hwnd)) r.boxText = windowText(GetDlgItem(hwnd, 0xFFFF));
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    ControlRecord cr;
    cr.hwnd = c;
    // Sign-extends the low 16 bits, so 0xFFFF is recorded as -1 and must be looked up as
    // control(-1).
    cr.id = static_cast<int>(static_cast<short>(GetDlgCtrlID(c)));
    cr.cls = className(c);
    cr.text = windowText(c);
    cr.style = static_cast<DWORD>(GetWindowLongPtrA(c, GWL_STYLE));
    cr.exStyle = static_cast<DWORD>(GetWindowLongPtrA(c, GWL_EXSTYLE));
    // The control's own style bit, so it holds even while the parent is hidden.
    cr.visible = (cr.style & WS_VISIBLE) != 0;
    cr.enabled = IsWindowEnabled(c) != FALSE;
    r.controls.push_back(cr);
  }
  return r;
}

std::string describe(HWND hwnd) {
  std::string s = "window \"" + windowText(hwnd) + "\" of class " + className(hwnd);
  if (isMessageBox(hwnd)) s += " with the text \"" + windowText(GetDlgItem(hwnd, 0xFFFF)) + "\"";
  return s;
}

}  // namespace qrvnui
