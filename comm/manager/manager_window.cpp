// The manager window: recorded in the anchor by the manager program, and
// the one road by which the library posts messages to it.
#define QRVN_MODULE "manager_window"
#include <windows.h>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_section.h"

extern "C" void cbSetCPMgrHwnd(void* hwnd) {
  g_shared.anchor.hwndCPMgr = reinterpret_cast<uptr>(hwnd);
  g_shared.anchor.ulCPMgrPid = GetCurrentProcessId();
}

extern "C" u16 cbReturnCPMgrState(void) { return g_shared.anchor.usCPMgrState; }

extern "C" void cbSetCPMgrState(u16 usState) { g_shared.anchor.usCPMgrState = usState; }

extern "C" u16 cbPostCPMgrMsg(u32 ulMsg, uptr wParam, uptr lParam) {
  QRVN_FUNCTION("CB", "cbPostCPMgrMsg");
  HWND hwnd = reinterpret_cast<HWND>(g_shared.anchor.hwndCPMgr);
  // No manager window recorded, or it is gone: nothing is posted.
  if (!hwnd || !IsWindow(hwnd)) {
    fn.value(1, "no manager window, Msg = ", ulMsg);
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  if (!PostMessageA(hwnd, ulMsg, wParam, lParam)) {
    char err[256];
    btLastErrorText(err, sizeof err);
    fn.text(2, err);
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret<u16>(0);
}

u16 cbPostConvCount(JRVSysStruct* pSys) {
  return cbPostCPMgrMsg(CPMGR_MSG_CONV_COUNT, 0, reinterpret_cast<uptr>(pSys));
}
