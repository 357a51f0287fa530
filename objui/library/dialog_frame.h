// What every object dialog of the library does the same way: its block in
// the window's user data, the context-help style, clicks, and help on the
// dialog and on its controls.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "qrvn/layout.h"
#include "dialog_hold.h"
#include "settings_view_block.h"

// A zeroed block for the dialog, kept in its user data; null without memory.
SettingsViewBlock* maNewDialogBlock(HWND hwndDialog, void* pContext, void* pData);
// The dialog's block with the current message's parameters stored, or null.
SettingsViewBlock* maDialogBlock(HWND hwndDialog, WPARAM wParam, LPARAM lParam);
// Takes the block out of the dialog's user data and frees it.
void maFreeDialogBlock(HWND hwndDialog);
// Adds WS_EX_CONTEXTHELP to the dialog's extended style.
void maAddContextHelp(HWND hwndDialog);
// A button's command that acts: clicked or double-clicked.
bool maIsClick(WPARAM wParam);
// The Help button: the dialog's help context.
void maDialogHelp(HWND hwndDialog, u32 ulContextId);
// WM_HELP: the context popup of the control's own id when it is listed,
// else of context 0.
void maControlHelp(HWND hwndDialog, LPARAM lParam, const int* piListed, size_t count);
inline void maControlHelp(HWND hwndDialog, LPARAM lParam, std::initializer_list<int> listed) {
  maControlHelp(hwndDialog, lParam, listed.begin(), listed.size());
}
// The text of a control, at most iMax characters, into a buffer of iMax + 1.
void maControlText(HWND hwndDialog, int iControlId, char* pszText, int iMax);

// The frame of every export that shows a dialog: the library-wide state
// set from its arguments (no conversation list: an export that has one
// sets it), the result cleared and the table texts loaded while it runs.
class ExportFrame {
 public:
  ExportFrame(HINSTANCE hModule, u32 ulConvId, const char* pszTitleSuffix);
  ~ExportFrame();
  ExportFrame(const ExportFrame&) = delete;
  ExportFrame& operator=(const ExportFrame&) = delete;
};

// The wait cursor while an operation runs, the earlier one afterwards.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
