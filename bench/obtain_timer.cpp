/*
 * Wraps the library's data-queue read in a stopwatch: startTimingObtains hands the library a copy
 * of its default links in which only that read is replaced, and the replacement calls the real
 * read through g_real. Two atomic totals, shared by all threads, collect the results until they
 * are reset.
 */
#include "obtain_timer.h"

#include <windows.h>

#include <atomic>

#include "bench_figures.h"
#include "comm_links.h"

namespace bench {

namespace {

typedef void (*SetLinksFn)(const CommLinks*);
typedef void (*DefaultLinksFn)(CommLinks*);

CommLinks g_real;
CommLinks g_timed;
std::atomic<long long> g_obtains{0};
std::atomic<long long> g_heldMicros{0};

u16 timedRead(JRVSysStruct* pSys, u8* pBuffer, u32 ulBufferLen, const char* pchKey13, u16 usSearchOrder,
              u32 ulWaitSecs) {
  const double t0 = nowMs();
  u16 rc = g_real.readDataQueue(pSys, pBuffer, ulBufferLen, pchKey13, usSearchOrder, ulWaitSecs);
  // Kept as whole microseconds so that an integer atomic can sum them: 1.5 ms adds 1500, and
  // obtainTimes divides back.
  g_heldMicros += static_cast<long long>((nowMs() - t0) * 1000.0);
  ++g_obtains;
  return rc;
}

}  // namespace

bool startTimingObtains() {
  HMODULE lib = GetModuleHandleA("QRVNCSW.DLL");
  auto setLinks = reinterpret_cast<SetLinksFn>(GetProcAddress(lib, "qtSetCommLinks"));
  auto defaultLinks = reinterpret_cast<DefaultLinksFn>(GetProcAddress(lib, "qtDefaultCommLinks"));
  if (!setLinks || !defaultLinks) return false;
  defaultLinks(&g_real);
  g_timed = g_real;
  // g_real must stay untouched, as timedRead calls through it.
  g_timed.readDataQueue = timedRead;
  setLinks(&g_timed);
  return true;
}

void resetObtainTimes() {
  g_obtains = 0;
  g_heldMicros = 0;
}

ObtainTimes obtainTimes() { return ObtainTimes{g_obtains.load(), static_cast<double>(g_heldMicros.load()) / 1000.0}; }

}  // namespace bench
