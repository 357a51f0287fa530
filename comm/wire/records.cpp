// Request ids and keys, the 128-byte record headers, and blank padding.
#define QRVN_MODULE "records"
#include "records.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "byte_order.h"
#include "convert.h"
#include "qrvn/comm_rc.h"
#include "qrvn/trace.h"

namespace {

// The counter is four decimal digits in the shared system block. Taking the
// current value and writing the next one is one compare-and-swap on those
// four bytes, so that no two processes ever take the same value.
void takeAndAdvanceCounter(JRVSysStruct* pSys, char* pachOut4) {
  // The four digits are handled as one 32-bit value: "0041" is taken, and "0042" is stored for the
  // next caller. After "9999" comes "0000", so values repeat after 10000 ids.
  volatile LONG* counter = reinterpret_cast<volatile LONG*>(pSys->achReqCounter);
  for (;;) {
    LONG seen = *counter;
    char digits[4];
    memcpy(digits, &seen, 4);
    int value = 0;
    // A byte that is not a digit counts as 0 when the next value is worked out.
    for (char d : digits) value = value * 10 + ((d >= '0' && d <= '9') ? d - '0' : 0);
    char next[5];
    _snprintf(next, sizeof next, "%04d", (value + 1) % 10000);
    LONG nextValue;
    memcpy(&nextValue, next, 4);
    // The swap takes effect only if the counter still holds what was read. Otherwise another
    // caller was faster, and the loop starts again from the new value.
    if (InterlockedCompareExchange(counter, nextValue, seen) == seen) {
      memcpy(pachOut4, digits, 4);
      return;
    }
  }
}

// Converts a field of a received header from server characters in place.
u16 convertFieldToPC(u8* pField, u32 ulWidth) {
  // The result passes through this buffer, so ulWidth may be at most 32; the callers pass 10 and
  // 21. If the conversion fails, the field keeps its server characters.
  char pc[32];
  u32 room = ulWidth;
  u16 rc = cbEbcToAscCharArray(pc, reinterpret_cast<const char*>(pField), &room, ulWidth);
  if (rc != 0) return rc;
  // room now holds the converted length. Clearing first leaves zeros, not old server bytes, behind
  // a shorter result.
  memset(pField, 0, ulWidth);
  memcpy(pField, pc, room < ulWidth ? room : ulWidth);
  return 0;
}

// ulWidth is passed as the length of the text, so the caller has to supply that many characters.
// Behind a shorter result the field keeps its old bytes, which are zeros in the header builders.
u16 convertFieldToServer(char* pField, const char* pszText, u32 ulWidth) {
  u32 room = ulWidth;
  char out[32];
  u16 rc = cbAscToEbcCharArray(out, pszText, &room, ulWidth);
  if (rc != 0) return rc;
  memcpy(pField, out, room < ulWidth ? room : ulWidth);
  return 0;
}

void swapNumbers(u8* pFirst, u32 ulCount) {
  for (u32 i = 0; i < ulCount; ++i) swapAt32(pFirst + 4 * i);
}

}  // namespace

// Type 'S', counter "0000", PC id "AAA" and system id "000" give "S0000AAA000". No zero byte is
// written behind it.
extern "C" void cbCreateRID(JRVSysStruct* pSys, char chType, char* pachRID) {
  QRVN_FUNCTION("CB", "cbCreateRID");
  RID rid;
  rid.chType = chType;
  takeAndAdvanceCounter(pSys, rid.achReqCounter);
  memcpy(rid.achPWSId, pSys->achPWSId, 3);
  memcpy(rid.achSysID, pSys->szSysID, 3);
  memcpy(pachRID, &rid, RID_LEN);
  fn.hex(1, "RID", pachRID, RID_LEN);
}

extern "C" void cbCreatePRID(char chPrefix, const char* pachRID, char* pachPRID) {
  pachPRID[0] = chPrefix;
  memcpy(pachPRID + 1, pachRID, RID_LEN);
}

