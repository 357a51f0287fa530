// The hostile-answer campaign against the simulated server's mutation mode.
//   campaign --seeds 1,2,3 [--rate N] [--heap-log PATH] [--require-kinds a,b,...] [--min-mutated N]
//   campaign --seconds S --seeds FIRST ...    seeds FIRST, FIRST+1, ... until S seconds have passed
//   campaign --heap-check-proof --heap-log PATH
//   campaign --child <phase> <first call> <calls> <report>   (started by the campaign itself)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>

#include "campaign_child.h"
#include "campaign_parent.h"

namespace {

std::vector<std::string> splitList(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; std::getline(in, w, ',');)
    if (!w.empty()) out.push_back(w);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // A crash ends the process at once, with no debugger or box to wait on;
  // processes that a child starts inherit this.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 6 && strcmp(argv[1], "--child") == 0)
    return campaign::runChild(argv[2], static_cast<uint32_t>(strtoul(argv[3], nullptr, 10)),
                              static_cast<uint32_t>(strtoul(argv[4], nullptr, 10)), argv[5]);
  campaign::CampaignOptions o;
  bool proof = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--heap-check-proof") { proof = true; continue; }
    if (a == "--seeds") for (const std::string& s : splitList(v)) o.seeds.push_back(strtoull(s.c_str(), nullptr, 0));
    else if (a == "--seconds") o.seconds = static_cast<uint32_t>(strtoul(v, nullptr, 10));
    else if (a == "--rate") o.rate = static_cast<uint32_t>(strtoul(v, nullptr, 10));
    else if (a == "--heap-log") o.heapLog = v;
    else if (a == "--require-kinds") o.requiredKinds = splitList(v);
    else if (a == "--min-mutated") o.minMutated = strtoull(v, nullptr, 10);
    else {
      fprintf(stderr, "campaign: unknown argument %s\n", a.c_str());
      return 2;
    }
    ++i;
  }
  if (!proof && o.seeds.empty()) {
    fprintf(stderr, "campaign: no seeds\n");
    return 2;
  }
  const int rc = proof ? campaign::runHeapCheckProof(o) : campaign::runCampaign(o);
  // The runner counts a run only when this line ends its output.
  printf("campaign: ran to its end\n");
  return rc;
}
