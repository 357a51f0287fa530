// Plays the manager program for the obtain of a client process: named
// QRVNCMW.EXE, it owns the system's conversation and the request dispatch.
// It runs the communication thread of the system that the client put into
// the list, signals "QRVNTEST_CONV_RUNNING" once the communication runs,
// and ends when the thread has ended (the client writes the termination
// entry). Prints the state reports it received; exit code 0 when the run
// ended with state 1 in time.
#include <windows.h>
#include <stdio.h>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "transport.h"

namespace {

HANDLE g_running;

LRESULT CALLBACK managerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == CPMGR_MSG_COMM_STATE) {
    printf("state %lu code %lu\n", (unsigned long)(wp >> 16), (unsigned long)(wp & 0xFFFF));
    if ((wp >> 16) == 6) SetEvent(g_running);
    return 0;
  }
  if (msg == CPMGR_MSG_ERROR_STATE) return 0;
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  g_running = CreateEventA(nullptr, TRUE, FALSE, "QRVNTEST_CONV_RUNNING");
  WNDCLASSA wc = {};
  wc.lpfnWndProc = managerProc;
  wc.lpszClassName = "ConversationTestManager";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  cbSetCPMgrHwnd(hwnd);
  if (cdInitDQProcThread() != 0) {
    printf("no dispatch thread\n");
    return 2;
  }
  JRVSysStruct* sys = nullptr;
  if (cbFindJRVSysByName("KDXSYS1", &sys) != 0 || !sys) {
    printf("no system block\n");
    return 3;
  }
  HANDLE thread = CreateThread(nullptr, 0, ccCommThread, sys, 0, nullptr);
  DWORD deadline = GetTickCount() + 60000;
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_ALLINPUT);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (r == WAIT_OBJECT_0) break;
    if (GetTickCount() > deadline) {
      printf("communication thread did not end\n");
      return 4;
    }
  }
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  cbSetCPMgrHwnd(nullptr);
  return sys->usCommState == 1 ? 0 : 5;
}
