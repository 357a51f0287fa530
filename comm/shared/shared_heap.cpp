// The shared heap: one named file mapping at one address in every process.
// Blocks are taken from the free list of their size when one was given back
// there, else from the untouched end of the heap; a block that is given back
// goes on the free list of its size, so that the heap needs only as many
// blocks of a kind as are in use at the same time. In the test build each
// block also has the guard's head and pad around it (heap_guard.h).
#define QRVN_MODULE "shared_heap"
#include "shared_heap.h"

#include <stdio.h>
#include <string.h>

#include "conv_ids.h"
#include "heap_guard.h"
#include "qrvn/trace.h"
#include "shared_section.h"
#include "startup.h"
#include "sys_list.h"
#include "async_ret_list.h"
#include "sync.h"

// The shared section: initialised data, so that it lands in the section.
__attribute__((section(".shr"), shared)) SharedSection g_shared = {
    0, 0, {}, "           ", 0, 0};

ProcessState g_process = {};

namespace {

const char kHeapName[] = "CPMSHAREME";

void traceLastError(const qrvn::TraceScope& fn, int32_t point, const char* text) {
  char err[256];
  btLastErrorText(err, sizeof err);
  char line[400];
  _snprintf(line, sizeof line, "%s %s", text, err);
  line[sizeof line - 1] = 0;
  fn.text(point, line);
}

void traceAddress(const qrvn::TraceScope& fn, const void* p) {
  char line[40];
  _snprintf(line, sizeof line, "addres: %03Xh", (unsigned)(uintptr_t)p);
  line[sizeof line - 1] = 0;
  fn.text(10, line);
}

// A view of the heap that this process mapped before (the library was
// unloaded with FreeLibrary and loaded again): the view and the mapping
// handle outlive the unload, so the reloaded library uses them again.
void* existingView(void* pWanted) {
  if (!pWanted) return nullptr;
  MEMORY_BASIC_INFORMATION mbi;
  if (VirtualQuery(pWanted, &mbi, sizeof mbi) != sizeof mbi) return nullptr;
  if (mbi.State != MEM_COMMIT || mbi.Type != MEM_MAPPED || mbi.AllocationBase != pWanted) return nullptr;
  return pWanted;
}

bool runningOnNT() {
  OSVERSIONINFOA vi = {};
  vi.dwOSVersionInfoSize = sizeof vi;
  return GetVersionExA(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

}  // namespace

void cbInitCtrlBlkSharedMem(void** ppAddress, u32 ulSize) {
  QRVN_FUNCTION("CB", "cbInitCtrlBlkSharedMem");
  void* pWanted = nullptr;
  if (runningOnNT()) {
    fn.text(1, "Running in Windows NT ...");
    pWanted = reinterpret_cast<void*>(SHARED_HEAP_ADDRESS);
  } else {
    fn.text(2, "Running in Windows 95 ...");
  }
  g_shared.pMapAddress = reinterpret_cast<uptr>(pWanted);
  *ppAddress = nullptr;

  HANDLE hMap = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, ulSize, kHeapName);
  if (!hMap && QRVN_ERRPT("cb", "EXT_MAP_FILE_ERR")) {
    traceLastError(fn, 3, "Create file Map failed ...");
    g_shared.bFatalError = 1;
    return;
  }
  void* pView = existingView(pWanted);
  if (pView) {
    fn.text(4, "Heap view of this process reused");
  } else {
    pView = MapViewOfFileEx(hMap, FILE_MAP_ALL_ACCESS, 0, 0, 0, pWanted);
  }
  if (!pView && QRVN_ERRPT("cb", "EXT_MEM_ERR")) {
    CloseHandle(hMap);
    traceLastError(fn, 5, "Map View of file failed ...");
    g_shared.bFatalError = 1;
    return;
  }
  g_process.hMapping = hMap;
  g_shared.pMapAddress = reinterpret_cast<uptr>(pView);
  g_shared.anchor.pHeapBase = reinterpret_cast<uptr>(pView);
  traceAddress(fn, pView);
  memset(pView, 0, ulSize);
  // The free lists are the heap's first block.
  g_shared.ulHeapUsed = sizeof(HeapFreeLists);
  g_shared.ulAttachCount += 1;
  *ppAddress = pView;
}

u16 cbInitCtrlBlks(void) {
  QRVN_FUNCTION("CB", "cbInitCtrlBlks");
  KDXAnchorCB& a = g_shared.anchor;
  memset(&a, 0, sizeof a);
  memcpy(a.szNextSysID, "000", 4);

  void* pHeap = nullptr;
  cbInitCtrlBlkSharedMem(&pHeap, SHARED_HEAP_SIZE);
  g_process.pHeap = static_cast<u8*>(pHeap);

  u16 rc = 0;
  ConvIdBlock* pFirst = nullptr;
  if (cbInitConvBlk(&pFirst) != 0) rc = 4;
  a.pConvIdBlocks = pFirst;

  a.KDXSysConvs = nullptr;
  a.pAsyncRets = nullptr;
  a.p3rdParties = nullptr;
  a.pAsyncWnds = 0;
  a.pNamedAsyncs = nullptr;
  a.pJRVReqs = nullptr;
  a.usCPMgrState = CPMGR_STATE_STOPPED;
  fn.value(20, "CB.usCPMgrState", a.usCPMgrState);

  InitializeSerialization();
  a.ulNextConvId = 1;
  return fn.ret(rc);
}

void cbAttachCtrlBlk(void) {
  QRVN_FUNCTION("CB", "cbAttachCtrlBlk");
  void* pWanted = reinterpret_cast<void*>(g_shared.pMapAddress);
  void* pView = existingView(pWanted);
  if (pView) {
    fn.text(1, "Heap view of this process reused");
  } else {
    HANDLE hMap = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kHeapName);
    if (!hMap && QRVN_ERRPT("cb", "EXT_OPEN_FILE_ERROR")) {
      traceLastError(fn, 2, "Open File Map  attach file failed ...,Error text:");
      g_shared.bFatalError = 1;
      return;
    }
    pView = MapViewOfFileEx(hMap, FILE_MAP_ALL_ACCESS, 0, 0, 0, pWanted);
    if (!pView && QRVN_ERRPT("cb", "EXT_MAP_FILE_ERROR")) {
      traceLastError(fn, 3, "Map View of file failed ...");
      CloseHandle(hMap);
      g_shared.bFatalError = 1;
      return;
    }
    g_process.hMapping = hMap;
  }
  g_process.pHeap = static_cast<u8*>(pView);
  traceAddress(fn, pView);
  InitializeSerialization();
  g_shared.ulAttachCount += 1;
}

