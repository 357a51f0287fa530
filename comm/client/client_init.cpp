// A client's initialise and stop: the manager started when it is stopped,
// the system's communication started, and conversation ids given out and
// taken back.
#define QRVN_MODULE "client_init"
#include <stdlib.h>
#include <string.h>

#include "call_count.h"
#include "conv_ids.h"
#include "manager_gone.h"
#include "manager_start.h"
#include "manager_wait.h"
#include "manager_waits.h"
#include "qrvn/trace.h"
#include "shared_section.h"
#include "system_start_stop.h"

namespace {

// Steps under "STATE": the manager and the system's communication, then
// the conversation id.
u16 startUnderState(const char* pszName, u32* pulConvId) {
  QRVN_FUNCTION("CA", "caInitializeKDXComm start");
  JRVSysStruct* pSys = nullptr;
  u16 rc = 0;
  bool start = true;
  if (cbReturnCPMgrState() != CPMGR_STATE_STOPPED && cmManagerGone()) cmTakeBackAfterEndedManager();
  if (cbReturnCPMgrState() == CPMGR_STATE_STOPPED) {
    // Only once the ended manager's process has gone: until then its
    // threads may still let go of their blocks themselves.
    if (cmManagerGone()) cmGiveBackEndedManagerBlocks();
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
  rc = cbReturnNewConvId(pulConvId, pSys, 0);
  if (rc != 0) QRVN_ERRPT("ca", "RETURN_CONV_ID_ERROR");
  return fn.ret(rc);
}

}  // namespace

extern "C" u16 caInitializeKDXComm(const char* pszSystem, void*, void*, void*, u32* pulConvId, u32 ulInternalCall) {
  QRVN_FUNCTION("CA", "caInitializeKDXComm");
  char* defaultName = nullptr;
  u16 rc = 0;
  if (!pszSystem) {
    defaultName = static_cast<char*>(calloc(256, 1));
    if (!defaultName) return fn.ret<u16>(COMM_RC_NO_MEMORY);
    // Without a default system there is nothing to start: a system of an
    // empty name would be made and started otherwise.
    rc = cmRetDefaultRouterSys(defaultName);
    if (rc != 0) QRVN_ERRPT("ca", "DEFAULT_SYS_ERROR");
    pszSystem = defaultName;
  }
  fn.value(1, "Internal call", ulInternalCall);
  u32 convId = 0;
  if (rc == 0 && g_shared.bFatalError) {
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
  if (counted) {
    u16 out = caRemoveExitRoutine();
    if (out != 0 && rc == 0) {
      // The caller gets no id: the one issued goes back.
      cbDeallocConvId(convId);
      rc = out;
      convId = 0;
    }
  }
  if (pulConvId) *pulConvId = rc == 0 ? convId : 0;
  fn.value(3, "Returning: ", rc);
  return fn.ret(rc);
}

extern "C" u16 caStopKDXComm(u32 ulConvId, void*) {
  QRVN_FUNCTION("CA", "caStopKDXComm");
  return fn.ret(cbDeallocConvId(ulConvId));
}