// The record is changed in place and must be passed in only once, since a second call would
// convert PC characters again. After an error it can be left partly converted.
extern "C" u16 cdProcRcvHeader(const char* pszExpectedType, u8* pRecord) {
  QRVN_FUNCTION("CD", "cdProcRcvHeader");
  auto* hdr = reinterpret_cast<DataQueueRecordHeader*>(pRecord);
  if (strcmp(pszExpectedType, DQ_ENTRY_RETURN) == 0) {
    u16 rc = convertFieldToPC(pRecord, 10);
    if (rc != 0) {
      QRVN_ERRPT("cd", "EBC_CONV_ERROR");
      return fn.ret(rc);
    }
    // A caller that expects a return also gets an error return accepted; the converted type in the
    // record tells it which one came.
    if (memcmp(hdr->achEntryType, DQ_ENTRY_RETURN, 10) != 0 &&
        memcmp(hdr->achEntryType, DQ_ENTRY_ERROR_RETURN, 10) != 0) {
      QRVN_ERRPT("cd", "ENTRY_TYPE_ERROR1");
      fn.hex(1, "entry type", hdr->achEntryType, 10);
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
    }
    // The five numbers from ulReturnCode on are return code, data version, total, length and bytes
    // left.
    swapNumbers(pRecord + offsetof(DataQueueReturnHeader, ulReturnCode), 5);
    return fn.ret<u16>(0);
  }
  if (strcmp(pszExpectedType, DQ_ENTRY_REQUEST) == 0) {
    u16 rc = convertFieldToPC(pRecord, 10);
    if (rc != 0) {
      QRVN_ERRPT("cd", "EBC_CONV_ERROR3");
      return fn.ret(rc);
    }
    if (memcmp(hdr->achEntryType, DQ_ENTRY_REQUEST, 10) != 0) {
      QRVN_ERRPT("cd", "ENTRY_TYPE_ERROR2");
      fn.hex(2, "entry type", hdr->achEntryType, 10);
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
    }
    rc = convertFieldToPC(pRecord + offsetof(DataQueueRequestHeader, achPgmName), 21);
    if (rc != 0) {
      QRVN_ERRPT("cd", "EBC_CONV_ERROR2");
      return fn.ret(rc);
    }
    swapNumbers(pRecord + offsetof(DataQueueRequestHeader, ulFunctionId), 5);
    return fn.ret<u16>(0);
  }
  // The expected type is neither return nor request, and the record is still untouched.
  QRVN_ERRPT("cd", "UNSUPPORTED_ENTRY_TYPE");
  return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
}

extern "C" u16 cdBuildRequestHeader(DataQueueRecordHeader* pHdr, const char* pszPgmName, u32 ulFunctionId,
                         u32 ulDataVersion, u32 ulTotalData) {
  // Bytes between the fields, the unused tail and both record lengths stay zero until they are
  // set.
  memset(pHdr, 0, sizeof *pHdr);
  u16 rc = convertFieldToServer(pHdr->req.achEntryType, DQ_ENTRY_REQUEST, 10);
  if (rc != 0) return rc;
  char name[22];
  memset(name, ' ', 21);
  // The name field is blank-padded and has no zero byte: 15 characters get 6 blanks, and a name
  // longer than 21 is cut.
  size_t n = strnlen(pszPgmName, 21);
  memcpy(name, pszPgmName, n);
  rc = convertFieldToServer(pHdr->req.achPgmName, name, 21);
  if (rc != 0) return rc;
  storeBE32(&pHdr->req.ulFunctionId, ulFunctionId);
  storeBE32(&pHdr->req.ulDataVersion, ulDataVersion);
  storeBE32(&pHdr->req.ulTotalData, ulTotalData);
  return 0;
}

// A usType of 0 builds a normal return, any other value an error return.
extern "C" u16 cdBuildReturnHeader(DataQueueRecordHeader* pHdr, u16 usType, u32 ulReturnCode, u32 ulDataVersion,
                        u32 ulTotalData) {
  memset(pHdr, 0, sizeof *pHdr);
  u16 rc = convertFieldToServer(pHdr->ret.achEntryType, usType == 0 ? DQ_ENTRY_RETURN : DQ_ENTRY_ERROR_RETURN, 10);
  if (rc != 0) return rc;
  storeBE32(&pHdr->ret.ulReturnCode, ulReturnCode);
  storeBE32(&pHdr->ret.ulDataVersion, ulDataVersion);
  storeBE32(&pHdr->ret.ulTotalData, ulTotalData);
  return 0;
}

// bRequest must match the builder used, because the two layouts keep their lengths at different
// offsets. The first 8192 of 20000 bytes leave 11808.
extern "C" void cdSetRecordLengths(DataQueueRecordHeader* pHdr, bool bRequest, u32 ulDataLength, u32 ulBytesLeft) {
  if (bRequest) {
    storeBE32(&pHdr->req.ulDataLength, ulDataLength);
    storeBE32(&pHdr->req.ulBytesLeft, ulBytesLeft);
  } else {
    storeBE32(&pHdr->ret.ulDataLength, ulDataLength);
    storeBE32(&pHdr->ret.ulBytesLeft, ulBytesLeft);
  }
}

// Everything from the first zero byte up to the width becomes blanks; text that fills the width is
// unchanged.
extern "C" void cbBlankPadWoNull(char* pszText, u32 ulWidth) {
  size_t n = strnlen(pszText, ulWidth);
  memset(pszText + n, ' ', ulWidth - n);
}

// The buffer needs ulWidth + 1 bytes, and longer text is cut at the width.
extern "C" void cbBlankPad(char* pszText, u32 ulWidth) {
  cbBlankPadWoNull(pszText, ulWidth);
  pszText[ulWidth] = 0;
}

// A zero byte does not end the search, and 0xFFFFFFFF means that no blank was found.
extern "C" u32 cbFindBlank(const char* pachChars, u32 ulCount) {
  for (u32 i = 0; i < ulCount; ++i)
    if (pachChars[i] == ' ') return i;
  return 0xFFFFFFFFu;
}
