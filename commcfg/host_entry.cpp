/*
 * Splits a comma-separated host entry into numbered fields and builds such an entry from its
 * parts.
 */
#include "host_entry.h"

#include <stdio.h>
#include <stdlib.h>

bool hostEntryField(const char* pszValue, int field, std::string* pText) {
  if (!pszValue) return false;
  int n = 0;
  const char* p = pszValue;
  while (*p) {
    while (*p == ',') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != ',') ++p;
    // Fields count from 1, and empty ones are not counted: in "ALPHA,,2,32" field 2 is "2".
    if (++n == field) {
      pText->assign(start, p);
      return true;
    }
  }
  return false;
}

bool hostEntryNames(const char* pszValue, const char* pszSystem) {
  std::string name;
  return hostEntryField(pszValue, HOST_NAME, &name) && name == pszSystem;
}

// Text without a leading number gives 0, and 65537 is cut to 1. A missing field leaves *pusNumber
// unchanged.
bool hostEntryNumber(const char* pszValue, int field, u16* pusNumber) {
  std::string text;
  if (!hostEntryField(pszValue, field, &text)) return false;
  *pusNumber = static_cast<u16>(atoi(text.c_str()));
  return true;
}

// "ALPHA", 4, 2 and 32 give "ALPHA,4,2,32".
std::string formatHostEntry(const char* pszSystem, u16 usRRP, u16 usPublic, u16 usBufferKB) {
  std::string entry(pszSystem);
  char numbers[48];
  snprintf(numbers, sizeof numbers, ",%lu,%d,%lu", static_cast<unsigned long>(usRRP), static_cast<int>(usPublic),
           static_cast<unsigned long>(usBufferKB));
  return entry + numbers;
}
