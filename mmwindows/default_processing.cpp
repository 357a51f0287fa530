// Default processing of the windows of registered classes: the dialog
// default, with painting in white, the font remembered in the block, the
// last menu item kept for help, owner-drawn buttons drawn by the
// end-user-interface services, and the window's help and children ended
// with it.
#include <windows.h>

#include <qrvn/gui_dispatch.h>
#include <qrvnaew.h>

#include "help.h"
#include "library_state.h"
#include "runtime.h"
#include "window_procedure.h"

namespace {

BOOL CALLBACK destroyChild(HWND child, LPARAM) {
  DestroyWindow(child);
  return TRUE;
}

}  // namespace

extern "C" LRESULT GuiDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  GuiParms* g = qrvnGuiParmsOf(hwnd, QRVN_GUI_PARMS_INDEX);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOVE:
      UpdateWindow(hwnd);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      break;
    case WM_SETFONT:
      if (g) g->hFont = reinterpret_cast<HFONT>(wParam);
      break;
    case WM_GETFONT:
      if (g) return reinterpret_cast<LRESULT>(g->hFont);
      break;
    case WM_MEASUREITEM:
      return 0;
    case WM_DRAWITEM:
      return aeDrawButton(hwnd, wParam, lParam);
    case WM_MENUSELECT:
      // A popup's own help is the window's; an item's is its id.
      g_ap.usLastMenuItem = (HIWORD(wParam) & MF_POPUP) ? static_cast<u16>(g ? g->ulHelpContext : 0) : LOWORD(wParam);
      return 0;
    case WM_GUIHELP:
      apWindowHelp(hwnd, g, wParam);
      DrawMenuBar(hwnd);
      return 0;
    case WM_DESTROY:
      OvWinHelp(hwnd, g_apHelpFile, HELP_QUIT, 0);
      EnumChildWindows(hwnd, destroyChild, 0);
      break;
    case WM_NCDESTROY:
      apFreeBlock(hwnd, QRVN_GUI_PARMS_INDEX);
      DefDlgProcA(hwnd, msg, wParam, lParam);
      return 0;
  }
  return DefDlgProcA(hwnd, msg, wParam, lParam);
}
