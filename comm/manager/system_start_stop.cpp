// Starting and stopping a system's communication through the manager
// window, and the manager's answer.
#define QRVN_MODULE "system_start_stop"
#include "system_start_stop.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "comm_state_lock.h"
#include "manager_wait.h"
#include "manager_waits.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/trace.h"
#include "shared_section.h"

namespace {

// The answer event of one system: each waiter is woken by the answer about
// its own system only.
void retCodeEventName(const JRVSysStruct* pSys, char (&name)[40]) {
  // The name is built from the block's address, so the waiter and the answering side must see the
  // block at the same address. A block at 0x00A01000 in a 32-bit process gives
  // "hevRetCodeSemName00A01000".
  _snprintf(name, sizeof name, "hevRetCodeSemName%08" PRIXPTR, reinterpret_cast<uptr>(pSys));
  name[sizeof name - 1] = 0;
}

void traceName(const qrvn::TraceScope& fn, int32_t point, const char* text, const char* name) {
  char line[300];
  _snprintf(line, sizeof line, "%s%.255s", text, name ? name : "");
  line[sizeof line - 1] = 0;
  fn.text(point, line);
}

// Walks the system list under "hmtxSysLstName"; visit returns true to stop.
template <class Visit>
u16 walkSystems(const qrvn::TraceScope& fn, Visit visit) {
  // Opened, not created: if nobody has made the list's mutex yet, the walk fails with a system
  // service error instead of seeing an empty list.
  HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "hmtxSysLstName");
  if (!h) {
    QRVN_ERRPT("cm", "REQ_SEM_ERROR");
    return COMM_RC_SYSTEM_SERVICE;
  }
  DWORD w = WaitForSingleObject(h, INFINITE);
  // An abandoned mutex is still owned by this thread after the wait, so it counts as taken.
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
    QRVN_ERRPT("cm", "SEM_TIMEOUT_ERROR");
    CloseHandle(h);
    return COMM_RC_MUTEX_TIMEOUT;
  }
  for (JRVSysStruct* p = cbRetNextJRVSysStruct(nullptr); p; p = cbRetNextJRVSysStruct(p))
    if (visit(p)) break;
  // Both calls are made before either result is looked at, so that a failed release does not also
  // leave the handle open. A failure here becomes the result even if the visit found its system.
  bool released = ReleaseMutex(h) != 0;
  bool closed = CloseHandle(h) != 0;
  if (!released || !closed) {
    QRVN_ERRPT("cm", "REL_SEM_ERROR");
    return COMM_RC_SYSTEM_SERVICE;
  }
  return 0;
}

// Finds the first listed system that is not stopped; a null pszName matches any name. *ppSys stays
// null unless the result is 0.
u16 findNotStopped(const qrvn::TraceScope& fn, JRVSysStruct** ppSys, const char* pszName) {
  *ppSys = nullptr;
  JRVSysStruct* found = nullptr;
  u16 rc = walkSystems(fn, [&](JRVSysStruct* p) {
    if (p->usCommState == COMM_STATE_STOPPED) return false;
    if (pszName && strncmp(p->szSysName, pszName, sizeof p->szSysName) != 0) return false;
    found = p;
    return true;
  });
  if (rc != 0) return rc;
  if (!found) {
    QRVN_ERRPT("cm", "SYS_NOT_FOUND");
    return COMM_RC_NO_SUCH_SYSTEM;
  }
  *ppSys = found;
  return 0;
}

