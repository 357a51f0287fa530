// ZvkPi2: allocation of a program-to-program conversation with a server
// system. The conversation is then used through ZvkPi (zvkpi.h), whose
// codes this call returns as well.
#pragma once
#include <stdint.h>
#include "zvkpi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Allocates a conversation with the start program of system pszSysName,
// found in the client suite's configuration. pConfig is the buffer given
// to zvkPI_SetApplConfig. On success *phConversation is not 0; on failure
// it is 0.
uint32_t zvkPI2_Allocate(const char* pszSysName, const void* pConfig, uint32_t* phConversation,
                         uint32_t hError);                                             // @1

#ifdef __cplusplus
}
#endif
