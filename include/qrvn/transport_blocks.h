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
QRVN_LAYOUT_P(JRVReqStruct, 61, 2);
QRVN_AT_P(JRVReqStruct, pData, 11, 0);
QRVN_AT_P(JRVReqStruct, ulTotalLen, 15, 1);
QRVN_AT_P(JRVReqStruct, ulRcvdLen, 19, 1);
QRVN_AT_P(JRVReqStruct, ulLeftLen, 23, 1);
QRVN_AT_P(JRVReqStruct, ulDataVersion, 27, 1);
QRVN_AT_P(JRVReqStruct, szPgmName, 31, 1);
QRVN_AT_P(JRVReqStruct, ulFunctionId, 53, 1);
QRVN_AT_P(JRVReqStruct, pNext, 57, 1);

// Posted as lParam with an asynchronous answer (wParam 0); the receiving
// window's code frees it with GlobalFree. The data follows the head.
struct AsyncReturnBlock {
  char achRID[11];
  u32 ulRC;
  u32 ulDataVersion;
  u8* pData;              // the block's address + 27
  u32 ulDataLen;
};
QRVN_LAYOUT_P(AsyncReturnBlock, 27, 1);
QRVN_AT_P(AsyncReturnBlock, ulRC, 11, 0);
QRVN_AT_P(AsyncReturnBlock, ulDataVersion, 15, 0);
QRVN_AT_P(AsyncReturnBlock, pData, 19, 0);
QRVN_AT_P(AsyncReturnBlock, ulDataLen, 23, 1);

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

// An asynchronous answer on its way to the relay of the window's process:
// a section of its own holds this head and the block after it; the relay
// makes the process's own block from it and posts that to the window.
struct AsyncRelayHead {
  uptr hwnd;              // the request's window
  u32 ulMsg;              // the request's message
  uptr wParam;            // 0 an answer, 1 an error answer
  u32 ulBlockLen;         // bytes of the block after the head
};
QRVN_LAYOUT_P(AsyncRelayHead, 16, 2);
QRVN_AT_P(AsyncRelayHead, ulMsg, 4, 1);
QRVN_AT_P(AsyncRelayHead, wParam, 8, 1);
QRVN_AT_P(AsyncRelayHead, ulBlockLen, 12, 2);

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
  uptr hEvent;            // the requester's handle of its completion event
  u8 bObtainStep;         // obtain: which step of it is handed over
  u16 usRC;               // stored by the worker, the dispatch thread or the clear
  JRVSysStruct* pSys;
  void* pBlock;           // shared-heap copy of the caller's block
  union {
    u16 usRetType;        // send an answer: 0 answer, 1 error answer
    u32 ulRequesterPid;   // retrieve: written by the dispatch thread
  };
};
QRVN_LAYOUT_P(CPMgrRequestCB, 19, 3);
QRVN_AT_P(CPMgrRequestCB, bObtainStep, 4, 1);
QRVN_AT_P(CPMgrRequestCB, usRC, 5, 1);
QRVN_AT_P(CPMgrRequestCB, pSys, 7, 1);
QRVN_AT_P(CPMgrRequestCB, pBlock, 11, 2);
QRVN_AT_P(CPMgrRequestCB, usRetType, 15, 3);
QRVN_AT_P(CPMgrRequestCB, ulRequesterPid, 15, 3);

// One handed-over request on the outstanding list (shared heap).
struct OutstandingDQCB {
  u16 usUsage;            // 2 at hand-over: the requester's use and the worker side's
  JRVSysStruct* pSys;
  u16 usType;
  CPMgrRequestCB* pReq;
  u32 ulDone;
  OutstandingDQCB* pNext;
};
QRVN_LAYOUT_P(OutstandingDQCB, 20, 3);
QRVN_AT_P(OutstandingDQCB, pSys, 2, 0);
QRVN_AT_P(OutstandingDQCB, usType, 6, 1);
QRVN_AT_P(OutstandingDQCB, pReq, 8, 1);
QRVN_AT_P(OutstandingDQCB, ulDone, 12, 2);
QRVN_AT_P(OutstandingDQCB, pNext, 16, 2);

// The record on the manager's request pipe.
struct DQProcQueueRecord {
  u32 ulPid;
  u32 ulType;
  OutstandingDQCB* pOutstanding;
};
QRVN_LAYOUT_P(DQProcQueueRecord, 12, 1);
QRVN_AT_P(DQProcQueueRecord, ulType, 4, 0);
QRVN_AT_P(DQProcQueueRecord, pOutstanding, 8, 0);

#pragma pack(pop)