// Posts a start or stop for the system and waits for the manager's answer
// on this system's own event. Steps 1 to 5 of both operations.
u16 postAndWait(const qrvn::TraceScope& fn, JRVSysStruct* pSys, u32 ulMsg, bool start, bool* pAnswered) {
  *pAnswered = false;
  char name[40];
  retCodeEventName(pSys, name);
  // The event must exist before the message is posted, since cmReturnCommRC only opens an existing
  // one and drops the wake-up if there is none.
  HANDLE h = CreateEventA(nullptr, TRUE, FALSE, name);
  if (!h) {
    QRVN_ERRPT("cm", "CREATE_RET_SEM_ERROR");
    return COMM_RC_SYSTEM_SERVICE;
  }
  // CreateEventA may have opened an event that already exists and is set; without the reset, an
  // old answer would end the new wait at once.
  ResetEvent(h);
  pSys->hRetCodeEvent = reinterpret_cast<uptr>(h);
  // The way out when no answer came: undoes the marks in the block and passes the code through.
  // *pAnswered stays false, which tells cmStartAndWaitComm to leave the block in the list.
  auto giveUp = [&](u16 code) {
    CloseHandle(h);
    pSys->hRetCodeEvent = 0;
    if (start) pSys->ulWaitingForRC = 0;
    return code;
  };
  if (cbPostCPMgrMsg(ulMsg, 0, reinterpret_cast<uptr>(pSys)) != 0) {
    QRVN_ERRPT("cm", "SEND_MSG_ERROR");
    return giveUp(COMM_RC_SYSTEM_SERVICE);
  }
  if (start) pSys->ulWaitingForRC = 1;
  u16 wait = cmWaitCPMgrReturn(h);
  if (wait != 0) {
    QRVN_ERRPT("cm", "WAIT_RET_SEM_ERROR");
    return giveUp(wait);
  }
  *pAnswered = true;
  // Valid only after the wait succeeded: cmReturnCommRC stores the code before it sets the event.
  u16 rc = pSys->usMgrRC;
  if (start) pSys->ulWaitingForRC = 0;
  pSys->hRetCodeEvent = 0;
  if (!CloseHandle(h)) {
    QRVN_ERRPT("cm", "CLOSE_RET_SEM_ERROR");
    return COMM_RC_SYSTEM_SERVICE;
  }
  return rc;
}

// A block whose communication is under way but not running yet (or on
// its way down) is watched until it runs (0) or has stopped (1030, so
// that the caller starts it again). Bounded, and ended by the manager's end.
u16 waitUntilSettled(const qrvn::TraceScope& fn, JRVSysStruct* pSys) {
  DWORD start = GetTickCount();
  for (;;) {
    // Read once per round, so that both tests judge the same value while another thread may be
    // changing it.
    u16 state = pSys->usCommState;
    if (state == COMM_STATE_RUNNING) return 0;
    if (state == COMM_STATE_STOPPED) return COMM_RC_NO_SUCH_SYSTEM;
    // The process id is read anew in each round. No recorded id, or a process that cannot be
    // opened, is taken as the manager being gone.
    DWORD pid = g_shared.anchor.ulCPMgrPid;
    HANDLE hProcess = pid ? OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
    if (!hProcess) {
      fn.text(20, "manager gone while the communication settles");
      return COMM_RC_MANAGER_ENDING;
    }
    // Serves as the pause between two looks at the state, and ends early if the manager process
    // does.
    DWORD w = WaitForSingleObject(hProcess, CM_COMM_SETTLE_POLL_MS);
    CloseHandle(hProcess);
    if (w == WAIT_OBJECT_0) return COMM_RC_MANAGER_ENDING;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // gives 0x200, that is 512 ms.
    if (GetTickCount() - start > CM_COMM_SETTLE_WAIT_MS) {
      fn.value(21, "communication did not settle, state =", pSys->usCommState);
      return COMM_RC_NOT_RUNNING;
    }
  }
}

}  // namespace

// Traces the name and returns 0; it does not wait for or check anything.
extern "C" u16 cmDetermineSysConnectedWRN(const char* pszName) {
  QRVN_FUNCTION("CM", "cmDetermineSysConnectedWRN");
  traceName(fn, 1, "System: ", pszName);
  return fn.ret<u16>(0);
}

u16 cmWaitWRNStarted(const char* pszName) { return cmDetermineSysConnectedWRN(pszName); }

