// Steps shared by the synchronous and asynchronous requests of a client.
#pragma once
#include "qrvn/dq_records.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"

// The system of the conversation id, which must be running (manager state
// 23 and system state 6): its code, or 1032.
u16 caCheckRunning(const qrvn::TraceScope& fn, u32 ulConvId, JRVSysStruct** ppSys);

// A request block for the sender: key 'A' + id, program name blank-padded.
void caBuildSendRequest(SendRequestBlock* pSend, const char* pachRID, const char* pszPgmName, u32 ulFunctionId,
                        u32 ulDataVersion, void* pData, u32 ulDataLen);

// After a request that could not be sent: when none of its records was
// written (a failure before the write: its data, memory, a conversion), the
// processor obtained for it is still free and its entry goes back onto the
// queue. A failed write or a hand-off without word may have left records
// there, which a processor then takes up: its entry is not given back.
void caGiveBackUnusedProcessor(JRVSysStruct* pSys, u16 usSendRC);
