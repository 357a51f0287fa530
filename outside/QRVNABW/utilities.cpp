// Message boxes by string id, device settings and the minimised icon.
#include <windows.h>

#include <call_log.h>
#include <qrvn/qrvnars_text.h>

#include "qrvnabw.h"

extern "C" {

// Logs each utility call and gives its scripted code, with real Win32 work behind two of them. The
// settings calls and the panel notice change no device or window. The message box consults the
// script before it shows anything, whereas the icon is drawn first and the script only sets the
// code returned.
uint16_t abPanelDestroyed(MmApiInfo*) { return dbl::loggedCall("abPanelDestroyed"); }

uint16_t abVideoSetting(GuiParms*, HWND, uint32_t ulItem, uint32_t ulValue) {
  dbl::CallLine("abVideoSetting").num(ulItem).num(ulValue);
  return dbl::answer("abVideoSetting", 0);
}

uint16_t abAudioSetting(GuiParms*, HWND, uint32_t ulItem, uint32_t ulValue) {
  dbl::CallLine("abAudioSetting").num(ulItem).num(ulValue);
  return dbl::answer("abAudioSetting", 0);
}

uint16_t abMessageBox(HWND hwndOwner, uint16_t usStyle, uint16_t usTitleId, uint16_t usTextId, uint16_t usButtons,
                      uint16_t* pusAnswer) {
  dbl::CallLine("abMessageBox").num(usStyle).num(usTitleId).num(usTextId).num(usButtons);
  // A scripted code stands for a box that could not be shown.
  uint32_t scriptedRc = 0;
  // Only a nonzero scripted code stops here; a scripted 0 goes on to show the real box.
  if (dbl::scripted("abMessageBox", &scriptedRc) && scriptedRc) return static_cast<uint16_t>(scriptedRc);
  char title[128], text[512];
  // The word may carry a box style's icon beside its buttons.
  const UINT buttons = usButtons & MB_TYPEMASK;
  // Bits outside the two masks are refused: MB_SYSTEMMODAL, 0x1000, fails even beside valid
  // buttons.
  if ((usButtons & ~(MB_TYPEMASK | MB_ICONMASK)) ||
      (buttons != MB_OK && buttons != MB_YESNO && buttons != MB_YESNOCANCEL && buttons != MB_RETRYCANCEL))
    return 1;
  if (!qrvnarsText(usTextId, text, sizeof text)) return 1;
  qrvnarsText(usTitleId, title, sizeof title);
  // An icon in the button word wins over the style: 0x14 splits into buttons 4 (Yes and No) and
  // icon 0x10 (the hand), and usStyle is then ignored.
  UINT icon = usButtons & MB_ICONMASK;
  if (!icon) {
    switch (usStyle) {
      case AB_STYLE_INFORMATION: icon = MB_ICONINFORMATION; break;
      case AB_STYLE_WARNING: icon = MB_ICONEXCLAMATION; break;
      case AB_STYLE_QUESTION: icon = MB_ICONQUESTION; break;
      case AB_STYLE_FAILURE: icon = MB_ICONHAND; break;
    }
  }
  const int pressed = MessageBoxA(hwndOwner, text, title, buttons | icon);
  if (pusAnswer) *pusAnswer = static_cast<uint16_t>(pressed);
  return 0;
}

uint16_t abPaintIcon(GuiParms* pBlock, uint16_t usKind) {
  dbl::CallLine("abPaintIcon").num(usKind);
  if (!pBlock || !pBlock->hdc) return 1;
  HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(pBlock->hwnd, GCLP_HICON));
  // Icons loaded from the system this way are shared, so nothing is destroyed after drawing.
  if (!icon) icon = LoadIcon(nullptr, IDI_APPLICATION);
  DrawIcon(pBlock->hdc, 0, 0, icon);
  return dbl::answer("abPaintIcon", 0);
}
}
