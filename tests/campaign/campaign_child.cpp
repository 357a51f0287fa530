// A campaign child: starts the communication with the system as a host
// does, runs its share of the phase's calls and reports each on a line of
// its report file, flushed at once, so that the parent knows which call was
// running when the child crashed or hung:
//   begin <index> <name>
//   end <index> <rc> <milliseconds> ok|bounds <what>
// After each call it validates the heaps of its process (heap_faults.h).
#include "campaign_child.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "campaign_calls.h"
#include "campaign_phases.h"
#include "heap_faults.h"
#include "qrvn/qrvncsw.h"
#include "test_exports.h"

namespace campaign {

int runChild(const std::string& phaseName, uint32_t first, uint32_t count, const std::string& reportPath) {
  const Phase* phase = phaseNamed(phaseName);
  FILE* report = fopen(reportPath.c_str(), "ab");
  if (!phase || !report) return 2;
  if (phase->name == std::string("overrun")) {
    // The heap checks' own proof: a write past a block that is still in
    // use, which the validation after the call finds. Through a volatile
    // pointer, so that the compiler keeps the write.
    fprintf(report, "begin %u overrun\n", first);
    fflush(report);
    char* volatile block = static_cast<char*>(malloc(24));
    for (int i = 0; i < 32; ++i) block[i] = 'x';
    const uint32_t broken = validateProcessHeaps();
    // And one past a block of the shared heap, which its guard finds.
    char* volatile shared = static_cast<char*>(qtAllocCtrlBlkMem(24));
    if (shared) shared[24] = 'x';
    qtCheckCtrlBlks();
    fprintf(report, "end %u %u 0 ok\n", first, broken);
    fclose(report);
    return 0;
  }
  CallContext c;
  char dir[MAX_PATH];
  GetCurrentDirectoryA(sizeof dir, dir);
  c.workDir = std::string(dir) + "\\campaign_work\\";
  CreateDirectoryA(c.workDir.c_str(), nullptr);
  const DWORD t0 = GetTickCount();
  fprintf(report, "begin %u start\n", first);
  fflush(report);
  const uint16_t rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &c.conv, 0);
  fprintf(report, "end %u %u %lu ok\n", first, rc, static_cast<unsigned long>(GetTickCount() - t0));
  fflush(report);
  const std::vector<Call>& calls = *phase->calls;
  for (uint32_t i = first; rc == 0 && i < first + count; ++i) {
    const Call& call = calls[i % calls.size()];
    fprintf(report, "begin %u %s\n", i, call.name);
    fflush(report);
    const DWORD start = GetTickCount();
    CallResult r = call.run(c);
    // What the call wrote past a block or into a freed one shows now.
    validateProcessHeaps();
    fprintf(report, "end %u %u %lu %s%s\n", i, r.rc, static_cast<unsigned long>(GetTickCount() - start),
            r.boundsFault.empty() ? "ok" : "bounds ", r.boundsFault.c_str());
    fflush(report);
  }
  if (rc == 0) caStopKDXComm(c.conv, nullptr);
  fclose(report);
  return 0;
}

}  // namespace campaign
