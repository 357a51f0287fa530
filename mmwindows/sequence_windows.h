// What the sequence windows share: the command fields of the block and
// painting that draws nothing.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// The control id, notify code and control window of WM_COMMAND (and of
// WM_SYSCOMMAND, whose command is its id) into the block.
inline void apSplitCommand(GuiParms* g) {
  g->usControlId = LOWORD(g->wParamFull);
  g->usNotifyCode = HIWORD(g->wParamFull);
  g->hwndControl = reinterpret_cast<HWND>(g->lParam);
}

// Begins and ends painting of the window with the block's paint fields.
inline void apPaintNothing(GuiParms* g) {
  g->hdc = BeginPaint(g->hwnd, &g->ps);
  EndPaint(g->hwnd, &g->ps);
  g->hdc = nullptr;
}
