// Internal functions of the manager control made reachable for the test
// build (exported only by the test variant's export table).
#include "call_count.h"
#include "comm_state_lock.h"
#include "default_system.h"
#include "manager_exit.h"
#include "manager_start.h"
#include "manager_state.h"
#include "manager_waits.h"
#include "start_stop_thread.h"
#include "status_records.h"
#include "sys_list.h"
#include "system_start_stop.h"

extern "C" {

u16 qtBuildProgramDir(const char* pszInstall, char* pszOut, u32 ulLen) {
  return cmBuildProgramDir(pszInstall, pszOut, ulLen);
}
void qtSetStartedWaitMs(u32 ulMs) { cmSetStartedWaitMs(ulMs); }
void qtSetExitStopWaitMs(u32 ulMs) { cmSetExitStopWaitMs(ulMs); }
void qtSetCommState(JRVSysStruct* pSys, u16 usState) { cbSetCommState(pSys, usState); }
u16 qtCopyDefaultSysName(const char* pszGot, char* pszOut) { return cmCopyDefaultSysName(pszGot, pszOut); }
// Code, detail and flag of a stop answer's or start result's status; the
// result tells whether one is posted.
u32 qtStopStatusFor(u16 usAnswer, u16* pusCode, u16* pusDetail, u32* pulFlag) {
  StatusFields s;
  bool post = cmStopStatusFor(usAnswer, &s);
  *pusCode = s.usCode;
  *pusDetail = s.usDetailId;
  *pulFlag = s.ulErrorFlag;
  return post ? 1 : 0;
}
u16 qtHandleStartRC(JRVSysStruct* pSys, u16 usResult) { return cmHandleStartRC(pSys, usResult); }
u16 qtPostDispatchReadError(long lResult) { return cmPostDispatchReadError(lResult); }
u16 qtPostDispatchThreadError(long lLocation) { return cmPostDispatchThreadError(lLocation); }
u16 qtPostReceiveReadError(JRVSysStruct* pSys) { return cmPostReceiveReadError(pSys); }
u16 qtStartSystemComm(const char* pszName, JRVSysStruct** ppSys) { return cmStartSystemComm(pszName, ppSys); }
u16 qtCheckComm(JRVSysStruct* pSys, const char* pszName) { return cmCheckComm(pSys, pszName); }
void qtCommStateName(const JRVSysStruct* pSys, char* pszOut, u32 ulLen) { cmCommStateName(pSys, pszOut, ulLen); }
void qtQrySetStartedByAPI(u16 usOption, u32* pulValue) { cmQrySetStartedByAPI(usOption, pulValue); }
HANDLE qtReplaceCallCountMutex(HANDLE hMutex) { return caReplaceCallCountMutex(hMutex); }

}  // extern "C"
