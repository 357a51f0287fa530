// The transport's functions in the forms that the conversation, the obtain
// and the communication thread call them through their table of links.
#define QRVN_MODULE "transport_links"
#include <string.h>

#include "qrvn/comm_rc.h"
#include "qrvn/trace.h"
#include "transport.h"
#include "transport_waits.h"

// One keyed read into a buffer; the key (13 bytes, 12 used) is in the
// server's characters.
extern "C" u16 cdReadDataQueueByKey(JRVSysStruct* pSys, u8* pBuffer, u32 ulBufferLen, const char* pchKey13,
                                    u16 usSearchOrder, u32 ulWaitSecs) {
  DQReadBlock rb = {};
  rb.pData = pBuffer;
  rb.ulDataLen = ulBufferLen;
  memcpy(rb.achKey, pchKey13, PRID_LEN);
  rb.usSearchOrder = usSearchOrder;
  return cdReadDataQueue(pSys, &rb, ulWaitSecs);
}

extern "C" u16 cdWriteDataQueueByKey(JRVSysStruct* pSys, const char* pchKey13, const u8* pData, u32 ulDataLen) {
  DQItem item = {};
  item.pData = const_cast<u8*>(pData);
  item.ulDataLen = ulDataLen;
  memcpy(item.achKey, pchKey13, PRID_LEN);
  return cdSendDQItem(pSys, &item);
}

// Hands one step of an obtain to the manager and waits for it.
extern "C" u16 cdHandOffObtain(JRVSysStruct* pSys, u8 bStep) {
  QRVN_FUNCTION("CD", "cdHandOffObtain");
  u16 stepRC = 0;
  u16 rc = cdHandOverAndWait(pSys, DQREQ_OBTAIN_RRP, nullptr, bStep, WAIT_HANDOFF_MS, &stepRC);
  return fn.ret<u16>(rc != 0 ? static_cast<u16>(COMM_RC_WAIT_FAILED) : stepRC);
}

// The obtain worker's side: what it is to run, and its report.
extern "C" u16 cdTakeHandedObtain(void* pOutstanding, JRVSysStruct** ppSys, u8* pbStep) {
  auto* pOut = static_cast<OutstandingDQCB*>(pOutstanding);
  if (!pOut || !pOut->pReq) return COMM_RC_SYSTEM_SERVICE;
  *ppSys = pOut->pReq->pSys;
  *pbStep = pOut->pReq->bObtainStep;
  return 0;
}

extern "C" void cdReportHandedObtain(void* pOutstanding, u16 usRC) {
  auto* pOut = static_cast<OutstandingDQCB*>(pOutstanding);
  if (!pOut) return;
  pOut->pReq->usRC = usRC;
  cdPostDQRequestRC(&pOut);
}
