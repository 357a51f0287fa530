// The panel made ready for its object: its caption names the object, and
// the position slider shows when the host asked for the position control.
#include <windows.h>

#include "entry_common.h"
#include "qrvnaew.h"

extern "C" {

uint16_t aePreparePanel(GuiParms* pBlock) {
  const uint16_t rc = dbl::loggedCall("aePreparePanel");
  if (rc) return rc;
  const MmApiInfo* info = pBlock ? pBlock->pMmApiInfo : nullptr;
  HWND panel = aePanelOf(pBlock);
  if (!info || !IsWindow(panel)) return 0;
  if (info->pObjectInfo) {
    char title[sizeof info->pObjectInfo->szTitle];
    lstrcpynA(title, info->pObjectInfo->szTitle, sizeof title);
    SetWindowTextA(panel, title);
  }
  if (info->pControlPanelInfo && info->pControlPanelInfo->ulPositionControl) {
    if (HWND slider = GetDlgItem(panel, QRVN_ID_POSITION_SLIDER)) ShowWindow(slider, SW_SHOWNA);
  }
  return 0;
}
}
