// What the entries share: the scripted code of a call, and the panel a
// block belongs to.
#pragma once
#include <windows.h>
#include <call_log.h>
#include <qrvn/mm_records.h>

// The code a test scripted for this call, else 0.
inline uint16_t aeCode(const char* call) { return dbl::answer(call, 0); }

// The control panel of the block's object, else the block's own window.
inline HWND aePanelOf(const GuiParms* g) {
  const MmApiInfo* info = g ? g->pMmApiInfo : nullptr;
  if (info && info->pControlPanelInfo && info->pControlPanelInfo->hwndPanel) return info->pControlPanelInfo->hwndPanel;
  return g ? g->hwnd : nullptr;
}
