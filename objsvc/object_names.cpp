/*
 * Tests a name's byte length first, then its double-byte length where that applies.
 */
#include "object_names.h"

#include <string.h>

#include "qrvnbdw.h"

namespace objsvc {

bool objectNameFits(const char* pszName) {
  if (strlen(pszName) > OBJECT_NAME_MAX) return false;
  return !bdIsDBCS() || bdDBCSStrLen(pszName) <= OBJECT_NAME_MAX;
}

}  // namespace objsvc
