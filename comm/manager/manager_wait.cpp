// Waits on the manager that end with the manager's end.
#define QRVN_MODULE "manager_wait"
#include "manager_wait.h"

#include <stdio.h>

#include "qrvn/trace.h"
#include "shared_section.h"

namespace {

void endingEventName(DWORD pid, char (&name)[32]) { _snprintf(name, sizeof name, "CPMGRENDING%lu", pid); }

// Create-or-open: a waiter may come before the manager marks its end, and
// both must name the same event.
HANDLE openEndingEvent(DWORD pid) {
  char name[32];
  endingEventName(pid, name);
  name[sizeof name - 1] = 0;
  return CreateEventA(nullptr, TRUE, FALSE, name);
}

}  // namespace

ManagerWait cmWaitOnManager(HANDLE hAnswer, HANDLE hProcess, DWORD ulMs) {
  QRVN_FUNCTION("CM", "cmWaitOnManager");
  DWORD pid = 0;
  HANDLE hOwnProcess = nullptr;
  if (hProcess) {
    pid = GetProcessId(hProcess);
  } else {
    pid = g_shared.anchor.ulCPMgrPid;
    if (pid && pid != GetCurrentProcessId()) {
      hOwnProcess = OpenProcess(SYNCHRONIZE, FALSE, pid);
      // The recorded manager is gone already.
      if (!hOwnProcess) {
        fn.value(1, "manager process not there, pid =", pid);
        return fn.ret(MANAGER_WAIT_ENDED);
      }
      hProcess = hOwnProcess;
    }
  }
  HANDLE hEnding = pid ? openEndingEvent(pid) : nullptr;

  HANDLE handles[3];
  DWORD n = 0;
  handles[n++] = hAnswer;  // first: an answer given just before the end still counts
  if (hEnding) handles[n++] = hEnding;
  if (hProcess) handles[n++] = hProcess;
  DWORD w = WaitForMultipleObjects(n, handles, FALSE, ulMs);

  ManagerWait result;
  if (w == WAIT_OBJECT_0)
    result = MANAGER_WAIT_ANSWERED;
  else if (w == WAIT_TIMEOUT)
    result = MANAGER_WAIT_TIMED_OUT;
  else if (w > WAIT_OBJECT_0 && w < WAIT_OBJECT_0 + n)
    result = MANAGER_WAIT_ENDED;
  else
    result = MANAGER_WAIT_FAILED;
  if (result == MANAGER_WAIT_ENDED) fn.text(2, "manager ended while waited for");
  if (result == MANAGER_WAIT_FAILED) fn.value(3, "WaitForMultipleObjects failed, error =", GetLastError());
  if (hEnding) CloseHandle(hEnding);
  if (hOwnProcess) CloseHandle(hOwnProcess);
  return fn.ret(result);
}

bool cmManagerGone(void) {
  DWORD pid = g_shared.anchor.ulCPMgrPid;
  if (pid == 0 || pid == GetCurrentProcessId()) return false;
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return true;
  bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
  CloseHandle(h);
  return ended;
}

void cmSignalManagerEnding(void) {
  // Kept open for the rest of the process, so that the event lives on
  // until the process ends.
  static HANDLE hEnding = nullptr;
  if (!hEnding) hEnding = openEndingEvent(GetCurrentProcessId());
  if (hEnding) SetEvent(hEnding);
}
