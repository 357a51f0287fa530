// Manager side: the start-up report to the starting client, "RUNNING",
// and answers through "RETURN".
#define QRVN_MODULE "manager_report"
#include "manager_report.h"

#include "manager_state.h"
#include "qrvn/trace.h"
#include "shared_section.h"

namespace {

// Open for the life of the manager process.
HANDLE g_hRunning = nullptr;

// Creates "RUNNING" on the first call and keeps the handle, so a repeated call changes nothing.
// The event is manual-reset: once set it stays set and lets through later waiters as well.
u16 createRunning(void) {
  if (!g_hRunning) g_hRunning = CreateEventA(nullptr, TRUE, FALSE, "RUNNING");
  if (!g_hRunning) {
    QRVN_ERRPT("cm", "CREATE_RUNNING_SEM_ERROR");
    return COMM_RC_SYSTEM_SERVICE;
  }
  return 0;
}

// Opens the event by name, sets it and closes this process's handle. An
// event that nobody created is traced only: nobody waits for it.
u16 postNamedEvent(const qrvn::TraceScope& fn, const char* name) {
  HANDLE h = OpenEventA(EVENT_ALL_ACCESS, FALSE, name);
  if (!h) {
    fn.text(1, "event not there, nobody waits:");
    fn.text(2, name);
    return 0;
  }
  bool set = SetEvent(h) != 0;
  bool closed = CloseHandle(h) != 0;
  // Both results are gathered before either is judged, so the handle is closed even when setting
  // the event failed.
  if (!set) {
    QRVN_ERRPT("cm", "POST_SEM_ERROR");
    return COMM_RC_SYSTEM_SERVICE;
  }
  if (!closed) {
    QRVN_ERRPT("cm", "CLOSE_SEM_ERROR");
    return COMM_RC_SYSTEM_SERVICE;
  }
  return 0;
}

}  // namespace

// For a manager started by a client, "RUNNING" is created before "STARTED" is set, so the client
// that wakes on "STARTED" finds "RUNNING" in place.
extern "C" u16 cmInitRunningSem(void) {
  QRVN_FUNCTION("CM", "cmInitRunningSem");
  if (cmQryStartedByAPI() != 1) return fn.ret(createRunning());
  HANDLE hStarted = OpenEventA(EVENT_ALL_ACCESS, FALSE, "STARTED");
  if (!hStarted) {
    QRVN_ERRPT("cm", "OPEN_STARTED_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_NOT_STARTED_BY_CLIENT);
  }
  u16 rc = createRunning();
  if (rc == 0 && !SetEvent(hStarted)) {
    QRVN_ERRPT("cm", "POST_STARTED_SEM_ERROR");
    rc = COMM_RC_SYSTEM_SERVICE;
  }
  CloseHandle(hStarted);
  return fn.ret(rc);
}

u16 cmPostRunningSem(u16 usCode) {
  QRVN_FUNCTION("CM", "cmPostRunningSem");
  // Stored before the event is set, so that a waiter woken by it reads this code and not an
  // earlier one.
  g_shared.anchor.usCPMgrRC = usCode;
  HANDLE h = OpenEventA(EVENT_ALL_ACCESS, FALSE, "RUNNING");
  if (!h) {
    QRVN_ERRPT("cm", "OPEN_RUNNING_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  u16 rc = 0;
  if (!SetEvent(h)) {
    QRVN_ERRPT("cm", "POST_EVENT_ERROR");
    rc = COMM_RC_SYSTEM_SERVICE;
  }
  if (!CloseHandle(h)) {
    QRVN_ERRPT("cm", "CLOSE_POST_RUNNING_ERROR");
    rc = COMM_RC_SYSTEM_SERVICE;
  }
  return fn.ret(rc);
}

// Answers a client that is still inside cmStartCPMgr. That client waits for "STARTED" and then for
// "RETURN", so cmInitRunningSem comes first, with the flag set beforehand because it decides
// whether "STARTED" is used. "RUNNING" is set last, and only if the "RETURN" step gave 0.
extern "C" u16 cmReturnCPMgrRCDuringInit(u16 usCode) {
  QRVN_FUNCTION("CM", "cmReturnCPMgrRCDuringInit");
  g_shared.anchor.usCPMgrRC = usCode;
  cmSetStartedAPIFlag(1);
  fn.value(1, "cmInitRunningSem rc =", cmInitRunningSem());
  u16 rc = postNamedEvent(fn, "RETURN");
  if (rc == 0) fn.value(3, "cmPostRunningSem rc =", cmPostRunningSem(usCode));
  return fn.ret(rc);
}

// Leaves "STARTED" and "RUNNING" alone: the code is stored, then "RETURN" wakes the client that
// reads it.
extern "C" u16 cmReturnCPMgrRC(u16 usCode) {
  QRVN_FUNCTION("CM", "cmReturnCPMgrRC");
  g_shared.anchor.usCPMgrRC = usCode;
  return fn.ret(postNamedEvent(fn, "RETURN"));
}
