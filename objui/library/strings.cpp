// Strings of the host's module.
#define QRVN_MODULE "strings"
#include "strings.h"

#include <stdlib.h>
#include <string.h>

#include "qrvn/trace.h"

bool maLoadStringInto(HINSTANCE hModule, u32 ulStringId, char* pszBuffer, int iSize) {
  // The size is checked before the buffer is touched, since even an empty text needs one byte.
  if (iSize <= 0) return false;
  pszBuffer[0] = 0;
  // LoadStringA takes a null module for the program's own executable, so null is refused here.
  if (!hModule) return false;
  return LoadStringA(hModule, ulStringId, pszBuffer, iSize) > 0;
}

extern "C" char* maLoadString(HINSTANCE hModule, u32 ulStringId) {
  QRVN_FUNCTION("MA", "maLoadString");
  char buffer[256];
  if (!maLoadStringInto(hModule, ulStringId, buffer, sizeof buffer)) {
    fn.value(1, "L0AD_STRING_ERROR", ulStringId);
    return nullptr;
  }
  // The terminator is counted: a string of 5 characters takes 6 bytes.
  const size_t size = strlen(buffer) + 1;
  char* copy = static_cast<char*>(malloc(size));
  if (!copy) {
    fn.value(2, "ALLOC_ERROR", ulStringId);
    return nullptr;
  }
  memcpy(copy, buffer, size);
  return copy;
}
