// Text helpers: upper case in place, character search, bounded copy.
#include <windows.h>
#include <string.h>

#include "qrvnbdw.h"

extern "C" char* bdStrUpper(char* pszText) {
  if (pszText) CharUpperBuffA(pszText, static_cast<DWORD>(strlen(pszText)));
  return pszText;
}

extern "C" char* bdStrChr(const char* pszText, uint16_t usChar) {
  // strchr cuts its argument to a char, so without this test 0x141 would find "A".
  if (!pszText || usChar > 0xFF) return nullptr;
  return const_cast<char*>(strchr(pszText, usChar));
}

extern "C" char* bdStrNCopy(char* pszTarget, const char* pszSource, uint32_t ulMax) {
  if (!pszTarget) return pszTarget;
  uint32_t n = 0;
  if (pszSource) {
    while (n < ulMax && pszSource[n]) {
      // A double-byte character is copied whole or not at all: two of them with ulMax 3 give n =
      // 2.
      uint32_t width = IsDBCSLeadByte(static_cast<BYTE>(pszSource[n])) && pszSource[n + 1] ? 2 : 1;
      if (n + width > ulMax) break;
      n += width;
    }
    memcpy(pszTarget, pszSource, n);
  }
  // ulMax leaves out the zero byte, so the target needs ulMax + 1 bytes.
  pszTarget[n] = 0;
  return pszTarget;
}
