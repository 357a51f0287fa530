// Message boxes with texts of the host's module or of return codes.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

// Styles of the message service: a failure, a notice, and questions whose
// answer MSG_ANSWER_YES means yes.
enum MessageStyle : u16 { MSG_STYLE_NOTICE = 1, MSG_STYLE_ERROR = 5, MSG_STYLE_YESNO = 6, MSG_STYLE_YESNOCANCEL = 7 };
constexpr u16 MSG_ANSWER_YES = 6;

// Whether the window that owns a box, a dialog or a sheet went away while
// it was up (the host closed it). A call made without an owner has none to
// lose.
inline bool maOwnerGone(HWND hwndOwner) { return hwndOwner && !IsWindow(hwndOwner); }

#ifdef __cplusplus
extern "C" {
#endif

u16 maDisplayMessageID(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName, u32 ulCaptionId,
                       u32 ulMessageId, const char* pszInsert);
// Each answers what the user chose, or 0 when the box was not answered: it
// could not be made, its owner was gone already, or the owner went away while
// the box was up and took the box with it.
u16 maDisplayMessageText(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName,
                         u32 ulCaptionId, const char* pszText);
u16 maDisplayKDXMessage(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName,
                        u32 ulCaptionId, u32 ulReturnCode);

#ifdef __cplusplus
}
#endif
