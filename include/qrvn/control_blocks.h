// Control blocks shared by every process that loads the communications
// library: the anchor in its shared section and the blocks of the shared
// heap. All packed to 1 byte; pointers and handles are pointer-sized (the heap is
// mapped at one address in every process of a build).
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

struct JRVSysStruct;
struct ConvIdBlock;
struct AsyncRetStruct;
struct ThirdPartyStruct;
struct NamedAsyncStruct;
struct JRVReqStruct;
struct OutstandingDQCB;
struct TermWndStruct;
struct LateAnswerIds;

enum : u16 {
  CPMGR_STATE_STOPPED = 21,
  CPMGR_STATE_RUNNING = 23,
  CPMGR_STATE_STOPPING = 24,
};

enum : u16 {
  COMM_STATE_STOPPED = 1,
  COMM_STATE_RUNNING = 6,
};

struct KDXAnchorCB {
  u16 usCPMgrState;
  u32 ulNextConvId;
  char szNextSysID[4];
  ConvIdBlock* pConvIdBlocks;
  JRVSysStruct* KDXSysConvs;
  JRVSysStruct* pDefaultSys;
  AsyncRetStruct* pAsyncRets;
  ThirdPartyStruct* p3rdParties;
  uptr pAsyncWnds;
  NamedAsyncStruct* pNamedAsyncs;
  JRVReqStruct* pJRVReqs;
  OutstandingDQCB* pOutstandingDQReqs;
  uptr pHeapBase;
  u16 usCPMgrRC;
  uptr hwndCPMgr;
  uptr hStartStopRead;
  uptr hStartStopWrite;
  uptr hDQProcRead;
  uptr hDQProcWrite;
  u32 ulCPMgrPid;
};
QRVN_LAYOUT_P(KDXAnchorCB, 76, 15);
QRVN_AT_P(KDXAnchorCB, usCPMgrState, 0, 0);
QRVN_AT_P(KDXAnchorCB, ulNextConvId, 2, 0);
QRVN_AT_P(KDXAnchorCB, szNextSysID, 6, 0);
QRVN_AT_P(KDXAnchorCB, pConvIdBlocks, 10, 0);
QRVN_AT_P(KDXAnchorCB, KDXSysConvs, 14, 1);
QRVN_AT_P(KDXAnchorCB, pDefaultSys, 18, 2);
QRVN_AT_P(KDXAnchorCB, pAsyncRets, 22, 3);
QRVN_AT_P(KDXAnchorCB, p3rdParties, 26, 4);
QRVN_AT_P(KDXAnchorCB, pAsyncWnds, 30, 5);
QRVN_AT_P(KDXAnchorCB, pNamedAsyncs, 34, 6);
QRVN_AT_P(KDXAnchorCB, pJRVReqs, 38, 7);
QRVN_AT_P(KDXAnchorCB, pOutstandingDQReqs, 42, 8);
QRVN_AT_P(KDXAnchorCB, pHeapBase, 46, 9);
QRVN_AT_P(KDXAnchorCB, usCPMgrRC, 50, 10);
QRVN_AT_P(KDXAnchorCB, hwndCPMgr, 52, 10);
QRVN_AT_P(KDXAnchorCB, hStartStopRead, 56, 11);
QRVN_AT_P(KDXAnchorCB, hStartStopWrite, 60, 12);
QRVN_AT_P(KDXAnchorCB, hDQProcRead, 64, 13);
QRVN_AT_P(KDXAnchorCB, hDQProcWrite, 68, 14);
QRVN_AT_P(KDXAnchorCB, ulCPMgrPid, 72, 15);

