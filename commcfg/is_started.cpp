// Whether a system's communication runs, from the system list in the
// communications library's shared blocks.
#include <string.h>

#include "comm_binding.h"
#include "library_state.h"
#include "qrvn/qrvncaw.h"
#include "qrvn/trace.h"

namespace {
// The shared heap holds no more blocks than this; a longer walk means a
// broken list, which is not followed for ever.
constexpr u32 kMostSystems = 512000 / sizeof(JRVSysStruct) + 1;
}  // namespace

extern "C" u16 QRVNIsKDXStarted(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNIsKDXStarted");
  GetAnchorFn getAnchor = bindGetAnchor();
  if (!getAnchor || !isAcceptableSystemName(pszSystem)) return fn.ret<u16>(0);
  KDXAnchorCB* anchor = getAnchor();
  if (!anchor) return fn.ret<u16>(0);
  u32 walked = 0;
  for (JRVSysStruct* sys = anchor->KDXSysConvs; sys && walked < kMostSystems; sys = sys->pNext, ++walked)
    if (sys->usCommState == COMM_STATE_RUNNING && strncmp(sys->szSysName, pszSystem, sizeof sys->szSysName) == 0)
      return fn.ret<u16>(1);
  return fn.ret<u16>(0);
}
