// MCI command strings of this library go through one pointer, which the
// test build can replace (acTestSetMciSendString).
#pragma once
#include <windows.h>
#include <mmsystem.h>

extern "C" typedef MCIERROR(WINAPI* AC_MCI_SEND_STRING)(LPCSTR pszCommand, LPSTR pszReturn, UINT uReturnLength,
                                                       HWND hwndCallback);
extern AC_MCI_SEND_STRING g_acMciSendString;

// Whether the device alias may stand in a command string: letters, digits
// and '_' only, so that host data cannot add keywords to a command.
bool acIsSafeMciAlias(const char* pszAlias);
// A command string made with the format (snprintf) and sent without a return
// buffer, notifying the window; MCIERR_UNRECOGNIZED_COMMAND when the string
// does not fit.
MCIERROR acSendMciCommand(HWND hwndCallback, const char* pszFormat, ...);
