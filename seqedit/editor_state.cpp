/*
 * Makes and releases editor states and records in g_states which ones are alive. A state is
 * entered when made and leaves the record before its memory goes, so an AqEditorHold can tell
 * after a modal box whether its editor still exists. aqShowEditorFailure puts one box inside such
 * a hold.
 */
#include "editor_state.h"

#include <stdlib.h>

#include <qrvn/paged_blocks.h>

#include "library_state.h"
#include "messages.h"
#include "test_exports.h"

namespace {

// The test build's watch of released states (aqTestGuardReleasedStates).
bool g_guardOn = false;
qrvn::PagedBlocks<64> g_guarded;

qrvn::StateRecord g_states;

MmSequenceEditor* allocate() {
  if (g_guardOn)
    if (void* page = g_guarded.make(sizeof(MmSequenceEditor))) return static_cast<MmSequenceEditor*>(page);
  return static_cast<MmSequenceEditor*>(calloc(1, sizeof(MmSequenceEditor)));
}

void deallocate(MmSequenceEditor* ed) {
  // States made while the guard was off, or when no guarded page could be had, came from calloc
  // and go to free.
  if (!g_guarded.release(ed, sizeof(MmSequenceEditor))) free(ed);
}

}  // namespace

MmSequenceEditor* aqNewEditorState() {
  MmSequenceEditor* ed = allocate();
  if (ed && !g_states.enter(ed)) {
    deallocate(ed);
    return nullptr;
  }
  return ed;
}

void aqReleaseEditorState(MmSequenceEditor* ed) {
  if (!ed) return;
  g_states.release(ed);
  deallocate(ed);
}

const qrvn::StateRecord& aqEditorStates() { return g_states; }

MmSequenceEditor* aqShowEditorFailure(MmSequenceEditor* ed, u16 usKind, u16 usTextId) {
  const AqEditorHold hold(ed);
  aqShowFailure(ed->hwndEditor, usKind, usTextId);
  return hold.editor();
}

extern "C" u32 aqTestGuardReleasedStates(u32 ulOn) {
  const size_t released = g_guarded.dropReleased();
  g_guardOn = ulOn != 0;
  return static_cast<u32>(released);
}
