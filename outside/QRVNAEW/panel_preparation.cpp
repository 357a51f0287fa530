// The panel made ready for its object: its caption names the object, and
// the position slider shows when the host asked for the position control.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "entry_common.h"
#include "qrvnaew.h"

namespace {

// The panel makes the slider 25 pixels high, less than a thumb above a
// selection channel and tick marks may need: the slider grows downwards
// until its thumb and channel lie inside it, keeping its place and width.
void holdWholeThumb(HWND slider) {
  RECT client, thumb = {}, channel = {};
  GetClientRect(slider, &client);
  SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessageA(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  const LONG needed = std::max(thumb.bottom, channel.bottom) + 1;
  if (needed <= client.bottom) return;
  RECT frame;
  GetWindowRect(slider, &frame);
  SetWindowPos(slider, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + needed - client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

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
    if (HWND slider = GetDlgItem(panel, QRVN_ID_POSITION_SLIDER)) {
      holdWholeThumb(slider);
      ShowWindow(slider, SW_SHOWNA);
    }
  }
  return 0;
}
}
