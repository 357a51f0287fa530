// The conversation with the server's start program: one per started
// system, held by the communication thread inside the manager program.
#pragma once
#include "qrvn/qrvncsw.h"
#include "qrvn/start_program_records.h"

u16 ccStartComm(JRVSysStruct* pSys);
u16 ccInitConv(JRVSysStruct* pSys);
u16 ccRcvStnInfo(JRVSysStruct* pSys);
u16 ccStartJRVRRP(JRVSysStruct* pSys);
u16 ccRcvRRPStartedMsg(JRVSysStruct* pSys);
u16 ccInitJRVSendData(JRVSysStruct* pSys, StartProgramRecord* pRecord, u8 bAction);
u16 ccSendData(JRVSysStruct* pSys, const void* pRecord, u16* pusLength, u32 ulUnused);
u16 ccRcvData(JRVSysStruct* pSys, void* pBuffer, u16* pusLength);
void ccFreeCpicBuffer(void* pBuffer);
void ccTraceInitBuf(const StationInfoRecord* pRecord);

// Terminate record and its answer, and the take-down of the conversation
// and the PC's queue (end of the communication).
void ccSendTermSignal(JRVSysStruct* pSys);
void ccRcvTermAck(JRVSysStruct* pSys);
void ccDeallocComm(JRVSysStruct* pSys);

// Asks the start program for one more request processor and receives its
// answer. Only the manager holds the conversation, and only while the
// system runs (1032 otherwise).
u16 ccSendStartJRVRRP(JRVSysStruct* pSys);

// The proposed queue name of this PC (at most 8 characters, PC form, capital
// letters): false when the socket library cannot be used.
bool ccProposedQueueName(char achName[9]);

extern "C" u16 ccGetNextSysName(u32 hList, char* pszBuffer, u32 ulBufferSize, u32* pulNeeded);
