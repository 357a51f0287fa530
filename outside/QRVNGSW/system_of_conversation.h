// The server system of a conversation id, from the communications library
// already loaded in the process.
#pragma once
#include <stdint.h>

#include <string>

uint16_t systemOfConversation(uint32_t ulConvId, std::string* pSystem);
