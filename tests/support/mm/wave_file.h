// A sound file of silence for tests that play through the system's MCI:
// 8-bit mono samples at 8000 per second, in the temporary folder.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace qrvnmm {

// The file's path, or "" when it could not be written.
inline std::string writeSilentWave(const std::string& name, uint32_t milliseconds) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + name;
  const uint32_t rate = 8000, samples = rate * milliseconds / 1000;
  std::vector<uint8_t> f;
  auto u32 = [&f](uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&f](uint16_t v) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&f](const char* t) { f.insert(f.end(), t, t + 4); };
  tag("RIFF");
  u32(36 + samples);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate);
  u16(1);
  u16(8);
  tag("data");
  u32(samples);
  f.insert(f.end(), samples, 0x80);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  DWORD written = 0;
  WriteFile(h, f.data(), static_cast<DWORD>(f.size()), &written, nullptr);
  CloseHandle(h);
  return written == f.size() ? path : std::string();
}

}  // namespace qrvnmm
