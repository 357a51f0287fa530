// Control blocks shared by every process that loads the communications
// library: the anchor in its shared section and the blocks of the shared
// heap. All packed to 1 byte; pointers are 32-bit addresses in the heap.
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
  u32 pAsyncWnds;
  NamedAsyncStruct* pNamedAsyncs;
  JRVReqStruct* pJRVReqs;
  OutstandingDQCB* pOutstandingDQReqs;
  u32 pHeapBase;
  u16 usCPMgrRC;
  u32 hwndCPMgr;
  u32 hStartStopRead;
  u32 hStartStopWrite;
  u32 hDQProcRead;
  u32 hDQProcWrite;
  u32 ulCPMgrPid;
};
QRVN_LAYOUT(KDXAnchorCB, 76);
QRVN_AT(KDXAnchorCB, usCPMgrState, 0);
QRVN_AT(KDXAnchorCB, ulNextConvId, 2);
QRVN_AT(KDXAnchorCB, szNextSysID, 6);
QRVN_AT(KDXAnchorCB, pConvIdBlocks, 10);
QRVN_AT(KDXAnchorCB, KDXSysConvs, 14);
QRVN_AT(KDXAnchorCB, pDefaultSys, 18);
QRVN_AT(KDXAnchorCB, pAsyncRets, 22);
QRVN_AT(KDXAnchorCB, p3rdParties, 26);
QRVN_AT(KDXAnchorCB, pAsyncWnds, 30);
QRVN_AT(KDXAnchorCB, pNamedAsyncs, 34);
QRVN_AT(KDXAnchorCB, pJRVReqs, 38);
QRVN_AT(KDXAnchorCB, pOutstandingDQReqs, 42);
QRVN_AT(KDXAnchorCB, pHeapBase, 46);
QRVN_AT(KDXAnchorCB, usCPMgrRC, 50);
QRVN_AT(KDXAnchorCB, hwndCPMgr, 52);
QRVN_AT(KDXAnchorCB, hStartStopRead, 56);
QRVN_AT(KDXAnchorCB, hStartStopWrite, 60);
QRVN_AT(KDXAnchorCB, hDQProcRead, 64);
QRVN_AT(KDXAnchorCB, hDQProcWrite, 68);
QRVN_AT(KDXAnchorCB, ulCPMgrPid, 72);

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
  u8 reserved910[265];
  char szModeName[9];
  char szTPName[21];
  u8 reserved1205[70];
  u32 hConversation;
  u8* pSendBuffer;
  u16 usSendBufferSize;
  u32 ulWaitingForRC;
  u32 reserved1289;
  u32 hCommStateMutex;
  u32 hRetCodeEvent;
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
QRVN_LAYOUT(JRVSysStruct, 1339);
QRVN_AT(JRVSysStruct, szSysName, 4);
QRVN_AT(JRVSysStruct, szSysNameCopy, 260);
QRVN_AT(JRVSysStruct, ulRRPCount, 516);
QRVN_AT(JRVSysStruct, szDQLib, 520);
QRVN_AT(JRVSysStruct, szDQName, 531);
QRVN_AT(JRVSysStruct, szQualDQName, 542);
QRVN_AT(JRVSysStruct, pReadBuffer, 614);
QRVN_AT(JRVSysStruct, szUserProfile, 618);
QRVN_AT(JRVSysStruct, achPWSId, 629);
QRVN_AT(JRVSysStruct, achReqCounter, 632);
QRVN_AT(JRVSysStruct, bPublic, 636);
QRVN_AT(JRVSysStruct, ulMaxRecLen, 637);
QRVN_AT(JRVSysStruct, ulConvCount, 641);
QRVN_AT(JRVSysStruct, ulTermType3Count, 645);
QRVN_AT(JRVSysStruct, usCommState, 649);
QRVN_AT(JRVSysStruct, bTermSent, 651);
QRVN_AT(JRVSysStruct, usCommRC, 652);
QRVN_AT(JRVSysStruct, szPartnerName, 654);
QRVN_AT(JRVSysStruct, szModeName, 1175);
QRVN_AT(JRVSysStruct, szTPName, 1184);
QRVN_AT(JRVSysStruct, hConversation, 1275);
QRVN_AT(JRVSysStruct, pSendBuffer, 1279);
QRVN_AT(JRVSysStruct, usSendBufferSize, 1283);
QRVN_AT(JRVSysStruct, ulWaitingForRC, 1285);
QRVN_AT(JRVSysStruct, reserved1289, 1289);
QRVN_AT(JRVSysStruct, hCommStateMutex, 1293);
QRVN_AT(JRVSysStruct, hRetCodeEvent, 1297);
QRVN_AT(JRVSysStruct, usMgrRC, 1301);
QRVN_AT(JRVSysStruct, ulAddedByAPI, 1303);
QRVN_AT(JRVSysStruct, ulFirstObtainDone, 1307);
QRVN_AT(JRVSysStruct, pTermWnds, 1315);
QRVN_AT(JRVSysStruct, ulDQError, 1319);
QRVN_AT(JRVSysStruct, szMsgID, 1323);
QRVN_AT(JRVSysStruct, hDataQueue, 1331);
QRVN_AT(JRVSysStruct, pNext, 1335);

