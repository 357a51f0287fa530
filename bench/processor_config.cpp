/*
 * Keeps the benchmark's settings in a temporary file named after the process id, and changes the
 * processor count by setting it, stopping the system and starting it again.
 */
#include "processor_config.h"

#include <windows.h>

#include "qrvn/qrvncsw.h"
#include "stop_system.h"

namespace bench {

namespace {

typedef uint16_t (*SetRRPValueFn)(const char*, uint16_t);

std::string g_settingsFile;

}  // namespace

void useOwnSettings() {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  g_settingsFile = std::string(dir) + "comm_bench_" + std::to_string(GetCurrentProcessId()) + ".ini";
  DeleteFileA(g_settingsFile.c_str());
  // Processes started later inherit the variable, so it must be set before them.
  SetEnvironmentVariableA("QRVN_SETTINGS_FILE", g_settingsFile.c_str());
}

void dropOwnSettings() {
  if (!g_settingsFile.empty()) DeleteFileA(g_settingsFile.c_str());
}

uint16_t restartWithProcessors(const std::string& system, uint16_t count, uint32_t* pConvId) {
  // Looked up on the first call only; a failed lookup is kept too.
  static const auto setCount = [] {
    HMODULE lib = LoadLibraryA("QRVNCAW.DLL");
    return lib ? reinterpret_cast<SetRRPValueFn>(GetProcAddress(lib, "QRVNSetRRPValue")) : nullptr;
  }();
  if (!setCount) return COMM_RC_SYSTEM_SERVICE;
  if (uint16_t rc = setCount(system.c_str(), count)) return rc;
  // The id is cleared only after the stop, so an earlier return leaves the caller's id unchanged.
  if (!hosts::stopSystem(*pConvId, system.c_str())) return COMM_RC_MANAGER_ENDING;
  *pConvId = 0;
  return caInitializeKDXComm(system.c_str(), nullptr, nullptr, nullptr, pConvId, 0);
}

}  // namespace bench
