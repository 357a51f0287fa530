// The phases of a campaign. Each sets the server's mutation kinds and runs
// calls that reach the code those kinds attack, within waits that a
// campaign can afford:
//   objects       data packets, stream lengths, counts and texts of the
//                 object services' answers (the answer itself always
//                 arrives, so each call ends at once)
//   records       record headers and chains of answers, under requests
//                 with a short wait of their own
//   tokens        the free-processor entries (cut short or repeated: one
//                 lost costs a start of one more processor and its wait)
//   requests      the server's own requests to the PC (texts and paths),
//                 each of which must be answered
//   conversation  the start program's answers, on starts of the system
//   overrun       no server: the heap checks' proof
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "campaign_calls.h"

namespace campaign {

struct Phase {
  const char* name;
  const char* kinds;              // the server's MUTATE kinds
  const char* events;             // ... and the events they apply to
  const std::vector<Call>* calls;  // run by children; none: the parent drives the phase
  uint32_t children;              // children at once
  uint32_t callsPerChild;
  uint32_t childRuns;             // children started in a phase of one seed
  bool restartSystem;             // the system is stopped before each child, so that it starts anew
};

const std::vector<Phase>& campaignPhases();
const Phase* phaseNamed(const std::string& name);

}  // namespace campaign
