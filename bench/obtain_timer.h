// How long the obtains of this process hold the machine-wide "OBTRRP"
// lock: each obtain reads one free-processor entry under it. The library's
// test build lets the benchmark put a timed read in the place of the
// obtain's; with the shipped build there is no figure.
#pragma once

namespace bench {

struct ObtainTimes {
  long long obtains = 0;
  double heldMs = 0;
};

// False when the library has no such seam (the shipped build).
bool startTimingObtains();
// Counts from now on (the times so far are dropped).
void resetObtainTimes();
ObtainTimes obtainTimes();

}  // namespace bench
