// Sending, reading, the receive loop and the hand-off of transport steps
// to workers inside the manager.
#pragma once
#include <windows.h>

#include "qrvn/dq_records.h"
#include "qrvn/transport_blocks.h"

extern "C" {

// ---- sending ----
u16 cdSendDQItem(JRVSysStruct* pSys, DQItem* pItem);
u16 cdSendReqBuffer(JRVSysStruct* pSys, SendRequestBlock* pReq);
u16 cdCPMgrSendReqBuffer(JRVSysStruct* pSys, SendRequestBlock* pReq);
u16 cdSendRetBuffer(JRVSysStruct* pSys, DQDataBlock* pRet, u16 usType);
u16 cdCPMgrSendRetBuffer(JRVSysStruct* pSys, DQDataBlock* pRet, u16 usType);
unsigned long WINAPI cdSendReqBufferThread(void* pOutstanding);
unsigned long WINAPI cdSendRetBufferThread(void* pOutstanding);
u16 cdReturnError(const char* pachRID, u16 usCode);

// ---- reading ----
u16 cdReadDataQueue(JRVSysStruct* pSys, DQReadBlock* pRead, u32 ulWaitSecs);
u16 cdRtvData(JRVSysStruct* pSys, DQDataBlock* pBlock);
u16 cdCPMgrRtvData(JRVSysStruct* pSys, DQDataBlock* pBlock);
unsigned long WINAPI cdRtvDataThread(void* pOutstanding);
u16 cdConvRcvdDataBuffer(u32 ulUse, u32 ulDataVersion, u32* pulLength, uptr* pulBuffer);
u16 cdDeleteDQ(JRVSysStruct* pSys);

// ---- receive loop ----
u16 cdProcDataQueue(JRVSysStruct* pSys);
u16 cdProcDQBuffer(JRVSysStruct* pSys, DQReadBlock* pRead);
void cdHandleAsyncReturn(DQReadBlock* pRead);
u16 cdHandleCancelledAsync(AsyncRetStruct* pAsync, DQReadBlock* pRead);
void cdHandleJRVRequest(DQReadBlock* pRead, JRVSysStruct* pSys);
u16 cbInitJRVReqStruct(JRVReqStruct** ppReq);
void cbAddJRVReqStruct(JRVReqStruct* pReq);
JRVReqStruct* cbRetJRVReqFromRid(const char* pachRID);
void cbDeleteJRVReqStruct(JRVReqStruct* pReq);
// A listed request of the server whose next record does not come in time
// is dropped: each record of it is noted; the receive loop waits for the
// next entry at most until the first listed request runs out of time, and
// takes such requests off the list. A request that another process listed
// (a manager that ended before) counts as out of time, and its data is
// not this process's (*pbOwn false).
void cbNoteJRVReqRecord(JRVReqStruct* pReq);
u32 cbJRVReqWaitSecs(void);
JRVReqStruct* cbTakeExpiredJRVReq(bool* pbOwn);
void cbSetIncompleteRequestWaitMs(DWORD ulMs);
// The requests of the server being received by a manager that ended
// without its exit routine: the blocks go back.
void cbDropJRVReqsOfEndedManager(void);

// A window of this process or of another one receives an asynchronous
// answer block (a global memory block of ulLen bytes): true when it was
// posted; the block then belongs to the receiver.
bool cdPostAsyncBlock(HWND hwnd, UINT uMsg, WPARAM wParam, void* pBlock, u32 ulLen);
// Makes this process able to receive asynchronous answers from the
// manager: a message-only window on the calling thread, which must pump
// messages. Called once per process before the first asynchronous request.
u16 cdInitAsyncRelay(void);

// ---- hand-off inside the manager ----
u16 cbCheckWithinCPMgr(u32* pulFlag);
u16 cdInitDQProcThread(void);
unsigned long WINAPI cdDQProcThread(void* pUnused);
u16 cdSendDQRequest(JRVSysStruct* pSys, CPMgrRequestCB* pReq, u32 ulType, OutstandingDQCB** ppOut);
u16 cdPostDQRequestRC(OutstandingDQCB** ppOut);
void cdClearOutstandingDQReqList(u16 usCode);
u16 cdWaitOutstandingDQCBList(JRVSysStruct* pSys);
u32 cdChkOutstandingListReturnedFromCPMgr(void);
u16 cbInitOutstandingDQCB(OutstandingDQCB** ppOut);
void cbAddOutstandingDQCB(OutstandingDQCB* pOut);
void cbRemoveOutstandingDQCB(OutstandingDQCB* pOut);
u16 cbCtrlOutstandingDQCBList(void);
u16 cbRelOutstandingDQCBList(void);
u32 cbDeleteOutstandingDQCBAndLinkedMem(OutstandingDQCB* pOut);
// The requests handed to a manager that ended without its exit routine:
// their shared blocks go back.
void cbDropOutstandingOfEndedManager(void);
// Sizes of a type's request block and block copy; giving both back.
u32 cdRequestBlockSize(u16 usType);
u32 cdRequestCopySize(u16 usType);
void cdGiveBackRequestBlocks(u16 usType, CPMgrRequestCB* pReq);
// The name of one request's completion event (at least 40 bytes).
void cdCompletionEventName(u16 usType, const CPMgrRequestCB* pReq, char* pszName);

// A requester's whole hand-off: copies the caller's block (and for sends
// its data) into shared memory, hands it to the dispatch thread and waits
// for its own completion at most dwWaitMs. usDetail: the answer type of an
// answer send, the step of an obtain. 0: the step ran, its code in
// *pusStepRC, and for a retrieval the block copied back into pBlock. 1059:
// no completion in time. Other codes: the hand-off itself failed.
u16 cdHandOverAndWait(JRVSysStruct* pSys, u32 ulType, void* pBlock, u16 usDetail, DWORD dwWaitMs,
                      u16* pusStepRC);

// The forms in which the communication links call the transport.
u16 cdReadDataQueueByKey(JRVSysStruct* pSys, u8* pBuffer, u32 ulBufferLen, const char* pchKey13, u16 usSearchOrder,
                         u32 ulWaitSecs);
u16 cdWriteDataQueueByKey(JRVSysStruct* pSys, const char* pchKey13, const u8* pData, u32 ulDataLen);
u16 cdHandOffObtain(JRVSysStruct* pSys, u8 bStep);
u16 cdTakeHandedObtain(void* pOutstanding, JRVSysStruct** ppSys, u8* pbStep);
void cdReportHandedObtain(void* pOutstanding, u16 usRC);

}  // extern "C"
