// System blocks: creation with their system id, the list and look-ups.
#define QRVN_MODULE "sys_list"
#include "sys_list.h"

#include <stdio.h>
#include <string.h>

#include <mutex>

#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "stale_answers.h"
#include "sync.h"

namespace {

// Keeps the systems as a singly linked list that hangs from the anchor in shared memory, so what
// one process adds the others can find. A caller gets a zeroed block with its id from
// cbInitJRVSysStruct, fills in the name and pushes it with cbAddJRVSysStruct; the look-ups and the
// unlinking walk the same links. The mutex hmtxSysLst guards the links and the id counter. The
// gate around usCommState is separate and uses a lock of this process only.
KDXAnchorCB& anchor() { return g_shared.anchor; }

// Takes the next system id and advances it, modulo 1000.
void takeNextSysID(char* pszOut) {
  MutexLock lock(g_process.hmtxSysLst);
  char* next = anchor().szNextSysID;
  memcpy(pszOut, next, 3);
  int value = (next[0] - '0') * 100 + (next[1] - '0') * 10 + (next[2] - '0');
  // A counter that works out outside 0-999 is taken as 0, so it goes on at 001. Normally 041 is
  // handed out and 042 stored, and after 999 comes 000.
  if (value < 0 || value > 999) value = 0;
  char buf[8];
  _snprintf(buf, sizeof buf, "%03d", (value + 1) % 1000);
  memcpy(next, buf, 4);
}

// Unlinks the block from the list (under the list's mutex) and clears the
// default when it was the default.
void unlinkSystem(JRVSysStruct* pSys) {
  MutexLock lock(g_process.hmtxSysLst);
  // pp addresses the link itself, so the head needs no case of its own: with A, B, C and B to go,
  // it stops at A's pNext, which then gets C. For a block not in the list it ends on the null link
  // and the list stays as it was.
  JRVSysStruct** pp = &anchor().KDXSysConvs;
  while (*pp && *pp != pSys) pp = &(*pp)->pNext;
  if (*pp) *pp = pSys->pNext;  // the block keeps its own pNext for walkers
  if (anchor().pDefaultSys == pSys) anchor().pDefaultSys = nullptr;
}

}  // namespace

