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

// The three lengths of a received header in PC form.
struct RecordLengths {
  u32 total, length, left;
};
inline RecordLengths cdReturnLengths(const DataQueueRecordHeader* pHdr) {
  return {pHdr->ret.ulTotalData, pHdr->ret.ulDataLength, pHdr->ret.ulBytesLeft};
}
inline RecordLengths cdRequestLengths(const DataQueueRecordHeader* pHdr) {
  return {pHdr->req.ulTotalData, pHdr->req.ulDataLength, pHdr->req.ulBytesLeft};
}
// A record's data lies within the record (ulRecordLen bytes read) and its
// two lengths do not wrap when added.
inline bool cdLengthsFit(const RecordLengths& r, u32 ulRecordLen) {
  return ulRecordLen >= DQ_HEADER_LEN && r.length <= ulRecordLen - DQ_HEADER_LEN &&
         static_cast<unsigned long long>(r.length) + r.left <= 0xFFFFFFFFull;
}
inline bool cdIsFirstRecord(const RecordLengths& r) { return r.length + r.left == r.total; }
