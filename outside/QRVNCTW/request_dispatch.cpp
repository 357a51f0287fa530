#define QRVN_MODULE "request_dispatch"
#include "request_dispatch.h"

#include <windows.h>
#include <string.h>

#include "qrvn/trace.h"

namespace ctw {

namespace {
constexpr u32 CONVERT_TO_REQUEST_BLOCK = 4;
}

u16 dispatchServerRequest(const DispatchPeers& peers, JRVReqStruct* pReq, JRVSysStruct* pSys) {
  QRVN_FUNCTION("CR", "crPwsRRP");
  fn.value(1, "function id", pReq->ulFunctionId);
  InboundRequestHandlerFn handler = peers.pfnHandlerFor ? peers.pfnHandlerFor(pReq->ulFunctionId) : nullptr;
  if (!handler || !peers.pfnConvert || !peers.pfnNewConvId) {
    QRVN_ERRPT("cr", "EXT_NO_HANDLER");
    return fn.ret(RC_NOT_PLACED);
  }
  // The conversion takes the data over, whatever its result.
  u32 ulLen = pReq->pData ? pReq->ulTotalLen : 0;
  uptr ulBuffer = reinterpret_cast<uptr>(pReq->pData);
  pReq->pData = nullptr;
  u16 rc = peers.pfnConvert(CONVERT_TO_REQUEST_BLOCK, pReq->ulDataVersion, &ulLen, &ulBuffer);
  if (rc != 0 || ulBuffer == 0) {
    fn.value(2, "cdConvRcvdDataBuffer() rc=", rc);
    QRVN_ERRPT("cr", "EXT_CONV_ERROR");
    return fn.ret<u16>(rc != 0 ? rc : 4);
  }
  auto* pBlock = reinterpret_cast<InboundRequestBlock*>(ulBuffer);
  pBlock->usLength = sizeof(InboundRequestBlock);
  memcpy(pBlock->achRID, pReq->achRID, sizeof pBlock->achRID);
  memcpy(pBlock->szPgmName, pReq->szPgmName, sizeof pBlock->szPgmName);
  pBlock->szPgmName[sizeof pBlock->szPgmName - 1] = '\0';
  pBlock->ulFunctionId = pReq->ulFunctionId;
  pBlock->ulDataVersion = pReq->ulDataVersion;
  pBlock->pData = reinterpret_cast<u8*>(pBlock) + sizeof(InboundRequestBlock);
  pBlock->ulDataLen = ulLen;
  // A conversation id of its own for the handler: issued under the list's
  // mutex only, never under the manager's "STATE", which a client may hold
  // while it waits for this thread.
  u32 ulConvId = 0;
  rc = peers.pfnNewConvId(&ulConvId, pSys, 0);
  if (rc != 0) {
    fn.value(3, "cbReturnNewConvId() rc=", rc);
    QRVN_ERRPT("cr", "EXT_NO_CONV_ID");
    GlobalFree(pBlock);
    return fn.ret(rc);
  }
  handler(pBlock, ulConvId);
  if (peers.pfnReleaseConvId) peers.pfnReleaseConvId(ulConvId, nullptr);
  GlobalFree(pBlock);
  return fn.ret<u16>(0);
}

}  // namespace ctw
