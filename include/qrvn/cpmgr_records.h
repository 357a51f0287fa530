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
QRVN_LAYOUT_P(CPMgrStatusRecord, 20, 2);
QRVN_AT_P(CPMgrStatusRecord, usDetailId, 2, 0);
QRVN_AT_P(CPMgrStatusRecord, ulMsgId, 4, 0);
QRVN_AT_P(CPMgrStatusRecord, pSystem, 8, 0);
QRVN_AT_P(CPMgrStatusRecord, pRunningSystem, 12, 1);
QRVN_AT_P(CPMgrStatusRecord, ulErrorFlag, 16, 2);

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
QRVN_LAYOUT_P(CPMgrErrorRecord, 22, 3);
QRVN_AT_P(CPMgrErrorRecord, ulMsgId2, 4, 0);
QRVN_AT_P(CPMgrErrorRecord, pszInsert1, 8, 0);
QRVN_AT_P(CPMgrErrorRecord, pszInsert2, 12, 1);
QRVN_AT_P(CPMgrErrorRecord, usFive, 16, 2);
QRVN_AT_P(CPMgrErrorRecord, pSys, 18, 2);

// One action for the start/stop thread, one pipe write.
struct StartStopQueueRecord {
  u32 ulPid;
  u32 ulAction;
  JRVSysStruct* pSystem;
};
QRVN_LAYOUT_P(StartStopQueueRecord, 12, 1);
QRVN_AT_P(StartStopQueueRecord, ulAction, 4, 0);
QRVN_AT_P(StartStopQueueRecord, pSystem, 8, 0);

enum : u32 {
  START_STOP_START = 1,
  START_STOP_START_UNDER_STATE = 2,
  START_STOP_STOP = 3,
  START_STOP_STOP_ALL = 4,
};

// The argument of cmAsyncInitKDXCommThread (malloc'd by its starter).
struct AsyncInitRequest {
  char* pszSystem;
  uptr hwnd;
  u16 usMsg;
  u32 ulValue;
};
QRVN_LAYOUT_P(AsyncInitRequest, 14, 2);
QRVN_AT_P(AsyncInitRequest, hwnd, 4, 1);
QRVN_AT_P(AsyncInitRequest, usMsg, 8, 2);
QRVN_AT_P(AsyncInitRequest, ulValue, 10, 2);

// The answer of an asynchronous initialise, posted as lParam; the
// receiver frees it with free.
struct AsyncInitAnswer {
  u16 usRC;
  u32 ulConvId;
};
QRVN_LAYOUT(AsyncInitAnswer, 6);
QRVN_AT(AsyncInitAnswer, ulConvId, 2);

#pragma pack(pop)
