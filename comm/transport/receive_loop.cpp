// One pass of a system's receive loop inside the manager: the next entry
// meant for the PC as a whole, dispatched by the type letter of its request
// id: answers to asynchronous requests, requests of the server, and the
// termination entry.
#define QRVN_MODULE "receive_loop"
#include <stdlib.h>
#include <string.h>

#include "async_ret_list.h"
#include "byte_order.h"
#include "convert.h"
#include "dq_service.h"
#include "qrvn/comm_limits.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/cpmgr_records.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_heap.h"
#include "records.h"
#include "shared_section.h"
#include "status_records.h"
#include "sys_list.h"
#include "transport.h"
#include "transport_waits.h"

namespace {

const u16 COMM_STATE_TERMINATING = 7;

// A later record continues what was received: same total, lengths that
// follow on, and no more than is still missing.
bool continues(const RecordLengths& r, u32 ulTotal, u32 ulRcvd, u32 ulLeft, const char** pTag) {
  if (r.total != ulTotal) return *pTag = "TOTAL_DATA_ERROR", false;
  if (r.length + r.left != ulLeft) return *pTag = "LOST_BLOCK_ERROR2", false;
  if (r.length > ulLeft || r.length > ulTotal - ulRcvd) return *pTag = "BUFFER_TOO_SMALL", false;
  return true;
}

// Posts the finished answer; true when it reached the window.
bool postAnswer(AsyncRetStruct* pAsync, WPARAM wParam, u8* pBlock, u32 ulLen) {
  return cdPostAsyncBlock(reinterpret_cast<HWND>(pAsync->hwnd), pAsync->usMsg, wParam, pBlock, ulLen);
}

void postAsyncError(const qrvn::TraceScope& fn, AsyncRetStruct* pAsync, u32 ulReturnCode);

void finishAsyncAnswer(const qrvn::TraceScope& fn, AsyncRetStruct* pAsync) {
  u32 len = pAsync->ulTotalLen;
  uptr buf = reinterpret_cast<uptr>(pAsync->pData);
  pAsync->pData = nullptr;  // the conversion takes the buffer over
  u16 rc = cdConvRcvdDataBuffer(2, pAsync->ulDataVersion, &len, &buf);
  if (rc != 0) {
    QRVN_ERRPT("cd", "RCV_CONV_ERROR");
    fn.value(1, "cdConvRcvdDataBuffer rc=", rc);
    postAsyncError(fn, pAsync, rc);
    return;
  }
  u8* block = reinterpret_cast<u8*>(buf);
  auto* arb = reinterpret_cast<AsyncReturnBlock*>(block);
  memcpy(arb->achRID, pAsync->achRID, RID_LEN);
  arb->ulRC = pAsync->ulRC;
  arb->ulDataVersion = pAsync->ulDataVersion;
  arb->pData = block + sizeof *arb;
  arb->ulDataLen = len;
  HWND hwnd = reinterpret_cast<HWND>(pAsync->hwnd);
  if (!IsWindow(hwnd)) {
    GlobalFree(block);
    cbDeleteAsyncRetStruct(pAsync);
    return;
  }
  if (postAnswer(pAsync, 0, block, sizeof *arb + len)) {
    cbDeleteAsyncRetStruct(pAsync);
    return;
  }
  // Kept for a later post: pData holds the posted block, not malloc memory.
  pAsync->pData = block;
  pAsync->usPostState = ASYNC_POST_STATE_FAILED;
  pAsync->usPostParam = 0;
}

// The request's one answer is this error: what was received of its answer
// goes, and the error block is posted. Without memory for that block the
// request cannot be answered at all: its block goes all the same.
void postAsyncError(const qrvn::TraceScope& fn, AsyncRetStruct* pAsync, u32 ulReturnCode) {
  cbReleaseAsyncAnswer(pAsync);
  u32 len = 0;
  uptr buf = 0;
  if (cdConvRcvdDataBuffer(5, 0, &len, &buf) != 0) {
    QRVN_ERRPT("cd", "RCV_CONV_ERROR");
    fn.value(2, "no memory for the error answer, request dropped, code =", ulReturnCode);
    cbDeleteAsyncRetStruct(pAsync);
    return;
  }
  auto* err = reinterpret_cast<AsyncErrorReturnBlock*>(buf);
  err->usRC = static_cast<u16>(ulReturnCode & 0xFFFF);
  memcpy(err->achRID, pAsync->achRID, RID_LEN);
  // An answer for a window that has gone is not kept either.
  if (!IsWindow(reinterpret_cast<HWND>(pAsync->hwnd))) {
    GlobalFree(err);
    cbDeleteAsyncRetStruct(pAsync);
    return;
  }
  if (postAnswer(pAsync, 1, reinterpret_cast<u8*>(err), sizeof *err)) {
    cbDeleteAsyncRetStruct(pAsync);
    return;
  }
  pAsync->pData = reinterpret_cast<u8*>(err);
  pAsync->usPostState = ASYNC_POST_STATE_FAILED;
  pAsync->usPostParam = 1;
}

// Gives a server request's block and data back once it is finished with.
void releaseJRVReq(JRVReqStruct* pReq, bool bListed) {
  if (bListed) cbDeleteJRVReqStruct(pReq);
  free(pReq->pData);
  cbFreeCtrlBlkMem(pReq, sizeof *pReq);
}

// Requests of the server whose later records did not come in time: their
// memory goes back, and the server hears that they failed.
void dropIncompleteRequests(const qrvn::TraceScope& fn) {
  bool own = false;
  while (JRVReqStruct* req = cbTakeExpiredJRVReq(&own)) {
    char rid[RID_LEN + 1] = {};
    memcpy(rid, req->achRID, RID_LEN);
    fn.hex(10, "request of the server left incomplete, dropped:", rid, RID_LEN);
    if (!own) {  // an ended manager's: its data was that process's memory
      cbFreeCtrlBlkMem(req, sizeof *req);
      continue;
    }
    releaseJRVReq(req, false);
    cdReturnError(rid, COMM_RC_SYSTEM_SERVICE);
  }
}

void showMissingProcessor() {
  char text[101] = "";
  if (g_process.hMessages) LoadStringA(g_process.hMessages, 1062, text, sizeof text);
  MessageBoxA(GetFocus(), text, "MM APIs", MB_OK | MB_ICONSTOP);
}

}  // namespace