extern "C" u16 cmAddSystemByName(const char* pszName, JRVSysStruct** ppSys) {
  QRVN_FUNCTION("CM", "cmAddSystemByName");
  *ppSys = nullptr;
  JRVSysStruct* pSys = nullptr;
  // A name that does not fit the block would name another system.
  if (!pszName || strnlen(pszName, sizeof pSys->szSysName) >= sizeof pSys->szSysName) {
    fn.text(1, "system name too long");
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  u16 rc = cbInitJRVSysStruct(&pSys);
  if (rc != 0) return fn.ret(rc);
  strcpy(pSys->szSysName, pszName);
  strcpy(pSys->szSysNameCopy, pszName);
  pSys->ulRRPCount = 1;
  pSys->bPublic = 1;
  pSys->ulMaxRecLen = 8320;
  pSys->pReadBuffer = nullptr;
  // The block joins the list only after its fields are filled, so that a walk of the list does not
  // meet a half-filled one.
  rc = cbAddJRVSysStruct(pSys);
  if (rc != 0) return fn.ret(rc);
  *ppSys = pSys;
  return fn.ret<u16>(0);
}

// Finds the block by name or adds one. *pulAdded tells the caller whether this call made it, and
// ulAddedByAPI marks the block itself, which lets cmStartAndWaitComm delete it after a refused
// start. Only "no such system" leads to adding; other search errors are returned as a system
// service error.
u16 cmAddSysIfNotFoundAPI(const char* pszName, JRVSysStruct** ppSys, u32* pulAdded) {
  QRVN_FUNCTION("CM", "cmAddSysIfNotFoundAPI");
  *pulAdded = 0;
  u16 rc = cbFindJRVSysByName(pszName, ppSys);
  if (rc == 0) return fn.ret<u16>(0);
  if (rc != COMM_RC_NO_SUCH_SYSTEM) {
    QRVN_ERRPT("cm", "FIND_SYS_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  rc = cmAddSystemByName(pszName, ppSys);
  if (rc != 0) {
    QRVN_ERRPT("cm", "ADD_SYS_ERROR");
    *ppSys = nullptr;
    return fn.ret(rc);
  }
  (*ppSys)->ulAddedByAPI = 1;
  rc = cbPostCPMgrMsg(CPMGR_MSG_SYSTEM_ADDED, 0, reinterpret_cast<uptr>(*ppSys));
  *pulAdded = 1;
  return fn.ret(rc);
}

u16 cmStartAndWaitComm(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CM", "cmStartAndWaitComm");
  bool answered = false;
  u16 rc = postAndWait(fn, pSys, CPMGR_MSG_START_COMM, true, &answered);
  // A block this start added goes again when the manager refused it; it
  // stays when the manager could not be reached.
  if (rc != 0 && answered && pSys->usCommState == COMM_STATE_STOPPED && pSys->ulAddedByAPI == 1) cbDeleteJRVSysStruct(pSys);
  return fn.ret(rc);
}

// Whether the manager answered makes no difference here: unlike a start, a stop does not delete
// the block.
extern "C" u16 cmStopAndWaitComm(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CM", "cmStopAndWaitComm");
  bool answered = false;
  return fn.ret(postAndWait(fn, pSys, CPMGR_MSG_STOP_COMM, false, &answered));
}

extern "C" u16 cmReturnCommRC(JRVSysStruct* pSys, u32 ulCode) {
  QRVN_FUNCTION("CM", "cmReturnCommRC");
  // Stored before the event is set, since the waiter reads it as soon as it wakes. Only the low 16
  // bits are kept: 0x10005 becomes 5.
  pSys->usMgrRC = static_cast<u16>(ulCode);
  fn.value(1, "Return Code Returned", pSys->usMgrRC);
  char name[40];
  retCodeEventName(pSys, name);
  HANDLE h = OpenEventA(EVENT_ALL_ACCESS, FALSE, name);
  // No event means that no waiter has one open, for instance because it gave up. That is not an
  // error, and the code stays in the block.
  if (!h) {
    fn.text(2, "nobody waits for the answer");
    return fn.ret<u16>(0);
  }
  bool set = SetEvent(h) != 0;
  bool closed = CloseHandle(h) != 0;
  if (!set) {
    QRVN_ERRPT("cm", "POST_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  if (!closed) {
    QRVN_ERRPT("cm", "CLOSE_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret<u16>(0);
}

// Checks under the system's lock that the communication is running and, if a name is given, that
// the block still carries it. A null name skips the second test.
u16 cmCheckComm(JRVSysStruct* pSys, const char* pszName) {
  QRVN_FUNCTION("CM", "cmCheckComm");
  CommStateLock lock;
  u16 rc = lock.open(pSys);
  if (rc != 0) {
    QRVN_ERRPT("cm", "EXT_INIT_COMM_STATE_SEM");
    return fn.ret(rc);
  }
  rc = lock.take();
  if (rc != 0) {
    QRVN_ERRPT("cm", "EXT_CTRL_COMM_STATE_SEM");
    return fn.ret(rc);
  }
  if (pSys->usCommState != COMM_STATE_RUNNING) return fn.ret<u16>(COMM_RC_NOT_RUNNING);
  if (pszName && strncmp(pSys->szSysName, pszName, sizeof pSys->szSysName) != 0)
    return fn.ret<u16>(COMM_RC_SYSTEM_RUNNING_ELSEWHERE);
  return fn.ret<u16>(0);
}

extern "C" u16 cmFindCommNotStopped(JRVSysStruct** ppSys) {
  QRVN_FUNCTION("CM", "cmFindCommNotStopped");
  return fn.ret(findNotStopped(fn, ppSys, nullptr));
}

extern "C" u16 cmFindCommNotStoppedEx(JRVSysStruct** ppSys, const char* pszName) {
  QRVN_FUNCTION("CM", "cmFindCommNotStoppedEx");
  // findNotStopped takes a null name as "any system", so it must be turned away here.
  if (!pszName) {
    *ppSys = nullptr;
    return fn.ret<u16>(COMM_RC_NO_SUCH_SYSTEM);
  }
  return fn.ret(findNotStopped(fn, ppSys, pszName));
}

// Stores the active systems in list order and ends the walk once ulMax are stored. The walk's own
// result is not passed on: if the list's mutex cannot be opened, the count is 0, as for a list
// with no active system.
u32 cmListCommNotStopped(JRVSysStruct** ppOut, u32 ulMax) {
  QRVN_FUNCTION("CM", "cmListCommNotStopped");
  u32 n = 0;
  walkSystems(fn, [&](JRVSysStruct* p) {
    if (p->usCommState != COMM_STATE_STOPPED) ppOut[n++] = p;
    return n >= ulMax;
  });
  return fn.ret(n);
}

// Finds or adds the block, takes its lock, then looks for an active communication of that name. If
// there is none, or the one found stops while being watched, it is started. *ppSys is set only
// when the result is 0.
u16 cmStartSystemComm(const char* pszName, JRVSysStruct** ppSys) {
  QRVN_FUNCTION("CM", "cmStartSystemComm");
  *ppSys = nullptr;
  cmWaitWRNStarted(pszName);
  JRVSysStruct* pSys = nullptr;
  u32 added = 0;
  if (cmAddSysIfNotFoundAPI(pszName, &pSys, &added) != 0 || !pSys) {
    QRVN_ERRPT("cm", "ADD_IF_NOT_FOUND_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  CommStateLock lock;
  u16 rc = lock.open(pSys);
  if (rc != 0) {
    QRVN_ERRPT("cm", "EXT_INIT_COMM_STATE_SEM");
    return fn.ret(rc);
  }
  // Taken before the search, so that the decision to start and the start itself happen under the
  // same lock.
  rc = lock.take();
  if (rc != 0) {
    QRVN_ERRPT("cm", "EXT_CTRL_COMM_STATE_SEM");
    return fn.ret(rc);
  }
  JRVSysStruct* pFound = nullptr;
  rc = cmFindCommNotStoppedEx(&pFound, pszName);
  if (rc != 0 && rc != COMM_RC_NO_SUCH_SYSTEM) {
    QRVN_ERRPT("cm", "FIND_SYS_ERROR");
    return fn.ret(rc);
  }
  // The name matched but the block is a different one, so the system already runs under another
  // entry. The block is deleted only if this call added it.
  if (rc == 0 && pFound != pSys) {
    QRVN_ERRPT("cm", "EXT_SYS_STARTED_DIFF_SYS");
    if (added) cbDeleteJRVSysStruct(pSys);
    return fn.ret<u16>(COMM_RC_SYSTEM_RUNNING_ELSEWHERE);
  }
  // Only a running communication counts as started; one that is still
  // coming up or going down is waited for.
  if (rc == 0) rc = waitUntilSettled(fn, pSys);
  // Reached in two ways: the search found nothing active, or waitUntilSettled saw the
  // communication stop.
  if (rc == COMM_RC_NO_SUCH_SYSTEM) {
    rc = cmStartAndWaitComm(pSys);
    if (rc != 0) {
      QRVN_ERRPT("cm", "EXT_START_COMM");
      // This code calls for naming the system that is running, which cmHandleStartRC does but this
      // function has no way to return, so the caller gets a plain system service error.
      if (rc == COMM_RC_OTHER_SYSTEM_ACTIVE) rc = COMM_RC_SYSTEM_SERVICE;
    }
  }
  if (rc == 0) *ppSys = pSys;
  return fn.ret(rc);
}
