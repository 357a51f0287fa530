// The lists of named asynchronous ids, registered outside programs and
// the systems' termination windows.
#pragma once
#include "qrvn/qrvncsw.h"

// Declares the calls that create, add, find, step through and delete three kinds of block. An init
// call hands back its block through the pointer argument, for the matching add call to take.
// Termination windows are kept per system, so their calls after init also take the system.
u16 cbInitTermWndStruct(TermWndStruct** ppBlock);
// Unlike the other two add calls, which return nothing, this one gives a result to check.
u16 cbAddTermWndStruct(JRVSysStruct* pSys, TermWndStruct* pBlock, u16 usType);
TermWndStruct* cbRetTermWndFromPgmID(JRVSysStruct* pSys, const char* pszPgmID);

extern "C" {
// With C linkage the symbol carries no parameter types, so the linker does not catch a caller
// built against an older signature.
u16 cbInitNamedAsyncStruct(NamedAsyncStruct** ppBlock);
void cbAddNamedAsyncStruct(NamedAsyncStruct* pBlock);
NamedAsyncStruct* cbRetNamedAsyncFromName(const char* pszName);
NamedAsyncStruct* cbRetNextNamedAsync(NamedAsyncStruct* pBlock);
void cbDeleteNamedAsyncStruct(NamedAsyncStruct* pBlock);
u16 cbInit3rdPartyStruct(ThirdPartyStruct** ppBlock);
void cbAdd3rdPartyStruct(ThirdPartyStruct* pBlock);
ThirdPartyStruct* cbRet3rdPartyFromPgmID(const char* pszPgmID);
ThirdPartyStruct* cbRetNext3rdPartyStruct(ThirdPartyStruct* pBlock);
void cbDelete3rdPartyStruct(ThirdPartyStruct* pBlock);
TermWndStruct* cbRetNextTermWndStruct(JRVSysStruct* pSys, TermWndStruct* pBlock);
void cbDeleteTermWndStruct(JRVSysStruct* pSys, TermWndStruct* pBlock);
}
