// Records as the server writes them, made independently of the library:
// texts in code page 37, numbers big-endian.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

namespace serverform {

// Goes through UTF-16 because Windows has no direct conversion between two code pages. Both pages
// use one byte per character, so the result keeps the input's length and offsets in a record stay
// valid.
inline std::string text(const std::string& pc) {
  std::wstring w(pc.size(), L'\0');
  MultiByteToWideChar(1252, 0, pc.data(), static_cast<int>(pc.size()), &w[0], static_cast<int>(w.size()));
  std::string out(pc.size(), '\0');
  WideCharToMultiByte(37, 0, w.data(), static_cast<int>(w.size()), &out[0], static_cast<int>(out.size()), nullptr,
                      nullptr);
  return out;
}

// Writes in place, so s must already reach at + 4.
inline void putBE(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v >> 24);
  s[at + 1] = static_cast<char>(v >> 16);
  s[at + 2] = static_cast<char>(v >> 8);
  s[at + 3] = static_cast<char>(v);
}
inline uint32_t getBE(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// "KDX/JRV001" or "KDX/JRV002".
inline std::string answer(const char* type, uint32_t rc, uint32_t version, uint32_t total, uint32_t length,
                          uint32_t left, const std::string& data) {
  // The header has 128 bytes, and a field left unset stays zero. type needs exactly ten
  // characters, or the replace would change the header's length.
  std::string r(128, '\0');
  r.replace(0, 10, text(type));
  putBE(r, 12, rc);
  putBE(r, 16, version);
  putBE(r, 20, total);
  putBE(r, 24, length);
  putBE(r, 28, left);
  return r + data;
}

inline std::string request(const std::string& pgm, uint32_t function, uint32_t version, uint32_t total,
                           uint32_t length, uint32_t left, const std::string& data) {
  std::string r(128, '\0');
  r.replace(0, 10, text("KDX/JRV000"));
  // Padding or cutting to 21 characters keeps the header at 128 bytes.
  std::string name = pgm;
  name.resize(21, ' ');
  r.replace(10, 21, text(name));
  putBE(r, 32, function);
  putBE(r, 36, version);
  putBE(r, 40, total);
  putBE(r, 44, length);
  putBE(r, 48, left);
  return r + data;
}

inline std::string pattern(size_t n) {
  std::string s(n, '\0');
  // i * 7 alone repeats after 256 bytes. i / 251 makes the repeats differ, so a misplaced record
  // shows: byte 0 is 0, byte 8192 is 32.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

}  // namespace serverform
