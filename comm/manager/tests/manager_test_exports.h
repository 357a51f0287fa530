// The extra exports of the test build for the manager control.
#pragma once
#include <windows.h>

#include "qrvn/qrvncsw.h"

extern "C" {
u16 qtBuildProgramDir(const char* pszInstall, char* pszOut, u32 ulLen);
void qtSetStartedWaitMs(u32 ulMs);
void qtSetExitStopWaitMs(u32 ulMs);
// A state written as the block's communication thread writes it.
void qtSetCommState(JRVSysStruct* pSys, u16 usState);
u16 qtCopyDefaultSysName(const char* pszGot, char* pszOut);
u32 qtStopStatusFor(u16 usAnswer, u16* pusCode, u16* pusDetail, u32* pulFlag);
u16 qtHandleStartRC(JRVSysStruct* pSys, u16 usResult);
u16 qtPostDispatchReadError(long lResult);
u16 qtPostDispatchThreadError(long lLocation);
u16 qtPostReceiveReadError(JRVSysStruct* pSys);
u16 qtStartSystemComm(const char* pszName, JRVSysStruct** ppSys);
u16 qtCheckComm(JRVSysStruct* pSys, const char* pszName);
void qtCommStateName(const JRVSysStruct* pSys, char* pszOut, u32 ulLen);
void qtQrySetStartedByAPI(u16 usOption, u32* pulValue);
HANDLE qtReplaceCallCountMutex(HANDLE hMutex);
}
