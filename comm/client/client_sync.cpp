// The synchronous road of the client interface: a request and its answer,
// an answer to a request of the server, and clearing left-over answers.
#define QRVN_MODULE "client_sync"
#include <stdlib.h>
#include <string.h>

#include "client_requests.h"
#include "conv_ids.h"
#include "convert.h"
#include "obtain_processor.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "records.h"
#include "transport.h"
#include "stale_answers.h"
#include "qrvn/wait_cursor.h"

// Each exported call returns a code and passes on an answer's fields only after a read that gave
// 0. A synchronous request goes through in a fixed order: the conversation id is resolved to a
// running system, a processor entry is obtained, a request id is made, the block is sent, and the
// answer is awaited under a key built from that id. The other calls start from a request id, find
// the system through it, and then post, read or clear an answer. The helpers for checking,
// building and giving back are shared with the asynchronous requests.
u16 caCheckRunning(const qrvn::TraceScope& fn, u32 ulConvId, JRVSysStruct** ppSys) {
  u16 rc = cbRetSysFromConvId(ulConvId, ppSys);
  if (rc != 0) {
    // The macro's result decides only whether details are traced; the code returned is the same
    // either way.
    if (QRVN_ERRPT("ca", "SYSTEM_NOT_FOUND")) {
      fn.text(1, "Invalid ConvID");
      fn.value(2, "Return Code", rc);
    }
    return rc;
  }
  u16 mgr = cbReturnCPMgrState();
  // *ppSys is already set when this test fails, so callers must go by the code and not by the
  // pointer.
  if (mgr != CPMGR_STATE_RUNNING || (*ppSys)->usCommState != COMM_STATE_RUNNING) {
    if (QRVN_ERRPT("ca", "SYS_NOT_RUNNING")) {
      fn.value(3, "System is not running state = ", (*ppSys)->usCommState);
      fn.value(4, "CPMgr state = ", mgr);
    }
    return COMM_RC_NOT_RUNNING;
  }
  return 0;
}

void caGiveBackUnusedProcessor(JRVSysStruct* pSys, u16 usSendRC) {
  // Any other code gives the entry back, so a new send failure that can leave records on the queue
  // must be added here.
  if (usSendRC == COMM_RC_CLIENT_SUITE || usSendRC == COMM_RC_WAIT_FAILED) return;
  ccGiveBackJRVRRP(pSys);
}

void caBuildSendRequest(SendRequestBlock* pSend, const char* pachRID, const char* pszPgmName, u32 ulFunctionId,
                        u32 ulDataVersion, void* pData, u32 ulDataLen) {
  memset(pSend, 0, sizeof *pSend);
  // Only the pointer is stored: the caller's data must stay valid at least until the send has
  // returned.
  pSend->pData = static_cast<u8*>(pData);
  pSend->ulDataLen = ulDataLen;
  pSend->ulDataVersion = ulDataVersion;
  pSend->ulFunctionId = ulFunctionId;
  // A longer name is cut without an error: 25 characters give n = 21. No terminator is copied;
  // after a shorter name the zeros from the memset end it before the padding runs.
  size_t n = strnlen(pszPgmName, 21);
  memcpy(pSend->achPgmName, pszPgmName, n);
  cbBlankPad(pSend->achPgmName, 21);
  // One prefix character and the 11 of the id fill indexes 0 to 11, which leaves index 12 for the
  // terminator.
  cbCreatePRID('A', pachRID, pSend->achKey);
  pSend->achKey[12] = 0;
}

extern "C" u16 caProcessSync(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply, u32) {
  QRVN_FUNCTION("CA", "caProcessSync");
  JRVSysStruct* pSys = nullptr;
  u16 rc = caCheckRunning(fn, pReq->ulConvId, &pSys);
  if (rc != 0) return fn.ret(rc);

  // From here an entry is held. A failed send has to settle what becomes of it; after a successful
  // send it is not given back here, even when no answer comes.
  rc = ccObtainJRVRRP(pSys);
  if (rc != 0) {
    QRVN_ERRPT("ca", "OBTAIN_RRP_ERROR");
    return fn.ret(rc);
  }
  cbCreateRID(pSys, 'S', pReply->achRID);
  // An answer that came too late for an earlier request of the same id
  // (after the counter came round) must not be taken for this one.
  cbDrainLateAnswers(pSys, pReply->achRID);

  SendRequestBlock send;
  caBuildSendRequest(&send, pReply->achRID, pReq->szPgmName, pReq->ulFunctionId, pReq->ulDataVersion, pReq->pData,
                     pReq->ulDataLen);
  rc = cdSendReqBuffer(pSys, &send);
  if (rc != 0) {
    QRVN_ERRPT("ca", "SEND_REQ_ERROR");
    caGiveBackUnusedProcessor(pSys, rc);
    return fn.ret(rc);
  }

  DQDataBlock answer = {};
  // The request went out under 'A' and the answer is read under 'S', so the same id gives two
  // different keys.
  cbCreatePRID('S', pReply->achRID, answer.achKey);
  answer.ulWait = pReq->ulWaitSecs;
  rc = cdRtvData(pSys, &answer);
  if (rc != 0) {
    QRVN_ERRPT("ca", "RTV_DATA_ERROR");
    // Whatever stopped the read (no answer in time, no word from the
    // manager's worker, a record that could not be used), the answer or
    // the rest of it may be on the queue or still come: it goes now, and
    // again before the id is used once more.
    cbForgetAnswer(pSys, pReply->achRID);
    return fn.ret(rc);
  }
  // The buffer is handed on by pointer and not freed here, so it passes to the caller.
  pReply->pData = answer.pData;
  pReply->ulDataLen = answer.ulDataLen;
  pReply->ulDataVersion = answer.ulDataVersion;
  // This is the code carried by the answer; the 0 returned below says only that an answer was
  // read.
  pReply->ulRC = answer.ulRC;
  return fn.ret<u16>(0);
}

