// QRVNBDW: the maker's list and string library; here its double-byte tests.
//
// Whether the PC's code page is double-byte is a setting: the environment
// variable QRVN_DBCS, else the registry value "DBCS" (REG_DWORD) under
// HKLM\SOFTWARE\Kestrom\Tolvane\CurrentVersion; default no. 0 is no,
// 1 is yes with the lead bytes of the current ANSI code page, any other
// number is yes with the lead bytes of that code page (932, say, on a PC
// whose ANSI code page is single-byte).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// #90: 1 when the PC runs with a double-byte code page, else 0.
uint16_t bdIsDBCS(void);

// #91: length of a text as the server keeps it in its mixed form: every
// byte counts, and each run of double-byte characters (a lead byte of the
// PC's code page and the byte after it) adds 2 for the shift-out and
// shift-in around it. On a single-byte PC it is the number of bytes.
// Null: 0.
uint32_t bdDBCSStrLen(const char* pszText);

#ifdef __cplusplus
}
#endif
