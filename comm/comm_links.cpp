// The table of outside calls made by the conversation, the obtain and the
// communication thread, and its real entries.
//
// Entries whose library is not yet part of the build answer with a failure
// of their own kind, so that a start fails cleanly instead of crashing.
#define QRVN_MODULE "comm_links"
#include "comm_links.h"

#include <string.h>

#include "qrvn/trace.h"

namespace {

constexpr u32 NOT_LINKED = 0xFFFFFFFF;

void traceNotLinked(const char* what) { btTraceText("CC", 1, what); }

u32 convAppConfig(char*) { traceNotLinked("conversation library not linked"); return NOT_LINKED; }
u32 convAllocate(const char*, char*, u32*) { traceNotLinked("conversation library not linked"); return NOT_LINKED; }
u32 convSend(u32, const void*, u32) { return NOT_LINKED; }
u32 convReceive(u32, void*, u32*) { return NOT_LINKED; }
u32 convDeallocate(u32) { return NOT_LINKED; }
void convFailureText(char* pszText, u32 ulSize) {
  if (ulSize) strncpy(pszText, "conversation library not linked", ulSize - 1), pszText[ulSize - 1] = 0;
}
u32 nextSysName(u32, char*, u32, u32*) { traceNotLinked("system names not linked"); return NOT_LINKED; }
u32 readSystemSetting(const char*, const char*, const char*, char** pp) { *pp = nullptr; return 0xF03; }

u32 dqCreateAttr(void) { traceNotLinked("data queues not linked"); return 0; }
u32 dqFail1(u32) { return NOT_LINKED; }
u32 dqFail2(u32, u32) { return NOT_LINKED; }
u32 dqCreate(const char*, const char*, const char*, u32, u32) { return NOT_LINKED; }
u32 dqOpen(const char*, const char*, const char*, u32*, u32) { return NOT_LINKED; }
u32 dqDelete(const char*, const char*, const char*, u32) { return NOT_LINKED; }

u16 convertNotLinked(char*, const char*, u32*, u32) { traceNotLinked("conversion not linked"); return COMM_RC_CONVERSION; }
bool singleBytePC(void) { return false; }
u16 noDBSpace(u8* a, u8* b) { *a = *b = 0; return 0; }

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
  l.convAppConfig = convAppConfig;
  l.convAllocate = convAllocate;
  l.convSend = convSend;
  l.convReceive = convReceive;
  l.convDeallocate = convDeallocate;
  l.convFailureText = convFailureText;
  l.nextSysName = nextSysName;
  l.readSystemSetting = readSystemSetting;
  l.dqCreateAttr = dqCreateAttr;
  l.dqDeleteAttr = dqFail1;
  l.dqSetMaxRecLen = dqFail2;
  l.dqSetOrder = dqFail2;
  l.dqSetKeySize = dqFail2;
  l.dqSetAuthority = dqFail2;
  l.dqSetForceToStorage = dqFail2;
  l.dqSetSenderID = dqFail2;
  l.dqCreate = dqCreate;
  l.dqOpen = dqOpen;
  l.dqClose = dqFail1;
  l.dqDelete = dqDelete;
  l.ascToEbc = convertNotLinked;
  l.ebcToAsc = convertNotLinked;
  l.isDoubleBytePC = singleBytePC;
  l.dbSpaceValues = noDBSpace;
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
