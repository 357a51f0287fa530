/*
 * Makes a small top-level window with one line of static text. The constructor passes the object's
 * address as the creation parameter, and the window procedure stores it with the window, so that
 * later messages find their object. A close by the user only hides the window and sets a flag for
 * the host to poll; the destructor destroys the window.
 */
#include "host_window.h"

namespace mmhost {

namespace {
const char kClass[] = "QrvnMultimediaHost";
}

HostWindow::HostWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  hwnd_ = CreateWindowExA(0, kClass, "Multimedia host", WS_OVERLAPPEDWINDOW, 10, 10, 420, 90, nullptr, nullptr,
                          wc.hInstance, this);
  if (!hwnd_) return;
  text_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 390, 36, hwnd_, nullptr, wc.hInstance,
                          nullptr);
  SendMessageA(text_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

HostWindow::~HostWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void HostWindow::status(const std::string& text) {
  if (text_) SetWindowTextA(text_, text.c_str());
}

LRESULT CALLBACK HostWindow::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Returning here keeps DefWindowProcA from destroying the window, so its handle stays valid.
  // Messages that come before WM_NCCREATE find a null pointer and take the default path.
  if (msg == WM_CLOSE && self) {
    self->closed_ = true;
    ShowWindow(hwnd, SW_HIDE);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace mmhost
