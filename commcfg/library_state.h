// What the library keeps per process: the communications library and the
// message library it loaded, and the conversation id and system name of
// the last start.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

struct CommCfgState {
  HMODULE hComm;
  HMODULE hMessages;
  u32 ulConvId;
  char szStartName[256];
};

extern CommCfgState g_commCfg;

// Names of 256 characters or more, and null, are refused by every export.
bool isAcceptableSystemName(const char* pszName);
// A name that can be written into "CPM SYSTEMS": acceptable, and without a
// comma, which separates the fields of the entries that hold names.
bool isStorableSystemName(const char* pszName);