struct JRVSysStruct {
  char szSysID[4];
  char szSysName[256];
  char szSysNameCopy[256];
  u32 ulRRPCount;
  char szDQLib[11];
  char szDQName[11];
  char szQualDQName[22];
  u8 reserved564[50];
  u8* pReadBuffer;
  char szUserProfile[11];
  char achPWSId[3];
  char achReqCounter[4];
  u8 bPublic;
  u32 ulMaxRecLen;
  u32 ulConvCount;
  u32 ulTermType3Count;
  u16 usCommState;
  u8 bTermSent;
  u16 usCommRC;
  char szPartnerName[256];
  LateAnswerIds* pLateAnswers;  // ids whose answer may still come, or 0
  u8 reserved914[261];
  char szModeName[9];
  char szTPName[21];
  u8 reserved1205[70];
  u32 hConversation;
  u8* pSendBuffer;
  u16 usSendBufferSize;
  u32 ulWaitingForRC;
  u32 reserved1289;
  uptr hCommStateMutex;
  uptr hRetCodeEvent;
  u16 usMgrRC;
  u32 ulAddedByAPI;
  u32 ulFirstObtainDone;
  u32 reserved1311;
  TermWndStruct* pTermWnds;
  u32 ulDQError;
  char szMsgID[8];
  u32 hDataQueue;
  JRVSysStruct* pNext;
};
QRVN_LAYOUT_P(JRVSysStruct, 1339, 7);
QRVN_AT_P(JRVSysStruct, szSysName, 4, 0);
QRVN_AT_P(JRVSysStruct, szSysNameCopy, 260, 0);
QRVN_AT_P(JRVSysStruct, ulRRPCount, 516, 0);
QRVN_AT_P(JRVSysStruct, szDQLib, 520, 0);
QRVN_AT_P(JRVSysStruct, szDQName, 531, 0);
QRVN_AT_P(JRVSysStruct, szQualDQName, 542, 0);
QRVN_AT_P(JRVSysStruct, pReadBuffer, 614, 0);
QRVN_AT_P(JRVSysStruct, szUserProfile, 618, 1);
QRVN_AT_P(JRVSysStruct, achPWSId, 629, 1);
QRVN_AT_P(JRVSysStruct, achReqCounter, 632, 1);
QRVN_AT_P(JRVSysStruct, bPublic, 636, 1);
QRVN_AT_P(JRVSysStruct, ulMaxRecLen, 637, 1);
QRVN_AT_P(JRVSysStruct, ulConvCount, 641, 1);
QRVN_AT_P(JRVSysStruct, ulTermType3Count, 645, 1);
QRVN_AT_P(JRVSysStruct, usCommState, 649, 1);
QRVN_AT_P(JRVSysStruct, bTermSent, 651, 1);
QRVN_AT_P(JRVSysStruct, usCommRC, 652, 1);
QRVN_AT_P(JRVSysStruct, szPartnerName, 654, 1);
QRVN_AT_P(JRVSysStruct, pLateAnswers, 910, 1);
QRVN_AT_P(JRVSysStruct, szModeName, 1175, 2);
QRVN_AT_P(JRVSysStruct, szTPName, 1184, 2);
QRVN_AT_P(JRVSysStruct, hConversation, 1275, 2);
QRVN_AT_P(JRVSysStruct, pSendBuffer, 1279, 2);
QRVN_AT_P(JRVSysStruct, usSendBufferSize, 1283, 3);
QRVN_AT_P(JRVSysStruct, ulWaitingForRC, 1285, 3);
QRVN_AT_P(JRVSysStruct, reserved1289, 1289, 3);
QRVN_AT_P(JRVSysStruct, hCommStateMutex, 1293, 3);
QRVN_AT_P(JRVSysStruct, hRetCodeEvent, 1297, 4);
QRVN_AT_P(JRVSysStruct, usMgrRC, 1301, 5);
QRVN_AT_P(JRVSysStruct, ulAddedByAPI, 1303, 5);
QRVN_AT_P(JRVSysStruct, ulFirstObtainDone, 1307, 5);
QRVN_AT_P(JRVSysStruct, pTermWnds, 1315, 5);
QRVN_AT_P(JRVSysStruct, ulDQError, 1319, 6);
QRVN_AT_P(JRVSysStruct, szMsgID, 1323, 6);
QRVN_AT_P(JRVSysStruct, hDataQueue, 1331, 6);
QRVN_AT_P(JRVSysStruct, pNext, 1335, 6);