struct AsyncRetStruct {
  char achRID[11];
  u32 hwnd;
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
QRVN_LAYOUT(AsyncRetStruct, 59);
QRVN_AT(AsyncRetStruct, hwnd, 11);
QRVN_AT(AsyncRetStruct, usMsg, 15);
QRVN_AT(AsyncRetStruct, pData, 17);
QRVN_AT(AsyncRetStruct, ulTotalLen, 21);
QRVN_AT(AsyncRetStruct, ulRcvdLen, 25);
QRVN_AT(AsyncRetStruct, ulLeftLen, 29);
QRVN_AT(AsyncRetStruct, ulRC, 33);
QRVN_AT(AsyncRetStruct, ulDataVersion, 37);
QRVN_AT(AsyncRetStruct, ulConvId, 41);
QRVN_AT(AsyncRetStruct, ulAbort, 45);
QRVN_AT(AsyncRetStruct, pNext, 49);
QRVN_AT(AsyncRetStruct, usPostState, 53);
QRVN_AT(AsyncRetStruct, usPostParam, 57);

enum : u16 { ASYNC_POST_STATE_NEW = 40, ASYNC_POST_STATE_FAILED = 41 };

struct ConvIdEntry {
  u32 ulInUse;
  u32 ulConvId;
  JRVSysStruct* pSystem;
};
QRVN_LAYOUT(ConvIdEntry, 12);

enum { CONV_IDS_PER_BLOCK = 100 };

struct ConvIdBlock {
  ConvIdBlock* pNext;
  ConvIdEntry aEntries[CONV_IDS_PER_BLOCK];
};
QRVN_LAYOUT(ConvIdBlock, 1204);
QRVN_AT(ConvIdBlock, aEntries, 4);

struct NamedAsyncStruct {
  char szName[21];
  char achRID[11];
  NamedAsyncStruct* pNext;
};
QRVN_LAYOUT(NamedAsyncStruct, 36);
QRVN_AT(NamedAsyncStruct, achRID, 21);
QRVN_AT(NamedAsyncStruct, pNext, 32);

struct ThirdPartyStruct {
  char szPgmID[28];
  ThirdPartyStruct* pNext;
};
QRVN_LAYOUT(ThirdPartyStruct, 32);
QRVN_AT(ThirdPartyStruct, pNext, 28);

struct TermWndStruct {
  char szPgmID[22];
  u32 hwnd;
  u16 usMsg;
  u16 usTermType;
  TermWndStruct* pNext;
};
QRVN_LAYOUT(TermWndStruct, 34);
QRVN_AT(TermWndStruct, hwnd, 22);
QRVN_AT(TermWndStruct, usMsg, 26);
QRVN_AT(TermWndStruct, usTermType, 28);
QRVN_AT(TermWndStruct, pNext, 30);

#pragma pack(pop)

// Size of the shared heap "CPMSHAREME" and the address it is mapped at.
enum : u32 {
  SHARED_HEAP_SIZE = 512000,
  SHARED_HEAP_ADDRESS = 0x23000000,
};
