// Message boxes of the editor by qrvnars string ids, through the utilities'
// message box (QRVNABW #14).
#pragma once
#include <windows.h>

#include <qrvn/layout.h>

// Message kinds of the utilities' box.
enum AqMessageKinds { AQ_KIND_NOTICE = 1, AQ_KIND_REFUSAL = 2, AQ_KIND_QUESTION = 3, AQ_KIND_FAILURE = 4 };

// A failure or refusal: caption 6122, the stop sign.
void aqShowFailure(HWND hwndOwner, u16 usKind, u16 usTextId);
// Any box; nonzero when it could not be shown.
u16 aqShowMessage(HWND hwndOwner, u16 usKind, u16 usCaptionId, u16 usTextId, UINT uStyle, u16* pusButton);
