/*
 * Shows a display window and activates it only if the host's option word 2 has bit 0x2000 set.
 */
#include <qrvnaiw.h>

#include "display_window.h"

namespace {
constexpr u32 kActivateDisplayOption = 0x2000;
}

void acShowAndSetActiveWindow(HWND hwnd, u32 fActivate) {
  ShowWindow(hwnd, fActivate ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
}

void acShowAsHostWants(MmApiInfo* pInfo, HWND hwnd) {
  acShowAndSetActiveWindow(hwnd, aiGetOptionWord(pInfo, 2) & kActivateDisplayOption);
}
