// The control panel, its tool palette and the MCI presentation window:
// windows of registered classes built from their templates. Their
// processing hands each message to the default processing of the runtime
// until the panel's own handlers take messages over.
#include <windows.h>

#include "qrvnapw.h"
#include "window_procedure.h"

namespace {

const ApKindRules kControlPanel = {AP_CONTROL_PANEL, true, true};
const ApKindRules kToolPalette = {AP_TOOL_PALETTE, true, true};
// The MCI presentation window leaves WM_GUIDESTROY to default processing.
const ApKindRules kMciPresent = {AP_MCI_PRESENT, false, true};

LRESULT processControlPanel(GuiParms* g) { return apDefault(g); }
LRESULT processToolPalette(GuiParms* g) { return apDefault(g); }
LRESULT processMciPresent(GuiParms* g) { return apDefault(g); }

}  // namespace

extern "C" LRESULT CALLBACK fnwpCONTROLPANEL(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kControlPanel, processControlPanel);
}

extern "C" LRESULT CALLBACK fnwpTOOLPAL_WIN(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kToolPalette, processToolPalette);
}

extern "C" LRESULT CALLBACK fnwpMCI_PRESENT1(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kMciPresent, processMciPresent);
}
