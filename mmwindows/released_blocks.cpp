// The release of the windows' GuiParms blocks. The test build can watch it:
// released blocks are then filled with a pattern and kept until the test
// ends the watch, so that a handler that reads a block after its window
// ended finds the pattern instead of stale values, and a write into one is
// seen. The kept blocks live in a fixed table: a window procedure that
// releases a block never allocates.
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include "window_procedure.h"

namespace {

constexpr unsigned char kReleasedPattern = 0xDB;
constexpr size_t kKeptMost = 64;

struct ReleaseWatch {
  bool on = false;
  void* blocks[kKeptMost] = {};
  size_t sizes[kKeptMost] = {};
  size_t count = 0;
};
ReleaseWatch g_watch;

bool patternLost(const void* p, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != kReleasedPattern) return true;
  return false;
}

}  // namespace

void apReleaseBlock(GuiParms* pBlock) {
  if (!pBlock) return;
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

// Test build: starts the watch (1) or ends it (0). Ending it frees what was
// kept and answers how many kept blocks lost their pattern.
extern "C" u32 apTestWatchReleasedBlocks(u32 ulOn) {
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
extern "C" u32 apTestReleasedBlockCount(void) { return static_cast<u32>(g_watch.count); }
