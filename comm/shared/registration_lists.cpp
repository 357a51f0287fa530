// Blocks of the registration lists, taken from the shared heap; every
// change holds the list's mutex.
#define QRVN_MODULE "registration_lists"
#include "registration_lists.h"

#include <string.h>

#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_list.h"
#include "shared_section.h"
#include "sync.h"

namespace {

KDXAnchorCB& anchor() { return g_shared.anchor; }

// A zeroed block of the heap; 4 when the heap is exhausted.
template <class T>
u16 newBlock(const qrvn::TraceScope& fn, T** ppBlock) {
  *ppBlock = static_cast<T*>(cbAllocCtrlBlkMem(sizeof(T)));
  if (!*ppBlock) {
    if (QRVN_ERRPT("cb", "ALLOC_MEM_FAILURE")) fn.text(1, "Control Block allocation from Shared Memory heap failed");
    return COMM_RC_NO_MEMORY;
  }
  // The heap may hand out a block that was used before, so old contents must go before the caller
  // fills in its fields.
  memset(*ppBlock, 0, sizeof(T));
  return 0;
}

// Unlinks the block under the list's mutex and frees it only if it was in the list. A block that
// is unknown or already deleted is traced and left alone, so it cannot reach the heap a second
// time from here. The head is passed by reference because unlinking the first block changes it.
template <class T>
void deleteBlock(const qrvn::TraceScope& fn, HANDLE hMutex, T*& head, T* block, const char* notFound) {
  bool found;
  {
    MutexLock lock(hMutex);
    found = block && listUnlink(head, block);
  }
  if (!found) {
    if (QRVN_ERRPT("cb", "EXT_NOT_FOUND")) fn.text(2, notFound);
    return;
  }
  // Freed after the scope above, so the list's mutex is not held while the heap takes its own. The
  // size must equal the one asked for in newBlock, since it selects the free list.
  cbFreeCtrlBlkMem(block, sizeof(T));
}

}  // namespace

// The new block is in no list yet; the caller fills it and then links it with
// cbAddNamedAsyncStruct.
extern "C" u16 cbInitNamedAsyncStruct(NamedAsyncStruct** ppBlock) {
  QRVN_FUNCTION("CB", "cbInitNamedAsyncStruct");
  return fn.ret(newBlock(fn, ppBlock));
}

// Names are not checked for duplicates. The newest block goes to the head, so a search by name
// finds it before an older one of the same name.
extern "C" void cbAddNamedAsyncStruct(NamedAsyncStruct* pBlock) {
  MutexLock lock(g_process.hmtxAsyncNamesLst);
  listPushFront(anchor().pNamedAsyncs, pBlock);
}

extern "C" NamedAsyncStruct* cbRetNamedAsyncFromName(const char* pszName) {
  QRVN_FUNCTION("CB", "cbRetNamedAsyncFromName");
  fn.text(1, "Name Searching for");
  fn.text(2, pszName ? pszName : "");
  if (!pszName) return nullptr;
  return listFind(anchor().pNamedAsyncs, [&](NamedAsyncStruct* p) {
    // The length test rejects names that fill or exceed the field. With a field of 8 bytes, a
    // 9-character name whose first 8 match would otherwise pass strncmp.
    return strncmp(p->szName, pszName, sizeof p->szName) == 0 && strlen(pszName) < sizeof p->szName;
  });
}

// Null starts the walk at the head, and null comes back after the last block. Fetch the successor
// before deleting a block, because deletion returns its memory to the heap.
extern "C" NamedAsyncStruct* cbRetNextNamedAsync(NamedAsyncStruct* pBlock) {
  return pBlock ? pBlock->pNext : anchor().pNamedAsyncs;
}

extern "C" void cbDeleteNamedAsyncStruct(NamedAsyncStruct* pBlock) {
  QRVN_FUNCTION("CB", "cbDeleteNamedAsyncStruct");
  deleteBlock(fn, g_process.hmtxAsyncNamesLst, anchor().pNamedAsyncs, pBlock, "Pointer to NamedAsync not found");
}

