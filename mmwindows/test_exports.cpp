// Exports of the test build only (QRVNAPW_test.def): what the library
// remembers, a way to refuse the windows their blocks, and the dialog-unit
// factors of the last window built.
#include "library_state.h"
#include "window_procedure.h"

extern "C" {

HWND apTestLastWindow(int kind) { return kind >= 0 && kind < AP_KIND_COUNT ? g_ap.ahwndLast[kind] : nullptr; }

void apTestFailBlocks(BOOL bFail) { g_apFailBlocks = bFail != FALSE; }

void apTestDialogUnitScale(int* piScaleX, int* piScaleY) {
  *piScaleX = g_ap.iScaleX;
  *piScaleY = g_ap.iScaleY;
}
}
