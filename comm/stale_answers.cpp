// Ids of timed-out requests live in a small ring in the system block's
// reserved area, so that every process sees them.
#define QRVN_MODULE "stale_answers"
#include "stale_answers.h"

#include <stdlib.h>
#include <string.h>

#include "convert.h"
#include "qrvn/comm_rc.h"
#include "qrvn/dq_records.h"
#include "qrvn/trace.h"
#include "records.h"
#include "transport.h"
#include "shared_section.h"
#include "sync.h"

namespace {

// `next` is the slot that the next id overwrites, so the 25th remembered id replaces the oldest
// one. The ids have RID_LEN bytes and no terminator, hence memcpy and memcmp.
struct StaleRing {
  u8 next;
  char ids[24][RID_LEN];
};
static_assert(sizeof(StaleRing) <= sizeof(JRVSysStruct::reserved910), "ring fits the reserved area");

StaleRing& ringOf(JRVSysStruct* pSys) { return *reinterpret_cast<StaleRing*>(pSys->reserved910); }

}  // namespace

void cbRememberStaleAnswer(JRVSysStruct* pSys, const char* pachRID) {
  MutexLock lock(g_process.hmtxSysLst);
  StaleRing& r = ringOf(pSys);
  // The modulo keeps the index inside `ids` whatever the byte in the reserved area holds; after
  // slot 23, `next` goes back to 0.
  u8 slot = r.next % 24;
  memcpy(r.ids[slot], pachRID, RID_LEN);
  r.next = static_cast<u8>((slot + 1) % 24);
}

void cbDrainStaleAnswers(JRVSysStruct* pSys, const char* pachRID) {
  bool stale = false;
  {
    MutexLock lock(g_process.hmtxSysLst);
    StaleRing& r = ringOf(pSys);
    // The loop goes on after a match, so an id that was remembered twice is forgotten in one call.
    for (auto& id : r.ids)
      if (memcmp(id, pachRID, RID_LEN) == 0) {
        memset(id, 0, RID_LEN);
        stale = true;
      }
  }
  // The queue is read after the lock has been released, so other users of hmtxSysLst don't wait
  // for it.
  if (stale) cbClearAnswers(pSys, pachRID);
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
      // A timeout is the normal end of the loop. With two entries, the third read times out at
      // removed == 2 and gives 0; a timeout at removed == 0 is passed on.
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
