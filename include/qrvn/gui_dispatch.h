// The dispatch of every window procedure of the multimedia windows: the
// window's GuiParms block is found (or made) in its extra bytes, the fields
// of the current message are saved, set for this message, handed to the
// window's processing function and restored afterwards, so that a handler
// may send messages to its own window while it runs.
//
//   LRESULT CALLBACK fnwpPanel(HWND h, UINT m, WPARAM w, LPARAM l) {
//     return qrvnGuiDispatch(h, m, w, l, QRVN_GUI_PARMS_INDEX, processPanel);
//   }
//   LRESULT processPanel(GuiParms* g) { ... return qrvnGuiDefault(g); }
//
// Handlers see the 16-bit wParam of the block; default processing gets the
// full one (wParamFull), since device contexts, windows and pointers do not
// fit in 16 bits.
#pragma once
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "mm_records.h"

// The block of the window, or 0.
inline GuiParms* qrvnGuiParmsOf(HWND hwnd, int index) {
  return reinterpret_cast<GuiParms*>(GetWindowLongPtrA(hwnd, index));
}

// The slot of the block that the window holds: a dialog's user slot, else
// (a window of a registered class, even one made from a dialog template)
// the class slot after the dialog's bytes.
inline int qrvnGuiParmsIndexOf(HWND hwnd) {
  const ATOM atom = static_cast<ATOM>(GetClassLongPtrA(hwnd, GCW_ATOM));
  return atom == static_cast<ATOM>(reinterpret_cast<uptr>(WC_DIALOG)) ? static_cast<int>(QRVN_GUI_PARMS_DLG_INDEX)
                                                                      : static_cast<int>(QRVN_GUI_PARMS_INDEX);
}

// The block that the window holds, in the slot of its kind; 0 for none.
inline GuiParms* qrvnGuiParmsOfWindow(HWND hwnd) {
  return hwnd ? qrvnGuiParmsOf(hwnd, qrvnGuiParmsIndexOf(hwnd)) : nullptr;
}

// The block of the window, made zero-filled and stored when there is none;
// 0 when it cannot be allocated.
inline GuiParms* qrvnGuiParmsAttach(HWND hwnd, int index) {
  GuiParms* g = qrvnGuiParmsOf(hwnd, index);
  if (g) return g;
  g = static_cast<GuiParms*>(calloc(1, sizeof(GuiParms)));
  if (g) SetWindowLongPtrA(hwnd, index, reinterpret_cast<LONG_PTR>(g));
  return g;
}

// Frees the block of the window (with its font) and clears the slot.
inline void qrvnGuiParmsFree(HWND hwnd, int index) {
  GuiParms* g = qrvnGuiParmsOf(hwnd, index);
  if (!g) return;
  SetWindowLongPtrA(hwnd, index, 0);
  if (g->hFont) DeleteObject(g->hFont);
  free(g);
}

// Default processing of the block's current message.
inline LRESULT qrvnGuiDefault(const GuiParms* g) {
  return DefWindowProcA(g->hwnd, g->usMsg, g->wParamFull, g->lParam);
}

// The fields that a nested dispatch must give back.
struct QrvnGuiSaved {
  HWND hwnd;
  u16 usMsg;
  u16 usWParam;
  WPARAM wParamFull;
  LPARAM lParam;
  LRESULT lResult;
  HDC hdc;
  u16 usControlId;
  u16 usNotifyCode;
  HWND hwndControl;
  u32 ulSavedWord;
};

inline QrvnGuiSaved qrvnGuiSave(const GuiParms* g) {
  return {g->hwnd, g->usMsg, g->usWParam, g->wParamFull, g->lParam, g->lResult,
          g->hdc, g->usControlId, g->usNotifyCode, g->hwndControl, g->ulSavedWord};
}

inline void qrvnGuiRestore(GuiParms* g, const QrvnGuiSaved& s) {
  g->hwnd = s.hwnd;
  g->usMsg = s.usMsg;
  g->usWParam = s.usWParam;
  g->wParamFull = s.wParamFull;
  g->lParam = s.lParam;
  g->lResult = s.lResult;
  g->hdc = s.hdc;
  g->usControlId = s.usControlId;
  g->usNotifyCode = s.usNotifyCode;
  g->hwndControl = s.hwndControl;
  g->ulSavedWord = s.ulSavedWord;
}

// process: LRESULT(GuiParms*). Without a block (no memory) the message gets
// the default window procedure (dialogs: FALSE, not handled).
template <class Process>
LRESULT qrvnGuiDispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int index, Process process) {
  GuiParms* g = qrvnGuiParmsAttach(hwnd, index);
  if (!g) return index == QRVN_GUI_PARMS_DLG_INDEX ? FALSE : DefWindowProcA(hwnd, msg, wParam, lParam);
  const QrvnGuiSaved saved = qrvnGuiSave(g);
  g->hwnd = hwnd;
  g->usMsg = static_cast<u16>(msg);
  g->usWParam = static_cast<u16>(wParam);
  g->wParamFull = wParam;
  g->lParam = lParam;
  g->lResult = 0;
  g->hdc = nullptr;
  g->usControlId = 0;
  g->usNotifyCode = 0;
  const LRESULT result = process(g);
  // A handler may have destroyed the window, which freed the block.
  if (GuiParms* after = qrvnGuiParmsOf(hwnd, index)) qrvnGuiRestore(after, saved);
  return result;
}
