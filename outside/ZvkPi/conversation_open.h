// ZvkPi's entry for ZvkPi2 (ordinal 100): opens a conversation with the
// start program of a system and registers it under a new handle. Not part
// of the interface that programs use.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t zvkPI_OpenConversation(const char* pszSysName, const void* pConfig, uint32_t* phConversation,
                                uint32_t hError);

#ifdef __cplusplus
}
#endif
