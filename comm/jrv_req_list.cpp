// Requests of the server being received, one block per request of several
// records, listed from its first record to its last.
#define QRVN_MODULE "jrv_req_list"
#include <string.h>

#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "sync.h"
#include "transport.h"

namespace {
KDXAnchorCB& anchor() { return g_shared.anchor; }
}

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
}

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
}
