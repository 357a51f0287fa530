// The per-process count of client calls in progress, under an unnamed
// mutex made once.
#define QRVN_MODULE "call_count"
#include "call_count.h"

#include "manager_waits.h"
#include "qrvn/comm_rc.h"
#include "qrvn/trace.h"

namespace {

// Unnamed, so it guards this process's count only.
HANDLE g_hCallCount = CreateMutexA(nullptr, FALSE, nullptr);
u32 g_callCount = 0;

}  // namespace

u16 caAddExitRoutine(void) {
  QRVN_FUNCTION("CA", "caAddExitRoutine");
  // The wait is bounded here, so a caller gets a timeout code instead of hanging.
  DWORD w = g_hCallCount ? WaitForSingleObject(g_hCallCount, CM_CALL_COUNT_WAIT_MS) : WAIT_FAILED;
  if (w == WAIT_TIMEOUT) return fn.ret<u16>(COMM_RC_MUTEX_TIMEOUT);
  // An abandoned mutex still belongs to the waiter, so counting goes on.
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
    QRVN_ERRPT("ca", "EXT_REQ_COUNT_SEM");
    return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  }
  ++g_callCount;
  if (!ReleaseMutex(g_hCallCount)) {
    QRVN_ERRPT("ca", "EXT_REL_COUNT_SEM");
    // Taken back so that a call reported as failed is not counted.
    --g_callCount;
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret<u16>(0);
}

u16 caRemoveExitRoutine(void) {
  QRVN_FUNCTION("CA", "caRemoveExitRoutine");
  DWORD w = WaitForSingleObject(g_hCallCount, INFINITE);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return fn.ret<u16>(COMM_RC_WAIT_FAILED);
  // The count is unsigned; at 0 a decrement would wrap to its largest value.
  if (g_callCount > 0) --g_callCount;
  if (!ReleaseMutex(g_hCallCount)) return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  return fn.ret<u16>(0);
}

// Neither handle is closed here, so the caller can put the earlier one back.
HANDLE caReplaceCallCountMutex(HANDLE hMutex) {
  HANDLE before = g_hCallCount;
  g_hCallCount = hMutex;
  return before;
}
