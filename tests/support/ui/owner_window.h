// The host's main window in a UI test: a visible top-level window that owns
// the dialogs and message boxes the test opens.
#pragma once
#include <windows.h>

#include <string>

namespace qrvnui {

class OwnerWindow {
 public:
  explicit OwnerWindow(const std::string& caption = "Test host");
  ~OwnerWindow();
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace qrvnui
