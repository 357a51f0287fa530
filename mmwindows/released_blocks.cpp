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

#include "window_hold.h"
#include "window_procedure.h"

namespace {

constexpr unsigned char kReleasedPattern = 0xDB;
constexpr size_t kKeptMost = 64;
constexpr size_t kPagedMost = 64;

struct ReleaseWatch {
  bool on = false;
  void* blocks[kKeptMost] = {};
  size_t sizes[kKeptMost] = {};
  size_t count = 0;
  void* paged[kPagedMost] = {};  // blocks on pages of their own, made during the watch
  bool pagedReleased[kPagedMost] = {};
  size_t pagedCount = 0;
};
ReleaseWatch g_watch;
qrvn::StateRecord g_blocks;

bool patternLost(const void* p, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != kReleasedPattern) return true;
  return false;
}

// The slot of a block on pages of its own, or kPagedMost.
size_t pagedSlot(const void* p) {
  for (size_t i = 0; i < g_watch.pagedCount; ++i)
    if (g_watch.paged[i] == p) return i;
  return kPagedMost;
}

// Gives the pages of the released blocks back; the table keeps the others.
void dropReleasedPages() {
  size_t kept = 0;
  for (size_t i = 0; i < g_watch.pagedCount; ++i) {
    if (g_watch.pagedReleased[i]) {
      VirtualFree(g_watch.paged[i], 0, MEM_RELEASE);
      continue;
    }
    g_watch.paged[kept] = g_watch.paged[i];
    g_watch.pagedReleased[kept] = false;
    ++kept;
  }
  g_watch.pagedCount = kept;
}

GuiParms* allocate() {
  if (!g_watch.on || g_watch.pagedCount == kPagedMost) return static_cast<GuiParms*>(calloc(1, sizeof(GuiParms)));
  void* p = VirtualAlloc(nullptr, sizeof(GuiParms), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (p) {
    g_watch.paged[g_watch.pagedCount] = p;
    g_watch.pagedReleased[g_watch.pagedCount] = false;
    ++g_watch.pagedCount;
  }
  return static_cast<GuiParms*>(p);
}

void deallocate(GuiParms* pBlock) {
  const size_t slot = pagedSlot(pBlock);
  if (slot != kPagedMost) {
    DWORD before = 0;
    VirtualProtect(pBlock, sizeof(GuiParms), PAGE_NOACCESS, &before);
    g_watch.pagedReleased[slot] = true;
    return;
  }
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
  dropReleasedPages();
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
  size_t released = g_watch.count;
  for (size_t i = 0; i < g_watch.pagedCount; ++i)
    if (g_watch.pagedReleased[i]) ++released;
  return static_cast<u32>(released);
}
