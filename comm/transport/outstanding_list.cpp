// The list of transport steps handed to workers inside the manager. Each
// block has two uses, the requester's and the worker side's; its memory is
// given back when both have let go.
#define QRVN_MODULE "outstanding_list"
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "transport.h"

namespace {

KDXAnchorCB& anchor() { return g_shared.anchor; }

// Each type's block ends after the last field it uses: the obtain after
// pSys (11 bytes in 32 bits), a sent request after pBlock (15), a sent
// answer after usRetType (17), a retrieval after ulRequesterPid (19). No
// code touches a field of a type's block that lies past its end: pBlock
// only for the types with a copy, usRetType only for a sent answer,
// ulRequesterPid only for a retrieval.
u32 requestBlockSize(u16 usType) {
  switch (usType) {
    case DQREQ_OBTAIN_RRP: return offsetof(CPMgrRequestCB, pBlock);
    case DQREQ_SEND_REQUEST: return offsetof(CPMgrRequestCB, usRetType);
    case DQREQ_SEND_ANSWER: return offsetof(CPMgrRequestCB, usRetType) + sizeof(u16);
    case DQREQ_RETRIEVE: return sizeof(CPMgrRequestCB);
    default: return 0;
  }
}

u32 copySize(u16 usType) {
  switch (usType) {
    case DQREQ_SEND_REQUEST: return sizeof(SendRequestBlock);
    case DQREQ_SEND_ANSWER:
    case DQREQ_RETRIEVE: return sizeof(DQDataBlock);
    default: return 0;
  }
}

// Gives back the shared blocks of a request: the request block and the
// copy of the caller's block. A request of the obtain (type 1) is shorter
// than the field that names the copy: only types with a copy have it.
void giveBackSharedBlocks(u16 usType, CPMgrRequestCB* pReq) {
  if (copySize(usType) != 0) cbFreeCtrlBlkMem(pReq->pBlock, copySize(usType));
  cbFreeCtrlBlkMem(pReq, requestBlockSize(usType));
}

}  // namespace

// Gives back a request block, its copy and what the copy holds: for sends
// the global copy of the data (the layouts of both send blocks start with
// pData), for a retrieval an answer that its requester did not take
// because it had given up.
extern "C" void cdGiveBackRequestBlocks(u16 usType, CPMgrRequestCB* pReq) {
  if (!pReq) return;
  if (copySize(usType) != 0 && pReq->pBlock) {
    if (usType == DQREQ_SEND_REQUEST || usType == DQREQ_SEND_ANSWER) {
      u8* data = *static_cast<u8**>(pReq->pBlock);
      if (data) GlobalFree(data);
    }
    if (usType == DQREQ_RETRIEVE) free(static_cast<DQDataBlock*>(pReq->pBlock)->pData);
  }
  giveBackSharedBlocks(usType, pReq);
}

// The requests of a manager that ended without its exit routine: their
// requesters and workers were its threads. Only the shared blocks go back;
// what they point to was that process's memory.
extern "C" void cbDropOutstandingOfEndedManager(void) {
  QRVN_FUNCTION("CB", "cbDropOutstandingOfEndedManager");
  if (cbCtrlOutstandingDQCBList() != 0) return;
  OutstandingDQCB* p = anchor().pOutstandingDQReqs;
  anchor().pOutstandingDQReqs = nullptr;
  for (OutstandingDQCB* next = nullptr; p; p = next) {
    next = p->pNext;
    if (requestBlockSize(p->usType) != 0 && p->pReq) giveBackSharedBlocks(p->usType, p->pReq);
    cbFreeCtrlBlkMem(p, sizeof *p);
  }
  SetEvent(g_process.hevOutstandingDQReqClean);
  cbRelOutstandingDQCBList();
}

extern "C" u32 cdRequestBlockSize(u16 usType) { return requestBlockSize(usType); }
extern "C" u32 cdRequestCopySize(u16 usType) { return copySize(usType); }

extern "C" u16 cbCtrlOutstandingDQCBList(void) {
  DWORD w = WaitForSingleObject(g_process.hmtxOutstandingDQReq, INFINITE);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
    QRVN_ERRPT("cb", "REQ_SEM_ERROR");
    return COMM_RC_WAIT_FAILED;
  }
  return 0;
}

extern "C" u16 cbRelOutstandingDQCBList(void) {
  if (!ReleaseMutex(g_process.hmtxOutstandingDQReq)) {
    QRVN_ERRPT("cb", "REL_SEM_ERROR");
    return COMM_RC_WAIT_FAILED;
  }
  return 0;
}

extern "C" u16 cbInitOutstandingDQCB(OutstandingDQCB** ppOut) {
  auto* p = static_cast<OutstandingDQCB*>(cbAllocCtrlBlkMem(sizeof(OutstandingDQCB)));
  *ppOut = p;
  if (!p) return COMM_RC_NO_MEMORY;
  memset(p, 0, sizeof *p);
  return 0;
}

extern "C" u32 cdChkOutstandingListReturnedFromCPMgr(void) {
  for (OutstandingDQCB* p = anchor().pOutstandingDQReqs; p; p = p->pNext)
    if (p->ulDone == 0) return 1;
  return 0;
}

extern "C" void cbAddOutstandingDQCB(OutstandingDQCB* pOut) {
  if (!cdChkOutstandingListReturnedFromCPMgr()) ResetEvent(g_process.hevOutstandingDQReqClean);
  pOut->pNext = anchor().pOutstandingDQReqs;
  anchor().pOutstandingDQReqs = pOut;
}

extern "C" void cbRemoveOutstandingDQCB(OutstandingDQCB* pOut) {
  QRVN_FUNCTION("CB", "cbRemoveOutstandingDQCB");
  OutstandingDQCB** pp = &anchor().pOutstandingDQReqs;
  while (*pp && *pp != pOut) pp = &(*pp)->pNext;
  if (!*pp) {
    QRVN_ERRPT("cb", "EXT_NOT_FOUND");
    fn.text(1, "Pointer to OutstandingDQReq CB not found");
    return;
  }
  *pp = pOut->pNext;
}

extern "C" u32 cbDeleteOutstandingDQCBAndLinkedMem(OutstandingDQCB* pOut) {
  QRVN_FUNCTION("CB", "cbDeleteOutstandingDQCBAndLinkedMem");
  if (cbCtrlOutstandingDQCBList() != 0) {
    QRVN_ERRPT("cb", "ERR_CTRL_OUTSTANDING_DQ_CB");
    return fn.ret<u32>(0);
  }
  u32 freed = 0;
  if (pOut->usUsage == 0) {
    fn.text(1, "use released twice");
  } else if (--pOut->usUsage == 0) {
    if (requestBlockSize(pOut->usType) == 0) {
      fn.value(2, "Invalid request type =", pOut->usType);
      QRVN_ERRPT("cb", "ERR_INVALID_REQ_TYPE");
      cbRelOutstandingDQCBList();
      return fn.ret<u32>(0);
    }
    cbRemoveOutstandingDQCB(pOut);
    cdGiveBackRequestBlocks(pOut->usType, pOut->pReq);
    cbFreeCtrlBlkMem(pOut, sizeof *pOut);
    freed = 1;
  }
  if (!cdChkOutstandingListReturnedFromCPMgr()) SetEvent(g_process.hevOutstandingDQReqClean);
  if (cbRelOutstandingDQCBList() != 0) QRVN_ERRPT("cb", "ERR_REL_OUTSTANDING_DQ_CB");
  return fn.ret(freed);
}
