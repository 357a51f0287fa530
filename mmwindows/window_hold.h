// What a window procedure of this library may still touch after it called
// out. Every action, service and outside entry that a handler calls may run
// a modal loop (a message box, a dialog, a property sheet, a menu), and
// while that loop runs the host may close or destroy the window, which
// releases its block. A handler therefore takes a hold on its window and
// block before such a call and, after it, reaches the block only through
// the hold: while the window exists and the library has not released the
// block since (its record of the blocks it made), never by the pointer it
// had alone.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/modal_guard.h>

// The blocks that this library made for its windows and has not released.
const qrvn::StateRecord& apBlocks();

// The block that the window holds now, when this library made it and has
// not released it; 0 for a window of another's (whatever its slots hold).
GuiParms* apOwnBlockOf(HWND hwnd);

using ApHold = qrvn::ModalHold<GuiParms>;

inline ApHold apHold(GuiParms* g) { return ApHold(g->hwnd, g, apBlocks()); }

// The block's result field while the hold lives; 0 for a window that ended
// meanwhile.
inline LRESULT apResultOf(const ApHold& hold) {
  const GuiParms* g = hold.get();
  return g ? g->lResult : 0;
}
