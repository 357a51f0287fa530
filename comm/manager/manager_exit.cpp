// Manager side: the exit routine of the manager program and the end of a
// stop of everything.
#define QRVN_MODULE "manager_exit"
#include "manager_exit.h"

#include "manager_report.h"
#include "manager_wait.h"
#include "manager_waits.h"
#include "qrvn/trace.h"
#include "shared_heap.h"
#include "sys_list.h"
#include "system_start_stop.h"
#include "transport.h"

namespace {

const u32 kMaxSystems = 64;

DWORD g_exitStopWaitMs = CM_EXIT_STOP_WAIT_MS;

// Writes the termination entry of every system still under way that has
// not had one, then gives their communication threads a bounded time to
// reach state 1. The threads end with this process: every block that is
// not stopped then, also one whose thread began its start only after the
// first look, is set to 1 and kept there, so that no client takes it for
// running or coming up.
void stopRemainingSystems(const qrvn::TraceScope& fn) {
  JRVSysStruct* systems[kMaxSystems];
  u32 n = cmListCommNotStopped(systems, kMaxSystems);
  for (u32 i = 0; i < n; ++i) {
    JRVSysStruct* p = systems[i];
    if (p->bTermSent == 0) fn.value(1, "cmSendTermMsg rc =", cmSendTermMsg(p));
  }
  DWORD start = GetTickCount();
  for (u32 i = 0; i < n; ++i) {
    while (systems[i]->usCommState != COMM_STATE_STOPPED && GetTickCount() - start < g_exitStopWaitMs)
      Sleep(CM_COMM_SETTLE_POLL_MS);
  }
  cbKeepCommStates(
      [](void* pv) {
        const auto& scope = *static_cast<const qrvn::TraceScope*>(pv);
        JRVSysStruct* left[kMaxSystems];
        u32 m = cmListCommNotStopped(left, kMaxSystems);
        for (u32 i = 0; i < m; ++i) {
          scope.value(2, "communication not stopped at exit, state =", left[i]->usCommState);
          left[i]->usCommState = COMM_STATE_STOPPED;
        }
      },
      const_cast<qrvn::TraceScope*>(&fn));
}

}  // namespace

void cmSetExitStopWaitMs(DWORD ulMs) { g_exitStopWaitMs = ulMs; }

extern "C" void cmExitListRoutine(void) {
  QRVN_FUNCTION("CM", "cmExitListRoutine");
  // Waiters on this manager give up first, so that a client holding
  // "STATE" while it waits lets go of it. The code 1056 is stored only
  // under "STATE": a starting client that holds it still reads the
  // start-up report it was given.
  cmSignalManagerEnding();
  cmInitCPMStateSem();
  u16 taken = cmCtrlCPMState(INFINITE);
  cmPostRunningSem(COMM_RC_MANAGER_ENDING);
  cbSetCPMgrState(CPMGR_STATE_STOPPED);
  stopRemainingSystems(fn);
  if (taken == 0) fn.value(3, "cmReleaseCPMState rc =", cmReleaseCPMState());
  cmCloseCPMStateSem();
  // Requests that clients handed to the manager end with it.
  cdClearOutstandingDQReqList(COMM_RC_MANAGER_ENDING);
}

void cmCompleteTermination(void) {
  QRVN_FUNCTION("CM", "cmCompleteTermination");
  cbSetCPMgrState(CPMGR_STATE_STOPPED);
  cbResetCtrlBlks();
}