extern "C" u16 cdProcDataQueue(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CD", "cdProcDataQueue");
  DQReadBlock rb = {};
  u32 room = PRID_LEN;
  u16 rc = cbAscToEbcCharArray(rb.achKey, DQ_KEY_RECEIVE_LOOP, &room, PRID_LEN);
  if (rc != 0) {
    QRVN_ERRPT("cd", "EXT_ASC_CONV");
    return fn.ret(rc);
  }
  rb.pData = pSys->pReadBuffer;
  rb.ulDataLen = pSys->ulMaxRecLen;
  rb.usSearchOrder = ZVKDQ_SEARCH_GREATER_OR_EQUAL;
  // Without an incomplete request of the server the loop waits for the
  // next entry without limit; with one, until that request runs out of
  // time.
  dropIncompleteRequests(fn);
  const u32 wait = cbJRVReqWaitSecs();
  rc = cdReadDataQueue(pSys, &rb, wait);
  if (rc == COMM_RC_TIMEOUT && wait != WAIT_NO_LIMIT) {
    dropIncompleteRequests(fn);
    return fn.ret<u16>(0);
  }
  if (rc != 0) {
    QRVN_ERRPT("cd", "DQ_READ_ERROR");
    cmPostReceiveReadError(pSys);
    return fn.ret(rc);
  }
  rc = cdProcDQBuffer(pSys, &rb);
  if (rc != 0) QRVN_ERRPT("cd", "DQ_PROC_ERROR");
  return fn.ret(rc);
}

extern "C" u16 cdProcDQBuffer(JRVSysStruct* pSys, DQReadBlock* pRead) {
  QRVN_FUNCTION("CD", "cdProcDQBuffer");
  switch (pRead->achKey[1]) {
    case 'A': cdHandleAsyncReturn(pRead); break;
    case 'R': cdHandleJRVRequest(pRead, pSys); break;
    case 'Z': cbSetCommState(pSys, COMM_STATE_TERMINATING); break;
    default:
      fn.hex(1, "Garbage PRID Type received", pRead->achKey, PRID_LEN);
      break;
  }
  return fn.ret<u16>(0);
}

// The record is dropped; so is what was received of the aborted answer,
// and its block goes.
extern "C" u16 cdHandleCancelledAsync(AsyncRetStruct* pAsync, DQReadBlock*) {
  QRVN_FUNCTION("CD", "cdHandleCancelledAsync");
  cbReleaseAsyncAnswer(pAsync);
  cbDeleteAsyncRetStruct(pAsync);
  return fn.ret<u16>(0);
}

