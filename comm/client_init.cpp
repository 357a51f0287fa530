// A client's initialise and stop: the manager started when it is stopped,
// the system's communication started, and conversation ids given out and
// taken back.
#define QRVN_MODULE "client_init"
#include <stdlib.h>
#include <string.h>

#include "conv_ids.h"
#include "manager_start.h"
#include "manager_waits.h"
#include "qrvn/trace.h"
#include "shared_section.h"
#include "system_start_stop.h"

namespace {

// Per-process count of client calls in progress, under an unnamed mutex
// made once.
HANDLE g_hCallCount = CreateMutexA(nullptr, FALSE, nullptr);
u32 g_callCount = 0;

// A wait that runs out has its own code, COMM_RC_TIMEOUT's counterpart for the mutex, while a
// mutex that could not be made counts as a failed wait. An abandoned mutex is accepted, since
// Windows still gives this thread ownership.
u16 caAddExitRoutine(void) {
  QRVN_FUNCTION("CA", "caAddExitRoutine");
  DWORD w = g_hCallCount ? WaitForSingleObject(g_hCallCount, CM_CALL_COUNT_WAIT_MS) : WAIT_FAILED;
  if (w == WAIT_TIMEOUT) return fn.ret<u16>(COMM_RC_MUTEX_TIMEOUT);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
    QRVN_ERRPT("ca", "EXT_REQ_COUNT_SEM");
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  ++g_callCount;
  if (!ReleaseMutex(g_hCallCount)) {
    QRVN_ERRPT("ca", "EXT_REL_COUNT_SEM");
    // The caller takes back only a call that was counted, so a failure here must undo the
    // increment itself.
    --g_callCount;
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret<u16>(0);
}

u16 caRemoveExitRoutine(void) {
  QRVN_FUNCTION("CA", "caRemoveExitRoutine");
  DWORD w = WaitForSingleObject(g_hCallCount, INFINITE);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  // The count is unsigned: without the test, a removal at 0 would wrap it to 4294967295.
  if (g_callCount > 0) --g_callCount;
  if (!ReleaseMutex(g_hCallCount)) return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  return fn.ret<u16>(0);
}

// Steps under "STATE": the manager and the system's communication, then
// the conversation id.
u16 startUnderState(const char* pszName, u32* pulConvId) {
  QRVN_FUNCTION("CA", "caInitializeKDXComm start");
  JRVSysStruct* pSys = nullptr;
  u16 rc = 0;
  // Stays true when the manager was stopped, the system is not found, or its check answers
  // COMM_RC_NOT_RUNNING. Only a check that answers 0 clears it; other codes end the call.
  bool start = true;
  if (cbReturnCPMgrState() == CPMGR_STATE_STOPPED) {
    rc = cmStartCPMgr();
    if (rc != 0) {
      QRVN_ERRPT("ca", "START_CPMGR_ERROR");
      return fn.ret(rc);
    }
  } else {
    rc = cmFindCommNotStoppedEx(&pSys, pszName);
    if (rc == 0) {
      rc = cmCheckComm(pSys, pszName);
      if (rc == 0) {
        start = false;
      } else if (rc != COMM_RC_NOT_RUNNING) {
        QRVN_ERRPT("ca", "CHECK_COMM_ERROR");
        return fn.ret(rc);
      }
    } else if (rc != COMM_RC_NO_SUCH_SYSTEM) {
      QRVN_ERRPT("ca", "FIND_SYS_ERROR");
      return fn.ret(rc);
    }
  }
  if (start) {
    rc = cmStartSystemComm(pszName, &pSys);
    if (rc != 0) {
      QRVN_ERRPT("ca", "START_COMM_ERROR");
      return fn.ret(rc);
    }
  }
  // pSys comes from the search when the communication already runs, otherwise from
  // cmStartSystemComm.
  rc = cbReturnNewConvId(pulConvId, pSys, 0);
  if (rc != 0) QRVN_ERRPT("ca", "RETURN_CONV_ID_ERROR");
  return fn.ret(rc);
}

}  // namespace

// A null system name selects the default router system. The call is counted first, then the state
// is taken, and both are given back in reverse order.
extern "C" u16 caInitializeKDXComm(const char* pszSystem, void*, void*, void*, u32* pulConvId, u32 ulInternalCall) {
  QRVN_FUNCTION("CA", "caInitializeKDXComm");
  char* defaultName = nullptr;
  if (!pszSystem) {
    defaultName = static_cast<char*>(calloc(256, 1));
    if (!defaultName) return fn.ret<u16>(COMM_RC_NO_MEMORY);
    cmRetDefaultRouterSys(defaultName);
    pszSystem = defaultName;
  }
  fn.value(1, "Internal call", ulInternalCall);
  u32 convId = 0;
  u16 rc = 0;
  if (g_shared.bFatalError) {
    QRVN_ERRPT("ca", "EXT_FATAL_ERROR_HAPPEND");
    fn.text(2, "A fatal Error already happened");
    rc = COMM_RC_SYSTEM_SERVICE;
  }
  bool counted = false;
  if (rc == 0) {
    rc = caAddExitRoutine();
    counted = (rc == 0);
  }
  if (rc == 0) {
    rc = cmInitCPMStateSem();
    if (rc != 0) {
      // The wait has no limit, so clients starting together pass one at a time: the first starts
      // the manager, and the next sees the state it left. Once the initialisation succeeded, each
      // path below closes the semaphore.
      QRVN_ERRPT("ca", "INIT_CPM_STATE_ERROR");
    } else if ((rc = cmCtrlCPMState(INFINITE)) != 0) {
      QRVN_ERRPT("ca", "CTRL_CPM_STATE_ERROR");
      cmCloseCPMStateSem();
    } else {
      rc = startUnderState(pszSystem, &convId);
      if (cmReleaseCPMState() != 0 && rc == 0) {
        QRVN_ERRPT("ca", "REL_CPM_START_ERROR");
      }
      cmCloseCPMStateSem();
    }
  }
  free(defaultName);
  // Only a counted call is removed; otherwise a failed add would take away another thread's count.
  // An earlier error code is kept over one from the removal.
  if (counted) {
    u16 out = caRemoveExitRoutine();
    if (out != 0 && rc == 0) {
      rc = out;
      convId = 0;
    }
  }
  // A failed start overwrites the caller's old value: an id of 99 passed in comes back as 0.
  if (pulConvId) *pulConvId = rc == 0 ? convId : 0;
  fn.value(3, "Returning: ", rc);
  return fn.ret(rc);
}

extern "C" u16 caStopKDXComm(u32 ulConvId, void*) {
  QRVN_FUNCTION("CA", "caStopKDXComm");
  return fn.ret(cbDeallocConvId(ulConvId));
}
