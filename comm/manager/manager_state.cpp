// The manager state's lock "STATE" as this process holds it, and the
// started-by-interface flag of this process.
#define QRVN_MODULE "manager_state"
#include "manager_state.h"

#include <string.h>

#include "qrvn/trace.h"

namespace {

// One handle to "STATE" per process. Opens and closes are counted, so that
// a client initialise inside the manager process (which opens and closes
// it around its work) leaves the manager's own open handle alone.
HANDLE g_hState = nullptr;
LONG g_stateOpens = 0;
CRITICAL_SECTION g_stateGuard;

u32 g_startedByAPI = 0;

struct GuardInit {
  GuardInit() {
    InitializeCriticalSection(&g_stateGuard);
  }
} g_guardInit;

}  // namespace

extern "C" u16 cmInitCPMStateSem(void) {
  QRVN_FUNCTION("CM", "cmInitCPMStateSem");
  EnterCriticalSection(&g_stateGuard);
  u16 rc = 0;
  if (g_stateOpens == 0) {
    g_hState = CreateMutexA(nullptr, FALSE, "STATE");
    if (!g_hState) {
      char err[256];
      btLastErrorText(err, sizeof err);
      fn.text(1, err);
      rc = COMM_RC_SYSTEM_SERVICE;
    }
  }
  if (rc == 0) ++g_stateOpens;
  LeaveCriticalSection(&g_stateGuard);
  return fn.ret(rc);
}

extern "C" u16 cmCtrlCPMState(u32 ulTimeoutMs) {
  QRVN_FUNCTION("CM", "cmCtrlCPMState");
  HANDLE h = g_hState;
  if (!h) return fn.ret<u16>(COMM_RC_MUTEX_TIMEOUT);
  DWORD w = WaitForSingleObject(h, ulTimeoutMs);
  if (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED) return fn.ret<u16>(0);
  fn.value(1, "WaitForSingleObject(STATE) rc =", w);
  return fn.ret<u16>(COMM_RC_MUTEX_TIMEOUT);
}

extern "C" u16 cmReleaseCPMState(void) {
  QRVN_FUNCTION("CM", "cmReleaseCPMState");
  if (!g_hState || !ReleaseMutex(g_hState)) fn.value(1, "ReleaseMutex(STATE) failed, error =", GetLastError());
  return fn.ret<u16>(0);
}

extern "C" u16 cmCloseCPMStateSem(void) {
  QRVN_FUNCTION("CM", "cmCloseCPMStateSem");
  EnterCriticalSection(&g_stateGuard);
  if (g_stateOpens > 0 && --g_stateOpens == 0) {
    if (!CloseHandle(g_hState)) fn.value(1, "CloseHandle(STATE) failed, error =", GetLastError());
    g_hState = nullptr;
  }
  LeaveCriticalSection(&g_stateGuard);
  return fn.ret<u16>(0);
}

extern "C" u32 cmCkStartedByAPI(int argc, char** argv) {
  QRVN_FUNCTION("CM", "cmCkStartedByAPI");
  for (int i = 0; argv && i < argc; ++i)
    if (argv[i] && strcmp(argv[i], "/API") == 0) return fn.ret<u32>(1);
  return fn.ret<u32>(0);
}

void cmQrySetStartedByAPI(u16 usOption, u32* pulValue) {
  QRVN_FUNCTION("CM", "cmQrySetStartedByAPI");
  switch (usOption) {
    case 1:
      g_startedByAPI = *pulValue;
      break;
    case 2:
      *pulValue = g_startedByAPI;
      break;
    default:
      fn.value(1, "Invalid Option", usOption);
      break;
  }
}

extern "C" void cmSetStartedAPIFlag(u32 ulFlag) { cmQrySetStartedByAPI(1, &ulFlag); }

extern "C" u32 cmQryStartedByAPI(void) {
  u32 v = 0;
  cmQrySetStartedByAPI(2, &v);
  return v;
}
