// Reading a system's data queue by key, reassembling an answer from its
// records, the buffers an answer is handed over in, and deleting the queue.
#define QRVN_MODULE "read"
#include <stdlib.h>
#include <string.h>

#include "convert.h"
#include "qrvn/inbound_request.h"
#include "dq_service.h"
#include "error_handle.h"
#include "qrvn/comm_limits.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "records.h"
#include "transport.h"
#include "transport_waits.h"

namespace {

// Clears all 13 bytes of pachServerKey before converting, so the bytes after the converted key are
// zero. The caller's key array must have that much room.
u16 toServerKey(const char* pachPCKey, char* pachServerKey) {
  memset(pachServerKey, 0, 13);
  u32 room = PRID_LEN;
  return cbAscToEbcCharArray(pachServerKey, pachPCKey, &room, PRID_LEN);
}

// Checks a started read until it ends, at most WAIT_POLL_READ_MS apart.
// The service's check may itself wait for the entry: only what is left of
// the interval is slept, so an entry that comes during a check is taken
// at once rather than after another sleep.
uint32_t waitForRead(uint32_t hRead, uint32_t hError) {
  for (;;) {
    const DWORD began = GetTickCount();
    const uint32_t check = ZVKDQ(CheckData)(hRead, hError);
    if (check != ZVKDQ_PENDING) return check;
    // Unsigned subtraction stays right when the tick count wraps: a start at 0xFFFFFFF0 and an end
    // at 0x10 give 32 ms. A check that used up the whole interval is followed by the next one
    // without a sleep.
    const DWORD spent = GetTickCount() - began;
    if (spent < WAIT_POLL_READ_MS) Sleep(WAIT_POLL_READ_MS - spent);
  }
}

// A size of 0 asks for 1 byte, as when cdConvRcvdDataBuffer gets no data for use 1. GPTR gives
// fixed, zero-filled memory, so the result is used directly as a pointer and goes back with
// GlobalFree.
u8* globalBlock(u32 ulSize) { return static_cast<u8*>(GlobalAlloc(GPTR | GMEM_SHARE, ulSize ? ulSize : 1)); }

}  // namespace

