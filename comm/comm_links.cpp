// The table of outside calls made by the conversation, the obtain and the
// communication thread, and its real entries.
//
// Entries whose part of the library is not yet built answer with a failure
// of their own kind, so that a start fails cleanly instead of crashing.
#define QRVN_MODULE "comm_links"
#include "comm_links.h"

#include <string.h>

#include "convert.h"
#include "qrvn/trace.h"
#include "qrvngsw.h"
#include "zvkco.h"
#include "zvkdq.h"
#include "zvkpi.h"
#include "zvkpi2.h"

namespace {

constexpr u32 NOT_LINKED = 0xFFFFFFFF;

void traceNotLinked(const char* what) { btTraceText("CC", 1, what); }

u16 readNotLinked(JRVSysStruct*, u8*, u32, const char*, u16, u32) { return COMM_RC_CLIENT_SUITE; }
u16 sysNotLinked(JRVSysStruct*) { traceNotLinked("transport not linked"); return COMM_RC_SYSTEM_SERVICE; }
u16 notInManager(u32* pulIn) { *pulIn = 0; return 0; }
u16 handOffNotLinked(JRVSysStruct*, u8) { return COMM_RC_WAIT_FAILED; }
u16 takeNotLinked(void*, JRVSysStruct** pp, u8* pb) { *pp = nullptr; *pb = 0; return COMM_RC_SYSTEM_SERVICE; }
void reportNotLinked(void*, u16) {}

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
  l.readDataQueue = readNotLinked;
  l.procDataQueue = sysNotLinked;
  l.deleteDataQueue = sysNotLinked;
  l.waitOutstandingRequests = sysNotLinked;
  l.checkWithinCPMgr = notInManager;
  l.handOffObtain = handOffNotLinked;
  l.takeHandedObtain = takeNotLinked;
  l.reportHandedObtain = reportNotLinked;
  return l;
}

const CommLinks& commLinks() { return g_links; }

void setCommLinks(const CommLinks* pLinks) { g_links = pLinks ? *pLinks : defaultCommLinks(); }
