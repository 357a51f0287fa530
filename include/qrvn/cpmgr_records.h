// Records that travel to the manager window and through the start/stop
// pipe, and the blocks of an asynchronous initialise. Packed, 32-bit
// pointers; they keep their layout across processes.
#pragma once
#include "qrvn/control_blocks.h"

#pragma pack(push, 1)

// Posted as lParam of CPMGR_MSG_STATUS; allocated with malloc by the
// start/stop thread, freed by the manager with free.
struct CPMgrStatusRecord {
  u16 usCode;
  u16 usDetailId;
  u32 ulMsgId;
  JRVSysStruct* pSystem;
  JRVSysStruct* pRunningSystem;
  u32 ulErrorFlag;
};
QRVN_LAYOUT(CPMgrStatusRecord, 20);
QRVN_AT(CPMgrStatusRecord, usDetailId, 2);
QRVN_AT(CPMgrStatusRecord, ulMsgId, 4);
QRVN_AT(CPMgrStatusRecord, pSystem, 8);
QRVN_AT(CPMgrStatusRecord, pRunningSystem, 12);
QRVN_AT(CPMgrStatusRecord, ulErrorFlag, 16);

// Posted as lParam of CPMGR_MSG_ERROR; the manager frees the record and
// its second insert text with free.
struct CPMgrErrorRecord {
  u32 ulMsgId;
  u32 ulMsgId2;
  char* pszInsert1;
  char* pszInsert2;
  u16 usFive;
  JRVSysStruct* pSys;
};
QRVN_LAYOUT(CPMgrErrorRecord, 22);
QRVN_AT(CPMgrErrorRecord, ulMsgId2, 4);
QRVN_AT(CPMgrErrorRecord, pszInsert1, 8);
QRVN_AT(CPMgrErrorRecord, pszInsert2, 12);
QRVN_AT(CPMgrErrorRecord, usFive, 16);
QRVN_AT(CPMgrErrorRecord, pSys, 18);

// One action for the start/stop thread, one pipe write.
struct StartStopQueueRecord {
  u32 ulPid;
  u32 ulAction;
  JRVSysStruct* pSystem;
};
QRVN_LAYOUT(StartStopQueueRecord, 12);
QRVN_AT(StartStopQueueRecord, ulAction, 4);
QRVN_AT(StartStopQueueRecord, pSystem, 8);

enum : u32 {
  START_STOP_START = 1,
  START_STOP_START_UNDER_STATE = 2,
  START_STOP_STOP = 3,
  START_STOP_STOP_ALL = 4,
};

// The argument of cmAsyncInitKDXCommThread (malloc'd by its starter).
struct AsyncInitRequest {
  char* pszSystem;
  u32 hwnd;
  u16 usMsg;
  u32 ulValue;
};
QRVN_LAYOUT(AsyncInitRequest, 14);
QRVN_AT(AsyncInitRequest, hwnd, 4);
QRVN_AT(AsyncInitRequest, usMsg, 8);
QRVN_AT(AsyncInitRequest, ulValue, 10);

// The answer of an asynchronous initialise, posted as lParam; the
// receiver frees it with free.
struct AsyncInitAnswer {
  u16 usRC;
  u32 ulConvId;
};
QRVN_LAYOUT(AsyncInitAnswer, 6);
QRVN_AT(AsyncInitAnswer, ulConvId, 2);

#pragma pack(pop)