extern "C" u16 cbInit3rdPartyStruct(ThirdPartyStruct** ppBlock) {
  QRVN_FUNCTION("CB", "cbInit3rdPartyStruct");
  return fn.ret(newBlock(fn, ppBlock));
}

extern "C" void cbAdd3rdPartyStruct(ThirdPartyStruct* pBlock) {
  MutexLock lock(g_process.hmtxPartyLst);
  listPushFront(anchor().p3rdParties, pBlock);
}

extern "C" ThirdPartyStruct* cbRet3rdPartyFromPgmID(const char* pszPgmID) {
  QRVN_FUNCTION("CB", "cbRet3rdPartyFromPgmID");
  fn.text(1, "PgmID searching for");
  fn.text(2, pszPgmID ? pszPgmID : "");
  if (!pszPgmID) return nullptr;
  return listFind(anchor().p3rdParties, [&](ThirdPartyStruct* p) {
    fn.text(3, "CB szPgmID");
    return strncmp(p->szPgmID, pszPgmID, sizeof p->szPgmID) == 0 && strlen(pszPgmID) < sizeof p->szPgmID;
  });
}

extern "C" ThirdPartyStruct* cbRetNext3rdPartyStruct(ThirdPartyStruct* pBlock) {
  return pBlock ? pBlock->pNext : anchor().p3rdParties;
}

extern "C" void cbDelete3rdPartyStruct(ThirdPartyStruct* pBlock) {
  QRVN_FUNCTION("CB", "cbDelete3rdPartyStruct");
  deleteBlock(fn, g_process.hmtxPartyLst, anchor().p3rdParties, pBlock, "Pointer to 3rdParty not found");
}

u16 cbInitTermWndStruct(TermWndStruct** ppBlock) {
  QRVN_FUNCTION("CB", "cbInitTermWndStruct");
  return fn.ret(newBlock(fn, ppBlock));
}

// Type 1 goes to the end, types 2 and 3 to the head. Caller holds the
// system list's mutex.
u16 cbAddTermWndStruct(JRVSysStruct* pSys, TermWndStruct* pBlock, u16 usType) {
  QRVN_FUNCTION("CB", "cbAddTermWndStruct");
  // The type decides the search order: adding A and B as type 1 and then C as type 2 gives C, A,
  // B. cbRetTermWndFromPgmID returns the first match, so C hides an A with the same program id.
  switch (usType) {
    case 1:
      listAppend(pSys->pTermWnds, pBlock);
      return fn.ret<u16>(0);
    case 2:
    case 3:
      listPushFront(pSys->pTermWnds, pBlock);
      return fn.ret<u16>(0);
    // The block was not linked, so it still belongs to the caller.
    default:
      fn.text(1, "Unsupported TermType");
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
}

TermWndStruct* cbRetTermWndFromPgmID(JRVSysStruct* pSys, const char* pszPgmID) {
  if (!pSys || !pszPgmID) return nullptr;
  return listFind(pSys->pTermWnds, [&](TermWndStruct* p) {
    return strncmp(p->szPgmID, pszPgmID, sizeof p->szPgmID) == 0 && strlen(pszPgmID) < sizeof p->szPgmID;
  });
}

extern "C" TermWndStruct* cbRetNextTermWndStruct(JRVSysStruct* pSys, TermWndStruct* pBlock) {
  QRVN_FUNCTION("CB", "cbRetNextTermWndStruct");
  if (!pSys) {
    if (QRVN_ERRPT("cb", "EXT_INVALID_SYS")) fn.text(1, "NULL pSystem pointer");
    return nullptr;
  }
  return pBlock ? pBlock->pNext : pSys->pTermWnds;
}

// Takes the system list's mutex itself, unlike cbAddTermWndStruct, which relies on its caller for
// it. The list's head is a field of pSys, so the system must stay valid during the call.
extern "C" void cbDeleteTermWndStruct(JRVSysStruct* pSys, TermWndStruct* pBlock) {
  QRVN_FUNCTION("CB", "cbDeleteTermWndStruct");
  if (!pSys) return;
  deleteBlock(fn, g_process.hmtxSysLst, pSys->pTermWnds, pBlock, "Pointer to TermWnd not found");
}
