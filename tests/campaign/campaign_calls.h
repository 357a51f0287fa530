// The calls a campaign child makes against the real stack: each returns the
// call's code and, when an output broke its bounds (a buffer written past
// its end, a count beyond what its buffer holds, a text without its end),
// what was wrong.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace campaign {

struct CallResult {
  uint32_t rc = 0;
  std::string boundsFault;  // empty: every output within its bounds
};

struct CallContext {
  uint32_t conv = 0;          // the child's conversation with the system
  std::string workDir;        // a PC folder of the campaign's own, ends in '\'
};

struct Call {
  const char* name;
  uint32_t waitSecs;  // the longest the call may wait by its own rules
  CallResult (*run)(const CallContext& c);
};

// The calls of each phase (campaign_phases.h names them).
const std::vector<Call>& objectServiceCalls();
const std::vector<Call>& recordCalls();

}  // namespace campaign
