// Aborting asynchronous requests: the requests are only marked; the
// receive loop drops their answers.
#define QRVN_MODULE "async_abort"
#include "async_ret_list.h"
#include "qrvn/trace.h"
#include "shared_section.h"
#include "sync.h"
#include "sys_list.h"

extern "C" u16 caAbortProcessAsync(const char* pszRID, void* pvHwnd) {
  HWND hwnd = static_cast<HWND>(pvHwnd);
  QRVN_FUNCTION("CA", "caAbortProcessAsync");
  if (pszRID) {
    JRVSysStruct* pSys = nullptr;
    if (cbFindJRVSysByRID(pszRID, &pSys) != 0) {
      if (QRVN_ERRPT("ca", "EXT_FIND_SYS")) fn.text(1, "cbFindJRVSysByRID() error");
      return fn.ret<u16>(COMM_RC_NOT_RUNNING);
    }
    if (pSys->usCommState != COMM_STATE_RUNNING) {
      if (QRVN_ERRPT("ca", "NOT_IN_RUNNING_STATE")) traceNotRunning(fn, pSys);
      return fn.ret<u16>(COMM_RC_NOT_RUNNING);
    }
    // Found and marked in one step: the receive loop may give the block
    // back meanwhile, and the next request takes it over.
    MutexLock lock(g_process.hmtxAsyncRetLst);
    AsyncRetStruct* p = cbRetAsyncRetFromRid(pszRID);
    if (!p) {
      if (QRVN_ERRPT("ca", "EXT_RET_ASYNC_FROM_RID")) fn.text(6, "cbRetAsyncRetFromRid() error");
      return fn.ret<u16>(COMM_RC_RID_MISSING);
    }
    p->ulAbort = 1;
    return fn.ret<u16>(0);
  }
  if (!hwnd) {
    if (QRVN_ERRPT("ca", "EXT_RET_BAD_PARMS")) {
      fn.text(7, "NULL RID pointer");
      fn.text(8, "Invalid HWND parm ");
    }
    return fn.ret<u16>(COMM_RC_NO_RID_NO_WINDOW);
  }
  MutexLock lock(g_process.hmtxAsyncRetLst);
  AsyncRetStruct* p = cbRetAsyncRetFromHwnd(hwnd);
  if (!p) {
    if (QRVN_ERRPT("ca", "EXT_RET_ASYNC_FROM_HWND")) fn.text(9, "cbRetAsyncRetFromHwnd() error");
    return fn.ret<u16>(COMM_RC_BAD_WINDOW);
  }
  for (; p; p = cbRetNextAsyncRetFromHwnd(hwnd, p)) p->ulAbort = 1;
  return fn.ret<u16>(0);
}
