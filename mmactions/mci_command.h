// MCI command strings of this library go through one pointer, which the
// test build can replace (acTestSetMciSendString).
#pragma once
#include <windows.h>
#include <mmsystem.h>

extern "C" typedef MCIERROR(WINAPI* AC_MCI_SEND_STRING)(LPCSTR pszCommand, LPSTR pszReturn, UINT uReturnLength,
                                                       HWND hwndCallback);
extern AC_MCI_SEND_STRING g_acMciSendString;
