// Conversation 7 belongs to SYS1; any other is not running (1032).
#include <stdint.h>
#include <string.h>

extern "C" uint16_t caRtvKDXCommInfo(uint32_t ulConvId, uint16_t usInfoId, char* pszOut, uint32_t) {
  if (ulConvId != 7 || usInfoId != 3) return 1032;
  strcpy(pszOut, "SYS1");
  return 0;
}
