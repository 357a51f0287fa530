// Status and error records for the manager window.
#define QRVN_MODULE "status_records"
#include "status_records.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include <set>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/trace.h"

namespace {

// Records this process posted and the manager has not taken yet. A
// message's lParam is only trusted when it is found here.
class PostedRecords {
 public:
  PostedRecords() { InitializeCriticalSection(&cs_); }
  void add(const void* p) {
    EnterCriticalSection(&cs_);
    set_.insert(p);
    LeaveCriticalSection(&cs_);
  }
  bool take(const void* p) {
    EnterCriticalSection(&cs_);
    // Looking up and removing are one step under the lock, so of two callers with the same address
    // only one gets true. That one owns the record.
    bool found = set_.erase(p) != 0;
    LeaveCriticalSection(&cs_);
    return found;
  }

 private:
  CRITICAL_SECTION cs_;
  std::set<const void*> set_;
};

// Two separate sets, so that the address of an error record is not accepted as a status record, or
// the reverse.
PostedRecords g_status;
PostedRecords g_errors;

struct StopRow {
  u16 answer;
  bool post;
  u16 code;  // 0: the answer itself
  u16 detail;
  u32 flag;
};
// Answers without a row are handled in cmStopStatusFor: they are posted with detail 1340 and flag
// 1.
const StopRow kStopRows[] = {
    {0, false, 0, 0, 0},        {1289, false, 0, 0, 0},     {4, true, 4, 1310, 0},
    {1026, true, 1026, 1330, 0}, {1063, true, 1063, 1320, 0}, {1032, true, 0, 0, 0},
    {1034, true, 0, 0, 0},       {1288, true, 0, 0, 0},       {1290, true, 0, 0, 0},
};

struct StartRow {
  u16 result;
  bool post;
  u16 detail;
  u32 flag;
};
// Results without a row are posted with detail 1290 and flag 0 by cmStartStatusFor. Here 1056 is
// the one row that sets the flag.
const StartRow kStartRows[] = {
    {0, false, 0, 0},     {4, true, 1260, 0},    {1028, true, 1280, 0}, {1063, true, 1270, 0},
    {1056, true, 0, 1},   {1026, true, 0, 0},    {1034, true, 0, 0},    {1035, true, 0, 0},
    {1064, true, 0, 0},   {1071, true, 0, 0},    {1072, true, 0, 0},
};

// An 11-byte decimal text allocated with malloc, or 0.
char* decimalText(long value) {
  char* p = static_cast<char*>(malloc(11));
  if (p) {
    _snprintf(p, 11, "%ld", value);
    // _snprintf writes no terminator when the text fills the buffer, so the last byte is set by
    // hand.
    p[10] = 0;
  }
  return p;
}

// Takes over pszInsert2: it is freed here if the record cannot be allocated or posted, and
// otherwise travels with the record. It may be null, as when decimalText got no memory.
u16 postError(u32 ulMsgId, u32 ulSecondId, char* pszInsert2, JRVSysStruct* pSys, u32 wParam) {
  QRVN_FUNCTION("CM", "cmPostErrorRecord");
  auto* rec = static_cast<CPMgrErrorRecord*>(malloc(sizeof(CPMgrErrorRecord)));
  if (!rec) {
    free(pszInsert2);
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  rec->ulMsgId = ulMsgId;
  rec->ulMsgId2 = ulSecondId;
  rec->pszInsert1 = nullptr;
  rec->pszInsert2 = pszInsert2;
  rec->usFive = 5;
  rec->pSys = pSys;
  // Entered before posting, because the manager may handle the message before the post returns and
  // must find the record in the set.
  g_errors.add(rec);
  u16 rc = cbPostCPMgrMsg(CPMGR_MSG_ERROR, wParam, reinterpret_cast<uptr>(rec));
  // Freed only if it is still in the set; once claimed, the record belongs to the claimer.
  if (rc != 0 && g_errors.take(rec)) {
    free(rec->pszInsert2);
    free(rec);
  }
  return fn.ret(rc);
}

}  // namespace

// Answer 1026 gives code 1026 with detail 1330. Answer 1032 has code 0 in its row, so the answer
// itself is used with detail 0. The fields are filled even when the result is false.
bool cmStopStatusFor(u16 usAnswer, StatusFields* pOut) {
  for (const StopRow& r : kStopRows)
    if (r.answer == usAnswer) {
      *pOut = {r.code ? r.code : usAnswer, r.detail, r.flag};
      return r.post;
    }
  *pOut = {usAnswer, 1340, 1};
  return true;
}

bool cmStartStatusFor(u16 usResult, StatusFields* pOut) {
  for (const StartRow& r : kStartRows)
    if (r.result == usResult) {
      *pOut = {usResult, r.detail, r.flag};
      return r.post;
    }
  *pOut = {usResult, 1290, 0};
  return true;
}

// The record passes to the manager window once posted. After a failed post it is taken back out of
// the set and freed, so the caller has nothing to release in either case.
u16 cmPostStatus(u16 usCode, u16 usDetailId, u32 ulMsgId, JRVSysStruct* pSys, JRVSysStruct* pRunning,
                 u32 ulFlag) {
  QRVN_FUNCTION("CM", "cmPostStatus");
  auto* rec = static_cast<CPMgrStatusRecord*>(malloc(sizeof(CPMgrStatusRecord)));
  if (!rec) {
    QRVN_ERRPT("cm", "EXT_MALLOC_STATUS");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  *rec = {usCode, usDetailId, ulMsgId, pSys, pRunning, ulFlag};
  g_status.add(rec);
  u16 rc = cbPostCPMgrMsg(CPMGR_MSG_STATUS, 0, reinterpret_cast<uptr>(rec));
  if (rc != 0) {
    QRVN_ERRPT("cm", "EXT_POST_STATUS");
    if (g_status.take(rec)) free(rec);
  }
  return fn.ret(rc);
}

u16 cmPostDispatchReadError(long lReadResult) { return postError(1077, 1078, decimalText(lReadResult), nullptr, 1); }

u16 cmPostDispatchThreadError(long lLocation) { return postError(1079, 1080, decimalText(lLocation), nullptr, 1); }

u16 cmPostReceiveReadError(JRVSysStruct* pSys) { return postError(1011, 1056, nullptr, pSys, 0); }

// Succeeds once per posted record: the claim removes the address, so a repeated message with the
// same lParam gets 0. This file does not free a claimed record.
extern "C" u32 cmClaimStatusRecord(CPMgrStatusRecord* pRecord) { return g_status.take(pRecord) ? 1 : 0; }

extern "C" u32 cmClaimErrorRecord(CPMgrErrorRecord* pRecord) { return g_errors.take(pRecord) ? 1 : 0; }
