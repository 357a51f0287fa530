// Conversation ids: issued from the anchor's counter, recorded with their
// system in the chained table, released by the client's stop.
#define QRVN_MODULE "conv_ids"
#include "conv_ids.h"

#include <string.h>

#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "sync.h"

// Posting the count change to the manager window; the manager control
// supplies the real one.
u16 cbPostConvCount(JRVSysStruct* pSys);

namespace {

// The anchor lies in the shared section, so the chain's head and the id counter are the same for
// every process that uses the library.
KDXAnchorCB& anchor() { return g_shared.anchor; }

void clearEntry(ConvIdEntry& e) {
  e.ulInUse = 0;
  e.ulConvId = 0;
  e.pSystem = nullptr;
}

}  // namespace

// Hands out a block with all entries free but does not link it; the caller puts it on the chain.
// When the heap is exhausted *ppBlock is null.
u16 cbInitConvBlk(ConvIdBlock** ppBlock) {
  QRVN_FUNCTION("CB", "cbInitConvBlk");
  auto* p = static_cast<ConvIdBlock*>(cbAllocCtrlBlkMem(sizeof(ConvIdBlock)));
  *ppBlock = p;
  if (!p) {
    if (QRVN_ERRPT("cb", "ALLOCATION_ERROR")) fn.value(1, "Error cbAllocCtrlBlkMem() size =", sizeof(ConvIdBlock));
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  // A block from the heap's free list still holds its last owner's bytes. Zeroes mark each entry
  // as free and end the chain at this block.
  memset(p, 0, sizeof *p);
  fn.text(2, "Conversations Initiated");
  return fn.ret<u16>(0);
}

// Caller holds "hmtxConvLstName".
u16 cbAddConvId(u32 ulConvId, JRVSysStruct* pSys) {
  QRVN_FUNCTION("CB", "cbAddConvId");
  ConvIdBlock* pLast = nullptr;
  // The first free entry is taken, so released slots are used again before the chain grows. If one
  // block of 100 entries is full, the next id goes into entry 0 of a new block.
  for (ConvIdBlock* b = anchor().pConvIdBlocks; b; b = b->pNext) {
    for (ConvIdEntry& e : b->aEntries) {
      if (e.ulInUse == 0) {
        e.ulInUse = 1;
        e.ulConvId = ulConvId;
        e.pSystem = pSys;
        return fn.ret<u16>(0);
      }
    }
    pLast = b;
  }
  ConvIdBlock* pNew = nullptr;
  if (cbInitConvBlk(&pNew) != 0) {
    QRVN_ERRPT("cb", "INIT_CONV_BLK_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  // The chain is empty when the first block could not be allocated at startup; the new block then
  // becomes its head.
  if (pLast)
    pLast->pNext = pNew;
  else
    anchor().pConvIdBlocks = pNew;
  pNew->aEntries[0] = {1, ulConvId, pSys};
  return fn.ret<u16>(0);
}

// Reads the counter, records the id and then advances the counter, all under one mutex, so that
// two processes cannot get the same id. With the counter at 7 the caller gets 7 and the counter
// becomes 8; if recording fails it stays at 7. The mutex is opened by name for this call, so every
// path after that closes the handle.
extern "C" u16 cbReturnNewConvId(u32* pulConvId, JRVSysStruct* pSys, u32 ulNoCount) {
  QRVN_FUNCTION("CB", "cbReturnNewConvId");
  HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "hmtxConvLstName");
  if (!h) {
    if (QRVN_ERRPT("cb", "REQ_SEM_ERROR")) {
      char err[256];
      btLastErrorText(err, sizeof err);
      fn.text(1, err);
    }
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  u16 rc = 0;
  {
    MutexLock lock(h);
    if (!lock.held()) {
      QRVN_ERRPT("cb", "TIMEOUT_SEM_ERROR");
      CloseHandle(h);
      return fn.ret<u16>(COMM_RC_MUTEX_TIMEOUT);
    }
    u32 id = anchor().ulNextConvId;
    if (cbAddConvId(id, pSys) != 0) {
      QRVN_ERRPT("cb", "ADD_CONVID_ERROR");
      rc = COMM_RC_SYSTEM_SERVICE;
    } else {
      *pulConvId = id;
      anchor().ulNextConvId = id + 1;
    }
    if (!lock.release()) {
      QRVN_ERRPT("cb", "RLS_SEM_ERROR");
      if (rc == 0) rc = COMM_RC_SYSTEM_SERVICE;
    }
  }
  // The lock's scope has ended here, so nothing uses the handle any more.
  CloseHandle(h);
  if (rc != 0) return fn.ret(rc);
  if (ulNoCount == 0 && pSys) {
    pSys->ulConvCount += 1;
    u16 post = cbPostConvCount(pSys);
    // A failed post is only traced: the id is already recorded and valid, so the caller still gets
    // 0.
    if (post != 0) {
      fn.value(2, "error on cbPostCPMgr() rc = ", post);
      fn.value(3, "Msg = ", 0x405);
    }
  }
  return fn.ret<u16>(0);
}

u16 cbRetSysFromConvId(u32 ulConvId, JRVSysStruct** ppSys) {
  QRVN_FUNCTION("CB", "cbRetSysFromConvId");
  *ppSys = nullptr;
  if (ulConvId == 0) {
    QRVN_ERRPT("cb", "CONV_NOT_FOUND");
    return fn.ret<u16>(COMM_RC_BAD_CONV_ID);
  }
  // A released entry keeps its id, so the in-use test is what hides it from this search.
  for (ConvIdBlock* b = anchor().pConvIdBlocks; b; b = b->pNext)
    for (ConvIdEntry& e : b->aEntries)
      if (e.ulConvId == ulConvId && e.ulInUse == 1) {
        *ppSys = e.pSystem;
        return fn.ret<u16>(0);
      }
  fn.value(1, "error did not find convId = ", ulConvId);
  return fn.ret<u16>(COMM_RC_BAD_CONV_ID);
}

// Caller holds "hmtxConvLstName". Returns the system of the entry that was
// released, or null when the id is unknown or no longer in use.
JRVSysStruct* cbRemoveConvId(u32 ulConvId) {
  for (ConvIdBlock* b = anchor().pConvIdBlocks; b; b = b->pNext)
    for (ConvIdEntry& e : b->aEntries)
      if (e.ulConvId == ulConvId) {
        if (e.ulInUse != 1) return nullptr;
        // Only the flag is dropped. The id stays until the slot is used again, so a second release
        // finds the entry and returns null.
        e.ulInUse = 0;
        return e.pSystem;
      }
  return nullptr;
}

u16 cbDeallocConvId(u32 ulConvId) {
  QRVN_FUNCTION("CB", "cbDeallocConvId");
  JRVSysStruct* pSys = nullptr;
  {
    MutexLock lock(g_process.hmtxConvLst);
    if (!lock.held()) {
      QRVN_ERRPT("cb", "REQ_SEM_ERROR");
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
    }
    pSys = ulConvId ? cbRemoveConvId(ulConvId) : nullptr;
    if (!lock.release()) {
      QRVN_ERRPT("cb", "RLS_SEM_ERROR");
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
    }
  }
  if (!pSys) return fn.ret<u16>(COMM_RC_CONV_ID_NOT_IN_USE);
  // Ids issued with ulNoCount set never raised the count, so releases can outnumber it; the test
  // keeps it from going below zero.
  if (pSys->ulConvCount > 0) pSys->ulConvCount -= 1;
  return fn.ret(cbPostConvCount(pSys));
}

void cbRemoveConvIdsSystem(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CB", "cbRemoveConvIdsSystem");
  MutexLock lock(g_process.hmtxConvLst);
  for (ConvIdBlock* b = anchor().pConvIdBlocks; b; b = b->pNext)
    for (ConvIdEntry& e : b->aEntries)
      if (e.pSystem == pSys) clearEntry(e);
}

// The blocks stay chained for later ids, and the counter is left alone, so numbering goes on from
// where it was.
void cbResetConvIds(void) {
  QRVN_FUNCTION("CB", "cbResetConvIds");
  MutexLock lock(g_process.hmtxConvLst);
  for (ConvIdBlock* b = anchor().pConvIdBlocks; b; b = b->pNext)
    for (ConvIdEntry& e : b->aEntries) clearEntry(e);
}
