// A communications library that writes every call the configuration
// library makes to standard output. caInitializeKDXComm issues
// conversation 77 and answers the number in QRVN_FAKE_INIT_RC (default 0).
#include <inttypes.h>
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace {
// Raised on the stop thread and read on the probe's main thread, hence volatile and the
// interlocked increment.
volatile LONG g_stopPosts;

// The thread id in front lets a test tell calls made on the caller's thread from those of the stop
// thread.
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  printf("fake[%lu] ", GetCurrentThreadId());
  vprintf(format, args);
  printf("\n");
  fflush(stdout);
  va_end(args);
}
}  // namespace

extern "C" {

void SetStartSystem(const char* pszName) { say("SetStartSystem %s", pszName); }

uint16_t cbPostCPMgrMsg(uint32_t ulMsg, uintptr_t wParam, uintptr_t lParam) {
  say("post 0x%x %u %u", ulMsg, static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
  // Counted after the line is flushed, so a probe that sees the count knows the text is already
  // out. Start posts, 0x413, do not count.
  if (ulMsg == 0x414) InterlockedIncrement(&g_stopPosts);
  return 0;
}

uint16_t caInitializeKDXComm(const char* pszSystem, void* pv1, void* pv2, void* pv3, uint32_t* pulConvId,
                             uint32_t ulInternal) {
  say("init %s %08" PRIXPTR " %08" PRIXPTR " %08" PRIXPTR " flag %u", pszSystem, reinterpret_cast<uintptr_t>(pv1),
      reinterpret_cast<uintptr_t>(pv2), reinterpret_cast<uintptr_t>(pv3), ulInternal);
  *pulConvId = 77;
  char rc[16];
  DWORD n = GetEnvironmentVariableA("QRVN_FAKE_INIT_RC", rc, sizeof rc);
  // An unset variable gives n = 0 and a value too long for rc gives n >= 16; both answer 0. Base 0
  // lets strtoul take decimal or 0x numbers.
  return n && n < sizeof rc ? static_cast<uint16_t>(strtoul(rc, nullptr, 0)) : 0;
}

uint16_t caStopKDXComm(uint32_t ulConvId, void*) {
  say("release %u", ulConvId);
  return 0;
}

long fakeStopPosts() { return g_stopPosts; }
}
