// The number of request processors a system's communication asks the
// server for: the count that the user configured for the system through
// the communications configuration (its "HOST" entry of "CPM SYSTEMS"),
// read with that library's own reader, which applies the defaults. When
// the library is not there the block keeps the count it has.
#include "manager.h"

namespace {

typedef u16 (*GetRRPValueFn)(const char*);

GetRRPValueFn configuredCountReader() {
  static GetRRPValueFn fn = [] {
    HMODULE lib = LoadLibraryA("QRVNCAW.DLL");
    return lib ? reinterpret_cast<GetRRPValueFn>(GetProcAddress(lib, "QRVNGetRRPValue")) : nullptr;
  }();
  return fn;
}

}  // namespace

void applyConfiguredProcessors(JRVSysStruct* pSys) {
  GetRRPValueFn read = configuredCountReader();
  if (!read) {
    logLine("no configured processors for %s: QRVNCAW is not there", pSys->szSysName);
    return;
  }
  pSys->ulRRPCount = read(pSys->szSysName);
  logLine("processors %s %lu", pSys->szSysName, static_cast<unsigned long>(pSys->ulRRPCount));
}
