// QRVNBDW: the maker's list and string library: linked lists, the user's
// date order and date texts, a message box, and small text helpers.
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

enum {
  BD_OK = 0,
  BD_FAILED = 1,
  BD_BAD_ARGUMENT = 3,
  BD_NO_MEMORY = 4,
  BD_NOT_FOUND = 5,  // no (further) entry
};

// Lists keep copies of their entries in the order they were appended. A
// list is named by the handle #2 gives; an entry by the address of its copy.
typedef struct BdList* BdListHandle;

// #1: appends a copy of ulLength bytes of pEntry; *ppCopy (may be null)
// receives the copy's address.
uint16_t bdAppendListEntry(BdListHandle hList, const void* pEntry, uint32_t ulLength, void** ppCopy);
// #2: a new, empty list.
uint16_t bdCreateList(BdListHandle* phList);
// #3: removes every entry.
uint16_t bdEmptyList(BdListHandle hList);
// #4: removes the entry whose copy is at pEntry; BD_NOT_FOUND when the list
// holds no such entry.
uint16_t bdDeleteListEntry(BdListHandle hList, void* pEntry);
// #5: removes every entry and the list.
uint16_t bdDestroyList(BdListHandle hList);
// #6: the first entry (BD_NOT_FOUND and null when the list is empty).
uint16_t bdFirstListEntry(BdListHandle hList, void** ppEntry);
// #8: the entry after pCurrent (BD_NOT_FOUND and null at the end, or when
// pCurrent is not an entry of the list).
uint16_t bdNextListEntry(BdListHandle hList, void* pCurrent, void** ppEntry);
// #10: the first entry for which pfnCompare(entry, pKey) answers nonzero, in the
// order of the list; BD_BAD_ARGUMENT without a list, a function or an
// output, BD_NOT_FOUND (and null) when no entry matches.
typedef int (*BD_COMPARE_FN)(void* pEntry, void* pKey);
uint16_t bdSearchList(BdListHandle hList, BD_COMPARE_FN pfnCompare, void* pKey, void** ppEntry);
// #11: calls pfnVisit(entry, pUser) for each entry in the order of the list
// while it answers 1; an answer of 0 stops the walk. BD_BAD_ARGUMENT
// without a list or a function, else BD_OK.
typedef int (*BD_VISIT_FN)(void* pEntry, void* pUser);
uint16_t bdWalkList(BdListHandle hList, BD_VISIT_FN pfnVisit, void* pUser);

// #50: the index of the selected item of a list box (-1 for none).
int32_t bdListBoxSelection(void* hwndList, uint32_t ulReserved);

// #33: the user's date order, 0 month-day-year, 1 day-month-year, 2
// year-month-day, from the locale. The environment variable
// QRVN_DATE_ORDER, when set, takes its place: 0, 1 or 2, and any other
// value makes the call fail (BD_FAILED, *pusOrder untouched).
uint16_t bdGetDateOrder(uint16_t* pusOrder);

// #34: the date as a text in the user's date order: "03/12/1997",
// "12.03.1997" or "1997-03-12". pszText holds BD_DATE_TEXT_SIZE bytes. A
// day of 0 or above 31, or a month of 0 or above 12, gives BD_BAD_ARGUMENT
// and an empty text.
enum { BD_DATE_TEXT_SIZE = 11 };
uint16_t bdGetDateString(uint8_t ucDay, uint8_t ucMonth, uint16_t usYear, char* pszText);

// #35: the time as "hh:mm:ss". pszText holds BD_TIME_TEXT_SIZE bytes. Hours
// above 23, or minutes or seconds above 59, give BD_BAD_ARGUMENT and an
// empty text.
enum { BD_TIME_TEXT_SIZE = 9 };
uint16_t bdGetTimeString(uint8_t ucHours, uint8_t ucMinutes, uint8_t ucSeconds, char* pszText);

// #57: a modal message box owned by hwndOwner. Styles: 5 a failure (OK,
// stop sign), 1 a notice (OK, information), 6 a question (Yes, No), 7 a
// question (Yes, No, Cancel); any other is shown with OK alone. Returns
// the button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No.
enum { BD_MB_ERROR = 5, BD_MB_INFO = 1, BD_MB_YESNO = 6, BD_MB_YESNOCANCEL = 7 };
uint16_t bdMessageBox(void* hwndOwner, const char* pszCaption, const char* pszText, uint16_t usStyle);

// #78: the text in upper case, in place (the PC's code page); returns it.
char* bdStrUpper(char* pszText);
// #79: the first occurrence of the character in the text, or null.
char* bdStrChr(const char* pszText, uint16_t usChar);
// #142: copies at most ulMax bytes of pszSource and a zero byte into
// pszTarget (ulMax + 1 bytes), never cutting a double-byte character of the
// PC's code page in two; returns pszTarget.
char* bdStrNCopy(char* pszTarget, const char* pszSource, uint32_t ulMax);

// #90: 1 when the PC runs with a double-byte code page, else 0.
uint16_t bdIsDBCS(void);

// #91: length of a text as the server keeps it in its mixed form: every
// byte counts, and each run of double-byte characters (a lead byte of the
// PC's code page and the byte after it) adds 2 for the shift-out and
// shift-in around it. On a single-byte PC it is the number of bytes.
// Null: 0.
uint32_t bdDBCSStrLen(const char* pszText);

// #150: the first place where pszFind occurs in pszText, or null. On a
// double-byte PC a match may begin only on a character, never on the
// second byte of a double-byte character.
const char* bdDBCSStrStr(const char* pszText, const char* pszFind);

#ifdef __cplusplus
}
#endif