// Two fields of pRead change meaning on success. ulDataLen goes in as the size of pData and comes
// out as the length of the entry; achKey goes in as the EBCDIC search key and comes out as the
// ASCII key of the entry found, which can differ from the one searched for when the order is not
// "equal". A caller that reads again must set both anew. Each step runs only while rc is 0, so
// every path after CreateData reaches the cleanup at the end.
extern "C" u16 cdReadDataQueue(JRVSysStruct* pSys, DQReadBlock* pRead, u32 ulWaitSecs) {
  QRVN_FUNCTION("CD", "cdReadDataQueue");
  pRead->achKey[PRID_LEN] = 0;
  const u32 bufferSize = pRead->ulDataLen;
  u16 rc = 0;
  uint32_t hData = ZVKDQ(CreateData)();
  if (!hData) {
    QRVN_ERRPT("cd", "EXT_CREATE_DATA");
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  if (ZVKDQ(SetDataAddr)(hData, pRead->pData, pRead->ulDataLen) != 0) {
    QRVN_ERRPT("cd", "EXT_SET_DATA_ADDR");
    rc = COMM_RC_CLIENT_SUITE;
  } else if (ZVKDQ(SetConvert)(hData, 0) != 0) {
    QRVN_ERRPT("cd", "EXT_SET_CONVERT");
    rc = COMM_RC_CLIENT_SUITE;
  } else if (ZVKDQ(SetKey)(hData, pRead->achKey, PRID_LEN) != 0) {
    QRVN_ERRPT("cd", "EXT_SET_KEY");
    rc = COMM_RC_CLIENT_SUITE;
  } else if (ZVKDQ(SetSearchOrder)(hData, pRead->usSearchOrder) != 0) {
    QRVN_ERRPT("cd", "EXT_SET_SEARCH_ORDER");
    rc = COMM_RC_CLIENT_SUITE;
  }
  ErrorHandle err;
  if (rc == 0 && !err.ok()) {
    QRVN_ERRPT("cd", "EXT_CREATE_ERROR_HANDLE");
    rc = COMM_RC_CLIENT_SUITE;
  }
  uint32_t hQueue = 0;
  bool opened = false;
  if (rc == 0) {
    if (ZVKDQ(Open)(pSys->szDQName, pSys->szDQLib, pSys->szSysName, &hQueue, err.get()) != 0) {
      QRVN_ERRPT("cd", "EXT_ASYNC_OPEN");
      err.traceText(fn, 1);
      rc = COMM_RC_CLIENT_SUITE;
    } else {
      opened = true;
    }
  }
  if (rc == 0) {
    // A wait too large for a signed 32-bit number is passed as -1 instead of being cast.
    int32_t wait = ulWaitSecs > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(ulWaitSecs);
    uint32_t hRead = 0;
    if (ZVKDQ(AsyncRead)(hQueue, hData, wait, &hRead, err.get()) != 0) {
      QRVN_ERRPT("cd", "EXT_ASYNC_READ");
      err.traceText(fn, 2);
      rc = COMM_RC_CLIENT_SUITE;
    } else {
      uint32_t check = waitForRead(hRead, err.get());
      // Told apart from other failures because cdProcDataQueue treats a timeout of a limited wait
      // as a normal pass of its loop.
      if (check == ZVKDQ_NO_DATA) {
        QRVN_ERRPT("cd", "EXT_TIME_OUT");
        rc = COMM_RC_TIMEOUT;
      } else if (check != 0) {
        QRVN_ERRPT("cd", "EXT_CHECK_DATA");
        err.traceText(fn, 3);
        rc = COMM_RC_CLIENT_SUITE;
      }
    }
  }
  // A failed close is only traced: it does not change the result of a read that has already ended.
  if (opened && ZVKDQ(Close)(hQueue) != 0) QRVN_ERRPT("cd", "EXT_ASYNC_CLOSE");
  err.release();
  // The queue is closed by now, but hData still holds the entry's key and length, so it is deleted
  // only after they are fetched.
  if (rc == 0) {
    char key[13] = {};
    uint32_t len = 0;
    if (ZVKDQ(GetRetKey)(hData, key) != 0) {
      QRVN_ERRPT("cd", "EXT_GET_RET_KEY");
      rc = COMM_RC_CLIENT_SUITE;
    } else {
      u32 room = PRID_LEN;
      key[PRID_LEN] = 0;
      memset(pRead->achKey, 0, sizeof pRead->achKey);
      if (cbEbcToAscCharArray(pRead->achKey, key, &room, PRID_LEN) != 0) {
        QRVN_ERRPT("cd", "EXT_EBC_CONV");
        rc = COMM_RC_CONVERSION;
      }
    }
    if (rc == 0 && ZVKDQ(GetDataLen)(hData, &len) != 0) {
      QRVN_ERRPT("cd", "EXT_GET_DATA_LEN");
      rc = COMM_RC_CLIENT_SUITE;
    }
    if (rc == 0 && len > bufferSize) {  // never believe a length beyond the buffer
      QRVN_ERRPT("cd", "EXT_GET_DATA_LEN");
      rc = COMM_RC_CLIENT_SUITE;
    }
    if (rc == 0) pRead->ulDataLen = len;
  }
  ZVKDQ(DeleteData)(hData);
  return fn.ret(rc);
}

// Reads the first record with the caller's wait, checks it, allocates the whole answer from its
// total and appends later records until none is left. On success pData is malloc memory that the
// caller owns, or null for an empty answer.
extern "C" u16 cdCPMgrRtvData(JRVSysStruct* pSys, DQDataBlock* pBlock) {
  QRVN_FUNCTION("CD", "cdCPMgrRtvData");
  DQReadBlock rb = {};
  if (toServerKey(pBlock->achKey, rb.achKey) != 0) {
    QRVN_ERRPT("cd", "ASC_CONV_ERROR1");
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }
  // A buffer smaller than a header could not take even an empty record.
  if (pSys->ulMaxRecLen < DQ_HEADER_LEN) return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  u8* record = static_cast<u8*>(malloc(pSys->ulMaxRecLen));
  if (!record) {
    QRVN_ERRPT("cd", "MALLOC_DQ_ERROR");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  u8* answer = nullptr;
  // Serves every exit while record is held; answer is still null on the early ones, which free
  // accepts.
  auto fail = [&](u16 rc) {
    free(answer);
    free(record);
    return fn.ret(rc);
  };
  rb.pData = record;
  rb.ulDataLen = pSys->ulMaxRecLen;
  rb.usSearchOrder = ZVKDQ_SEARCH_EQUAL;
  u16 rc = cdReadDataQueue(pSys, &rb, pBlock->ulWait);
  if (rc != 0) {
    QRVN_ERRPT("cd", "DQ_READ_ERROR1");
    return fail(rc);
  }
  // The header may be looked at only once the entry is known to contain all of it.
  if (rb.ulDataLen < DQ_HEADER_LEN) return fail(COMM_RC_SYSTEM_SERVICE);
  rc = cdProcRcvHeader(DQ_ENTRY_RETURN, record);
  if (rc != 0) {
    QRVN_ERRPT("cd", "PROC_HEADER_ERROR1");
    return fail(rc);
  }
  const auto* hdr = reinterpret_cast<const DataQueueRecordHeader*>(record);
  RecordLengths first = cdReturnLengths(hdr);
  // A first record accounts for the whole answer: 3000 bytes here and 2000 left match a total of
  // 5000. A record with 1500 here and 500 left of 5000 is a later one, so the start is missing.
  if (!cdLengthsFit(first, rb.ulDataLen) || first.length + first.left != first.total) {
    QRVN_ERRPT("cd", "LOST_BLOCK_ERROR1");
    fn.text(1, "Rcv'd data block out of order");
    fn.text(2, "Missing first block");
    return fail(COMM_RC_SYSTEM_SERVICE);
  }
  if (memcmp(hdr->achEntryType, DQ_ENTRY_ERROR_RETURN, 10) == 0) {
    // An error return: its code is the low 16 bits; a code whose low bits
    // are 0 while the whole is not is no success either.
    u32 whole = hdr->ret.ulReturnCode;
    // For example, 0x00010000 has low bits 0 and is returned as COMM_RC_SYSTEM_SERVICE, while a
    // whole code of 0 becomes an empty, successful answer.
    u16 code = static_cast<u16>(whole & 0xFFFF);
    free(record);
    if (whole == 0) {
      pBlock->pData = nullptr;
      pBlock->ulDataLen = 0;
      pBlock->ulRC = 0;
      pBlock->ulDataVersion = 0;
      return fn.ret<u16>(0);
    }
    return fn.ret<u16>(code != 0 ? code : static_cast<u16>(COMM_RC_SYSTEM_SERVICE));
  }
  // Checked before the malloc, since the total comes from the record and sets the size of the
  // allocation.
  if (first.total > MAX_SERVER_DATA_BYTES) {
    QRVN_ERRPT("cd", "TOTAL_TOO_LARGE");
    fn.value(6, "answer larger than the PC takes, total =", first.total);
    return fail(COMM_RC_SYSTEM_SERVICE);
  }
  // Taken now because later records are read into the same buffer and overwrite this header.
  pBlock->ulDataVersion = hdr->ret.ulDataVersion;
  pBlock->ulRC = hdr->ret.ulReturnCode;
  if (first.total == 0) {
    pBlock->pData = nullptr;
    pBlock->ulDataLen = 0;
    free(record);
    return fn.ret<u16>(0);
  }
  answer = static_cast<u8*>(malloc(first.total));
  if (!answer) {
    QRVN_ERRPT("cd", "MALLOC_PBUFFER_ERROR");
    return fail(COMM_RC_NO_MEMORY);
  }
  memcpy(answer, record + DQ_HEADER_LEN, first.length);
  // With a total of 5000 and a first record of 3000, left is 2000. A record of 1500 with 500 left
  // fits, as 1500 + 500 is 2000, and moves copied to 4500; one of 500 with 0 left ends the loop.
  u32 copied = first.length, left = first.left;
  while (left != 0) {
    // The previous read replaced the key with its ASCII form, so the server's form is built again
    // for each read.
    if (toServerKey(pBlock->achKey, rb.achKey) != 0) {
      QRVN_ERRPT("cd", "ASC_CONV_ERROR2");
      return fail(COMM_RC_CONVERSION);
    }
    // Also overwritten by the previous read: without this the buffer would seem only as large as
    // the last record.
    rb.ulDataLen = pSys->ulMaxRecLen;
    rc = cdReadDataQueue(pSys, &rb, WAIT_LATER_RECORD_SECS);
    if (rc != 0) {
      // The answer stays incomplete: its later record did not come in time.
      QRVN_ERRPT("cd", "DQ_READ_ERROR2");
      return fail(rc);
    }
    if (rb.ulDataLen < DQ_HEADER_LEN) return fail(COMM_RC_SYSTEM_SERVICE);
    rc = cdProcRcvHeader(DQ_ENTRY_RETURN, record);
    if (rc != 0) {
      QRVN_ERRPT("cd", "PROC_HEADER_ERROR2");
      return fail(rc);
    }
    RecordLengths next = cdReturnLengths(hdr);
    if (next.total != first.total) {
      QRVN_ERRPT("cd", "TOTAL_DATA_ERROR");
      fn.text(3, "Total data sent with block doesn't match previous");
      fn.value(4, " total specified in first block", first.total);
      return fail(COMM_RC_SYSTEM_SERVICE);
    }
    // The sum shows a lost or repeated record; the last test keeps the copy inside the answer.
    if (!cdLengthsFit(next, rb.ulDataLen) || next.length + next.left != left || next.length > first.total - copied) {
      QRVN_ERRPT("cd", "LOST_BLOCK_ERROR2");
      fn.text(5, "Rcv'd data block out of order");
      return fail(COMM_RC_SYSTEM_SERVICE);
    }
    memcpy(answer + copied, record + DQ_HEADER_LEN, next.length);
    copied += next.length;
    left = next.left;
  }
  free(record);
  u32 len = first.total;
  uptr buf = reinterpret_cast<uptr>(answer);
  // The conversion takes answer over. On failure it has freed it and set buf to 0, so pData
  // becomes null, and the length, which it leaves alone then, is set to 0 below.
  rc = cdConvRcvdDataBuffer(3, pBlock->ulDataVersion, &len, &buf);
  if (rc != 0) QRVN_ERRPT("cd", "RCV_CONV_ERROR");
  pBlock->pData = reinterpret_cast<u8*>(buf);
  pBlock->ulDataLen = rc == 0 ? len : 0;
  return fn.ret(rc);
}

// With flag 1 the read is handed over and waited for; otherwise it runs on the calling thread.
extern "C" u16 cdRtvData(JRVSysStruct* pSys, DQDataBlock* pBlock) {
  QRVN_FUNCTION("CD", "cdRtvData");
  u32 flag = 0;
  u16 rc = cbCheckWithinCPMgr(&flag);
  if (rc != 0) {
    QRVN_ERRPT("cd", "ERR_CHECK_CPMGR");
    return fn.ret(rc);
  }
  if (flag != 1) return fn.ret(cdCPMgrRtvData(pSys, pBlock));
  DWORD waitMs = INFINITE;
  if (pBlock->ulWait != WAIT_NO_LIMIT) {
    // Computed in 64 bits, because 5000000 seconds are already more milliseconds than a DWORD
    // holds. The cap of INFINITE - 1 keeps a long but limited wait from becoming an endless one.
    unsigned long long ms = static_cast<unsigned long long>(pBlock->ulWait) * 1000 + WAIT_HANDOFF_MS;
    waitMs = ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(ms);
  }
  u16 stepRC = 0;
  rc = cdHandOverAndWait(pSys, DQREQ_RETRIEVE, pBlock, 0, waitMs, &stepRC);
  // rc tells whether the hand-over worked, stepRC how the read itself ended.
  if (rc != 0) {
    QRVN_ERRPT("cd", "EXT_NO_RESPONSE");
    fn.text(1, "DosWaitEventSem() timed out");
    fn.text(2, "RRP not available");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  if (stepRC != 0) QRVN_ERRPT("cd", "EXT_RTV_DATA_ERROR");
  return fn.ret(stepRC);
}

extern "C" unsigned long WINAPI cdRtvDataThread(void* pv) {
  auto* pOut = static_cast<OutstandingDQCB*>(pv);
  CPMgrRequestCB* req = pOut->pReq;
  req->usRC = cdCPMgrRtvData(req->pSys, static_cast<DQDataBlock*>(req->pBlock));
  // Posted last, so that usRC and the answer in the block are complete before the requester is
  // told.
  cdPostDQRequestRC(&pOut);
  return 0;
}

// Takes over the malloc buffer in *pulBuffer. On success it holds the result: malloc memory for
// use 3, GlobalAlloc memory for the others, so the caller must free it accordingly. On failure the
// input is freed and *pulBuffer is 0.
extern "C" u16 cdConvRcvdDataBuffer(u32 ulUse, u32 ulDataVersion, u32* pulLength, uptr* pulBuffer) {
  QRVN_FUNCTION("CD", "cdConvRcvdDataBuffer");
  u8* input = reinterpret_cast<u8*>(*pulBuffer);
  // A null buffer counts as empty, whatever length was passed.
  const u32 len = input ? *pulLength : 0;
  auto fail = [&](u16 rc) {
    free(input);
    *pulBuffer = 0;
    return fn.ret(rc);
  };
  if (ulDataVersion > 1) {
    QRVN_ERRPT("cd", "INVALID_DATA_VERSION");
    fn.value(1, "Unsupported Data Version rcv'd", ulDataVersion);
    return fail(COMM_RC_SYSTEM_SERVICE);
  }
  // Room kept before the data for a block that the caller fills in. finishAsyncAnswer, with use 2,
  // writes its AsyncReturnBlock there and points pData just behind it.
  u32 offset;
  switch (ulUse) {
    case 1: offset = 0; break;
    case 2: offset = sizeof(AsyncReturnBlock); break;
    case 3: offset = 0; break;
    case 4: offset = sizeof(InboundRequestBlock); break;
    case 5: offset = sizeof(AsyncReturnBlock); break;
    default: return fail(COMM_RC_SYSTEM_SERVICE);
  }
  // Returning empty data here also avoids a malloc of 0 bytes, whose null result would look like a
  // lack of memory.
  if (ulUse == 3 && (ulDataVersion == 0 || len == 0)) {
    *pulLength = len;
    return fn.ret<u16>(0);  // the input block is the result
  }
  const u32 dataRoom = ulUse == 5 ? 0 : len;
  // Keeps offset + dataRoom from wrapping to a small allocation.
  if (dataRoom > 0xFFFFFFFFu - offset) return fail(COMM_RC_NO_MEMORY);
  u8* result = ulUse == 3 ? static_cast<u8*>(malloc(dataRoom)) : globalBlock(offset + dataRoom);
  if (!result) {
    QRVN_ERRPT("cd", ulUse == 3 ? "MALLOC_RET_BUF_ERROR" : "EXT_ALLOC_SHR_MEM1");
    return fail(COMM_RC_NO_MEMORY);
  }
  // Goes into the conversion as the room for the data. It does not count the offset, so callers
  // add the size of their leading block themselves.
  u32 outLen = dataRoom;
  if (dataRoom > 0) {
    if (ulDataVersion == 0) {
      memcpy(result + offset, input, dataRoom);
    } else {
      u16 rc = csConvertToPWSDataBuf(result + offset, &outLen, input, len);
      if (rc != 0) {
        QRVN_ERRPT("cd", ulUse == 3 ? "CONVERSION_ERROR1" : "CONVERSION_ERROR2");
        if (ulUse == 3)
          free(result);
        else
          GlobalFree(result);
        return fail(rc);
      }
    }
  }
  free(input);
  *pulBuffer = reinterpret_cast<uptr>(result);
  *pulLength = outLen;
  return fn.ret<u16>(0);
}

extern "C" u16 cdDeleteDQ(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CD", "cdDeleteDQ");
  ErrorHandle err;
  uint32_t rc = ZVKDQ(Delete)(pSys->szDQName, pSys->szDQLib, pSys->szSysName, err.get());
  if (rc != 0) err.traceText(fn, 1);
  // The result is cut to 16 bits; a failure whose low 16 bits are 0, such as 0x00020000, would
  // read as success and is replaced.
  return fn.ret(static_cast<u16>(rc != 0 && static_cast<u16>(rc) == 0 ? static_cast<u32>(COMM_RC_CLIENT_SUITE) : rc));
}
