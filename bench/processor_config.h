// The request processors of the system as a user configures them: the
// count set through the communications configuration (QRVNSetRRPValue),
// which takes effect when the system's communication next starts. The
// benchmark keeps its settings in a file of its own, which every process
// of the run (the manager program and the client processes included)
// reads, so that the machine's settings stay as they were.
#pragma once
#include <stdint.h>

#include <string>

namespace bench {

// Points this process and those it starts at the benchmark's own settings
// file (made empty); call before the communication first starts.
void useOwnSettings();
// Removes that file again.
void dropOwnSettings();

// Configures the count, stops the system's communication through the
// manager, and starts it again with a new conversation id (*pConvId). The
// code of the configuration's setter or of caInitializeKDXComm; 1056 when
// the communication did not stop within 30 s.
uint16_t restartWithProcessors(const std::string& system, uint16_t count, uint32_t* pConvId);

}  // namespace bench
