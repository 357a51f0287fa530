// Titles of the notebooks and dialogs: at most 100 characters.
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/layout.h"

constexpr u32 TITLE_MAX = 100;

#ifdef __cplusplus
extern "C" {
#endif

// The notebook's title from its record (or string 282 without one) and
// TitleSuffix; the authority form while TitleFormFlag is clear.
void maSetWindowTitle(u32 ulUnused, HWND hwnd, const ObjectRecord* pRecord);
// A dialog's title: its template's caption, " " and the name when one is
// given, " - " and TitleSuffix. 1, or 0 when no memory was to be had.
u32 maSetDialogTitle(HWND hwnd, const char* pszName);

#ifdef __cplusplus
}
#endif
