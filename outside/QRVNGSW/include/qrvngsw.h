// QRVNGSW: the settings service. Settings live in named sections; a section
// is an ordered list of {key, value} entries in which one key may occur
// several times. Sections for the whole PC are named by their own name;
// sections of one server system are read through a conversation id.
//
// Store: one text file, read on every call (so every process sees the
// latest values) and rewritten as a whole under the named mutex
// "QRVNGSW_STORE" on every write. Its path is the environment variable
// QRVN_SETTINGS_FILE, else "<InstallPath>\QRVN.INI" with InstallPath of
// HKLM\SOFTWARE\Kestrom\Tolvane\CurrentVersion. A missing file holds
// nothing. Format, one line each, in order:
//   [SECTION NAME]            a section of the whole PC
//   [SYSTEM NAME\SECTION]     a section of one server system
//   KEY=VALUE                 an entry (the key is the text before the
//                             first '='; nothing is trimmed)
//   ; text                    a comment, kept by rewrites
// Sections and keys are compared exactly (case matters). Keys may not be
// empty nor contain '=', '[' at their start, line ends or ';' at their
// start; values and section names may not contain line ends: such
// arguments are refused with GSW_BAD_ARGUMENT, so that no value can change
// the file's structure.
//
// Failures on request, for tests: the environment variables
// QRVN_SETTINGS_FAIL_READ and QRVN_SETTINGS_FAIL_WRITE, when set to a
// number (decimal or 0x hexadecimal), make every read respectively every
// write answer that number without touching the store.
#pragma once
#include <stdint.h>

#include "qrvn/layout.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  GSW_OK = 0,
  GSW_NO_MEMORY = 4,
  GSW_BAD_ARGUMENT = 0x0F01,
  GSW_STORE_ERROR = 0x0F02,  // the store file cannot be read or written
  GSW_NOT_SET = 0x0F03,      // key or section not set: no failure
  GSW_NO_SYSTEM = 0x0F04,    // the conversation's system cannot be learnt
};

#pragma pack(push, 1)
// One entry of a section.
struct GsCapField {
  char* pszKey;
  char* pszValue;
};
#pragma pack(pop)
QRVN_LAYOUT_P(GsCapField, 8, 2);
QRVN_AT_P(GsCapField, pszKey, 0, 0);
QRVN_AT_P(GsCapField, pszValue, 4, 1);

// #1: value of the first entry of the key in a section of the whole PC.
// 0: *ppszValue is a malloc'd text (the caller frees it with free);
// GSW_NOT_SET when the section or key is not there (*ppszValue null).
uint16_t gsCapReadKey(const char* pszSection, const char* pszKey, char** ppszValue);

// #2: as #1 in the section of the server system of the conversation id
// (its name from QRVNCSW's caRtvKDXCommInfo, information 3). When QRVNCSW
// is not loaded: GSW_NO_SYSTEM; a failure of caRtvKDXCommInfo: its code.
uint16_t gsCapReadSysKey(uint32_t ulConvId, const char* pszSection, const char* pszKey, char** ppszValue);

// #7: replaces the whole section of the whole PC with the ulCount entries
// given, in order (0 entries leave the section present and empty).
uint16_t gsCapWriteSection(const char* pszSection, const GsCapField* pFields, uint32_t ulCount);

// #9: sets the key in a section of the whole PC: every entry of the key
// gets the value; with none, the entry is appended (the section is made
// when missing).
uint16_t gsCapWriteKey(const char* pszSection, const char* pszKey, const char* pszValue);

// #12: learns the server system of the conversation id (its name from
// QRVNCSW's caRtvKDXCommInfo, information 3), as the per-system reads do:
// 0, or GSW_NO_SYSTEM when it cannot be learnt (QRVNCSW not loaded, or the
// conversation unknown to it).
uint16_t gsCapSetConvSystem(uint32_t ulConvId);

// #13: every entry of a section of the whole PC, in order. 0: *ppFields is
// one malloc'd block holding the array and all its texts (one free releases
// it all; null when the section is empty) and *pulCount the number of
// entries; GSW_NOT_SET when the section is not there.
uint16_t gsCapReadSection(const char* pszSection, GsCapField** ppFields, uint32_t* pulCount);

#ifdef __cplusplus
}
#endif
