// A list or combo box that refuses every new item, as one out of memory
// does: the control of that id is caught as it is made (a page or dialog
// fills its lists while it starts) and answers each add with an error.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

namespace mdwtest {

class RefusedAdds {
 public:
  explicit RefusedAdds(int iControlId) {
    id_ = iControlId;
    hook_ = SetWindowsHookExA(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
    EXPECT_NE(nullptr, hook_);
  }
  ~RefusedAdds() {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
  RefusedAdds(const RefusedAdds&) = delete;
  RefusedAdds& operator=(const RefusedAdds&) = delete;

  // A control that already exists refuses from now on.
  static void refuse(HWND hwndControl) {
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwndControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(refusing)));
  }

 private:
  static LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
      if ((cs->style & WS_CHILD) && reinterpret_cast<INT_PTR>(cs->hMenu) == id_)
        refuse(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(hook_, code, wParam, lParam);
  }
  static LRESULT CALLBACK refusing(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case LB_ADDSTRING:
      case LB_INSERTSTRING: return LB_ERRSPACE;
      case CB_ADDSTRING:
      case CB_INSERTSTRING: return CB_ERRSPACE;
      default: return CallWindowProcA(original_, hwnd, msg, wParam, lParam);
    }
  }

  static inline HHOOK hook_ = nullptr;
  static inline int id_ = 0;
  static inline WNDPROC original_ = nullptr;
};

}  // namespace mdwtest
