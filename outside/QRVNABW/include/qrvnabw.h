// QRVNABW: the maker's utilities as the multimedia libraries use them:
// message boxes by qrvnars string ids, the device settings of an object,
// the icon of a minimised window, alias semaphores and the strings of the
// message-resource library. Every call is logged (call_log.h).
#pragma once
#include <windows.h>
#include <stdint.h>

#include <qrvn/mm_records.h>

#ifdef __cplusplus
extern "C" {
#endif

// Style words of #14: the box's icon.
enum AbStyles { AB_STYLE_INFORMATION = 1, AB_STYLE_WARNING = 2, AB_STYLE_QUESTION = 3, AB_STYLE_FAILURE = 4 };

// Codes of the semaphore and string calls (0: done).
enum AbCodes { AB_RC_BAD_ARGUMENT = 1, AB_RC_SYSTEM_ERROR = 2, AB_RC_TIMEOUT = 3, AB_RC_NO_STRING = 4 };

// #3: the control panel of the object is being destroyed.
uint16_t abPanelDestroyed(MmApiInfo* pInfo);
// #11 video and #13 audio settings applied to the device.
uint16_t abVideoSetting(GuiParms* pBlock, HWND hwnd, uint32_t ulItem, uint32_t ulValue);
uint16_t abAudioSetting(GuiParms* pBlock, HWND hwnd, uint32_t ulItem, uint32_t ulValue);
// #14: a message box with the qrvnars title and text; buttons 0 OK, 4 Yes
// and No, 3 Yes, No and Cancel, 5 Retry and Cancel, with a box style's
// icon (MB_ICONHAND, ...) in place of the style word's when given. The button pressed (IDOK, IDYES, IDNO,
// IDRETRY, IDCANCEL) goes to *pusAnswer when given. 0, or 1 for a text
// that qrvnars does not have or buttons of another kind. A nonzero code
// scripted for the call (dbScript) stands for a box that could not be
// shown: nothing is shown, and the code is the answer.
uint16_t abMessageBox(HWND hwndOwner, uint16_t usStyle, uint16_t usTitleId, uint16_t usTextId, uint16_t usButtons,
                      uint16_t* pusAnswer);
// #5: makes the alias semaphore of the name, or opens it when another
// caller made it; #6 waits for it (milliseconds; INFINITE: no limit), #7
// gives it back, #8 closes this caller's handle.
uint16_t abCreateAliasSem(const char* pszAlias, HANDLE* phSem);
uint16_t abRequestAliasSem(HANDLE hSem, uint32_t ulTimeoutMs);
uint16_t abReleaseAliasSem(HANDLE hSem);
uint16_t abCloseAliasSem(HANDLE hSem);
// #17: the string of the message-resource library qrvnars (the copy beside
// this library, read as data) into the buffer, terminated within ulSize.
uint16_t abLoadMRIString(uint32_t ulStringId, char* pszBuffer, uint32_t ulSize);
// #23: draws the icon of a minimised window into the block's paint context.
uint16_t abPaintIcon(GuiParms* pBlock, uint16_t usKind);

#ifdef __cplusplus
}
#endif
