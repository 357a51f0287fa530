// A window class of the runtime's tests, "ApwTestWindow" (and "ApwTestPlain"):
// its procedure keeps a GuiParms block as the library's class windows do,
// remembers the lParam of WM_INITDIALOG and hands every message to the
// runtime's default processing, after the test's own handler when one is
// set.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

#include <functional>

namespace apwtest {

// Registers both classes in the test program (once).
void registerTestClasses();
// The test resource module (APWTESTRS.DLL).
HINSTANCE templates();

// Runs before the default processing; returning true ends the message with
// *pResult.
extern std::function<bool(GuiParms*, LRESULT*)> g_handler;
extern LPARAM g_initDialogParam;

GuiParms* blockOf(HWND hwnd);

}  // namespace apwtest
