/*
 * Registers a plain window class and shows a 640 by 480 window of it for as long as the object
 * lives; for a later object the class is simply there already.
 */
#include "owner_window.h"

namespace qrvnui {

OwnerWindow::OwnerWindow(const std::string& caption) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "QrvnTestOwner";
  RegisterClassA(&wc);
  hwnd_ = CreateWindowA("QrvnTestOwner", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                        nullptr, wc.hInstance, nullptr);
}

OwnerWindow::~OwnerWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

}  // namespace qrvnui
