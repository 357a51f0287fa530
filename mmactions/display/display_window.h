// The window in which an object is shown: the device's own window, or the
// presentation window of this library.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// Internal functions have C names, so that the test build can export them.
extern "C" {

u16 acSetupDisplayWindow(GuiParms* g);
// Sets the display window to its largest size; *pulDone (when given) says
// whether it was changed.
u16 acMaximizeMciDisplayWindow(MmApiInfo* pInfo, HWND hwnd, u32* pulDone);
// The frame position and size that give the window this client size.
u16 acCalcNewDspWindowPos(MmApiInfo* pInfo, HWND hwnd, u16 usClientWidth, u16 usClientHeight, i32* plX, i32* plY,
                          i32* plCx, i32* plCy);
// Shows the window, activated when fActivate is nonzero.
void acShowAndSetActiveWindow(HWND hwnd, u32 fActivate);
// Shows the window activated or not as the host's presentation options say.
void acShowAsHostWants(MmApiInfo* pInfo, HWND hwnd);

}  // extern "C"
