// What an ended manager left behind, taken back by the next client that
// initialises.
#define QRVN_MODULE "manager_gone"
#include "manager_gone.h"

#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_section.h"
#include "sync.h"
#include "transport.h"

void cmTakeBackAfterEndedManager(void) {
  QRVN_FUNCTION("CM", "cmTakeBackAfterEndedManager");
  fn.value(1, "manager ended without its exit routine, pid =", g_shared.anchor.ulCPMgrPid);
  cbSetCPMgrState(CPMGR_STATE_STOPPED);
  {
    // Their communication threads ended with the manager.
    MutexLock lock(g_process.hmtxSysLst);
    for (JRVSysStruct* p = g_shared.anchor.KDXSysConvs; p; p = p->pNext) {
      if (p->usCommState == COMM_STATE_STOPPED) continue;
      fn.value(2, "system left in state", p->usCommState);
      p->usCommState = COMM_STATE_STOPPED;
      p->ulWaitingForRC = 0;
    }
  }
}

void cmGiveBackEndedManagerBlocks(void) {
  QRVN_FUNCTION("CM", "cmGiveBackEndedManagerBlocks");
  cbDropOutstandingOfEndedManager();
  cbDropJRVReqsOfEndedManager();
}
