// The tooltips of the control panel's transport buttons (rows 0-7) and of
// the tool palette's buttons (rows 8-20).
#pragma once
#include <windows.h>

enum { AP_TIPS_PANEL_FIRST = 0, AP_TIPS_PANEL_LAST = 7, AP_TIPS_PALETTE_FIRST = 8, AP_TIPS_PALETTE_LAST = 20 };

// Makes a tooltip window owned by the window and adds a tool for the child
// of each row from first to last; false when the tooltip window could not
// be made.
bool apCreateTooltips(HWND hwndOwner, int iFirstRow, int iLastRow);
