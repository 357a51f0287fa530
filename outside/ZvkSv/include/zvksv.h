// ZvkSv: the client suite's service error handles. A handle collects the
// text of the last failure of a client-suite call that was made with it.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { ZVKSV_OK = 0, ZVKSV_BAD_HANDLE = 1, ZVKSV_BAD_ARGUMENT = 2, ZVKSV_NO_MEMORY = 3 };

uint32_t zvkSV_CreateErrorHandle(uint32_t* phError);                              // #79
uint32_t zvkSV_DeleteErrorHandle(uint32_t hError);                                // #80
uint32_t zvkSV_GetErrorText(uint32_t hError, char* pszText, uint32_t ulSize);     // #81
uint32_t zvkSV_SetErrorText(uint32_t hError, const char* pszText);                // #82

#ifdef __cplusplus
}
#endif