// Every asynchronous request gets one answer: its data, or an error post
// when a record of its answer cannot be used (with the code a synchronous
// request gets for the same fault) or the server answered with an error.
// The request's block goes with that answer. An aborted request's records
// are checked as any other's, but its data is not kept and nothing is
// posted: its block goes with the last record, or with the first record
// that cannot be used.
extern "C" void cdHandleAsyncReturn(DQReadBlock* pRead) {
  QRVN_FUNCTION("CD", "cdHandleAsyncReturn");
  const char* rid = pRead->achKey + 1;
  AsyncRetStruct* pAsync = cbRetAsyncRetFromRid(rid);
  if (!pAsync) {
    fn.text(1, "cbRetAsyncRetFromRid() Error");
    fn.hex(2, "RID Searching for in hex", rid, RID_LEN);
    return;
  }
  const bool aborted = pAsync->ulAbort == 1;
  auto end = [&](u32 ulErrorCode) {
    if (aborted) cdHandleCancelledAsync(pAsync, pRead);
    else postAsyncError(fn, pAsync, ulErrorCode);
  };
  auto refuse = [&](u16 usCode, const char* pszTag) {
    QRVN_ERRPT("cd", pszTag);
    end(usCode);
  };
  if (pRead->ulDataLen < DQ_HEADER_LEN) {
    fn.value(3, "record shorter than its header", pRead->ulDataLen);
    return refuse(COMM_RC_SYSTEM_SERVICE, "SHORT_RECORD_ERROR");
  }
  u8* record = pRead->pData;
  u16 rc = cdProcRcvHeader(DQ_ENTRY_RETURN, record);
  if (rc != 0) return refuse(rc, "PROC_HEADER_ERROR");
  const auto* hdr = reinterpret_cast<const DataQueueRecordHeader*>(record);
  if (memcmp(hdr->achEntryType, DQ_ENTRY_ERROR_RETURN, 10) == 0) return end(hdr->ret.ulReturnCode);
  RecordLengths r = cdReturnLengths(hdr);
  if (!cdLengthsFit(r, pRead->ulDataLen)) {
    fn.text(4, "record lengths run past the record");
    return refuse(COMM_RC_SYSTEM_SERVICE, "LOST_BLOCK_ERROR1");
  }
  const u8* data = record + DQ_HEADER_LEN;
  if (cdIsFirstRecord(r)) {
    cbReleaseAsyncAnswer(pAsync);  // a first record starts the answer anew
    if (r.total > MAX_SERVER_DATA_BYTES) {
      fn.value(5, "answer larger than the PC takes, total =", r.total);
      return refuse(COMM_RC_SYSTEM_SERVICE, "TOTAL_TOO_LARGE");
    }
    if (r.total > 0 && !aborted) {
      pAsync->pData = static_cast<u8*>(malloc(r.total));
      if (!pAsync->pData) return refuse(COMM_RC_NO_MEMORY, "MALLOC_PBUFFER_ERROR");
      memcpy(pAsync->pData, data, r.length);
    }
    pAsync->ulRcvdLen = r.length;
    pAsync->ulLeftLen = r.left;
    pAsync->ulTotalLen = r.total;
    pAsync->ulDataVersion = hdr->ret.ulDataVersion;
    pAsync->ulRC = hdr->ret.ulReturnCode;
  } else {
    // A later record continues an answer being put together (or, aborted,
    // followed): not one whose post failed, which holds the posted block.
    const char* tag = nullptr;
    const bool assembling = pAsync->ulTotalLen != 0 && pAsync->usPostState != ASYNC_POST_STATE_FAILED &&
                            (pAsync->pData || aborted);
    if (!assembling || !continues(r, pAsync->ulTotalLen, pAsync->ulRcvdLen, pAsync->ulLeftLen, &tag))
      return refuse(COMM_RC_SYSTEM_SERVICE, tag ? tag : "LOST_BLOCK_ERROR2");
    if (pAsync->pData) memcpy(pAsync->pData + pAsync->ulRcvdLen, data, r.length);
    pAsync->ulRcvdLen += r.length;
    pAsync->ulLeftLen = r.left;
  }
  if (pAsync->ulLeftLen != 0) return;
  if (aborted)
    cdHandleCancelledAsync(pAsync, pRead);
  else
    finishAsyncAnswer(fn, pAsync);
}

