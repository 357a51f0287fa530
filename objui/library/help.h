// Help through the help file of the object management.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

#define HELP_FILE "zvkunkdx.hlp"

#ifdef __cplusplus
extern "C" {
#endif

// WinHelpA with the file in the client suite's language directory: command
// HELP_CONTEXT with a window's context id, or HELP_CONTEXTPOPUP with a
// control's help id.
BOOL maShowHelp(HWND hwnd, const char* pszHelpFile, UINT uCommand, ULONG_PTR ulContextId);

#ifdef __cplusplus
}
#endif
