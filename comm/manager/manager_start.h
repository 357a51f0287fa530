// A client's start of the manager program.
#pragma once
#include <windows.h>
#include "qrvn/qrvncsw.h"

// The directory the manager program is started from, made from the
// install directory: trailing white space removed, a '\' added unless it
// ends in ':' or '\', then "SHARED\". 1026 when it is empty or does not fit.
u16 cmBuildProgramDir(const char* pszInstall, char* pszOut, u32 ulOutLen);

// Starts the manager program and waits for its start-up report; the caller
// holds "STATE" and has read the state 21.
u16 cmStartCPMgr(void);
