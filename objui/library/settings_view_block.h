// The block that the property notebook and every object dialog keep for
// their window: through it each page and routine reaches the current
// message and the data of its window.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

#pragma pack(push, 1)
struct SettingsViewBlock {
  u32 ulFirst;     // zeroed at creation
  void* pContext;  // the notebook's hand-over, or a dialog's creation parameter
  void* pData;     // the notebook's view data, or a dialog's own data
  HWND hwndTop;    // the property sheet or the dialog
  WPARAM wParam;   // of the message being handled
  LPARAM lParam;
  u32 ulResult;     // 1 once the view is initialised; a drawn item's answer
  u32 ulControlId;  // of the command or notification
  u32 ulNotifyCode;
  u16 usRouting;
  HWND hwndCurrent;  // the page or dialog that handles the message
};
#pragma pack(pop)
QRVN_LAYOUT_P(SettingsViewBlock, 42, 6);
QRVN_AT_P(SettingsViewBlock, pContext, 4, 0);
QRVN_AT_P(SettingsViewBlock, pData, 8, 1);
QRVN_AT_P(SettingsViewBlock, hwndTop, 12, 2);
QRVN_AT_P(SettingsViewBlock, wParam, 16, 3);
QRVN_AT_P(SettingsViewBlock, lParam, 20, 4);
QRVN_AT_P(SettingsViewBlock, ulResult, 24, 5);
QRVN_AT_P(SettingsViewBlock, ulControlId, 28, 5);
QRVN_AT_P(SettingsViewBlock, ulNotifyCode, 32, 5);
QRVN_AT_P(SettingsViewBlock, usRouting, 36, 5);
QRVN_AT_P(SettingsViewBlock, hwndCurrent, 38, 5);
