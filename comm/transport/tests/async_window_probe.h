// The other process of the asynchronous-answer tests: wire_probe.exe makes
// a window and a relay, waits for the answer and prints what it read.
#pragma once
#include <windows.h>

#include "test_process.h"

namespace {
struct ProbeJob {
  qrvntest::ProcessResult r;
};
DWORD WINAPI runAsyncWindowProbe(LPVOID p) {
  static_cast<ProbeJob*>(p)->r = qrvntest::runProgram("wire_probe.exe", "asyncwin", 20000);
  return 0;
}
}  // namespace
