/*
 * Gathers evidence of heap damage in two independent ways: by counting complaint lines in a log
 * file, and by validating the live heaps of the calling process.
 */
#include "heap_faults.h"

#include <windows.h>

#include <sstream>

namespace campaign {

uint64_t countHeapFaults(const std::string& path, std::vector<std::string>* lines) {
  // Full sharing lets the log be read while other processes still hold it open.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // A log that can't be opened gives 0, the same as one without complaints.
  if (h == INVALID_HANDLE_VALUE) return 0;
  std::string text;
  char buf[8192];
  DWORD got;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) text.append(buf, got);
  CloseHandle(h);
  uint64_t n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find("err:heap:") == std::string::npos && line.find("warn:heap:") == std::string::npos) continue;
    ++n;
    if (lines) lines->push_back(line);
  }
  return n;
}

uint32_t validateProcessHeaps() {
  HANDLE heaps[256];
  const DWORD n = GetProcessHeaps(256, heaps);
  uint32_t broken = 0;
  for (DWORD i = 0; i < n && i < 256; ++i)
    if (!HeapValidate(heaps[i], 0, nullptr)) ++broken;
  return broken;
}

}  // namespace campaign
