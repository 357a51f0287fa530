// Parts of the manager stand-in.
#pragma once
#include <windows.h>

#include "qrvn/qrvncsw.h"

// Log lines ("<text>\n") to the file named by QRVNCMW_LOG.
void logLine(const char* fmt, ...);

// The window and its message handling.
HWND createManagerWindow(void);

// Sets the system block's request-processor count to the one configured
// for the system, before its communication starts.
void applyConfiguredProcessors(JRVSysStruct* pSys);

// Starts the communication thread of a system; the thread handle.
HANDLE startCommThread(JRVSysStruct* pSys);
// Stand-in communication: ask it to stop (termination entry stand-in).
void fakeCommStop(JRVSysStruct* pSys);
bool usingFakeComm(void);
