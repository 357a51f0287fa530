// The test build's guard of the shared heap (heap_guard.h). Only the test
// variant of the library is built with this file.
#define QRVN_MODULE "heap_guard"
#include "heap_guard.h"

#include <stdio.h>
#include <string.h>

#include "qrvn/trace.h"
#include "shared_section.h"

namespace {

const u32 kMark = 0x4B42B10Cu;
const u8 kPadByte = 0xFD;
const DWORD kHeapCorruption = 0xC0000374;  // what the system's heap ends a process with

// Heap faults that the guard found, in every process of the heap.
__attribute__((section(".shr"), shared)) volatile LONG g_guardFaults = 0;

struct BlockHead {
  u32 ulSize;           // the block's size, as its free list knows it
  volatile LONG lMark;  // written last: a walk does not read a block being made
};
static_assert(sizeof(BlockHead) == HEAP_GUARD_HEAD, "head");

u8* heapStart() { return g_process.pHeap + sizeof(HeapFreeLists); }
u8* heapEnd() { return g_process.pHeap + static_cast<u32>(g_shared.ulHeapUsed); }
u32 offsetOf(const u8* p) { return static_cast<u32>(p - g_process.pHeap); }

bool padIntact(const u8* pPad) {
  for (u32 i = 0; i < HEAP_GUARD_PAD; ++i)
    if (pPad[i] != kPadByte) return false;
  return true;
}

void report(const char* what, const u8* pBlock, u32 ulSize, bool bFatal) {
  QRVN_FUNCTION("CB", "cbHeapGuard");
  char line[160];
  _snprintf(line, sizeof line, "shared heap: block at +0x%X of %u bytes: %s", offsetOf(pBlock), ulSize, what);
  line[sizeof line - 1] = 0;
  QRVN_ERRPT("cb", "HEAP_GUARD_FAULT");
  fn.text(1, line);
  fprintf(stderr, "%s\n", line);
  fflush(stderr);
  InterlockedIncrement(&g_guardFaults);
  if (bFatal) TerminateProcess(GetCurrentProcess(), kHeapCorruption);
}

// Checks a block's pad; a written pad is reported once and made whole.
bool checkPad(u8* pBlock, u32 ulSize, bool bFatal) {
  u8* pad = pBlock + ulSize;
  if (padIntact(pad)) return true;
  memset(pad, kPadByte, HEAP_GUARD_PAD);
  report("written past its end", pBlock, ulSize, bFatal);
  return false;
}

}  // namespace

u8* hgFormatBlock(u8* pRaw, u32 ulBlockSize) {
  auto* head = reinterpret_cast<BlockHead*>(pRaw);
  u8* block = pRaw + HEAP_GUARD_HEAD;
  memset(block + ulBlockSize, kPadByte, HEAP_GUARD_PAD);
  head->ulSize = ulBlockSize;
  InterlockedExchange(&head->lMark, static_cast<LONG>(kMark));
  return block;
}

void hgCheckGivenBack(u8* pBlock, u32 ulBlockSize) {
  const auto* head = reinterpret_cast<const BlockHead*>(pBlock - HEAP_GUARD_HEAD);
  if (static_cast<u32>(head->lMark) != kMark) {
    report("its head was written, or it is no block", pBlock, ulBlockSize, true);
  } else if (head->ulSize != ulBlockSize) {
    char what[80];
    _snprintf(what, sizeof what, "given back as %u bytes", ulBlockSize);
    what[sizeof what - 1] = 0;
    report(what, pBlock, head->ulSize, true);
  } else {
    checkPad(pBlock, ulBlockSize, true);
  }
}

u32 hgCheckHeap(bool bFatal) {
  if (!g_process.pHeap) return 0;
  u32 damaged = 0;
  const u8* end = heapEnd();
  for (u8* raw = heapStart(); raw + HEAP_GUARD_HEAD <= end;) {
    const auto* head = reinterpret_cast<const BlockHead*>(raw);
    const u32 mark = static_cast<u32>(head->lMark);
    if (mark == 0 && head->ulSize == 0) break;  // the last block is being made
    u8* block = raw + HEAP_GUARD_HEAD;
    if (mark != kMark || uint64_t(head->ulSize) + HEAP_GUARD_PAD > uint64_t(end - block)) {
      // Without its size the walk cannot go past it.
      report("its head was written", block, head->ulSize, bFatal);
      return damaged + 1;
    }
    if (!checkPad(block, head->ulSize, bFatal)) ++damaged;
    raw = block + head->ulSize + HEAP_GUARD_PAD;
  }
  return damaged;
}

// Reached by tests through the test variant's export table.
extern "C" {
u32 qtHeapBlockOverhead(void) { return HEAP_GUARD_HEAD + HEAP_GUARD_PAD; }
u32 qtHeapGuardFaults(void) { return static_cast<u32>(g_guardFaults); }
u32 qtCheckCtrlBlks(void) { return hgCheckHeap(false); }
}
