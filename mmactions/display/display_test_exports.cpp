// Exports of the test build only (QRVNACW_test.def): the internal steps of
// the presentation and display windows, called directly by the tests.
#include "display_windows.h"
#include "presentation_input.h"

extern "C" {

u16 acTestCreatePresentationWindow(GuiParms* panel) { return acCreatePresentationWindow(panel); }

u16 acTestSetDisplayWindowPos(GuiParms* g, u32 ulWidth, u32 ulHeight) {
  return acSetMMAPIDisplayWindowPos(g, ulWidth, ulHeight);
}

u16 acTestSetDisplayWindowTitle(GuiParms* g) { return acSetDisplayWindowTitle(g); }

u16 acTestCalcNewDspWindowPos(MmApiInfo* info, HWND hwnd, u16 usWidth, u16 usHeight, i32* pRecord) {
  return acCalcNewDspWindowPos(info, hwnd, usWidth, usHeight, &pRecord[0], &pRecord[1], &pRecord[2], &pRecord[3]);
}

u16 acTestDisplayObjectInNewDimensions(MmApiInfo* info, u16 usWidth, u16 usHeight) {
  return acDisplayObjectInNewDimensions(info, usWidth, usHeight);
}

u16 acTestGetProperWindowPosition(HWND hwndParent, HWND hwnd, u16 usWidth, u16 usHeight, i32* pRecord) {
  AcWindowRecord r = {};
  const u16 rc = acGetProperWindowPosition(hwndParent, hwnd, usWidth, usHeight, &r);
  pRecord[0] = r.lX;
  pRecord[1] = r.lY;
  pRecord[2] = r.lCx;
  pRecord[3] = r.lCy;
  return rc;
}

u16 acTestSubclassTextPresentControl(MmApiInfo* info, HWND hwnd) { return acSubclassTextPresentControl(info, hwnd); }

u16 acTestDeleteWndProcEntryFromList(HWND hwnd, u16 usList) { return acDeleteWndProcEntryFromList(hwnd, usList); }

// How many windows keep a mouse and sizing state.
u32 acTestPresentationInputCount() { return static_cast<u32>(acInputCount()); }
}
