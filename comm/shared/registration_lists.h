// The lists of named asynchronous ids, registered outside programs and
// the systems' termination windows.
#pragma once
#include "qrvn/qrvncsw.h"

u16 cbInitTermWndStruct(TermWndStruct** ppBlock);
u16 cbAddTermWndStruct(JRVSysStruct* pSys, TermWndStruct* pBlock, u16 usType);
TermWndStruct* cbRetTermWndFromPgmID(JRVSysStruct* pSys, const char* pszPgmID);
