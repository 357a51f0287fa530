// What every part of the benchmark measures with: the clock, the spread of
// a set of times, and the machine's load while it measured.
#pragma once
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

// Milliseconds on a clock that all processes of the machine share.
inline double nowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// The value below which the given share of the times lies.
inline double percentile(std::vector<double> times, double share) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  size_t at = static_cast<size_t>(share * static_cast<double>(times.size() - 1) + 0.5);
  return times[std::min(at, times.size() - 1)];
}

inline double ratio(double a, double b) { return b > 0 ? a / b : 0; }

// The machine's load average over the last minute, as the Linux kernel
// under Wine reports it ("?" where it cannot be read).
inline std::string machineLoad() {
  FILE* f = fopen("Z:\\proc\\loadavg", "r");
  if (!f) return "?";
  char line[128] = "";
  bool got = fgets(line, sizeof line, f) != nullptr;
  fclose(f);
  if (!got) return "?";
  std::string s(line);
  return s.substr(0, s.find(' '));
}

inline unsigned processorCount() {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  return si.dwNumberOfProcessors;
}

}  // namespace bench
