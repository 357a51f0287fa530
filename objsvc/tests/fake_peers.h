// Fakes of the neighbouring services for the object data file tests:
// settings held in the test, a settings read that fails on request, and an
// attribute read answered from a table.
#pragma once
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>

#include "peer_services.h"

namespace fakes {

struct Settings {
  std::map<std::string, std::string> values;  // "SECTION/KEY" -> value
  u16 failWith = 0;                           // non-zero: every read answers it
  u32 lastConvId = 0;
};

inline Settings& settings() {
  static Settings s;
  return s;
}

inline u16 readPc(const char* pszSection, const char* pszKey, char** ppszValue) {
  Settings& s = settings();
  if (s.failWith) return s.failWith;
  auto it = s.values.find(std::string(pszSection) + "/" + pszKey);
  if (it == s.values.end()) return 0x0F03;
  *ppszValue = strdup(it->second.c_str());
  return 0;
}

inline u16 readSystem(u32 ulConvId, const char* pszSection, const char* pszKey, char** ppszValue) {
  settings().lastConvId = ulConvId;
  return readPc(pszSection, pszKey, ppszValue);
}

// Installs the fake settings (and the other fakes given) for one test.
inline void install(RtvObjectAttributeFn pfnAttr = nullptr) {
  settings() = Settings{};
  PeerServices p{&readPc, &readSystem, pfnAttr};
  qoSetPeerServices(&p);
}

}  // namespace fakes
