// ZVKNL: the client suite's national-language services.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { ZVKNL_OK = 0, ZVKNL_BAD_ARGUMENT = 1, ZVKNL_TOO_SMALL = 2 };

// Directory of the language and message files, with a trailing '\',
// terminated within ulSize bytes.
uint32_t zvkNL_GetMessageDirectory(uint32_t hError, char* pszDir, uint32_t ulSize);  // #15

#ifdef __cplusplus
}
#endif
