#include "editor_state.h"

#include <stdlib.h>

#include "library_state.h"
#include "messages.h"
#include "test_exports.h"

namespace {

// The test build's watch of released states, in a fixed table, so that a
// release never allocates.
struct GuardedState {
  void* page;
  bool released;
};
constexpr size_t kGuardedMost = 64;
bool g_guardOn = false;
GuardedState g_guarded[kGuardedMost] = {};
size_t g_guardedCount = 0;

qrvn::StateRecord g_states;

MmSequenceEditor* allocate() {
  if (!g_guardOn || g_guardedCount == kGuardedMost)
    return static_cast<MmSequenceEditor*>(calloc(1, sizeof(MmSequenceEditor)));
  void* page = VirtualAlloc(nullptr, sizeof(MmSequenceEditor), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (page) g_guarded[g_guardedCount++] = {page, false};
  return static_cast<MmSequenceEditor*>(page);
}

void deallocate(MmSequenceEditor* ed) {
  for (size_t i = 0; i < g_guardedCount; ++i) {
    if (g_guarded[i].page != ed) continue;
    DWORD old = 0;
    VirtualProtect(ed, sizeof(MmSequenceEditor), PAGE_NOACCESS, &old);
    g_guarded[i].released = true;
    return;
  }
  free(ed);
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
  u32 released = 0;
  size_t kept = 0;
  for (size_t i = 0; i < g_guardedCount; ++i) {
    if (!g_guarded[i].released) {
      g_guarded[kept++] = g_guarded[i];
      continue;
    }
    ++released;
    VirtualFree(g_guarded[i].page, 0, MEM_RELEASE);
  }
  g_guardedCount = kept;
  g_guardOn = ulOn != 0;
  return released;
}
