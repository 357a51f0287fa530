// The release of the notebook's block, view and page data. The test build
// can watch it: released blocks are then filled with a pattern and kept
// until the test ends the watch, so that a page that reaches a block after
// its release is counted, and a write into one is seen.
#define QRVN_MODULE "notebook_release"
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "notebook.h"

namespace {

constexpr unsigned char kReleasedPattern = 0xDB;

struct ReleaseWatch {
  bool on = false;
  std::vector<std::pair<void*, size_t>> blocks;
  u32 uses = 0;
};
ReleaseWatch g_watch;

}  // namespace

void maReleaseNotebookMemory(void* p) {
  if (!p) return;
  if (!g_watch.on) {
    free(p);
    return;
  }
  const size_t size = _msize(p);
  memset(p, kReleasedPattern, size);
  g_watch.blocks.emplace_back(p, size);
}

bool maIsReleasedNotebookMemory(const void* p) {
  if (!p || !g_watch.on) return false;
  const bool released = std::any_of(g_watch.blocks.begin(), g_watch.blocks.end(),
                                    [p](const std::pair<void*, size_t>& b) { return b.first == p; });
  if (released) ++g_watch.uses;
  return released;
}

// Test build: starts the watch (1) or ends it (0). Ending it frees what was
// kept and answers how many kept blocks lost their pattern.
extern "C" u32 mtWatchReleasedBlocks(u32 ulOn) {
  u32 written = 0;
  for (const auto& b : g_watch.blocks) {
    const auto* bytes = static_cast<const unsigned char*>(b.first);
    if (std::any_of(bytes, bytes + b.second, [](unsigned char c) { return c != kReleasedPattern; })) ++written;
    free(b.first);
  }
  g_watch.blocks.clear();
  g_watch.uses = 0;
  g_watch.on = ulOn != 0;
  return written;
}

// Test build: blocks kept by the watch, and the times a page procedure
// found one of them as its sheet's block.
extern "C" u32 mtReleasedBlockCount(void) { return static_cast<u32>(g_watch.blocks.size()); }
extern "C" u32 mtReleasedBlockUses(void) { return g_watch.uses; }