struct AsyncRetStruct {
  char achRID[11];
  uptr hwnd;
  u16 usMsg;
  u8* pData;
  u32 ulTotalLen;
  u32 ulRcvdLen;
  u32 ulLeftLen;
  u32 ulRC;
  u32 ulDataVersion;
  u32 ulConvId;
  u32 ulAbort;
  AsyncRetStruct* pNext;
  u16 usPostState;
  u16 reserved55;
  u16 usPostParam;
};
QRVN_LAYOUT_P(AsyncRetStruct, 59, 3);
QRVN_AT_P(AsyncRetStruct, hwnd, 11, 0);
QRVN_AT_P(AsyncRetStruct, usMsg, 15, 1);
QRVN_AT_P(AsyncRetStruct, pData, 17, 1);
QRVN_AT_P(AsyncRetStruct, ulTotalLen, 21, 2);
QRVN_AT_P(AsyncRetStruct, ulRcvdLen, 25, 2);
QRVN_AT_P(AsyncRetStruct, ulLeftLen, 29, 2);
QRVN_AT_P(AsyncRetStruct, ulRC, 33, 2);
QRVN_AT_P(AsyncRetStruct, ulDataVersion, 37, 2);
QRVN_AT_P(AsyncRetStruct, ulConvId, 41, 2);
QRVN_AT_P(AsyncRetStruct, ulAbort, 45, 2);
QRVN_AT_P(AsyncRetStruct, pNext, 49, 2);
QRVN_AT_P(AsyncRetStruct, usPostState, 53, 3);
QRVN_AT_P(AsyncRetStruct, usPostParam, 57, 3);

enum : u16 { ASYNC_POST_STATE_NEW = 40, ASYNC_POST_STATE_FAILED = 41 };

struct ConvIdEntry {
  u32 ulInUse;
  u32 ulConvId;
  JRVSysStruct* pSystem;
};
QRVN_LAYOUT_P(ConvIdEntry, 12, 1);

enum { CONV_IDS_PER_BLOCK = 100 };

struct ConvIdBlock {
  ConvIdBlock* pNext;
  ConvIdEntry aEntries[CONV_IDS_PER_BLOCK];
};
QRVN_LAYOUT_P(ConvIdBlock, 1204, 101);
QRVN_AT_P(ConvIdBlock, aEntries, 4, 1);

struct NamedAsyncStruct {
  char szName[21];
  char achRID[11];
  NamedAsyncStruct* pNext;
};
QRVN_LAYOUT_P(NamedAsyncStruct, 36, 1);
QRVN_AT_P(NamedAsyncStruct, achRID, 21, 0);
QRVN_AT_P(NamedAsyncStruct, pNext, 32, 0);

struct ThirdPartyStruct {
  char szPgmID[28];
  ThirdPartyStruct* pNext;
};
QRVN_LAYOUT_P(ThirdPartyStruct, 32, 1);
QRVN_AT_P(ThirdPartyStruct, pNext, 28, 0);

struct TermWndStruct {
  char szPgmID[22];
  uptr hwnd;
  u16 usMsg;
  u16 usTermType;
  TermWndStruct* pNext;
};
QRVN_LAYOUT_P(TermWndStruct, 34, 2);
QRVN_AT_P(TermWndStruct, hwnd, 22, 0);
QRVN_AT_P(TermWndStruct, usMsg, 26, 1);
QRVN_AT_P(TermWndStruct, usTermType, 28, 1);
QRVN_AT_P(TermWndStruct, pNext, 30, 1);

// The request ids of a system whose synchronous request gave up waiting,
// so that an answer that comes later can still be under their keys: one
// bit per value of the four-digit request counter.
enum { REQUEST_COUNTER_VALUES = 10000 };

struct LateAnswerIds {
  u8 abIds[REQUEST_COUNTER_VALUES / 8];
};
QRVN_LAYOUT(LateAnswerIds, 1250);

// The free lists of the shared heap, its first block. A block that is
// given back goes on the list of its size, chained through its first
// bytes (each free block holds the address of the next one); the next
// request of that size, in any process, takes it from there. A list is
// bound to a size the first time a block of that size is given back.
enum { HEAP_FREE_LIST_COUNT = 32 };

struct HeapFreeList {
  u32 ulBlockSize;  // 0 while the list is not bound to a size
  u8* pFirst;       // the first free block, or 0
};
QRVN_LAYOUT_P(HeapFreeList, 8, 1);
QRVN_AT_P(HeapFreeList, pFirst, 4, 0);

struct HeapFreeLists {
  HeapFreeList aLists[HEAP_FREE_LIST_COUNT];
};
QRVN_LAYOUT_P(HeapFreeLists, 8 * HEAP_FREE_LIST_COUNT, HEAP_FREE_LIST_COUNT);

#pragma pack(pop)

// Size of the shared heap "CPMSHAREME" and the address it is mapped at.
enum : u32 {
  SHARED_HEAP_SIZE = 512000,
  SHARED_HEAP_ADDRESS = 0x23000000,
};
