// Inside the manager, transport steps are not run on the caller's thread:
// the caller hands them to the dispatch thread through the request pipe and
// waits for its own completion event; the dispatch thread starts one worker
// per request.
#define QRVN_MODULE "handoff"
#include <inttypes.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/cpmgr_records.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "status_records.h"
#include "transport.h"
#include "transport_waits.h"
#include "obtain_processor.h"

namespace {

KDXAnchorCB& anchor() { return g_shared.anchor; }

const u32 kWorkerStack = 12288;

const char* eventBaseName(u16 usType) {
  switch (usType) {
    case DQREQ_OBTAIN_RRP: return "hevRetSemObRRPName";
    case DQREQ_SEND_REQUEST: return "hevRetSemSendReqName";
    case DQREQ_SEND_ANSWER: return "hevRetSemSendRetName";
    case DQREQ_RETRIEVE: return "hevRetSemRtvName";
    default: return nullptr;
  }
}

// Signals the requester of one request: its own event only.
u16 signalRequester(const qrvn::TraceScope& fn, OutstandingDQCB* pOut) {
  char name[64];
  cdCompletionEventName(pOut->usType, pOut->pReq, name);
  HANDLE h = OpenEventA(EVENT_ALL_ACCESS, FALSE, name);
  if (!h) {
    char err[256];
    btLastErrorText(err, sizeof err);
    fn.text(10, err);
    QRVN_ERRPT("cd", "EXT_OPEN_EVENT_SEM");
    return COMM_RC_WAIT_FAILED;
  }
  BOOL ok = SetEvent(h);
  CloseHandle(h);
  if (!ok) {
    QRVN_ERRPT("cd", "EXT_POST_SEM_ERROR");
    return COMM_RC_WAIT_FAILED;
  }
  return 0;
}

bool startWorker(u32 ulType, OutstandingDQCB* pOut) {
  BT_THREAD_FN body = nullptr;
  switch (ulType) {
    case DQREQ_OBTAIN_RRP: body = ccObtainJRVRRPThread; break;
    case DQREQ_SEND_REQUEST: body = cdSendReqBufferThread; break;
    case DQREQ_SEND_ANSWER: body = cdSendRetBufferThread; break;
    case DQREQ_RETRIEVE: body = cdRtvDataThread; break;
  }
  return btStartThread(body, kWorkerStack, pOut) != 0;
}

// The worker side's use of a request that was completed before its worker
// ran (cleared, or given up by its requester): nothing is to be run.
bool takeBackIfDone(OutstandingDQCB* pOut) {
  if (cbCtrlOutstandingDQCBList() != 0) return false;
  bool done = pOut->ulDone != 0;
  cbRelOutstandingDQCBList();
  if (done) cbDeleteOutstandingDQCBAndLinkedMem(pOut);
  return done;
}

}  // namespace

extern "C" void cdCompletionEventName(u16 usType, const CPMgrRequestCB* pReq, char* pszName) {
  const char* base = eventBaseName(usType);
  _snprintf(pszName, 40, "%s.%08" PRIXPTR, base ? base : "hevRetSemName", reinterpret_cast<uptr>(pReq));
  pszName[39] = 0;
}

