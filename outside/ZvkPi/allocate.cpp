/*
 * Passes an allocation straight to ZvkPi, whose conversation table then holds the new handle.
 */
#include "conversation_open.h"
#include "zvkpi2.h"

extern "C" uint32_t zvkPI2_Allocate(const char* pszSysName, const void* pConfig, uint32_t* phConversation,
                                    uint32_t hError) {
  return zvkPI_OpenConversation(pszSysName, pConfig, phConversation, hError);
}
