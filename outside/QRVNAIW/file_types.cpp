// The object type of a file extension.
#include <string.h>

#include "qrvnaiw.h"

// Drops one leading dot and compares without regard to case; an extension not in the table leaves
// the caller's buffer untouched.
extern "C" uint16_t aiTypeOfExtension(uint16_t, const char* pszExtension, char* pszType, uint32_t) {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {{"AVI", "UMDV    "}, {"WAV", "UMDA    "}, {"BMP", "UMDI    "}};
  if (!pszExtension || !pszType) return AI_RC_NOT_KNOWN;
  if (*pszExtension == '.') ++pszExtension;
  for (const auto& t : kTypes)
    if (_stricmp(pszExtension, t.extension) == 0) {
      // Nine bytes: eight padded characters and the terminator.
      memcpy(pszType, t.type, 9);
      return 0;
    }
  return AI_RC_NOT_KNOWN;
}
