// The window runtime under every window of this library: the builder that
// makes a window of a registered class from a dialog template, the default
// processing of those windows, help through the help file, and two
// placement helpers of the modal dialogs. The test build exports them.
#pragma once
#include <windows.h>

#include <qrvn/layout.h>

extern "C" {

// A hidden window of the template's class (the template name when its
// class field is empty) with its controls; 0 when the template is missing
// or not a standard template. id: the control id of a child window.
// creationParm: the lParam of its WM_INITDIALOG.
HWND GuiCreateWindowFromDialog(HINSTANCE hModule, const char* pszTemplate, HWND hwndParent, u16 usId,
                               uptr creationParm);
// Creates the control of one template item; the next item, or 0 when the
// item does not end within the template (pEnd).
const u8* GuiCreateDialogControl(HINSTANCE hModule, HWND hwndParent, const u8* pItem, const u8* pEnd, HFONT hFont);
// Default processing of the windows of registered classes.
LRESULT GuiDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// WinHelp with the library's id mapping; 1 when a context request is dropped.
int OvWinHelp(HWND hwnd, const char* pszHelpFile, UINT uCommand, ULONG_PTR data);
void GuiCenterWindow(HWND hwnd);
// Leaves only Move and Close in the window's system menu.
void GuiTrimSystemMenu(HWND hwnd);
}
