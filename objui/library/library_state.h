// What the library keeps between calls, one copy per process: it serves one
// host on one thread, one export at a time.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

constexpr u32 TITLE_SUFFIX_MAX = 11;

// The host's resource module of the latest export that passed one.
extern HINSTANCE HostModule;
// The conversation id of the latest export that passed one; every
// object-service call of the dialogs and pages uses it.
extern u32 CurrentConversation;
// The host's text of the latest dialog export, cut to 11 characters.
extern char TitleSuffix[TITLE_SUFFIX_MAX + 1];
// The result of the running dialog export: 1 once the server was changed.
extern u32 DialogResult;
// Clear while the authority notebook's title is to be built.
extern bool TitleFormFlag;

void maSetTitleSuffix(const char* pszSuffix);
