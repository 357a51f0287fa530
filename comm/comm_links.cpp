// The table of outside calls made by the conversation, the obtain and the
// communication thread, and its real entries.
//
// Entries whose part of the library is not yet built answer with a failure
// of their own kind, so that a start fails cleanly instead of crashing.
#define QRVN_MODULE "comm_links"
#include "comm_links.h"
#include "transport.h"

#include <string.h>

#include "convert.h"
#include "qrvn/trace.h"
#include "qrvngsw.h"
#include "zvkco.h"
#include "zvkdq.h"
#include "zvkpi.h"
#include "zvkpi2.h"

namespace {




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
  l.procDataQueue = cdProcDataQueue;
  l.deleteDataQueue = cdDeleteDQ;
  l.waitOutstandingRequests = cdWaitOutstandingDQCBList;
  l.checkWithinCPMgr = cbCheckWithinCPMgr;
  l.handOffObtain = cdHandOffObtain;
  l.takeHandedObtain = cdTakeHandedObtain;
  l.reportHandedObtain = cdReportHandedObtain;
  return l;
}

const CommLinks& commLinks() { return g_links; }

void setCommLinks(const CommLinks* pLinks) { g_links = pLinks ? *pLinks : defaultCommLinks(); }