namespace {

// A free block holds the address of the next one in its first bytes, so
// no block is smaller than an address.
u32 blockSize(u32 ulSize) { return ulSize < sizeof(u8*) ? static_cast<u32>(sizeof(u8*)) : ulSize; }

HeapFreeLists& freeLists() { return *reinterpret_cast<HeapFreeLists*>(g_process.pHeap); }

u8* nextFree(const u8* pBlock) {
  u8* next;
  memcpy(&next, pBlock, sizeof next);
  return next;
}

// The list bound to the size; with bind, an unbound list is bound to it.
HeapFreeList* listOfSize(u32 size, bool bind) {
  for (HeapFreeList& l : freeLists().aLists) {
    if (l.ulBlockSize == size) return &l;
    if (l.ulBlockSize == 0) {
      if (!bind) return nullptr;
      l.ulBlockSize = size;
      return &l;
    }
  }
  return nullptr;
}

// A block of the free list of that size, or null. The list's mutex does
// not exist while the first process creates the heap: nothing is free then.
u8* takeFreeBlock(u32 size) {
  if (!g_process.hmtxHeapFreeLst) return nullptr;
  MutexLock lock(g_process.hmtxHeapFreeLst);
  if (!lock.held()) return nullptr;
  HeapFreeList* l = listOfSize(size, false);
  if (!l || !l->pFirst) return nullptr;
  u8* p = l->pFirst;
  l->pFirst = nextFree(p);
  return p;
}

u8* takeUntouched(u32 size) {
  const u32 room = size + HEAP_GUARD_HEAD + HEAP_GUARD_PAD;
  if (room < size) return nullptr;
  for (;;) {
    LONG used = g_shared.ulHeapUsed;
    u32 after = static_cast<u32>(used) + room;
    if (after < static_cast<u32>(used) || after > SHARED_HEAP_SIZE) return nullptr;
    if (InterlockedCompareExchange(&g_shared.ulHeapUsed, static_cast<LONG>(after), used) == used)
      return hgFormatBlock(g_process.pHeap + used, size);
  }
}

}  // namespace

void* cbAllocCtrlBlkMem(u32 ulSize) {
  if (!g_process.pHeap) return nullptr;
  const u32 size = blockSize(ulSize);
  u8* p = takeFreeBlock(size);
  return p ? p : takeUntouched(size);
}

namespace {

// Blocks given back are many; only what goes wrong is traced.
void traceFreeProblem(int32_t point, const char* text, u32 size) {
  QRVN_FUNCTION("CB", "cbFreeCtrlBlkMem");
  fn.value(point, text, size);
}

}  // namespace

u16 cbFreeCtrlBlkMem(void* pBlock, u32 ulSize) {
  if (!pBlock || !g_process.pHeap) return 0;
  u8* p = static_cast<u8*>(pBlock);
  const u32 size = blockSize(ulSize);
  if (p < g_process.pHeap + sizeof(HeapFreeLists) + HEAP_GUARD_HEAD ||
      p + size + HEAP_GUARD_PAD > g_process.pHeap + SHARED_HEAP_SIZE) {
    traceFreeProblem(1, "block outside the heap, size =", size);
    return 0;
  }
  hgCheckGivenBack(p, size);
  MutexLock lock(g_process.hmtxHeapFreeLst);
  if (!lock.held()) {
    traceFreeProblem(2, "free list not locked, block kept, size =", size);
    return 0;
  }
  HeapFreeList* l = listOfSize(size, true);
  if (!l) {
    traceFreeProblem(3, "no free list for the size, block kept, size =", size);
    return 0;
  }
  // A block given back twice would join the list twice and be handed to
  // two owners.
  for (const u8* q = l->pFirst; q; q = nextFree(q))
    if (q == p) {
      traceFreeProblem(4, "block given back twice, size =", size);
      return 0;
    }
  memcpy(p, &l->pFirst, sizeof l->pFirst);
  l->pFirst = p;
  return 0;
}

u16 cbResetCtrlBlks(void) {
  QRVN_FUNCTION("CB", "cbResetCtrlBlks");
  hgCheckHeap(true);
  fn.value(1, "cbAddJRVSysDefault() rc=", cbAddJRVSysDefault(nullptr));
  cbResetConvIds();
  cbResetJRVSysList();
  cbResetAsyncRetList();
  cbReleaseCommStates();
  // The lists of registered outside programs and of named asynchronous
  // ids keep their blocks.
  return fn.ret<u16>(0);
}

void cbDestroyCtrlBlks(void) {
  QRVN_FUNCTION("CB", "cbDestroyCtrlBlks");
  if (g_process.hMapping) CloseHandle(g_process.hMapping);
  g_process.hMapping = nullptr;
}
