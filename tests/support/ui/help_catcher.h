// The help viewer's window, caught: WinHelpA finds the window of class
// "MS_WINHELP" and sends it the call as WM_COPYDATA; without such a window
// a help call would start the viewer and wait for it. Every UI test program
// makes it first (ui_main.cpp).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace qrvnui {

struct HelpCall {
  HWND hwndFrom = nullptr;
  unsigned command = 0;
  unsigned long data = 0;  // the context id or help id
  std::string file;
};

class HelpCatcher {
 public:
  static HelpCatcher& instance();
  // Makes the window; true when it exists.
  bool create();
  const std::vector<HelpCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  std::vector<HelpCall> calls_;
};

}  // namespace qrvnui
