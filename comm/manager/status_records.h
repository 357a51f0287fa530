// Status and error records for the manager window: how each outcome is
// reported, posting them, and the manager's check that a record it
// receives is one this process posted.
#pragma once
#include "qrvn/cpmgr_records.h"
#include "qrvn/qrvncsw.h"

struct StatusFields {
  u16 usCode;
  u16 usDetailId;
  u32 ulErrorFlag;
};

enum : u32 {
  CM_MSG_START = 1009,
  CM_MSG_STOP = 1011,
  CM_MSG_STOP_FAILED = 1012,
  CM_MSG_SERVICE_FAILED = 1019,
};

// How the answer of a stop is reported; false: nothing is posted.
bool cmStopStatusFor(u16 usAnswer, StatusFields* pOut);
// How a start result is reported, for every result but 0xFFFF (which
// needs the running system); false: nothing is posted.
bool cmStartStatusFor(u16 usResult, StatusFields* pOut);

// Allocates and posts a status record: 0, 4 when no memory can be had,
// 1026 when it cannot be posted (the record is then freed again).
u16 cmPostStatus(u16 usCode, u16 usDetailId, u32 ulMsgId, JRVSysStruct* pSys, JRVSysStruct* pRunning,
                 u32 ulFlag);

// The error records of the request dispatch thread and the receive loop.
u16 cmPostDispatchReadError(long lReadResult);
u16 cmPostDispatchThreadError(long lLocation);
u16 cmPostReceiveReadError(JRVSysStruct* pSys);
