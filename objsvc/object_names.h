// Checks of the object names that create, copy and move send.
#pragma once
#include "qrvn/layout.h"

namespace objsvc {

constexpr u32 OBJECT_NAME_MAX = 50;

// At most 50 characters; on a double-byte PC also at most 50 in the
// server's mixed form.
bool objectNameFits(const char* pszName);

}  // namespace objsvc
