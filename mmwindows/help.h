// Help for a window: the id of the help wanted (the menu item selected last,
// the focus control, or the window's own help context) asked from the help
// file.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// The help file of the library.
extern const char g_apHelpFile[];

// code: the hook code that GuiMsgFilter saw (MSGF_MENU: F1 in a menu).
void apWindowHelp(HWND hwnd, const GuiParms* pBlock, WPARAM code);
