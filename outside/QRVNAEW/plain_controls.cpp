// Entries that set the panel's controls plainly: each is logged and answers
// its scripted code.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include "entry_common.h"
#include "qrvnaew.h"

using dbl::loggedCall;

extern "C" {

// Answers calls on the panel's controls, logging each one. Some entries do nothing but log and
// return their scripted code; others first read or set a real control through its window handle or
// its id in the panel.
uint16_t aeRefreshLength(GuiParms*) { return loggedCall("aeRefreshLength"); }
uint16_t aeUpdatePanel(GuiParms*, uint16_t, uint16_t) { return loggedCall("aeUpdatePanel"); }
uint16_t aeObjectChanged(GuiParms*) { return loggedCall("aeObjectChanged"); }
uint16_t aeSetEditControls(GuiParms*, uint16_t) { return loggedCall("aeSetEditControls"); }
uint16_t aeRefreshObject(MmApiInfo*) { return loggedCall("aeRefreshObject"); }

uint16_t aeGetSliderInfo(HWND hwndSlider, uint16_t usFlag, int32_t* plInfo) {
  dbl::CallLine("aeGetSliderInfo").num(usFlag);
  const uint16_t rc = aeCode("aeGetSliderInfo");
  // A scripted failure leaves plInfo untouched. Otherwise it must have room for three values:
  // position, maximum, minimum.
  if (rc) return rc;
  if (!IsWindow(hwndSlider) || !plInfo) return 1;
  plInfo[0] = static_cast<int32_t>(SendMessageA(hwndSlider, TBM_GETPOS, 0, 0));
  plInfo[1] = static_cast<int32_t>(SendMessageA(hwndSlider, TBM_GETRANGEMAX, 0, 0));
  plInfo[2] = static_cast<int32_t>(SendMessageA(hwndSlider, TBM_GETRANGEMIN, 0, 0));
  return 0;
}

uint16_t aeShowPosition(GuiParms* pBlock, uint16_t usMode, uint32_t ulPosition) {
  dbl::CallLine("aeShowPosition").num(usMode).num(ulPosition);
  if (usMode == 0) {
    char text[16];
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(ulPosition));
    SetDlgItemTextA(aePanelOf(pBlock), QRVN_ID_STATUS_TEXT_1, text);
  }
  return aeCode("aeShowPosition");
}

uint16_t aeWindowTitle(ObjectInfo* pObject, char* pszBuffer) {
  dbl::CallLine("aeWindowTitle");
  // sizeof does not evaluate its operand, so a null pObject is not read there. The buffer must
  // hold as many bytes as szTitle, the closing NUL included.
  lstrcpynA(pszBuffer, pObject ? pObject->szTitle : "", sizeof pObject->szTitle);
  return aeCode("aeWindowTitle");
}

uint32_t aeEditFunction(uint16_t usCommandId, uint32_t* pulFunction) {
  dbl::CallLine("aeEditFunction").num(usCommandId);
  // Both ends of the range count as edit commands. The answer is 1 or 0, not a scripted code, and
  // *pulFunction is written only for an edit command.
  const bool edit = usCommandId >= QRVN_ID_EDIT_FIRST && usCommandId <= QRVN_ID_EDIT_LAST;
  if (edit && pulFunction) *pulFunction = usCommandId;
  return edit ? 1 : 0;
}

uint16_t aeSetEditControl(GuiParms* pBlock, uint16_t usControl, uint16_t usOn) {
  dbl::CallLine("aeSetEditControl").num(usControl).num(usOn);
  if (HWND control = GetDlgItem(aePanelOf(pBlock), usControl)) EnableWindow(control, usOn != 0);
  return aeCode("aeSetEditControl");
}
}
