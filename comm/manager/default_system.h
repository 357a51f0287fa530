// The client suite's default system name.
#pragma once
#include "qrvn/qrvncsw.h"

// Checks the name the client suite gave and copies it to the 256-byte
// output: 1076 when empty, 1034 when longer than 255 characters.
u16 cmCopyDefaultSysName(const char* pszGot, char* pszOut);
