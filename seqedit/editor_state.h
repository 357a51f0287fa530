// The editor's state (MmSequenceEditor): its making at the editor's start,
// its release at the editor's end, and what a service may still touch of it
// after a call that runs a modal loop.
//
// A message box or a dialog runs a message loop of its own, and while it
// runs the host may close the editor (a WM_CLOSE posted when it closes its
// objects): the editor's end then releases the state, the editor's window
// goes and the host releases the MmApiInfo. A service that showed a box
// therefore takes an AqEditorHold before it and asks the hold afterwards;
// it never goes on with a pointer kept from before the box.
#pragma once
#include <windows.h>

#include <qrvn/modal_guard.h>
#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

// A zero-filled state, or 0 when there is no memory.
MmSequenceEditor* aqNewEditorState();
void aqReleaseEditorState(MmSequenceEditor* ed);

// The state that a window's block leads to now: the editor's window and the
// windows that carry the editor's MmApiInfo (the presentation space) hold
// their GuiParms in the dialog's user slot.
MmSequenceEditor* aqEditorHeldBy(HWND hwnd);

class AqEditorHold {
 public:
  // On the editor's window, or on a window of the editor's (the space).
  explicit AqEditorHold(HWND hwnd) : hold_(hwnd, aqEditorHeldBy) {}
  explicit AqEditorHold(const MmSequenceEditor* ed) : AqEditorHold(ed ? ed->hwndEditor : nullptr) {}
  // The state, while the window lives and still leads to the state it led
  // to when the hold was taken; else 0.
  MmSequenceEditor* editor() const { return hold_.get(); }
  // The MmApiInfo that leads to it, while editor() is not 0.
  MmApiInfo* info() const;
  HWND window() const { return hold_.window(); }

 private:
  qrvn::ModalHold<MmSequenceEditor> hold_;
};

// A failure or notice box owned by the editor (caption 6122, the stop
// sign); the editor's state afterwards, or 0 when the editor ended while
// the box was up.
MmSequenceEditor* aqShowEditorFailure(MmSequenceEditor* ed, u16 usKind, u16 usTextId);
