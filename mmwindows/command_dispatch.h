// The runtime's conventions for commands and scrolls of the control panel,
// the tool palette, the media dialogs and the sequence windows: the fields of the block that a
// command sets, the dispatch to a handler by control id, and painting that
// only validates the window.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvnabw.h>

#include "window_hold.h"
#include "window_procedure.h"

// WM_COMMAND and WM_SYSCOMMAND: the control id is the low word of wParam;
// the notification code of a command is not carried (0).
inline void apTakeCommand(GuiParms* g) {
  g->usControlId = LOWORD(g->wParamFull);
  g->usNotifyCode = 0;
}

// WM_COMMAND of the sequence windows (and WM_SYSCOMMAND, whose command is
// its id): the control id, notify code and control window into the block.
inline void apSplitCommand(GuiParms* g) {
  g->usControlId = LOWORD(g->wParamFull);
  g->usNotifyCode = HIWORD(g->wParamFull);
  g->hwndControl = reinterpret_cast<HWND>(g->lParam);
}

// WM_HSCROLL and WM_VSCROLL: the notify code is the scroll code, no
// control id.
inline void apTakeScroll(GuiParms* g) {
  g->usControlId = 0;
  g->usNotifyCode = LOWORD(g->wParamFull);
}

// What a command dispatch came to. A handler may run a modal loop in which
// the window ends; the block is then gone and nobody may touch it again.
enum ApDispatch { AP_NOT_HANDLED, AP_HANDLED, AP_WINDOW_ENDED };

// Command dispatch: the handled bit is set and the control's window kept,
// then handler(g, id) runs; a handler that has nothing for the id answers
// false, which clears the handled bit.
template <class Handler>
ApDispatch apDispatchCommand(GuiParms* g, u16 usControlId, Handler handler) {
  g->usControlId = usControlId;
  g->usHandled |= QRVN_GUI_HANDLED;
  g->hwndControl = GetDlgItem(g->hwnd, usControlId);
  const ApHold hold = apHold(g);
  const bool bHandled = handler(g, usControlId);
  if (!hold.lives()) return AP_WINDOW_ENDED;
  if (bHandled) return AP_HANDLED;
  g->usHandled &= static_cast<u16>(~QRVN_GUI_HANDLED);
  return AP_NOT_HANDLED;
}

// The result field after a dispatch, 0 when the window ended in it.
inline LRESULT apDispatchedResult(const GuiParms* g, ApDispatch d) { return d == AP_WINDOW_ENDED ? 0 : g->lResult; }

// A class window's answer to a dispatched command: the result field when
// handled, default processing when not, 0 when the window ended in it.
inline LRESULT apCommandResult(const GuiParms* g, ApDispatch d) {
  return d == AP_NOT_HANDLED ? apDefault(g) : apDispatchedResult(g, d);
}

// Begins and ends painting with the block's paint fields.
inline void apValidatePaint(GuiParms* g) {
  g->hdc = BeginPaint(g->hwnd, &g->ps);
  EndPaint(g->hwnd, &g->ps);
  g->hdc = nullptr;
}

// Painting that draws only the icon of an object kind while the window is
// minimised (kind < 0: nothing).
inline void apPaintIconic(GuiParms* g, int kind) {
  g->hdc = BeginPaint(g->hwnd, &g->ps);
  if (kind >= 0 && IsIconic(g->hwnd)) abPaintIcon(g, static_cast<u16>(kind));
  EndPaint(g->hwnd, &g->ps);
  g->hdc = nullptr;
}

// What a window of the panel's family sets in its block when it is made:
// its help context, the system colour 4, the module and no help line.
inline void apInitialiseBlock(GuiParms* g, u32 ulHelpContext, HINSTANCE hModule) {
  const int kSystemColourIndex = 4;
  g->ulHelpContext = ulHelpContext;
  g->ulColorIndex = kSystemColourIndex;
  g->ulColor = GetSysColor(kSystemColourIndex);
  g->hInstance = hModule;
  g->sHelpLineId = 0;
}

// The window's object, as its creator gave it.
inline MmApiInfo* apCreationInfo(const GuiParms* g) { return reinterpret_cast<MmApiInfo*>(g->ulCreateParm); }
