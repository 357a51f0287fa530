#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace campaign {

struct CampaignOptions {
  std::vector<uint64_t> seeds;        // the bounded campaign's list; with seconds: the first of a run
  uint32_t seconds = 0;               // 0: each seed once; else seeds from the first on until the time is up
  uint32_t rate = 1;                  // the server mutates every event (1) or one in rate
  std::string heapLog;                // where the heap checks' complaints of every process go
  std::vector<std::string> requiredKinds;  // kinds the run must have drawn
  uint64_t minMutated = 0;
};

// Prints the summary line; 0 when nothing crashed, hung, broke the heap or
// was lost, and every required kind was drawn.
int runCampaign(const CampaignOptions& o);
// A child writes past a block; 0 when the heap checks counted it.
int runHeapCheckProof(const CampaignOptions& o);

}  // namespace campaign
