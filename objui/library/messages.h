// Message boxes with texts of the host's module or of return codes.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

// Styles of the message service: a failure, a notice, and questions whose
// answer MSG_ANSWER_YES means yes.
enum MessageStyle : u16 { MSG_STYLE_NOTICE = 1, MSG_STYLE_ERROR = 5, MSG_STYLE_YESNO = 6, MSG_STYLE_YESNOCANCEL = 7 };
constexpr u16 MSG_ANSWER_YES = 6;

#ifdef __cplusplus
extern "C" {
#endif

u16 maDisplayMessageID(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName, u32 ulCaptionId,
                       u32 ulMessageId, const char* pszInsert);
u16 maDisplayMessageText(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName,
                         u32 ulCaptionId, const char* pszText);
u16 maDisplayKDXMessage(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName,
                        u32 ulCaptionId, u32 ulReturnCode);

#ifdef __cplusplus
}
#endif
