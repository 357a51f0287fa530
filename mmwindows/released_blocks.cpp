// The making and release of the windows' GuiParms blocks, each entered in
// the library's record of the blocks it made while it lives. The test build can
// watch them: while the watch is on, a block made is put alone on pages of
// its own, and a released one is kept with its pages made inaccessible, so
// that a handler that touches a block after its window ended faults at
// once. Blocks made before the watch began are, when released, filled with
// a pattern and kept until the watch ends, so that a write into one is
// seen. The kept blocks live in a fixed table: a window procedure that
// releases a block never allocates.
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <qrvn/paged_blocks.h>

#include "window_hold.h"
#include "window_procedure.h"

namespace {

constexpr unsigned char kReleasedPattern = 0xDB;
constexpr size_t kKeptMost = 64;

struct ReleaseWatch {
  bool on = false;
  void* blocks[kKeptMost] = {};
  size_t sizes[kKeptMost] = {};
  size_t count = 0;
  qrvn::PagedBlocks<64> paged;  // blocks on pages of their own, made during the watch
};
ReleaseWatch g_watch;
qrvn::StateRecord g_blocks;

bool patternLost(const void* p, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != kReleasedPattern) return true;
  return false;
}

GuiParms* allocate() {
  if (g_watch.on)
    if (void* p = g_watch.paged.make(sizeof(GuiParms))) return static_cast<GuiParms*>(p);
  return static_cast<GuiParms*>(calloc(1, sizeof(GuiParms)));
}

void deallocate(GuiParms* pBlock) {
  if (g_watch.paged.release(pBlock, sizeof(GuiParms))) return;
  if (!g_watch.on || g_watch.count == kKeptMost) {
    free(pBlock);
    return;
  }
  const size_t size = _msize(pBlock);
  memset(pBlock, kReleasedPattern, size);
  g_watch.blocks[g_watch.count] = pBlock;
  g_watch.sizes[g_watch.count] = size;
  ++g_watch.count;
}

}  // namespace

GuiParms* apNewBlock() {
  GuiParms* g = allocate();
  if (g && !g_blocks.enter(g)) {
    deallocate(g);
    return nullptr;
  }
  return g;
}

void apReleaseBlock(GuiParms* pBlock) {
  if (!pBlock) return;
  g_blocks.release(pBlock);
  deallocate(pBlock);
}

const qrvn::StateRecord& apBlocks() { return g_blocks; }

// Test build: starts the watch (1) or ends it (0). Ending it frees what was
// kept and answers how many kept blocks lost their pattern. Of the blocks
// made on pages of their own, the released ones are given back; the others
// stay where they are, since their windows still hold them.
extern "C" u32 apTestWatchReleasedBlocks(u32 ulOn) {
  g_watch.paged.dropReleased();
  u32 written = 0;
  for (size_t i = 0; i < g_watch.count; ++i) {
    if (patternLost(g_watch.blocks[i], g_watch.sizes[i])) ++written;
    free(g_watch.blocks[i]);
  }
  g_watch.count = 0;
  g_watch.on = ulOn != 0;
  return written;
}

// Test build: the blocks kept by the watch so far.
extern "C" u32 apTestReleasedBlockCount(void) {
  return static_cast<u32>(g_watch.count + g_watch.paged.released());
}
