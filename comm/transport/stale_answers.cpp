// The marks of a system are one bit per request counter value, in a
// block of the shared heap that the system's block names; it is made on
// the first request of the system that gives up.
#define QRVN_MODULE "stale_answers"
#include "stale_answers.h"

#include <stdlib.h>
#include <string.h>

#include "convert.h"
#include "qrvn/comm_rc.h"
#include "qrvn/dq_records.h"
#include "qrvn/trace.h"
#include "records.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "sync.h"
#include "transport.h"

namespace {

// The counter value of a request id (its four digits), or -1.
int counterOf(const char* pachRID) {
  const auto* rid = reinterpret_cast<const RID*>(pachRID);
  int value = 0;
  for (char d : rid->achReqCounter) {
    if (d < '0' || d > '9') return -1;
    value = value * 10 + (d - '0');
  }
  return value;
}

// Sets (mark) or takes away the id's mark; tells whether it was marked.
// The caller holds the system list's mutex.
bool changeMark(JRVSysStruct* pSys, int counter, bool mark) {
  if (!pSys->pLateAnswers && mark) {
    auto* ids = static_cast<LateAnswerIds*>(cbAllocCtrlBlkMem(sizeof(LateAnswerIds)));
    if (ids) memset(ids, 0, sizeof *ids);
    pSys->pLateAnswers = ids;
  }
  if (!pSys->pLateAnswers) return false;
  u8& byte = pSys->pLateAnswers->abIds[counter / 8];
  const u8 bit = static_cast<u8>(1u << (counter % 8));
  bool was = (byte & bit) != 0;
  byte = mark ? (byte | bit) : (byte & ~bit);
  return was;
}

}  // namespace

void cbForgetAnswer(JRVSysStruct* pSys, const char* pachRID) {
  QRVN_FUNCTION("CA", "cbForgetAnswer");
  cbClearAnswers(pSys, pachRID);
  int counter = counterOf(pachRID);
  if (counter < 0) return;
  MutexLock lock(g_process.hmtxSysLst);
  changeMark(pSys, counter, true);
  if (!pSys->pLateAnswers) fn.text(1, "no room to mark the id: a late answer is removed only now");
}

void cbDrainLateAnswers(JRVSysStruct* pSys, const char* pachRID) {
  int counter = counterOf(pachRID);
  if (counter < 0) return;
  // Almost always there is no mark: the list's mutex is taken only to take
  // one away. A mark is set only by the request that had this id before and
  // gave up, which cleared its answers itself just before; reading it here
  // without the mutex misses nothing that the mutex would have shown.
  const LateAnswerIds* ids = pSys->pLateAnswers;
  if (!ids || !(ids->abIds[counter / 8] & (1u << (counter % 8)))) return;
  bool marked;
  {
    MutexLock lock(g_process.hmtxSysLst);
    marked = changeMark(pSys, counter, false);
  }
  if (marked) cbClearAnswers(pSys, pachRID);
}

void cbReleaseLateAnswers(JRVSysStruct* pSys) {
  cbFreeCtrlBlkMem(pSys->pLateAnswers, sizeof(LateAnswerIds));
  pSys->pLateAnswers = nullptr;
}

u16 cbClearAnswers(JRVSysStruct* pSys, const char* pachRID) {
  QRVN_FUNCTION("CA", "cbClearAnswers");
  u8* buffer = static_cast<u8*>(malloc(pSys->ulMaxRecLen));
  if (!buffer) {
    QRVN_ERRPT("ca", "EXT_MALLOC");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  char key[PRID_LEN + 1];
  cbCreatePRID('S', pachRID, key);
  u16 rc = 0;
  for (int removed = 0;; ++removed) {
    DQReadBlock read = {};
    u32 room = sizeof read.achKey;
    if (cbAscToEbcCharArray(read.achKey, key, &room, PRID_LEN) != 0) {
      rc = COMM_RC_SYSTEM_SERVICE;
      break;
    }
    read.pData = buffer;
    read.ulDataLen = pSys->ulMaxRecLen;
    read.usSearchOrder = 1;
    rc = cdReadDataQueue(pSys, &read, 0);
    if (rc == COMM_RC_TIMEOUT) {
      rc = removed ? 0 : COMM_RC_TIMEOUT;
      break;
    }
    if (rc != 0) {
      QRVN_ERRPT("ca", "EXT_READ_ERROR");
      break;
    }
  }
  free(buffer);
  return fn.ret(rc);
}
