// Double-byte tests: the setting that says whether the PC's code page is
// double-byte, and the length of a text in the server's mixed form.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "qrvnbdw.h"

namespace {

// 0: single-byte PC; otherwise the code page whose lead bytes count.
UINT doubleByteCodePage() {
  DWORD setting = 0;
  char buf[16];
  DWORD n = GetEnvironmentVariableA("QRVN_DBCS", buf, sizeof buf);
  if (n && n < sizeof buf) {
    setting = strtoul(buf, nullptr, 0);
  } else {
    HKEY key;
    if (!RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion", 0, KEY_READ, &key)) {
      DWORD type = 0, size = sizeof setting;
      if (RegQueryValueExA(key, "DBCS", nullptr, &type, reinterpret_cast<BYTE*>(&setting), &size) ||
          type != REG_DWORD)
        setting = 0;
      RegCloseKey(key);
    }
  }
  if (setting == 1) return GetACP();
  return setting;
}

}  // namespace

extern "C" uint16_t bdIsDBCS(void) { return doubleByteCodePage() ? 1 : 0; }

extern "C" uint32_t bdDBCSStrLen(const char* pszText) {
  if (!pszText) return 0;
  UINT cp = doubleByteCodePage();
  uint32_t len = 0;
  bool inDoubleRun = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p;) {
    bool lead = cp && p[1] && IsDBCSLeadByteEx(cp, *p);
    if (lead != inDoubleRun) {
      if (lead) len += 2;  // shift-out and shift-in around the run
      inDoubleRun = lead;
    }
    len += lead ? 2 : 1;
    p += lead ? 2 : 1;
  }
  return len;
}

extern "C" const char* bdDBCSStrStr(const char* pszText, const char* pszFind) {
  if (!pszText || !pszFind) return nullptr;
  const UINT cp = doubleByteCodePage();
  const size_t findLen = strlen(pszFind);
  for (const char* p = pszText; *p;) {
    if (strncmp(p, pszFind, findLen) == 0) return p;
    const bool lead = cp && p[1] && IsDBCSLeadByteEx(cp, static_cast<unsigned char>(*p));
    p += lead ? 2 : 1;
  }
  return findLen == 0 ? pszText : nullptr;
}
