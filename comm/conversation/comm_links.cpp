// The table of outside calls made by the conversation, the obtain and the
// communication thread, and its real entries.
#define QRVN_MODULE "comm_links"
#include "comm_links.h"

#include <string.h>

#include "convert.h"
#include "qrvn/comm_timeouts.h"
#include "qrvn/trace.h"
#include "transport.h"
#include "qrvngsw.h"
#include "zvkco.h"
#include "zvkdq.h"
#include "zvkpi.h"
#include "zvkpi2.h"

namespace {

// The manager road of an obtain step: handed to the dispatch thread, waited
// for at most the hand-off's limit. A worker that does not answer in time
// means that no processor could be had.
u16 handOffObtain(JRVSysStruct* pSys, u8 bStep) {
  QRVN_FUNCTION("CC", "ccHandOffObtain");
  u16 stepRC = 0;
  u16 rc = cdHandOverAndWait(pSys, DQREQ_OBTAIN_RRP, nullptr, bStep, HANDOFF_WAIT_MS, &stepRC);
  if (rc == 0) return fn.ret(stepRC);
  if (rc == COMM_RC_TIMEOUT) return fn.ret<u16>(COMM_RC_NO_PROCESSOR);
  if (rc == COMM_RC_NO_MEMORY) return fn.ret(rc);
  return fn.ret<u16>(COMM_RC_WAIT_FAILED);
}

CommLinks g_links = defaultCommLinks();

}  // namespace

CommLinks defaultCommLinks() {
  CommLinks l = {};
  l.convSetApplConfig = zvkPI_SetApplConfig;
  l.convAllocate = zvkPI2_Allocate;
  l.convSend = zvkPI_Send;
  l.convReceive = zvkPI_Receive;
  l.convDeallocate = zvkPI_Deallocate;
  l.nextSysName = zvkCO_GetNextSystemName;
  l.readSetting = gsCapReadKey;
  l.dqCreateAttr = zvkDQ_CreateAttr;
  l.dqDeleteAttr = zvkDQ_DeleteAttr;
  l.dqSetMaxRecLen = zvkDQ_SetMaxRecLen;
  l.dqSetOrder = zvkDQ_SetOrder;
  l.dqSetKeySize = zvkDQ_SetKeySize;
  l.dqSetAuthority = zvkDQ_SetAuthority;
  l.dqSetForceToStorage = zvkDQ_SetForceToStorage;
  l.dqSetSenderID = zvkDQ_SetSenderID;
  l.dqCreate = zvkDQ_Create;
  l.dqOpen = zvkDQ_Open;
  l.dqClose = zvkDQ_Close;
  l.dqDelete = zvkDQ_Delete;
  l.ascToEbc = cbAscToEbcCharArray;
  l.ebcToAsc = cbEbcToAscCharArray;
  l.dbSpaceValues = cpGetDBSpaceValues;
  l.readDataQueue = cdReadDataQueueByKey;
  l.writeDataQueue = cdWriteDataQueueByKey;
  l.procDataQueue = cdProcDataQueue;
  l.deleteDataQueue = cdDeleteDQ;
  l.waitOutstandingRequests = cdWaitOutstandingDQCBList;
  l.checkWithinCPMgr = cbCheckWithinCPMgr;
  l.handOffObtain = handOffObtain;
  l.takeHandedObtain = cdTakeHandedObtain;
  l.reportHandedObtain = cdReportHandedObtain;
  return l;
}

const CommLinks& commLinks() { return g_links; }

void setCommLinks(const CommLinks* pLinks) { g_links = pLinks ? *pLinks : defaultCommLinks(); }
