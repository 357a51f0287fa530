// Strings of the host's module.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

#ifdef __cplusplus
extern "C" {
#endif

// A malloc'd copy of the string (at most 255 characters), or null when it
// is missing or empty or memory is short. The caller frees it.
char* maLoadString(HINSTANCE hModule, u32 ulStringId);

#ifdef __cplusplus
}
#endif

// The string into a buffer of the given size (cut to fit); false, with an
// empty buffer, when it is missing or empty.
bool maLoadStringInto(HINSTANCE hModule, u32 ulStringId, char* pszBuffer, int iSize);
