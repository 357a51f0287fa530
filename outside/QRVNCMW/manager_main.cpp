// The manager program: start-up as the library expects it, the message
// loop, and the exit routine at the end.
#include <stdlib.h>
#include <string.h>

#include "manager.h"

namespace {

typedef u16 (*InitDQProcFn)(void);

// The request dispatch thread, when the library has it.
u16 startDispatchThread(void) {
  auto fn = reinterpret_cast<InitDQProcFn>(GetProcAddress(GetModuleHandleA("QRVNCSW.DLL"), "cdInitDQProcThread"));
  if (!fn) {
    logLine("no cdInitDQProcThread");
    return 0;
  }
  return fn();
}

// Tests may shorten the exit routine's wait for stopping systems; the
// test build of the library alone offers it.
void applyExitWait(void) {
  const char* v = getenv("QRVNCMW_EXIT_WAIT_MS");
  typedef void (*SetWaitFn)(u32);
  auto fn = reinterpret_cast<SetWaitFn>(GetProcAddress(GetModuleHandleA("QRVNCSW.DLL"), "qtSetExitStopWaitMs"));
  if (v && *v && fn) fn(static_cast<u32>(atoi(v)));
}

}  // namespace

int main(int argc, char** argv) {
  logLine("start pid=%lu", GetCurrentProcessId());
  for (int i = 0; i < argc; ++i) logLine("argv[%d]=%s", i, argv[i]);
  u32 byClient = cmCkStartedByAPI(argc, argv);
  cmSetStartedAPIFlag(byClient);

  const char* report = getenv("QRVNCMW_REPORT");
  bool never = report && strcmp(report, "never") == 0;
  u16 code = (report && !never) ? static_cast<u16>(atoi(report)) : 0;

  u16 rc = cmInitCPMStateSem();
  HWND hwnd = createManagerWindow();
  if (rc == 0 && !hwnd) rc = COMM_RC_SYSTEM_SERVICE;
  if (rc == 0) cbSetCPMgrHwnd(hwnd);
  if (rc == 0 && code == 0) rc = cmInitStartStop();
  if (rc == 0 && code == 0) rc = startDispatchThread();
  if (code == 0) code = rc;
  // A manager that does not report plays one that hangs in its start-up.
  if (code == 0 && !never) cbSetCPMgrState(CPMGR_STATE_RUNNING);
  logLine("ready code=%u", code);

  if (never) {
    logLine("no report");
  } else if (byClient) {
    logLine("report rc=%u", cmReturnCPMgrRCDuringInit(code));
  } else {
    cmInitRunningSem();
  }

  if (code == 0 || never) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } else if (hwnd) {
    DestroyWindow(hwnd);
  }
  logLine("exit routine");
  applyExitWait();
  cmExitListRoutine();
  logLine("ended");
  return 0;
}
