// Dropping the blanks that pad a fixed-width server text.
#include <string.h>

#include "qrvnbsw.h"

extern "C" uint16_t bsNormaliseText(char* pszText) {
  if (!pszText) return BSW_OK;
  size_t len = strlen(pszText);
  while (len && pszText[len - 1] == ' ') --len;
  pszText[len] = '\0';
  return BSW_OK;
}
