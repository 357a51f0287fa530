// Exports of the communications library QRVNCSW.DLL.
#pragma once
#include "qrvn/control_blocks.h"
#include "qrvn/comm_rc.h"

#ifdef __cplusplus
extern "C" {
#endif

// Anchor and start-system name
KDXAnchorCB* GetKDXAnchorCB(void);
void SetStartSystem(const char* pszName);
void GetStartSystem(char** ppszBuffer);

// System list
u16 cbInitJRVSysStruct(JRVSysStruct** ppSys);
u16 cbAddJRVSysStruct(JRVSysStruct* pSys);
u16 cbAddJRVSysDefault(JRVSysStruct* pSys);
u16 cbFindJRVSysByName(const char* pszName, JRVSysStruct** ppSys);
u16 cbFindJRVSysByRID(const char* pszRID, JRVSysStruct** ppSys);
void cbDeleteJRVSysStruct(JRVSysStruct* pSys);
void cbRemoveJRVSysFromList(JRVSysStruct* pSys);
JRVSysStruct* cbRetNextJRVSysStruct(JRVSysStruct* pSys);
JRVSysStruct* cbRetDefaultJRVSysStruct(void);

// Asynchronous returns
void cbDeleteAsyncRetStruct(AsyncRetStruct* pAsync);

// Conversation ids
u16 cbReturnNewConvId(u32* pulConvId, JRVSysStruct* pSys, u32 ulNoCount);

#ifdef __cplusplus
}
#endif
