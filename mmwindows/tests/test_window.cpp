/*
 * Two window classes share one procedure, which passes each message through qrvnGuiDispatch and
 * lets the test's handler answer before GuiDefWindowProc does. The handler and the remembered
 * dialog parameter are globals, so they keep their values from one test to the next until set
 * again.
 */
#include "test_window.h"

#include <qrvn/gui_dispatch.h>

#include "runtime.h"

namespace apwtest {

std::function<bool(GuiParms*, LRESULT*)> g_handler;
LPARAM g_initDialogParam = 0;

namespace {

LRESULT CALLBACK testProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return qrvnGuiDispatch(hwnd, msg, wParam, lParam, QRVN_GUI_PARMS_INDEX, [](GuiParms* g) -> LRESULT {
    // Stored before the handler runs, so a handler can already read it during WM_INITDIALOG.
    if (g->usMsg == WM_INITDIALOG) g_initDialogParam = g->lParam;
    LRESULT result = 0;
    if (g_handler && g_handler(g, &result)) return result;
    return GuiDefWindowProc(g->hwnd, g->usMsg, g->wParamFull, g->lParam);
  });
}

}  // namespace

void registerTestClasses() {
  // A local static is initialised once, so further calls register nothing.
  static bool done = [] {
    for (const char* name : {"ApwTestWindow", "ApwTestPlain"}) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = testProc;
      wc.cbWndExtra = QRVN_GUI_WINDOW_EXTRA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      wc.lpszClassName = name;
      // A global class, since the builder makes windows in the module of
      // the templates.
      wc.style = CS_GLOBALCLASS;
      RegisterClassA(&wc);
    }
    return true;
  }();
  (void)done;
}

HINSTANCE templates() {
  static HINSTANCE module = LoadLibraryA("APWTESTRS.DLL");
  return module;
}

GuiParms* blockOf(HWND hwnd) { return qrvnGuiParmsOf(hwnd, QRVN_GUI_PARMS_INDEX); }

}  // namespace apwtest
