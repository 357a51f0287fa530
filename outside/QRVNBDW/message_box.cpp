// The library's message box: its style codes mapped to the system's.
#include <windows.h>

#include "qrvnbdw.h"

extern "C" uint16_t bdMessageBox(void* hwndOwner, const char* pszCaption, const char* pszText, uint16_t usStyle) {
  // A style outside the four cases below keeps this plain OK box without an icon.
  UINT type = MB_OK;
  switch (usStyle) {
    case BD_MB_ERROR: type = MB_OK | MB_ICONHAND; break;
    case BD_MB_INFO: type = MB_OK | MB_ICONINFORMATION; break;
    case BD_MB_YESNO: type = MB_YESNO | MB_ICONQUESTION; break;
    case BD_MB_YESNOCANCEL: type = MB_YESNOCANCEL | MB_ICONQUESTION; break;
  }
  // A null caption would make MessageBoxA title the box "Error", so null becomes an empty text
  // here.
  return static_cast<uint16_t>(
      MessageBoxA(static_cast<HWND>(hwndOwner), pszText ? pszText : "", pszCaption ? pszCaption : "", type));
}
