// Shared-heap blocks of the transport that come and go with every request
// (hand-off blocks, requests of the server being received). The heap
// itself never takes memory back, so a block that nothing uses any more
// goes on a free list of its size and the next block of that size reuses
// it; a long-running manager then needs only as many blocks as are in use
// at the same time.
#include <mutex>

#include "shared_heap.h"
#include "transport.h"

namespace {

struct FreeBlock {
  FreeBlock* pNext;
};

struct FreeList {
  u32 size;
  FreeBlock* head;
};

// The sizes in use are few (request blocks, copies, list blocks).
FreeList g_lists[12];
std::mutex g_lock;

// Blocks smaller than a link are rounded up so that a link fits.
u32 blockSize(u32 ulSize) { return ulSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : ulSize; }

FreeList* listFor(u32 size, bool create) {
  for (FreeList& l : g_lists)
    if (l.size == size) return &l;
  if (!create) return nullptr;
  for (FreeList& l : g_lists)
    if (l.size == 0) {
      l.size = size;
      return &l;
    }
  return nullptr;
}

}  // namespace

extern "C" void* cbTakeTransportMem(u32 ulSize) {
  const u32 size = blockSize(ulSize);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    FreeList* l = listFor(size, false);
    if (l && l->head) {
      FreeBlock* b = l->head;
      l->head = b->pNext;
      return b;
    }
  }
  return cbAllocCtrlBlkMem(size);
}

extern "C" void cbGiveBackTransportMem(void* pBlock, u32 ulSize) {
  if (!pBlock) return;
  const u32 size = blockSize(ulSize);
  std::lock_guard<std::mutex> lock(g_lock);
  FreeList* l = listFor(size, true);
  if (!l) return;  // more sizes than lists: the block stays unused
  auto* b = static_cast<FreeBlock*>(pBlock);
  b->pNext = l->head;
  l->head = b;
}
