// ZVKNL: the client suite's national-language services.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ZVKNL_OK = 0,
  ZVKNL_BAD_ARGUMENT = 1,
  ZVKNL_TOO_SMALL = 2,       // conversion: *pulWritten holds the room needed
  ZVKNL_SUBSTITUTED = 6107,  // converted, some characters replaced by the substitution character
};

// Directory of the language and message files, with a trailing '\',
// terminated within ulSize bytes.
uint32_t zvkNL_GetMessageDirectory(uint32_t hError, char* pszDir, uint32_t ulSize);  // #15

// The PC's current code page.
uint32_t zvkNL_GetPCCodePage(uint32_t hError, uint32_t* pulCodePage);  // #20
// The server's character set id (a setting of the client suite for the
// process, QRVN_SERVER_CCSID in its environment; 37 by default).
uint32_t zvkNL_GetServerCharSet(uint32_t hError, uint32_t* pulCharSet);  // #21
// The code page of a character set id.
uint32_t zvkNL_GetCodePageOfCharSet(uint32_t hError, uint32_t ulCharSet, uint32_t* pulCodePage);  // #22
// Converts ulSourceLen bytes from one code page to the other into at most
// ulRoom bytes; *pulWritten: the bytes written, or the room needed with
// ZVKNL_TOO_SMALL. *pulErrors and *pulFirstError count and place the
// characters that had to be replaced (result ZVKNL_SUBSTITUTED).
uint32_t zvkNL_ConvertCodePage(uint32_t hError, uint32_t ulFromCodePage, uint32_t ulToCodePage,
                               uint32_t ulSourceLen, uint32_t ulRoom, const void* pSource, void* pTarget,
                               uint32_t* pulErrors, uint32_t* pulFirstError, uint32_t* pulWritten);  // #23

#ifdef __cplusplus
}
#endif
