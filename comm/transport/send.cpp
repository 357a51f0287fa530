// Writing onto a system's data queue: single entries, requests and answers
// blocked into records of at most ulMaxRecLen bytes, and error answers to
// requests of the server.
#define QRVN_MODULE "send"
#include <stdlib.h>
#include <string.h>

#include "convert.h"
#include "dq_service.h"
#include "error_handle.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "records.h"
#include "transport.h"
#include "transport_waits.h"

namespace {

// Turns a request or answer block into queue entries: the data is converted if its version asks
// for it, header and key are built in the server's form, and the records are written one after
// another, with the queue opened and closed for each. A caller outside the manager process does
// this on its own thread. Inside the manager the public calls hand the block to a worker and wait;
// the worker runs the same sending code and passes its return code back.
const u16 COMM_RC_RRP_ERROR_1066 = 1066;

// The converted copy of a request's or answer's data, when it has one.
struct SendData {
  // p points at the caller's bytes or at owned, and only owned is freed here, so the caller's data
  // has to stay valid until the send is over.
  const u8* p = nullptr;
  u32 len = 0;
  u8* owned = nullptr;
  ~SendData() { free(owned); }
};

u16 prepareData(const qrvn::TraceScope& fn, const u8* pData, u32 ulLen, u32 ulVersion, SendData* out) {
  if (ulVersion == 1 && ulLen > 0) {
    u16 rc = csConvertToJRVDataBuf(&out->owned, &out->len, pData, ulLen);
    if (rc != 0) {
      QRVN_ERRPT("cd", "CONVERSION_ERROR");
      return rc;
    }
    out->p = out->owned;
    return 0;
  }
  out->p = pData;
  out->len = pData ? ulLen : 0;
  return 0;
}

// Writes the data as records behind the header in pRecord: each record
// carries as much as fits and the bytes still to come; without data one
// header-only record. nextKey (may be 0) gives the key of the later records.
u16 writeBlocked(const qrvn::TraceScope& fn, JRVSysStruct* pSys, u8* pRecord, bool bRequest, DQItem* pItem,
                 const SendData& data, u16 (*nextKey)(DQItem*)) {
  auto* hdr = reinterpret_cast<DataQueueRecordHeader*>(pRecord);
  // newRecordBuffer has refused sizes up to the header's, so this cannot wrap and room is at least
  // 1, which the loop needs to advance.
  const u32 room = pSys->ulMaxRecLen - DQ_HEADER_LEN;
  u32 sent = 0;
  do {
    // With room for 8192 bytes, 20000 bytes go out as 8192, 8192 and 3616, with 11808, 3616 and 0
    // still to come.
    u32 left = data.len - sent;
    u32 count = left < room ? left : room;
    cdSetRecordLengths(hdr, bRequest, count, left - count);
    if (count) memcpy(pRecord + DQ_HEADER_LEN, data.p + sent, count);
    pItem->pData = pRecord;
    pItem->ulDataLen = DQ_HEADER_LEN + count;
    u16 rc = cdSendDQItem(pSys, pItem);
    if (rc != 0) {
      QRVN_ERRPT("cd", "DQ_SEND_ERROR");
      return rc;
    }
    sent += count;
    // The key changes only when another record follows, so a request that fits one record goes out
    // wholly under its first key.
    if (sent < data.len && nextKey) {
      rc = nextKey(pItem);
      if (rc != 0) return rc;
    }
  } while (sent < data.len);
  return 0;
}

// Later records of a request go under 'B' + id.
u16 requestLaterKey(DQItem* pItem) {
  char pc[13] = {};
  pc[0] = 'B';
  u32 room = 1;
  u16 rc = cbAscToEbcCharArray(pItem->achKey, pc, &room, 1);
  if (rc != 0) QRVN_ERRPT("cd", "ASC_CONV_ERROR4");
  return rc;
}

u16 convertKey(const char* pachKey, DQItem* pItem) {
  memset(pItem->achKey, 0, sizeof pItem->achKey);
  u32 room = PRID_LEN;
  return cbAscToEbcCharArray(pItem->achKey, pachKey, &room, PRID_LEN);
}

// Null means either that no data byte would fit behind the header or that memory ran out; the
// callers report both as COMM_RC_NO_MEMORY.
u8* newRecordBuffer(JRVSysStruct* pSys) {
  if (pSys->ulMaxRecLen <= DQ_HEADER_LEN) return nullptr;
  return static_cast<u8*>(calloc(1, pSys->ulMaxRecLen));
}

bool insideManager(const qrvn::TraceScope& fn, u16* pRC) {
  u32 flag = 0;
  *pRC = cbCheckWithinCPMgr(&flag);
  if (*pRC != 0) QRVN_ERRPT("cd", "ERR_CHECK_CPMGR");
  return flag == 1;
}

}  // namespace

