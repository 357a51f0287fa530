// A system's communication started and stopped through the manager.
#pragma once
#include "qrvn/qrvncsw.h"

u16 cmStartSystemComm(const char* pszName, JRVSysStruct** ppSys);
u16 cmWaitWRNStarted(const char* pszName);
u16 cmAddSysIfNotFoundAPI(const char* pszName, JRVSysStruct** ppSys, u32* pulAdded);
u16 cmStartAndWaitComm(JRVSysStruct* pSys);
u16 cmCheckComm(JRVSysStruct* pSys, const char* pszName);

// The systems whose communication is not stopped, in list order (at most
// ulMax of them); the count found.
u32 cmListCommNotStopped(JRVSysStruct** ppOut, u32 ulMax);
