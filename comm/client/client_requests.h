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
