// The per-system lock "COMMSTATE"<system name>.
#define QRVN_MODULE "comm_state_lock"
#include "comm_state_lock.h"

#include <stdio.h>
#include <string.h>

#include "qrvn/trace.h"

// Serialises starts and stops of one system across processes through a mutex named after it. A
// caller runs open, then take, then release, and take and release belong on the same thread
// because Windows ties a mutex to the thread that took it.
void cmCommStateName(const JRVSysStruct* pSys, char* pszOut, u32 ulLen) {
  _snprintf(pszOut, ulLen, "COMMSTATE%.*s", static_cast<int>(sizeof pSys->szSysName - 1), pSys->szSysName);
  pszOut[ulLen - 1] = 0;
}

u16 CommStateLock::open(const JRVSysStruct* pSys) {
  QRVN_FUNCTION("CM", "cmInitCommStateSem");
  char name[sizeof "COMMSTATE" + sizeof pSys->szSysName];
  cmCommStateName(pSys, name, sizeof name);
  h_ = CreateMutexA(nullptr, FALSE, name);
  if (!h_) {
    QRVN_ERRPT("cm", "CREATE_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret<u16>(0);
}

u16 CommStateLock::take(DWORD ulMs) {
  QRVN_FUNCTION("CM", "cmCtrlCommStateSem");
  DWORD w = h_ ? WaitForSingleObject(h_, ulMs) : WAIT_FAILED;
  // An abandoned mutex counts as taken: its last holder ended without releasing it, and Windows
  // has passed ownership to this thread.
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
    QRVN_ERRPT("cm", "SEM_ERROR");
    return fn.ret<u16>(COMM_RC_MUTEX_TIMEOUT);
  }
  held_ = true;
  return fn.ret<u16>(0);
}

void CommStateLock::release() {
  if (held_) ReleaseMutex(h_);
  held_ = false;
  if (h_) CloseHandle(h_);
  h_ = nullptr;
}
