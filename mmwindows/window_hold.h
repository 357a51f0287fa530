// What a window procedure of this library may still touch after it called
// out. Every action, service and outside entry that a handler calls may run
// a modal loop (a message box, a dialog, a property sheet, a menu), and
// while that loop runs the host may close the window, which frees its block.
// A handler therefore takes a hold on its window before such a call and,
// after it, reaches the block only through the hold: by the window's
// identity and the block the window holds now, never by the pointer it had.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/modal_guard.h>

// The block that the window holds now: a dialog's at its user long, a
// class window's at its window-long slot; 0 when it holds none.
GuiParms* apBlockOf(HWND hwnd);

using ApHold = qrvn::ModalHold<GuiParms>;

inline ApHold apHold(const GuiParms* g) { return ApHold(g->hwnd, apBlockOf); }

// The block's result field while the window still holds the block; 0 for a
// window that ended meanwhile.
inline LRESULT apResultOf(const ApHold& hold) {
  const GuiParms* g = hold.get();
  return g ? g->lResult : 0;
}