extern "C" u16 cbCheckWithinCPMgr(u32* pulFlag) {
  QRVN_FUNCTION("CB", "cbCheckWithinCPMgr");
  *pulFlag = 0;
  char path[513];
  DWORD n = GetModuleFileNameA(nullptr, path, 512);
  if (n == 0 || n >= 512) {
    QRVN_ERRPT("cb", "EXT_QUERY_MODULE_NAME");
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  path[n] = 0;
  const char* slash = strrchr(path, '\\');
  if (!slash) {
    QRVN_ERRPT("cb", "EXT_PARSE_MODULE_NAME");
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  *pulFlag = strcmp(slash + 1, "QRVNCMW.EXE") == 0 ? 1 : 0;
  return fn.ret<u16>(0);
}

extern "C" u16 cdInitDQProcThread(void) {
  QRVN_FUNCTION("CD", "cdInitDQProcThread");
  HANDLE hRead = nullptr, hWrite = nullptr;
  if (!CreatePipe(&hRead, &hWrite, nullptr, 0)) {
    QRVN_ERRPT("cd", "EXT_CREATE_QUEUE");
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  anchor().hDQProcRead = reinterpret_cast<uptr>(hRead);
  anchor().hDQProcWrite = reinterpret_cast<uptr>(hWrite);
  if (btStartThread(cdDQProcThread, kWorkerStack, nullptr) == 0) {
    QRVN_ERRPT("cd", "EXT_LAUNCH_DQ_PROC");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret<u16>(0);
}

extern "C" unsigned long WINAPI cdDQProcThread(void*) {
  QRVN_FUNCTION("CD", "cdDQProcThread");
  HANDLE hRead = reinterpret_cast<HANDLE>(anchor().hDQProcRead);
  for (;;) {
    DQProcQueueRecord rec;
    DWORD got = 0;
    BOOL ok = ReadFile(hRead, &rec, sizeof rec, &got, nullptr);
    if (!ok || got != sizeof rec) {
      QRVN_ERRPT("cd", "EXT_READ_QUEUE");
      cmPostDispatchReadError(ok ? static_cast<long>(got) : static_cast<long>(GetLastError()));
      return fn.ret<unsigned long>(0);
    }
    if (rec.ulType < DQREQ_OBTAIN_RRP || rec.ulType > DQREQ_RETRIEVE || !rec.pOutstanding) {
      fn.value(1, "Invalid Request Type", rec.ulType);
      continue;
    }
    OutstandingDQCB* pOut = rec.pOutstanding;
    if (takeBackIfDone(pOut)) continue;
    CPMgrRequestCB* req = pOut->pReq;
    if (rec.ulType == DQREQ_RETRIEVE) req->ulRequesterPid = rec.ulPid;
    if (pOut->pSys->usCommState != COMM_STATE_RUNNING) {
      req->usRC = COMM_RC_NOT_RUNNING;
      cdPostDQRequestRC(&pOut);
      continue;
    }
    if (!startWorker(rec.ulType, pOut)) {
      const long where = rec.ulType == DQREQ_OBTAIN_RRP ? 1400 : rec.ulType == DQREQ_RETRIEVE ? 1440 : 1420;
      QRVN_ERRPT("cd", rec.ulType == DQREQ_OBTAIN_RRP   ? "EXT_LAUNCH_OBTAINJRVRRP_PROC"
                       : rec.ulType == DQREQ_RETRIEVE ? "EXT_LAUNCH_RTVDATA_PROC"
                                                      : "EXT_LAUNCH_SENDREQUEST_PROC");
      cmPostDispatchThreadError(where);
      // Its requester learns at once that nothing will run it.
      req->usRC = COMM_RC_WAIT_FAILED;
      cdPostDQRequestRC(&pOut);
      return fn.ret<unsigned long>(0);
    }
  }
}

extern "C" u16 cdSendDQRequest(JRVSysStruct* pSys, CPMgrRequestCB* pReq, u32 ulType, OutstandingDQCB** ppOut) {
  QRVN_FUNCTION("CD", "cdSendDQRequest");
  *ppOut = nullptr;
  HANDLE hMgr = OpenProcess(PROCESS_DUP_HANDLE, FALSE, anchor().ulCPMgrPid);
  HANDLE hWrite = nullptr;
  BOOL dup = hMgr && DuplicateHandle(hMgr, reinterpret_cast<HANDLE>(anchor().hDQProcWrite), GetCurrentProcess(),
                                     &hWrite, 0, FALSE, DUPLICATE_SAME_ACCESS);
  if (hMgr) CloseHandle(hMgr);
  if (!dup) {
    char err[256];
    btLastErrorText(err, sizeof err);
    fn.text(1, err);
    QRVN_ERRPT("cd", "ERR_DUP_HANDLE");
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  OutstandingDQCB* pOut = nullptr;
  if (cbInitOutstandingDQCB(&pOut) != 0) {
    QRVN_ERRPT("cd", "ERR_INIT_OUTSTANDING_DQ_CB");
    CloseHandle(hWrite);
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  pOut->usUsage = 2;
  pOut->usType = static_cast<u16>(ulType);
  pOut->pReq = pReq;
  if (ulType < DQREQ_OBTAIN_RRP || ulType > DQREQ_RETRIEVE) {
    QRVN_ERRPT("cd", "ERR_INVALID_REQ_TYPE");
    cbFreeCtrlBlkMem(pOut, sizeof *pOut);
    CloseHandle(hWrite);
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  pOut->pSys = pSys;
  u16 rc = cbCtrlOutstandingDQCBList();
  if (rc != 0) {
    QRVN_ERRPT("cd", "ERR_CTRL_OUTSTANDING_DQ_CB");
    cbFreeCtrlBlkMem(pOut, sizeof *pOut);
    CloseHandle(hWrite);
    return fn.ret(rc);
  }
  cbAddOutstandingDQCB(pOut);
  DQProcQueueRecord rec = {GetCurrentProcessId(), ulType, pOut};
  DWORD wrote = 0;
  if (!WriteFile(hWrite, &rec, sizeof rec, &wrote, nullptr) || wrote != sizeof rec) {
    // Nobody will ever complete it: it leaves the list at once.
    QRVN_ERRPT("cd", "EXT_Q_WRITE");
    cbRemoveOutstandingDQCB(pOut);
    cbFreeCtrlBlkMem(pOut, sizeof *pOut);
    if (!cdChkOutstandingListReturnedFromCPMgr()) SetEvent(g_process.hevOutstandingDQReqClean);
    cbRelOutstandingDQCBList();
    CloseHandle(hWrite);
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  rc = cbRelOutstandingDQCBList();
  CloseHandle(hWrite);
  if (rc != 0) QRVN_ERRPT("cd", "ERR_REL_OUTSTANDING_DQ_CB");
  *ppOut = pOut;
  return fn.ret(rc);
}

extern "C" u16 cdPostDQRequestRC(OutstandingDQCB** ppOut) {
  QRVN_FUNCTION("CD", "cdPostDQRequestRC");
  OutstandingDQCB* pOut = *ppOut;
  // The worker side lets go of the request while it still holds the list's
  // mutex (which its thread may take again): a requester that was woken
  // finds only its own use left, and gives the blocks back itself before
  // it goes on, so that its next request can take the same blocks again.
  auto releaseUse = [&]() {
    cbDeleteOutstandingDQCBAndLinkedMem(pOut);
    *ppOut = nullptr;
  };
  u16 rc = cbCtrlOutstandingDQCBList();
  if (rc != 0) {
    QRVN_ERRPT("cd", "ERR_CTRL_OUTSTANDING_DQ_CB");
    releaseUse();
    return fn.ret(rc);
  }
  if (pOut->ulDone) {
    // Completed before (cleared, or its requester gave up): it wakes
    // nobody, and the worker side lets go of it.
    releaseUse();
    if (cbRelOutstandingDQCBList() != 0) QRVN_ERRPT("cd", "ERR_REL_OUTSTANDING_DQ_CB_WITHOUT_POST");
    return fn.ret<u16>(0);
  }
  if (!eventBaseName(pOut->usType)) {
    QRVN_ERRPT("cd", "ERR_INVALID_REQ_TYPE");
    pOut->ulDone = 1;
    releaseUse();
    cbRelOutstandingDQCBList();
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  rc = signalRequester(fn, pOut);
  pOut->ulDone = 1;
  releaseUse();
  cbRelOutstandingDQCBList();
  return fn.ret(rc);
}

extern "C" void cdClearOutstandingDQReqList(u16 usCode) {
  QRVN_FUNCTION("CD", "cdClearOutstandingDQReqList");
  if (cbCtrlOutstandingDQCBList() != 0) {
    QRVN_ERRPT("cd", "ERR_CTRL_OUTSTANDING_DQ_CB");
    return;
  }
  OutstandingDQCB* next = nullptr;
  for (OutstandingDQCB* p = anchor().pOutstandingDQReqs; p; p = next) {
    next = p->pNext;
    if (p->ulDone) continue;
    if (!eventBaseName(p->usType)) {
      fn.value(1, "Invalid Request Type", p->usType);
      continue;
    }
    // The requester wakes with the code; the worker side keeps its use
    // and lets go of it when its worker (or the dispatch thread) is done.
    p->pReq->usRC = usCode;
    signalRequester(fn, p);
    p->ulDone = 1;
  }
  if (cbRelOutstandingDQCBList() != 0) QRVN_ERRPT("cd", "ERR_REL_OUTSTANDING_DQ_CB");
}

extern "C" u16 cdWaitOutstandingDQCBList(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CD", "cdWaitOutstandingDQCBList");
  if (pSys) fn.text(1, pSys->szSysName);
  // Nothing outstanding: nothing to wait for, whether or not the clean
  // event was ever signalled.
  if (cbCtrlOutstandingDQCBList() == 0) {
    u32 outstanding = cdChkOutstandingListReturnedFromCPMgr();
    cbRelOutstandingDQCBList();
    if (!outstanding) return fn.ret<u16>(0);
  }
  DWORD w = WaitForSingleObject(g_process.hevOutstandingDQReqClean, WAIT_OUTSTANDING_CLEAN_MS);
  if (w == WAIT_OBJECT_0) return fn.ret<u16>(0);
  if (w == WAIT_TIMEOUT) return fn.ret<u16>(COMM_RC_TIMEOUT);
  QRVN_ERRPT("cd", "ERR_DOS_WAIT_EVENT");
  return fn.ret<u16>(COMM_RC_WAIT_FAILED);
}

extern "C" u16 cdHandOverAndWait(JRVSysStruct* pSys, u32 ulType, void* pBlock, u16 usDetail, DWORD dwWaitMs,
                                 u16* pusStepRC) {
  QRVN_FUNCTION("CD", "cdHandOverAndWait");
  const u16 type = static_cast<u16>(ulType);
  const u32 reqSize = cdRequestBlockSize(type), copySize = cdRequestCopySize(type);
  if (reqSize == 0) return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  auto* req = static_cast<CPMgrRequestCB*>(cbAllocCtrlBlkMem(reqSize));
  void* copy = copySize ? cbAllocCtrlBlkMem(copySize) : nullptr;
  if (!req || (copySize && !copy)) {
    QRVN_ERRPT("cd", req ? "ALLOC_MEM_FAILURE_2" : "ALLOC_MEM_FAILURE");
    cbFreeCtrlBlkMem(req, reqSize);
    cbFreeCtrlBlkMem(copy, copySize);
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  memset(req, 0, reqSize);
  req->pSys = pSys;
  // The field that names the copy exists only in the blocks of the types
  // that have one: an obtain's block ends before it.
  if (copy) {
    req->pBlock = copy;
    memcpy(copy, pBlock, copySize);
  }
  // A retrieval's data is what the worker returns; until the requester
  // takes it, the hand-off's blocks own it.
  if (type == DQREQ_RETRIEVE) static_cast<DQDataBlock*>(copy)->pData = nullptr;
  if (type == DQREQ_SEND_ANSWER) req->usRetType = usDetail;
  if (type == DQREQ_OBTAIN_RRP) req->bObtainStep = static_cast<u8>(usDetail);
  if (type == DQREQ_SEND_REQUEST || type == DQREQ_SEND_ANSWER) {
    // Both send blocks start with pData and ulDataLen.
    static_assert(offsetof(SendRequestBlock, ulDataLen) == offsetof(DQDataBlock, ulDataLen), "send blocks");
    u8** ppData = static_cast<u8**>(copy);
    u32 len;
    memcpy(&len, static_cast<u8*>(copy) + offsetof(SendRequestBlock, ulDataLen), sizeof len);
    const u8* data = *ppData;
    *ppData = nullptr;
    if (data && len) {
      u8* shared = static_cast<u8*>(GlobalAlloc(GPTR | GMEM_SHARE, len));
      if (!shared) {
        QRVN_ERRPT("cd", "EXT_ALLOC_SHARED_MEM");
        cdGiveBackRequestBlocks(type, req);
        return fn.ret<u16>(COMM_RC_NO_MEMORY);
      }
      memcpy(shared, data, len);
      *ppData = shared;
    }
  }
  char name[64];
  cdCompletionEventName(type, req, name);
  HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, name);
  if (!hEvent) {
    QRVN_ERRPT("cd", "EXT_CREATE_EVENT_SEM");
    cdGiveBackRequestBlocks(type, req);
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  req->hEvent = reinterpret_cast<uptr>(hEvent);
  OutstandingDQCB* pOut = nullptr;
  u16 rc = cdSendDQRequest(pSys, req, ulType, &pOut);
  if (rc != 0 || !pOut) {
    QRVN_ERRPT("cd", "ERR_SEND_DQ_REQUEST");
    CloseHandle(hEvent);
    cdGiveBackRequestBlocks(type, req);
    return fn.ret<u16>(rc != 0 ? rc : static_cast<u16>(COMM_RC_WAIT_FAILED));
  }
  DWORD w = WaitForSingleObject(hEvent, dwWaitMs);
  // Completed, or given up: decided under the list's mutex, so that a
  // completion that comes at this moment is either seen or wakes nobody.
  bool completed = false;
  if (cbCtrlOutstandingDQCBList() == 0) {
    completed = pOut->ulDone != 0;
    if (!completed) pOut->ulDone = 1;
    cbRelOutstandingDQCBList();
  }
  if (w != WAIT_OBJECT_0 && !completed) QRVN_ERRPT("cd", "EXT_WAIT_EVENT_SEM");
  CloseHandle(hEvent);
  if (completed) {
    *pusStepRC = req->usRC;
    if (type == DQREQ_RETRIEVE && req->usRC == 0) {
      auto* got = static_cast<DQDataBlock*>(copy);
      auto* out = static_cast<DQDataBlock*>(pBlock);
      out->pData = got->ulDataLen ? got->pData : nullptr;
      if (out->pData) got->pData = nullptr;  // the caller's now
      out->ulDataLen = got->ulDataLen;
      out->ulDataVersion = got->ulDataVersion;
      out->ulRC = got->ulRC;
    }
  }
  cbDeleteOutstandingDQCBAndLinkedMem(pOut);
  return fn.ret<u16>(completed ? 0 : COMM_RC_TIMEOUT);
}
