// The message-resource library qrvnars, which the host has loaded: its
// texts and menus.
#pragma once
#include <windows.h>

// The loaded qrvnars, or 0.
HMODULE apMri();
// The text of the string id, cut to the buffer; an empty text when there
// is none.
void apLoadMriString(UINT id, char* pszBuffer, int cbBuffer);
