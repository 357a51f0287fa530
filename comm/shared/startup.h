// Library start-up: the per-process named objects and the semaphore
// helpers of the library entry.
#pragma once
#include <windows.h>
#include "qrvn/layout.h"

u16 InitializeSerialization(void);
u16 csCreateOrOpenMutex(const char* pszName, HANDLE* phMutex);
u16 csWaitMutex(HANDLE hMutex, DWORD ulMs);
u16 csReleaseMutex(HANDLE hMutex);
u16 csCloseHandle(HANDLE h);