extern "C" void cdHandleJRVRequest(DQReadBlock* pRead, JRVSysStruct* pSys) {
  QRVN_FUNCTION("CD", "cdHandleJRVRequest");
  char rid[RID_LEN + 1] = {};
  memcpy(rid, pRead->achKey + 1, RID_LEN);
  JRVReqStruct* listed = cbRetJRVReqFromRid(rid);
  auto refuse = [&](u16 code, const char* tag) {
    QRVN_ERRPT("cd", tag);
    if (listed) releaseJRVReq(listed, true);
    cdReturnError(rid, code);
  };
  if (pRead->ulDataLen < DQ_HEADER_LEN) return refuse(COMM_RC_SYSTEM_SERVICE, "PROC_HEADER_ERROR");
  u8* record = pRead->pData;
  u16 rc = cdProcRcvHeader(DQ_ENTRY_REQUEST, record);
  if (rc != 0) return refuse(rc, "PROC_HEADER_ERROR");
  const auto* hdr = reinterpret_cast<const DataQueueRecordHeader*>(record);
  RecordLengths r = cdRequestLengths(hdr);
  if (!cdLengthsFit(r, pRead->ulDataLen)) return refuse(COMM_RC_SYSTEM_SERVICE, "LOST_BLOCK_ERROR2");
  const u8* data = record + DQ_HEADER_LEN;
  JRVReqStruct* req = nullptr;
  bool isListed = false;
  if (cdIsFirstRecord(r)) {
    if (r.total > MAX_SERVER_DATA_BYTES) return refuse(COMM_RC_SYSTEM_SERVICE, "TOTAL_TOO_LARGE");
    if (listed) releaseJRVReq(listed, true);  // a new start of that request
    listed = nullptr;
    rc = cbInitJRVReqStruct(&req);
    if (rc != 0) return refuse(rc, "EXT_INIT_JRV_REQ");
    if (r.total > 0) {
      req->pData = static_cast<u8*>(malloc(r.total));
      if (!req->pData) {
        cbFreeCtrlBlkMem(req, sizeof *req);
        return refuse(COMM_RC_NO_MEMORY, "MALLOC_PBUFFER_ERROR");
      }
      memcpy(req->pData, data, r.length);
    }
    req->ulRcvdLen = r.length;
    req->ulLeftLen = r.left;
    req->ulTotalLen = r.total;
    req->ulDataVersion = hdr->req.ulDataVersion;
    req->ulFunctionId = hdr->req.ulFunctionId;
    memcpy(req->achRID, rid, RID_LEN);
    u32 blank = cbFindBlank(hdr->req.achPgmName, 21);
    u32 n = blank == 0xFFFFFFFFu ? 21 : blank;
    memcpy(req->szPgmName, hdr->req.achPgmName, n);
    req->szPgmName[n] = 0;
    if (r.left != 0) {
      cbAddJRVReqStruct(req);
      isListed = true;
    }
  } else {
    if (!listed) {
      fn.text(1, "JRV Request CB Not found");
      return refuse(COMM_RC_SYSTEM_SERVICE, "EXT_RID_NOT_FOUND");
    }
    const char* tag = nullptr;
    if (!continues(r, listed->ulTotalLen, listed->ulRcvdLen, listed->ulLeftLen, &tag))
      return refuse(COMM_RC_SYSTEM_SERVICE, tag);
    memcpy(listed->pData + listed->ulRcvdLen, data, r.length);
    listed->ulRcvdLen += r.length;
    listed->ulLeftLen = r.left;
    cbNoteJRVReqRecord(listed);
    req = listed;
    isListed = true;
  }
  if (r.left != 0) return;
  // Complete: hand it to the request processor, whose handlers answer it.
  if (g_process.pfnCrPwsRRP) {
    u16 result = g_process.pfnCrPwsRRP(req, pSys);
    releaseJRVReq(req, isListed);
    if (result != 0) {
      fn.value(2, "crPwsRRP() error rc=", result);
      QRVN_ERRPT("cd", "EXT_PWS_RRP");
      cdReturnError(rid, result);
    }
    return;
  }
  showMissingProcessor();
  releaseJRVReq(req, isListed);
  QRVN_ERRPT("cd", "EXT_PWS_RRP");
  cdReturnError(rid, COMM_RC_SYSTEM_SERVICE);
}
