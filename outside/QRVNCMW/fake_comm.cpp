// The system's communication thread: the library's own when it has one,
// else (or when told so) a stand-in that walks the states without a
// server.
#include <stdlib.h>
#include <string.h>

#include <map>

#include "manager.h"
#include "qrvn/cpmgr_msgs.h"

namespace {

typedef DWORD(WINAPI* CommThreadFn)(void*);

CommThreadFn libraryCommThread() {
  static CommThreadFn fn = reinterpret_cast<CommThreadFn>(
      GetProcAddress(GetModuleHandleA("QRVNCSW.DLL"), "ccCommThread"));
  return fn;
}

CRITICAL_SECTION g_cs;
std::map<JRVSysStruct*, HANDLE> g_stopEvents;

struct CsInit {
  CsInit() { InitializeCriticalSection(&g_cs); }
} g_csInit;

HANDLE stopEventOf(JRVSysStruct* pSys) {
  EnterCriticalSection(&g_cs);
  HANDLE& h = g_stopEvents[pSys];
  if (!h) h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  LeaveCriticalSection(&g_cs);
  return h;
}

void post(JRVSysStruct* pSys, u16 state, u16 rc) {
  cbPostCPMgrMsg(CPMGR_MSG_COMM_STATE, (static_cast<u32>(state) << 16) | rc, reinterpret_cast<uptr>(pSys));
}

DWORD WINAPI fakeCommThread(void* pv) {
  auto* pSys = static_cast<JRVSysStruct*>(pv);
  HANDLE hStop = stopEventOf(pSys);
  // A system named HANG... stays in its first state until it is stopped.
  if (strncmp(pSys->szSysName, "HANG", 4) == 0) {
    WaitForSingleObject(hStop, INFINITE);
    ResetEvent(hStop);
    pSys->usCommState = COMM_STATE_STOPPED;
    post(pSys, 1, 0);
    return 0;
  }
  Sleep(20);  // in state 2, set by startCommThread
  for (u16 s = 3; s <= 5; ++s) {
    pSys->usCommState = s;
    Sleep(20);
  }
  if (strncmp(pSys->szSysName, "FAIL", 4) == 0) {
    pSys->usCommRC = 1035;
    pSys->usCommState = 10;
    SendMessageA(reinterpret_cast<HWND>(GetKDXAnchorCB()->hwndCPMgr), CPMGR_MSG_ERROR_STATE, 0,
                 reinterpret_cast<LPARAM>(pSys));
    pSys->usCommState = COMM_STATE_STOPPED;
    post(pSys, 1, 1035);
    return 0;
  }
  pSys->usCommState = COMM_STATE_RUNNING;
  post(pSys, 6, 0);
  WaitForSingleObject(hStop, INFINITE);
  ResetEvent(hStop);
  for (u16 s = 7; s <= 9; ++s) {
    pSys->usCommState = s;
    Sleep(20);
  }
  pSys->usCommState = COMM_STATE_STOPPED;
  Sleep(100);  // like the real thread, the last report comes a little after state 1
  post(pSys, 1, 0);
  return 0;
}

}  // namespace

bool usingFakeComm(void) {
  const char* v = getenv("QRVNCMW_FAKE_COMM");
  return (v && strcmp(v, "1") == 0) || !libraryCommThread();
}

HANDLE startCommThread(JRVSysStruct* pSys) {
  if (usingFakeComm()) {
    ResetEvent(stopEventOf(pSys));
    // The first state is set here, on the window's thread, before the thread
    // runs: an end of the manager that follows the start at once then finds
    // the system under way and sets it to stopped. Set by the thread itself,
    // it could come after the exit routine and leave the block in a passing
    // state, which the next client would take for a running system.
    pSys->usCommState = 2;
    HANDLE thread = CreateThread(nullptr, 0, fakeCommThread, pSys, 0, nullptr);
    if (!thread) pSys->usCommState = COMM_STATE_STOPPED;
    return thread;
  }
  return CreateThread(nullptr, 0, libraryCommThread(), pSys, 0, nullptr);
}

void fakeCommStop(JRVSysStruct* pSys) {
  pSys->bTermSent = 1;
  SetEvent(stopEventOf(pSys));
}
