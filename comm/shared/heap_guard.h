// The guard of the shared heap in the test build of the library: every
// block has a head (its size and a mark) before it and pad bytes of a
// pattern after it. A block given back whose head or pad was written, and
// any such block that a check of the whole heap meets, is a heap fault:
// it is reported on standard error and in the trace, and counted in the
// library's shared section. A damaged block found while the heap is used
// (a block given back, the heap's reset) ends the process as the system's
// heap does (0xC0000374); a check asked for by a test only counts.
//
// The shipped library has no guard: its blocks lie one after the other,
// exactly as long as asked for.
#pragma once
#include "qrvn/control_blocks.h"

#ifdef QRVN_HEAP_GUARD

enum : u32 { HEAP_GUARD_HEAD = 8, HEAP_GUARD_PAD = 8 };

// Makes the head and pad of a block whose room of size bytes (head and pad
// included) starts at pRaw; the block itself follows the head.
u8* hgFormatBlock(u8* pRaw, u32 ulBlockSize);
// Checks a block that is given back with its size: a damaged one is
// reported and ends the process.
void hgCheckGivenBack(u8* pBlock, u32 ulBlockSize);
// Checks every block of the heap that has been handed out; the number of
// damaged blocks (each reported once). With bFatal a damaged block ends
// the process.
u32 hgCheckHeap(bool bFatal);

#else

enum : u32 { HEAP_GUARD_HEAD = 0, HEAP_GUARD_PAD = 0 };

inline u8* hgFormatBlock(u8* pRaw, u32) { return pRaw; }
inline void hgCheckGivenBack(u8*, u32) {}
inline u32 hgCheckHeap(bool) { return 0; }

#endif
