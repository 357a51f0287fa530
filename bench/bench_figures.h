// What every part of the benchmark measures with: the clock, the spread of
// a set of times, and the machine's load while it measured.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <string.h>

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

// The short run (argument --short): one round of every figure, in seconds,
// which the tests make so that a benchmark that no longer comes to its
// figures fails them. Without it the benchmark makes its measuring run.
inline bool shortRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "--short") == 0) return true;
  return false;
}

// What a run could not measure. The benchmark's last line says whether it
// came to every figure; its exit code is 0 only then.
class Verdict {
 public:
  explicit Verdict(const char* program) : program_(program) {}
  void missing(const std::string& what) { missing_.push_back(what); }
  int end() const {
    if (missing_.empty()) {
      printf("%s: every figure measured\n", program_);
      return 0;
    }
    std::string all;
    for (const std::string& m : missing_) all += (all.empty() ? "" : "; ") + m;
    printf("%s: FAILED: %s\n", program_, all.c_str());
    return 1;
  }

 private:
  const char* program_;
  std::vector<std::string> missing_;
};

}  // namespace bench
