// Small file helpers of the tests.
#pragma once
#include <stdio.h>

#include <string>

namespace qrvntest {

// The whole content of a file, or "<none>" when it cannot be opened.
inline std::string readFile(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "<none>";
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

}  // namespace qrvntest
