// What a test sees of a window: its caption, class and styles, the text of
// a message box, and each child control with its id, class, text and
// styles.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace qrvnui {

struct ControlRecord {
  HWND hwnd = nullptr;
  int id = 0;
  std::string cls;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  bool visible = false;
  bool enabled = false;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  std::string caption;
  std::string cls;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string boxText;  // a message box's text (its static 0xFFFF)
  std::vector<ControlRecord> controls;  // direct children, in Z order

  const ControlRecord* control(int id) const;
};

std::string windowText(HWND hwnd);
std::string className(HWND hwnd);
WindowRecord recordWindow(HWND hwnd);
// Whether the window is a message box: a dialog with its text in 0xFFFF.
bool isMessageBox(HWND hwnd);
// One line naming the window, for failure messages.
std::string describe(HWND hwnd);

}  // namespace qrvnui