extern "C" u16 caReturnData(ReturnDataBlock* pRet, const char* pszKeyPrefix, u32 ulUsePrefix) {
  QRVN_FUNCTION("CA", "caReturnData");
  WaitCursor cursor;
  JRVSysStruct* pSys = nullptr;
  if (!pRet || !pRet->pRID || cbFindJRVSysByRID(pRet->pRID, &pSys) != 0) {
    if (QRVN_ERRPT("ca", "EXT_SYS_NOT_FOUND")) fn.text(1, "cbFindJRVSysByRID() error");
    return fn.ret<u16>(COMM_RC_NO_SYSTEM_FOR_RID);
  }
  DQDataBlock answer = {};
  answer.pData = static_cast<u8*>(pRet->pData);
  answer.ulDataLen = pRet->ulDataLen;
  answer.ulDataVersion = pRet->ulDataVersion;
  answer.ulRC = pRet->ulRC;
  // Only the first character of the prefix counts, and only when ulUsePrefix is set: "SA" gives
  // 'S', while an empty or null prefix gives 'X'. The reads in caProcessSync and caRtvData use 'S'
  // keys.
  char prefix = (ulUsePrefix != 0 && pszKeyPrefix && pszKeyPrefix[0]) ? pszKeyPrefix[0] : 'X';
  cbCreatePRID(prefix, pRet->pRID, answer.achKey);
  u16 rc = cdSendRetBuffer(pSys, &answer, 0);
  if (rc != 0 && QRVN_ERRPT("ca", "EXT_SEND_RET_BUFFER")) fn.text(2, "cdSendRetBuffer() error");
  return fn.ret(rc);
}

extern "C" u16 caRtvData(RtvDataRequestBlock* pReq, RtvDataReplyBlock* pReply) {
  QRVN_FUNCTION("CA", "caRtvData");
  // Cleared before the first possible failure, so that a caller never finds an old pointer here
  // after an error. The version and ulRC are written only on success.
  pReply->pData = nullptr;
  pReply->ulDataLen = 0;
  JRVSysStruct* pSys = nullptr;
  if (!pReq->pRID || cbFindJRVSysByRID(pReq->pRID, &pSys) != 0) {
    QRVN_ERRPT("ca", "EXT_SYS_NOT_FOUND");
    return fn.ret<u16>(COMM_RC_NO_SYSTEM_FOR_RID);
  }
  DQDataBlock answer = {};
  cbCreatePRID('S', pReq->pRID, answer.achKey);
  answer.ulWait = pReq->ulWaitSecs;
  u16 rc = cdRtvData(pSys, &answer);
  if (rc != 0) {
    QRVN_ERRPT("ca", "RTV_DATA_ERROR");
    return fn.ret(rc);
  }
  pReply->pData = answer.pData;
  pReply->ulDataLen = answer.ulDataLen;
  pReply->ulDataVersion = answer.ulDataVersion;
  pReply->ulRC = answer.ulRC;
  return fn.ret<u16>(0);
}

extern "C" u16 caClearData(const char* pszRID) {
  QRVN_FUNCTION("CA", "caClearData");
  WaitCursor cursor;
  JRVSysStruct* pSys = nullptr;
  if (!pszRID || cbFindJRVSysByRID(pszRID, &pSys) != 0) {
    if (QRVN_ERRPT("ca", "EXT_SYS_NOT_ACTIVE")) fn.hex(1, "System not found using RID :", pszRID, pszRID ? 11 : 0);
    return fn.ret<u16>(COMM_RC_NOT_RUNNING);
  }
  if (pSys->usCommState != COMM_STATE_RUNNING) {
    QRVN_ERRPT("ca", "EXT_NOT_RUNNING");
    return fn.ret<u16>(COMM_RC_NOT_RUNNING);
  }
  u16 rc = cbClearAnswers(pSys, pszRID);
  // Finding nothing to clear shows up as a timeout, which gets a code of its own here.
  if (rc == COMM_RC_TIMEOUT) {
    QRVN_ERRPT("ca", "EXT_NO_DATA");
    return fn.ret<u16>(COMM_RC_NOTHING_TO_CLEAR);
  }
  return fn.ret(rc);
}
