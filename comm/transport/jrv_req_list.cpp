// Requests of the server being received, one block per request of several
// records, listed from its first record to its last.
#define QRVN_MODULE "jrv_req_list"
#include <string.h>

#include <map>

#include "qrvn/comm_timeouts.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "sync.h"
#include "transport.h"
#include "transport_waits.h"

namespace {

KDXAnchorCB& anchor() { return g_shared.anchor; }

// When the latest record of each listed request came (tick count). The
// receive loop's process keeps it beside the list, under the list's mutex.
std::map<const JRVReqStruct*, DWORD> g_lastRecordAt;
DWORD g_incompleteWaitMs = INCOMPLETE_REQUEST_WAIT_SECS * 1000;

}  // namespace

extern "C" u16 cbInitJRVReqStruct(JRVReqStruct** ppReq) {
  QRVN_FUNCTION("CB", "cbInitJRVReqStruct");
  auto* p = static_cast<JRVReqStruct*>(cbAllocCtrlBlkMem(sizeof(JRVReqStruct)));
  *ppReq = p;
  if (!p) {
    QRVN_ERRPT("cb", "ALLOC_MEM_FAILURE");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  memset(p, 0, sizeof *p);
  return fn.ret<u16>(0);
}

extern "C" void cbAddJRVReqStruct(JRVReqStruct* pReq) {
  MutexLock lock(g_process.hmtxJRVReqLst);
  pReq->pNext = anchor().pJRVReqs;
  anchor().pJRVReqs = pReq;
  g_lastRecordAt[pReq] = GetTickCount();
}

void cbNoteJRVReqRecord(JRVReqStruct* pReq) {
  MutexLock lock(g_process.hmtxJRVReqLst);
  g_lastRecordAt[pReq] = GetTickCount();
}

u32 cbJRVReqWaitSecs(void) {
  MutexLock lock(g_process.hmtxJRVReqLst);
  if (g_lastRecordAt.empty()) return WAIT_NO_LIMIT;
  const DWORD now = GetTickCount();
  DWORD soonest = g_incompleteWaitMs;
  for (const auto& e : g_lastRecordAt) {
    DWORD waited = now - e.second;
    DWORD left = waited >= g_incompleteWaitMs ? 0 : g_incompleteWaitMs - waited;
    if (left < soonest) soonest = left;
  }
  return (soonest + 999) / 1000;
}

JRVReqStruct* cbTakeExpiredJRVReq(bool* pbOwn) {
  MutexLock lock(g_process.hmtxJRVReqLst);
  const DWORD now = GetTickCount();
  for (JRVReqStruct** pp = &anchor().pJRVReqs; *pp; pp = &(*pp)->pNext) {
    JRVReqStruct* p = *pp;
    auto at = g_lastRecordAt.find(p);
    *pbOwn = at != g_lastRecordAt.end();
    if (*pbOwn && now - at->second < g_incompleteWaitMs) continue;
    *pp = p->pNext;
    if (*pbOwn) g_lastRecordAt.erase(at);
    return p;
  }
  return nullptr;
}

void cbSetIncompleteRequestWaitMs(DWORD ulMs) { g_incompleteWaitMs = ulMs; }

extern "C" JRVReqStruct* cbRetJRVReqFromRid(const char* pachRID) {
  MutexLock lock(g_process.hmtxJRVReqLst);
  for (JRVReqStruct* p = anchor().pJRVReqs; p; p = p->pNext)
    if (memcmp(p->achRID, pachRID, RID_LEN) == 0) return p;
  return nullptr;
}

// Takes the block off the list. Its memory goes back for reuse once the
// receive loop is done with it.
extern "C" void cbDeleteJRVReqStruct(JRVReqStruct* pReq) {
  QRVN_FUNCTION("CB", "cbDeleteJRVReqStruct");
  MutexLock lock(g_process.hmtxJRVReqLst);
  JRVReqStruct** pp = &anchor().pJRVReqs;
  while (*pp && *pp != pReq) pp = &(*pp)->pNext;
  if (!*pp) {
    QRVN_ERRPT("cb", "EXT_NOT_FOUND");
    fn.text(1, "Pointer to JRVReq not found");
    return;
  }
  *pp = pReq->pNext;
  g_lastRecordAt.erase(pReq);
}

// The requests a manager that ended without its exit routine was
// receiving: their data was that process's memory; the blocks go back.
void cbDropJRVReqsOfEndedManager(void) {
  MutexLock lock(g_process.hmtxJRVReqLst);
  JRVReqStruct* p = anchor().pJRVReqs;
  anchor().pJRVReqs = nullptr;
  for (JRVReqStruct* next = nullptr; p; p = next) {
    next = p->pNext;
    g_lastRecordAt.erase(p);
    cbFreeCtrlBlkMem(p, sizeof *p);
  }
}
