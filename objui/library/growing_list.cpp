// Offers a service call a buffer and repeats it with a larger one until the answer is taken or the
// read fails. A growth replaces buffer and length together, so the next call is told the true
// size. The growth function comes from the caller, who can thus cap the size.
#define QRVN_MODULE "growing_list"
#include "growing_list.h"

#include <stdlib.h>

#include "qrvn/objsvc_rc.h"
#include "qrvn/trace.h"

extern "C" void* maCheckedRealloc(void* p, size_t size) {
  // 65535 is the largest size let through; after a refusal p is still allocated and stays the
  // caller's.
  if (size == 0 || size >= 65536) return nullptr;
  return realloc(p, size);
}

GrowingResult maGrowingRead(u32 ulInitialSize, u32 ulExtra, u32 ulValueSize, const GrowingCall& call,
                            GrowFn pfnGrow) {
  QRVN_FUNCTION("MA", "maGrowingRead");
  GrowingResult r;
  r.ulLength = ulInitialSize;
  r.pBuffer = malloc(ulInitialSize);
  if (!r.pBuffer) {
    r.fNoMemory = true;
    r.usRc = OS_RC_NO_MEMORY;
    return r;
  }
  for (;;) {
    u32 needed = 0, count = 0;
    r.usRc = call(r.ulLength, r.pBuffer, &needed, &count);
    if (r.usRc == 0) {
      // The product is taken in 64 bits: 0x10000000 values of 16 bytes would wrap to 0 in 32.
      if (ulValueSize && static_cast<unsigned long long>(count) * ulValueSize > r.ulLength) {
        fn.value(1, "more values than the buffer holds", count);
        r.usRc = OS_RC_BAD_FORMAT;
        return r;
      }
      r.ulCount = count;
      return r;
    }
    if (r.usRc != OS_RC_MORE_DATA) return r;
    // Growing to a length the buffer has already would ask the same again.
    if (needed <= r.ulLength || needed > 0xFFFFFFFFu - ulExtra) {
      fn.value(2, "needed length that the buffer has", needed);
      r.usRc = OS_RC_BAD_FORMAT;
      return r;
    }
    void* grown = pfnGrow(r.pBuffer, needed + ulExtra);
    if (!grown) {
      // A failed growth leaves nothing behind: the old buffer is freed.
      free(r.pBuffer);
      r.pBuffer = nullptr;
      r.ulLength = 0;
      r.fNoMemory = true;
      r.usRc = OS_RC_NO_MEMORY;
      return r;
    }
    r.pBuffer = grown;
    r.ulLength = needed + ulExtra;
  }
}
