// Request ids, keys, record headers and blank padding.
#pragma once
#include "qrvn/control_blocks.h"
#include "qrvn/dq_records.h"

extern "C" {

// Writes type, counter, PC id and system id into 11 characters, and
// advances the system's counter in the same step for every process.
void cbCreateRID(JRVSysStruct* pSys, char chType, char* pachRID);
// Prefix letter and the 11 characters of the id; no terminator written.
void cbCreatePRID(char chPrefix, const char* pachRID, char* pachPRID);

// Converts a received header in place into PC form.
u16 cdProcRcvHeader(const char* pszExpectedType, u8* pRecord);

// Fill the header of a request or an answer in server form; the data
// lengths are set per record with cdSetRecordLengths.
u16 cdBuildRequestHeader(DataQueueRecordHeader* pHdr, const char* pszPgmName, u32 ulFunctionId,
                         u32 ulDataVersion, u32 ulTotalData);
u16 cdBuildReturnHeader(DataQueueRecordHeader* pHdr, u16 usType, u32 ulReturnCode, u32 ulDataVersion,
                        u32 ulTotalData);
void cdSetRecordLengths(DataQueueRecordHeader* pHdr, bool bRequest, u32 ulDataLength, u32 ulBytesLeft);

void cbBlankPad(char* pszText, u32 ulWidth);
void cbBlankPadWoNull(char* pszText, u32 ulWidth);

u32 cbFindBlank(const char* pachChars, u32 ulCount);

}  // extern "C"
