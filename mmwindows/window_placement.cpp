// Placement helpers of the modal dialogs.
#include <windows.h>

#include "runtime.h"

// On a screen 1920 wide, a window of 400 gets x = (1920 - 400) / 2 = 760.
extern "C" void GuiCenterWindow(HWND hwnd) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

extern "C" void GuiTrimSystemMenu(HWND hwnd) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  // Runs from the end because each deletion shifts the later positions down. Separators, whose id
  // is 0, go too.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    const UINT id = GetMenuItemID(menu, i);
    if (id != SC_MOVE && id != SC_CLOSE) DeleteMenu(menu, i, MF_BYPOSITION);
  }
}
