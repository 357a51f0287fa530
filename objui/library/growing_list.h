// Reads an answer that may not fit: start with a buffer of a given size and,
// while the service answers that the answer did not fit (0x8634, with the
// length needed), grow the buffer to the length needed and some more.
#pragma once
#include <stdlib.h>

#include <functional>

#include "qrvn/layout.h"

// One call of the service into the buffer: its code, the length it needs
// and the number of values it delivered.
using GrowingCall = std::function<u16(u32 ulBufLen, void* pBuffer, u32* pulNeeded, u32* pulCount)>;

struct GrowingResult {
  u16 usRc = 0;
  bool fNoMemory = false;  // a buffer could not be had; nothing is left
  void* pBuffer = nullptr;  // malloc'd; the caller's
  u32 ulLength = 0;         // of the buffer
  u32 ulCount = 0;          // values delivered (0 unless usRc is 0)
};

// A call that keeps answering 0x8634 for a length the buffer already has,
// or that claims more values of ulValueSize bytes than the buffer holds,
// fails with 0x614: its answer cannot be taken.
// The reallocation the growth uses (realloc unless the caller limits it).
using GrowFn = void* (*)(void* p, size_t size);
GrowingResult maGrowingRead(u32 ulInitialSize, u32 ulExtra, u32 ulValueSize, const GrowingCall& call,
                            GrowFn pfnGrow = realloc);

#ifdef __cplusplus
extern "C" {
#endif
// realloc for buffers of attribute values, which stay below 64 KB: none,
// without calling realloc, for a size of 0 or of 65536 or more.
void* maCheckedRealloc(void* p, size_t size);
#ifdef __cplusplus
}
#endif
