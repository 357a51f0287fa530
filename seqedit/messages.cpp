/*
 * Both functions end in the utilities' message box; the failure form fixes caption and icon and
 * asks for no button.
 */
#include "messages.h"

#include "qrvnabw.h"
#include "row_texts.h"

u16 aqShowMessage(HWND hwndOwner, u16 usKind, u16 usCaptionId, u16 usTextId, UINT uStyle, u16* pusButton) {
  return abMessageBox(hwndOwner, usKind, usCaptionId, usTextId, static_cast<u16>(uStyle), pusButton);
}

void aqShowFailure(HWND hwndOwner, u16 usKind, u16 usTextId) {
  aqShowMessage(hwndOwner, usKind, AQ_STR_CAPTION, usTextId, MB_ICONHAND, nullptr);
}
