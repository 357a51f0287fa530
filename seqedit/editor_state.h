// The editor's state (MmSequenceEditor): its making at the editor's start,
// its release at the editor's end, and what a service may still touch of it
// after a call that runs a modal loop.
//
// A message box or a dialog runs a message loop of its own, and while it
// runs the host may close the editor (a WM_CLOSE posted when it closes its
// objects) or destroy its window: the editor's end then releases the state,
// and the host releases the MmApiInfo once the editor's end has closed its
// panel. A service that showed a box therefore takes an AqEditorHold before
// it and asks the hold afterwards; it never goes on with a pointer kept from
// before the box. The hold goes by what this library knows alone: the window
// it was given, and its own record of the states it made and has not
// released. The host may pass any window of its own, whatever it keeps in
// it.
#pragma once
#include <windows.h>

#include <qrvn/modal_guard.h>
#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

// A zero-filled state, entered in the library's record; 0 when there is no
// memory.
MmSequenceEditor* aqNewEditorState();
void aqReleaseEditorState(MmSequenceEditor* ed);
// The record of the states made and not yet released.
const qrvn::StateRecord& aqEditorStates();

class AqEditorHold {
 public:
  // On the editor's state, watched through the window the service was given
  // (the editor's, or the presentation space's).
  AqEditorHold(MmSequenceEditor* ed, HWND window) : hold_(window, ed, aqEditorStates()) {}
  explicit AqEditorHold(MmSequenceEditor* ed) : AqEditorHold(ed, ed ? ed->hwndEditor : nullptr) {}
  // The state, while the window lives and the state is not released; else 0.
  MmSequenceEditor* editor() const { return hold_.get(); }
  // The editor's end released the state meanwhile.
  bool ended() const { return hold_.released(); }
  // The window went while the state was kept.
  bool windowGone() const { return hold_.windowGone(); }
  HWND window() const { return hold_.window(); }

 private:
  qrvn::ModalHold<MmSequenceEditor> hold_;
};

// A failure or notice box owned by the editor (caption 6122, the stop
// sign); the editor's state afterwards, or 0 when the editor ended while
// the box was up.
MmSequenceEditor* aqShowEditorFailure(MmSequenceEditor* ed, u16 usKind, u16 usTextId);