extern "C" u16 cbInitJRVSysStruct(JRVSysStruct** ppSys) {
  QRVN_FUNCTION("CB", "cbInitJRVSysStruct");
  auto* pSys = static_cast<JRVSysStruct*>(cbAllocCtrlBlkMem(sizeof(JRVSysStruct)));
  *ppSys = pSys;
  if (!pSys && QRVN_ERRPT("cb", "ALLOC_MEM_FAILURE")) {
    fn.text(1, "Control Block allocation from Shared Memory heap failed");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  if (!pSys) return fn.ret<u16>(COMM_RC_NO_MEMORY);
  // Must come before the id: takeNextSysID copies three characters without a terminator, and the
  // zero after them comes from here.
  memset(pSys, 0, sizeof *pSys);
  takeNextSysID(pSys->szSysID);
  memcpy(pSys->achReqCounter, "0000", 4);
  pSys->usCommState = COMM_STATE_STOPPED;
  pSys->ulRRPCount = 1;
  pSys->bPublic = 1;
  pSys->ulMaxRecLen = 8320;
  return fn.ret<u16>(0);
}

extern "C" u16 cbAddJRVSysStruct(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CB", "cbAddJRVSysStruct");
  MutexLock lock(g_process.hmtxSysLst);
  if (!lock.held()) {
    fn.value(1, "RequestMutex(SysLst, ) rc =", GetLastError());
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  pSys->pNext = anchor().KDXSysConvs;
  anchor().KDXSysConvs = pSys;
  // Released by hand because the destructor drops the result; by now the block is linked, also
  // when this fails.
  if (!lock.release()) {
    fn.value(2, "ReleaseMutex(SysLst) rc =", GetLastError());
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  char line[300];
  _snprintf(line, sizeof line, "CB.KDXSysConvs %.255s", pSys->szSysName);
  line[sizeof line - 1] = 0;
  fn.text(3, line);
  return fn.ret<u16>(0);
}

extern "C" u16 cbAddJRVSysDefault(JRVSysStruct* pSys) {
  anchor().pDefaultSys = pSys;
  return 0;
}

// Look-ups walk the list under its mutex: a block that is given back may
// be taken for another system at once.
extern "C" u16 cbFindJRVSysByName(const char* pszName, JRVSysStruct** ppSys) {
  QRVN_FUNCTION("CB", "cbFindJRVSysByName");
  MutexLock lock(g_process.hmtxSysLst);
  for (JRVSysStruct* p = anchor().KDXSysConvs; p; p = p->pNext) {
    if (pszName && strncmp(p->szSysName, pszName, sizeof p->szSysName) == 0) {
      *ppSys = p;
      return fn.ret<u16>(0);
    }
  }
  *ppSys = nullptr;
  if (QRVN_ERRPT("cb", "NOT_FOUND_ERROR")) {
    char line[300];
    _snprintf(line, sizeof line, "system name not found = %.255s", pszName ? pszName : "");
    line[sizeof line - 1] = 0;
    fn.text(1, line);
  }
  return fn.ret<u16>(COMM_RC_NO_SUCH_SYSTEM);
}

extern "C" u16 cbFindJRVSysByRID(const char* pszRID, JRVSysStruct** ppSys) {
  QRVN_FUNCTION("CB", "cbFindJRVSysByRID");
  *ppSys = nullptr;
  if (!pszRID) return fn.ret<u16>(COMM_RC_NO_SUCH_SYSTEM);
  MutexLock lock(g_process.hmtxSysLst);
  for (JRVSysStruct* p = anchor().KDXSysConvs; p; p = p->pNext) {
    // The system id sits in bytes 8-10 of a request id, so pszRID needs at least 11 readable
    // bytes; S0000ZZZ998 looks for 998.
    if (memcmp(p->szSysID, pszRID + 8, 3) == 0) {
      *ppSys = p;
      return fn.ret<u16>(0);
    }
  }
  fn.hex(1, "system id not found:", pszRID + 8, 3);
  return fn.ret<u16>(COMM_RC_NO_SUCH_SYSTEM);
}

extern "C" void cbDeleteJRVSysStruct(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CB", "cbDeleteJRVSysStruct");
  if (!pSys) return;
  // Unlinked first, so that no look-up can reach the block while its late answers and then its
  // memory are given back.
  unlinkSystem(pSys);
  MutexLock lock(g_process.hmtxSysLst);
  cbReleaseLateAnswers(pSys);
  cbFreeCtrlBlkMem(pSys, sizeof *pSys);
}

extern "C" void cbRemoveJRVSysFromList(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CB", "cbRemoveJRVSysFromList");
  if (pSys) unlinkSystem(pSys);
}

// Null starts at the head, and the last block yields null. The block passed in must still be
// allocated, because its pNext is read.
extern "C" JRVSysStruct* cbRetNextJRVSysStruct(JRVSysStruct* pSys) {
  return pSys ? pSys->pNext : anchor().KDXSysConvs;
}

extern "C" JRVSysStruct* cbRetDefaultJRVSysStruct(void) { return anchor().pDefaultSys; }

void cbResetJRVSysList(void) {
  QRVN_FUNCTION("CB", "cbResetJRVSysList");
  MutexLock lock(g_process.hmtxSysLst);
  JRVSysStruct* p = anchor().KDXSysConvs;
  anchor().KDXSysConvs = nullptr;
  for (JRVSysStruct* next = nullptr; p; p = next) {
    next = p->pNext;  // before the block is given back and taken again
    cbReleaseLateAnswers(p);
    cbFreeCtrlBlkMem(p, sizeof *p);
  }
}

void traceNotRunning(const qrvn::TraceScope& fn, const JRVSysStruct* pSys) {
  fn.text(40, "System not in running state");
  fn.text(41, "System Name");
  fn.text(42, pSys->szSysName);
  fn.value(43, "State", pSys->usCommState);
}

namespace {

std::mutex g_commStateLock;
bool g_commStatesKept = false;

}  // namespace

void cbSetCommState(JRVSysStruct* pSys, u16 usState) {
  std::lock_guard<std::mutex> lock(g_commStateLock);
  if (!g_commStatesKept) pSys->usCommState = usState;
}

// The flag and pfnLast share one hold of the lock, so a write under way ends first and later ones
// are dropped. pfnLast must set usCommState directly: cbSetCommState would take the same
// non-recursive mutex again.
void cbKeepCommStates(void (*pfnLast)(void* pv), void* pv) {
  std::lock_guard<std::mutex> lock(g_commStateLock);
  g_commStatesKept = true;
  pfnLast(pv);
}

void cbReleaseCommStates(void) {
  std::lock_guard<std::mutex> lock(g_commStateLock);
  g_commStatesKept = false;
}
