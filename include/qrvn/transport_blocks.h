// Blocks of the transport that cross processes or libraries: the request of
// the server being received, the block posted with an asynchronous answer,
// and the hand-off of transport steps inside the manager.
#pragma once
#include "qrvn/control_blocks.h"

#pragma pack(push, 1)

// One request of the server being received (shared heap, list pJRVReqs).
struct JRVReqStruct {
  char achRID[11];
  u8* pData;              // malloc'ed; 0 without data
  u32 ulTotalLen;
  u32 ulRcvdLen;
  u32 ulLeftLen;
  u32 ulDataVersion;
  char szPgmName[22];     // ended at its first blank
  u32 ulFunctionId;
  JRVReqStruct* pNext;
};
QRVN_LAYOUT(JRVReqStruct, 61);
QRVN_AT(JRVReqStruct, pData, 11);
QRVN_AT(JRVReqStruct, ulTotalLen, 15);
QRVN_AT(JRVReqStruct, ulRcvdLen, 19);
QRVN_AT(JRVReqStruct, ulLeftLen, 23);
QRVN_AT(JRVReqStruct, ulDataVersion, 27);
QRVN_AT(JRVReqStruct, szPgmName, 31);
QRVN_AT(JRVReqStruct, ulFunctionId, 53);
QRVN_AT(JRVReqStruct, pNext, 57);

// Posted as lParam with an asynchronous answer (wParam 0); the receiving
// window's code frees it with GlobalFree. The data follows the head.
struct AsyncReturnBlock {
  char achRID[11];
  u32 ulRC;
  u32 ulDataVersion;
  u8* pData;              // the block's address + 27
  u32 ulDataLen;
};
QRVN_LAYOUT(AsyncReturnBlock, 27);
QRVN_AT(AsyncReturnBlock, ulRC, 11);
QRVN_AT(AsyncReturnBlock, ulDataVersion, 15);
QRVN_AT(AsyncReturnBlock, pData, 19);
QRVN_AT(AsyncReturnBlock, ulDataLen, 23);

// The error form of it (wParam 1): 27 bytes, the code at 0 and the request
// id at 2, so that a window with several requests knows which one failed.
struct AsyncErrorReturnBlock {
  u16 usRC;
  char achRID[11];
  u8 reserved13[14];
};
QRVN_LAYOUT(AsyncErrorReturnBlock, 27);
QRVN_AT(AsyncErrorReturnBlock, achRID, 2);
QRVN_AT(AsyncErrorReturnBlock, reserved13, 13);

enum : u32 {
  DQREQ_OBTAIN_RRP = 1,
  DQREQ_SEND_REQUEST = 2,
  DQREQ_SEND_ANSWER = 3,
  DQREQ_RETRIEVE = 4,
};

// A transport step handed to a worker inside the manager (shared heap).
// Its size depends on the type: 11 (obtain), 15 (send a request), 17 (send
// an answer), 19 (retrieve).
struct CPMgrRequestCB {
  u32 hEvent;             // the requester's handle of its completion event
  u8 bObtainStep;         // obtain: which step of it is handed over
  u16 usRC;               // stored by the worker, the dispatch thread or the clear
  JRVSysStruct* pSys;
  void* pBlock;           // shared-heap copy of the caller's block
  union {
    u16 usRetType;        // send an answer: 0 answer, 1 error answer
    u32 ulRequesterPid;   // retrieve: written by the dispatch thread
  };
};
QRVN_LAYOUT(CPMgrRequestCB, 19);
QRVN_AT(CPMgrRequestCB, bObtainStep, 4);
QRVN_AT(CPMgrRequestCB, usRC, 5);
QRVN_AT(CPMgrRequestCB, pSys, 7);
QRVN_AT(CPMgrRequestCB, pBlock, 11);
QRVN_AT(CPMgrRequestCB, usRetType, 15);
QRVN_AT(CPMgrRequestCB, ulRequesterPid, 15);

// One handed-over request on the outstanding list (shared heap).
struct OutstandingDQCB {
  u16 usUsage;            // 2 at hand-over: the requester's use and the worker side's
  JRVSysStruct* pSys;
  u16 usType;
  CPMgrRequestCB* pReq;
  u32 ulDone;
  OutstandingDQCB* pNext;
};
QRVN_LAYOUT(OutstandingDQCB, 20);
QRVN_AT(OutstandingDQCB, pSys, 2);
QRVN_AT(OutstandingDQCB, usType, 6);
QRVN_AT(OutstandingDQCB, pReq, 8);
QRVN_AT(OutstandingDQCB, ulDone, 12);
QRVN_AT(OutstandingDQCB, pNext, 16);

// The record on the manager's request pipe.
struct DQProcQueueRecord {
  u32 ulPid;
  u32 ulType;
  OutstandingDQCB* pOutstanding;
};
QRVN_LAYOUT(DQProcQueueRecord, 12);
QRVN_AT(DQProcQueueRecord, ulType, 4);
QRVN_AT(DQProcQueueRecord, pOutstanding, 8);

#pragma pack(pop)