// Expects achKey in server form, with room for one byte past PRID_LEN. The first failing step ends
// the chain, and each failure comes back as COMM_RC_CLIENT_SUITE; only the trace tells which step
// it was.
extern "C" u16 cdSendDQItem(JRVSysStruct* pSys, DQItem* pItem) {
  QRVN_FUNCTION("CD", "cdSendDQItem");
  pItem->achKey[PRID_LEN] = 0;
  ErrorHandle err;
  if (!err.ok()) {
    QRVN_ERRPT("cd", "EXT_CREATE_ERROR_HANDLE");
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  uint32_t hQueue = 0;
  if (ZVKDQ(Open)(pSys->szDQName, pSys->szDQLib, pSys->szSysName, &hQueue, err.get()) != 0) {
    QRVN_ERRPT("cd", "EXT_WRITE_DATA");
    err.traceText(fn, 1);
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  u16 rc = 0;
  uint32_t hData = ZVKDQ(CreateData)();
  if (!hData) {
    QRVN_ERRPT("cd", "EXT_CREATE_DATA");
    rc = COMM_RC_CLIENT_SUITE;
  } else if (ZVKDQ(SetDataAddr)(hData, pItem->pData, pItem->ulDataLen) != 0) {
    QRVN_ERRPT("cd", "EXT_SET_DATA_ADDR");
    rc = COMM_RC_CLIENT_SUITE;
  } else if (ZVKDQ(SetConvert)(hData, 0) != 0) {
    QRVN_ERRPT("cd", "EXT_SET_CONVERT");
    rc = COMM_RC_CLIENT_SUITE;
  } else if (ZVKDQ(SetKey)(hData, pItem->achKey, PRID_LEN) != 0) {
    QRVN_ERRPT("cd", "EXT_SET_KEY");
    rc = COMM_RC_CLIENT_SUITE;
  } else if (ZVKDQ(Write)(hQueue, hData, 1, err.get()) != 0) {
    QRVN_ERRPT("cd", "EXT_WRITE_DATA");
    err.traceText(fn, 2);
    rc = COMM_RC_CLIENT_SUITE;
  }
  // Reached by success and failure alike once the queue is open, so neither the data object nor
  // the queue handle is left behind.
  if (hData) ZVKDQ(DeleteData)(hData);
  ZVKDQ(Close)(hQueue);
  return fn.ret(rc);
}

extern "C" u16 cdCPMgrSendReqBuffer(JRVSysStruct* pSys, SendRequestBlock* pReq) {
  QRVN_FUNCTION("CD", "cdCPMgrSendReqBuffer");
  SendData data;
  // Conversion comes first because the header carries the total length after conversion, which can
  // differ from ulDataLen.
  u16 rc = prepareData(fn, pReq->pData, pReq->ulDataLen, pReq->ulDataVersion, &data);
  if (rc != 0) return fn.ret(rc);
  u8* record = newRecordBuffer(pSys);
  if (!record) {
    QRVN_ERRPT("cd", "MALLOC_ERROR");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  char pgm[22] = {};
  memcpy(pgm, pReq->achPgmName, 21);
  rc = cdBuildRequestHeader(reinterpret_cast<DataQueueRecordHeader*>(record), pgm, pReq->ulFunctionId,
                            pReq->ulDataVersion, data.len);
  if (rc != 0) QRVN_ERRPT("cd", "ASC_CONV_ERROR1");
  DQItem item = {};
  if (rc == 0) {
    rc = convertKey(pReq->achKey, &item);
    if (rc != 0) QRVN_ERRPT("cd", "ASC_CONV_ERROR3");
  }
  if (rc == 0) rc = writeBlocked(fn, pSys, record, true, &item, data, requestLaterKey);
  free(record);
  return fn.ret(rc);
}

extern "C" u16 cdCPMgrSendRetBuffer(JRVSysStruct* pSys, DQDataBlock* pRet, u16 usType) {
  QRVN_FUNCTION("CD", "cdCPMgrSendRetBuffer");
  SendData data;
  u16 rc = prepareData(fn, pRet->pData, pRet->ulDataLen, pRet->ulDataVersion, &data);
  if (rc != 0) return fn.ret(rc);
  u8* record = newRecordBuffer(pSys);
  if (!record) {
    QRVN_ERRPT("cd", "MALLOC_ERROR");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  rc = cdBuildReturnHeader(reinterpret_cast<DataQueueRecordHeader*>(record), usType, pRet->ulRC,
                           pRet->ulDataVersion, data.len);
  if (rc != 0) QRVN_ERRPT("cd", "ASC_CONV_ERROR1");
  DQItem item = {};
  if (rc == 0) {
    rc = convertKey(pRet->achKey, &item);
    if (rc != 0) QRVN_ERRPT("cd", "ASC_CONV_ERROR2");
  }
  // Without a key function every record of an answer goes under the same key, unlike the later
  // records of a request.
  if (rc == 0) rc = writeBlocked(fn, pSys, record, false, &item, data, nullptr);
  free(record);
  return fn.ret(rc);
}

extern "C" u16 cdSendReqBuffer(JRVSysStruct* pSys, SendRequestBlock* pReq) {
  QRVN_FUNCTION("CD", "cdSendReqBuffer");
  u16 rc = 0;
  if (!insideManager(fn, &rc)) return fn.ret(rc != 0 ? rc : cdCPMgrSendReqBuffer(pSys, pReq));
  u16 stepRC = 0;
  // Two codes come back: rc tells whether the hand-over and wait worked, stepRC how the send
  // itself ended. A failure of the first kind is turned into COMM_RC_WAIT_FAILED.
  rc = cdHandOverAndWait(pSys, DQREQ_SEND_REQUEST, pReq, 0, WAIT_HANDOFF_MS, &stepRC);
  if (rc != 0) return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  return fn.ret(stepRC);
}

extern "C" u16 cdSendRetBuffer(JRVSysStruct* pSys, DQDataBlock* pRet, u16 usType) {
  QRVN_FUNCTION("CD", "cdSendRetBuffer");
  u16 rc = 0;
  if (!insideManager(fn, &rc)) return fn.ret(rc != 0 ? rc : cdCPMgrSendRetBuffer(pSys, pRet, usType));
  u16 stepRC = 0;
  rc = cdHandOverAndWait(pSys, DQREQ_SEND_ANSWER, pRet, usType, WAIT_HANDOFF_MS, &stepRC);
  if (rc != 0) return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  return fn.ret(stepRC);
}

extern "C" unsigned long WINAPI cdSendReqBufferThread(void* pv) {
  auto* pOut = static_cast<OutstandingDQCB*>(pv);
  CPMgrRequestCB* req = pOut->pReq;
  // Calls the cdCPMgr function directly, since cdSendReqBuffer would find itself inside the
  // manager and hand over once more. The code has to be stored before the post that reports the
  // step as done.
  req->usRC = cdCPMgrSendReqBuffer(req->pSys, static_cast<SendRequestBlock*>(req->pBlock));
  cdPostDQRequestRC(&pOut);
  return 0;
}

extern "C" unsigned long WINAPI cdSendRetBufferThread(void* pv) {
  auto* pOut = static_cast<OutstandingDQCB*>(pv);
  CPMgrRequestCB* req = pOut->pReq;
  req->usRC = cdCPMgrSendRetBuffer(req->pSys, static_cast<DQDataBlock*>(req->pBlock), req->usRetType);
  cdPostDQRequestRC(&pOut);
  return 0;
}

extern "C" u16 cdReturnError(const char* pachRID, u16 usCode) {
  QRVN_FUNCTION("CD", "cdReturnError");
  JRVSysStruct* pSys = nullptr;
  if (cbFindJRVSysByRID(pachRID, &pSys) != 0 || !pSys) {
    QRVN_ERRPT("cd", "EXT_SYS_NOT_FOUND");
    return fn.ret<u16>(COMM_RC_NO_SYSTEM_FOR_RID);
  }
  // All zero, so the answer has no data and version 0, and goes out as one header-only record
  // without conversion.
  DQDataBlock blk = {};
  cbCreatePRID('X', pachRID, blk.achKey);
  // Four codes are translated for the server, so 1066 goes out as 0x8412; any other code is sent
  // unchanged.
  switch (usCode) {
    case COMM_RC_SYSTEM_SERVICE: blk.ulRC = 0x8404; break;
    case COMM_RC_WAIT_FAILED: blk.ulRC = 0x8403; break;
    case COMM_RC_RRP_ERROR_1066: blk.ulRC = 0x8412; break;
    case COMM_RC_NO_MEMORY: blk.ulRC = 0x0008; break;
    default: blk.ulRC = usCode; break;
  }
  u16 rc = cdSendRetBuffer(pSys, &blk, 1);
  if (rc != 0) QRVN_ERRPT("cd", "EXT_SEND_ERROR_BUFFER");
  return fn.ret(rc);
}
