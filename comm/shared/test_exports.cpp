// Internal functions made reachable for the test build (exported only by
// the test variant's export table).
#include <string.h>

#include "async_ret_list.h"
#include "conv_ids.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "sync.h"

extern "C" {

// Gives tests C-callable entries to the heap, the conversation ids and the asynchronous lists.
// Some pass straight on to the cb functions; others read g_shared or change the anchor directly,
// and those that change it hold the mutex of the list or counter they touch.
void* qtAllocCtrlBlkMem(u32 ulSize) { return cbAllocCtrlBlkMem(ulSize); }
void qtFreeCtrlBlkMem(void* pBlock, u32 ulSize) { cbFreeCtrlBlkMem(pBlock, ulSize); }
u32 qtHeapUsed(void) { return static_cast<u32>(g_shared.ulHeapUsed); }
u16 qtResetCtrlBlks(void) { return cbResetCtrlBlks(); }
// Takes the first three characters as the next id: set to 999, the next system made gets 999 and
// the one after it 000.
void qtSetNextSysID(const char* pszId) {
  MutexLock lock(g_process.hmtxSysLst);
  strncpy(g_shared.anchor.szNextSysID, pszId, 3);
  g_shared.anchor.szNextSysID[3] = 0;
}
u32 qtFatalError(void) { return g_shared.bFatalError; }
u32 qtAttachCount(void) { return g_shared.ulAttachCount; }
u16 qtConvIdLookup(u32 ulConvId, JRVSysStruct** ppSys) { return cbRetSysFromConvId(ulConvId, ppSys); }
u16 qtConvIdRelease(u32 ulConvId) { return cbDeallocConvId(ulConvId); }
void qtRemoveConvIdsSystem(JRVSysStruct* pSys) { cbRemoveConvIdsSystem(pSys); }
u16 qtInitAsyncRetStruct(AsyncRetStruct** pp) { return cbInitAsyncRetStruct(pp); }
void qtAddAsyncRetStruct(AsyncRetStruct* p) { cbAddAsyncRetStruct(p); }

// Blocks of the named-async and outside-program lists, pushed directly so
// that the reset can be seen to keep them.
NamedAsyncStruct* qtInitNamedAsync(const char* pszName) {
  auto* p = static_cast<NamedAsyncStruct*>(cbAllocCtrlBlkMem(sizeof(NamedAsyncStruct)));
  if (!p) return nullptr;
  memset(p, 0, sizeof *p);
  // The last byte stays zero from the memset, so a name that is cut short is still terminated.
  strncpy(p->szName, pszName, sizeof p->szName - 1);
  // Taken only once the block is filled, so a walker under this mutex never meets it half made.
  MutexLock lock(g_process.hmtxAsyncNamesLst);
  p->pNext = g_shared.anchor.pNamedAsyncs;
  g_shared.anchor.pNamedAsyncs = p;
  return p;
}
ThirdPartyStruct* qtInit3rdParty(const char* pszPgm) {
  auto* p = static_cast<ThirdPartyStruct*>(cbAllocCtrlBlkMem(sizeof(ThirdPartyStruct)));
  if (!p) return nullptr;
  memset(p, 0, sizeof *p);
  strncpy(p->szPgmID, pszPgm, sizeof p->szPgmID - 1);
  MutexLock lock(g_process.hmtxPartyLst);
  p->pNext = g_shared.anchor.p3rdParties;
  g_shared.anchor.p3rdParties = p;
  return p;
}

}  // extern "C"
