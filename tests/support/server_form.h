// Test helpers for texts in the server's characters (code page 37) and
// for showing bytes in hexadecimal, as the simulated server's log does.
#pragma once
#include <windows.h>

#include <string>

namespace qrvntest {

inline std::string convertCodePage(const std::string& in, UINT from, UINT to) {
  if (in.empty()) return in;
  std::wstring w(in.size(), L'\0');
  int n = MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), &w[0], static_cast<int>(w.size()));
  std::string out(in.size() * 2, '\0');
  n = WideCharToMultiByte(to, 0, w.data(), n, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

// PC text (code page 1252) in the server's characters, and back.
inline std::string toServerForm(const std::string& pc) { return convertCodePage(pc, 1252, 37); }
inline std::string toPcForm(const std::string& server) { return convertCodePage(server, 37, 1252); }

inline std::string hexOf(const std::string& bytes) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    s.push_back(d[c >> 4]);
    s.push_back(d[c & 15]);
  }
  return s;
}

}  // namespace qrvntest
