// The host's main window: it owns the windows the host opens and says in
// a line of text what the host is doing.
#pragma once
#include <windows.h>

#include <string>

namespace mmhost {

class HostWindow {
 public:
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  void status(const std::string& text);
  // True once the user has closed the window.
  bool closed() const { return closed_; }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  HWND text_ = nullptr;
  bool closed_ = false;
};

}  // namespace mmhost
