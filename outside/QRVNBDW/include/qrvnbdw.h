// QRVNBDW: the maker's list and string library; here its double-byte tests.
//
// Whether the PC's code page is double-byte is a setting: the environment
// variable QRVN_DBCS ("1" yes, anything else or unset no), else the
// registry value "DBCS" (REG_DWORD, non-zero yes) under
// HKLM\SOFTWARE\Kestrom\Tolvane\CurrentVersion; default no.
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
