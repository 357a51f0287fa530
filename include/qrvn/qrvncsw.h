// Exports of the communications library QRVNCSW.DLL.
#pragma once
#include "qrvn/control_blocks.h"
#include "qrvn/comm_rc.h"
#include "qrvn/client_blocks.h"
#include "qrvn/cpmgr_records.h"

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

// Manager window and state
void cbSetCPMgrHwnd(void* hwnd);
u16 cbPostCPMgrMsg(u32 ulMsg, uptr wParam, uptr lParam);
u16 cbReturnCPMgrState(void);
void cbSetCPMgrState(u16 usState);

// Client interface
u16 caInitializeKDXComm(const char* pszSystem, void* pv1, void* pv2, void* pv3, u32* pulConvId,
                        u32 ulInternalCall);
u16 caStopKDXComm(u32 ulConvId, void* pv);
u16 caProcessSync(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply, u32 ulUnused);
u16 caReturnData(ReturnDataBlock* pRet, const char* pszKeyPrefix, u32 ulUsePrefix);
u16 caRtvData(RtvDataRequestBlock* pReq, RtvDataReplyBlock* pReply);
u16 caClearData(const char* pszRID);
u16 caRtvKDXCommInfo(u32 ulConvId, u16 usInfoId, char* pszOut, u32 ulUnused);
u16 qrvnRtvPWSId(u32 ulConvId, char* pszPWSId);
u16 qrvnRtvPwsRID(u32 ulConvId, char* pszRID);

// Manager state, start of the manager program, its reports and its end
u16 cmInitCPMStateSem(void);
u16 cmCtrlCPMState(u32 ulTimeoutMs);
u16 cmReleaseCPMState(void);
u16 cmCloseCPMStateSem(void);
u16 cmWaitCPMgrReturn(void* hEvent);
void cmSetStartedAPIFlag(u32 ulFlag);
u32 cmQryStartedByAPI(void);
u32 cmCkStartedByAPI(int argc, char** argv);
u16 cmInitRunningSem(void);
u16 cmReturnCPMgrRC(u16 usCode);
u16 cmReturnCPMgrRCDuringInit(u16 usCode);
void cmExitListRoutine(void);
u16 cmSendTermMsg(JRVSysStruct* pSys);

// System start and stop through the manager
u16 cmDetermineSysConnectedWRN(const char* pszName);
u16 cmAddSystemByName(const char* pszName, JRVSysStruct** ppSys);
u16 cmStopAndWaitComm(JRVSysStruct* pSys);
u16 cmReturnCommRC(JRVSysStruct* pSys, u32 ulCode);
u16 cmFindCommNotStopped(JRVSysStruct** ppSys);
u16 cmFindCommNotStoppedEx(JRVSysStruct** ppSys, const char* pszName);
u16 cmRetDefaultRouterSys(char* pszName);
void cmAsyncInitKDXCommThread(AsyncInitRequest* pRequest);

// Start/stop thread and the records it and others post to the manager
u16 cmInitStartStop(void);
u16 cmSendStartStop(u32 ulAction, JRVSysStruct* pSys);
// Manager side: 1 when the record is one this process posted and has not
// been claimed yet (it then belongs to the caller, who frees it), else 0.
u32 cmClaimStatusRecord(CPMgrStatusRecord* pRecord);
u32 cmClaimErrorRecord(CPMgrErrorRecord* pRecord);
// Asynchronous requests and registrations (windows are HWND values)
u16 caProcessAsync(AsyncRequestBlock* pReq, char* pszRID);
u16 caAbortProcessAsync(const char* pszRID, void* hwnd);
u16 caRtvNamedAsyncID(const char* pszName, i32 lTries, char* pszRID);
u16 caRegisterTermWnd(u32 ulConvId, u16 usTermType, void* hwnd, u16 usMsg, const char* pszPgmID);
u16 caUnRegisterTermWnd(u32 ulConvId, const char* pszPgmID);
u16 cbGiveSharedMem(void* hwnd);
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

// Communication thread, one more request processor, configured systems.
// The two thread bodies take the system block and are started by the
// manager program. They use the Windows thread convention but are exported
// under their plain names, which the labels give them on both sides.
#define QRVN_LABEL_STR2(x) #x
#define QRVN_LABEL_STR(x) QRVN_LABEL_STR2(x)
#define QRVN_PLAIN_LABEL(name) __asm__(QRVN_LABEL_STR(__USER_LABEL_PREFIX__) #name)
unsigned long __stdcall ccCommThread(void* pSys) QRVN_PLAIN_LABEL(ccCommThread);
unsigned long __stdcall ccStartJRVRRPThread(void* pSys) QRVN_PLAIN_LABEL(ccStartJRVRRPThread);
u16 ccGetNextSysName(u32 hList, char* pszBuffer, u32 ulBufferSize, u32* pulNeeded);

#ifdef __cplusplus
}
#endif
