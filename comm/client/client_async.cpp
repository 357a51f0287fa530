// Asynchronous requests: sent like synchronous ones; the answer is posted
// later to the request's window by the system's receive loop.
#define QRVN_MODULE "client_async"
#include <string.h>

#include "async_ret_list.h"
#include "client_requests.h"
#include "obtain_processor.h"
#include "qrvn/trace.h"
#include "records.h"
#include "transport.h"

extern "C" u16 caProcessAsync(AsyncRequestBlock* pReq, char* pszRID) {
  QRVN_FUNCTION("CA", "caProcessAsync");
  JRVSysStruct* pSys = nullptr;
  u16 rc = caCheckRunning(fn, pReq->ulConvId, &pSys);
  if (rc != 0) return fn.ret(rc);

  // Answers from the manager's process reach this process through a relay
  // window on the calling thread, which pumps the messages of its windows.
  rc = cdInitAsyncRelay();
  if (rc != 0) return fn.ret(rc);

  rc = ccObtainJRVRRP(pSys);
  if (rc != 0) {
    QRVN_ERRPT("ca", "OBTAIN_RRP_ERROR");
    return fn.ret(rc);
  }
  cbCreateRID(pSys, 'A', pszRID);
  SendRequestBlock send;
  caBuildSendRequest(&send, pszRID, pReq->szPgmName, pReq->ulFunctionId, pReq->ulDataVersion, pReq->pData,
                     pReq->ulDataLen);

  // The block is in the list before the request goes out, so that an early
  // answer finds it.
  AsyncRetStruct* pAsync = nullptr;
  if (cbInitAsyncRetStruct(&pAsync) != 0) {
    QRVN_ERRPT("ca", "INIT_ASYNC_RET_ERROR");
    ccGiveBackJRVRRP(pSys);
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  memcpy(pAsync->achRID, pszRID, sizeof pAsync->achRID);
  pAsync->hwnd = pReq->hwnd;
  pAsync->usMsg = pReq->usMsg;
  pAsync->ulConvId = pReq->ulConvId;
  cbAddAsyncRetStruct(pAsync);

  rc = cdSendReqBuffer(pSys, &send);
  if (rc != 0) {
    cbDeleteAsyncRetStruct(pAsync);
    QRVN_ERRPT("ca", "SEND_REQ_ERROR");
    caGiveBackUnusedProcessor(pSys, rc);
    return fn.ret(rc);
  }
  return fn.ret<u16>(0);
}
