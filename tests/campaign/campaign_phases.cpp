/*
 * Keeps the fixed table of phases and looks a phase up by name. The table is built on first use
 * and lives until the process ends, so references and pointers to its entries stay valid.
 */
#include "campaign_phases.h"

namespace campaign {

const std::vector<Phase>& campaignPhases() {
  static const std::vector<Phase> phases = {
      {"objects", "packet,stream,text,header.version", "answer", &objectServiceCalls(), 2, 600, 2, false},
      {"records", "header,record", "answer", &recordCalls(), 8, 4, 8, false},
      {"tokens", "record.truncate,record.duplicate", "free-processor-entry", &recordCalls(), 1, 10, 1, false},
      {"requests", "text,path,packet,stream", "server-request,answer", nullptr, 1, 40, 1, false},
      {"conversation", "header.zero,header.max,header.off_by_one,header.type,record.truncate,text", "conversation",
       &recordCalls(), 1, 1, 6, true},
  };
  return phases;
}

const Phase* phaseNamed(const std::string& name) {
  // Kept out of the table, so a loop over campaignPhases() doesn't meet it.
  static const Phase overrun = {"overrun", "", "", nullptr, 1, 1, 1, false};
  if (name == overrun.name) return &overrun;
  for (const Phase& p : campaignPhases())
    if (name == p.name) return &p;
  return nullptr;
}

}  // namespace campaign
