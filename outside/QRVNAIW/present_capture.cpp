// Presenting and capturing: the blocks go to the trace, the answer is the
// test's.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "qrvnaiw.h"
#include "qrvnbtw.h"

namespace {

// Both exported calls pass through one helper, which traces the entry, the object id, the request,
// the reply and the exit in that order and returns a number read from the environment. The blocks
// are only read.
constexpr uint32_t kMaxLogged = 256;

void traceBlock(int32_t point, const char* what, const void* block) {
  if (!block) {
    btTraceText("AI", point, what);
    return;
  }
  // Copied bytewise, so the block needs no alignment; it must hold at least these two bytes.
  uint16_t length = 0;
  memcpy(&length, block, sizeof length);
  btTraceHex("AI", point, what, block, length < kMaxLogged ? length : kMaxLogged);
}

uint16_t answer(const char* function, const char* pszObjectId, const void* pRequest, const void* pReply) {
  btTraceEntry("AI", function);
  btTraceText("AI", 0, pszObjectId ? pszObjectId : "(no object)");
  traceBlock(1, "request", pRequest);
  traceBlock(2, "reply", pReply);
  char buf[16];
  DWORD n = GetEnvironmentVariableA("QRVN_AIW_RC", buf, sizeof buf);
  // n is 0 for an unset variable and at least the buffer size for a value that does not fit; both
  // answer 0. Base 0 also reads a leading 0 as octal, and the cast keeps the low 16 bits.
  uint16_t rc = n && n < sizeof buf ? static_cast<uint16_t>(strtoul(buf, nullptr, 0)) : 0;
  btTraceExit("AI", function, rc);
  return rc;
}

}  // namespace

extern "C" uint16_t aiPresentObject(uint16_t, uint32_t, uint16_t, const char* pszObjectId, uint32_t, void* pRequest,
                                    void* pReply) {
  return answer("aiPresentObject", pszObjectId, pRequest, pReply);
}

extern "C" uint16_t aiCaptureObject(uint16_t, uint32_t, uint16_t, const char* pszObjectId, uint32_t, void* pRequest,
                                    void* pReply) {
  return answer("aiCaptureObject", pszObjectId, pRequest, pReply);
}
