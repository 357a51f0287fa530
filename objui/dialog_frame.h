// What every dialog export does around its modal dialog: the library-wide
// state of the call, the table texts loaded for the dialog's life, the
// dialog itself, and the result.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

enum DialogTexts : u32 {
  DIALOG_TEXTS_TABLES = 0,           // the type and column texts
  DIALOG_TEXTS_WITH_STREAM_KINDS = 1,  // and the labels of the byte-stream kinds
};

// Stores the module, the conversation and the suffix, clears DialogResult,
// loads the texts, runs the dialog of the host's module with the request as
// its creation parameter, frees the texts and returns DialogResult.
u32 maRunDialogExport(const char* pszTemplate, DLGPROC pfnProc, void* pRequest, HINSTANCE hModule, u32 ulConvId,
                      HWND hwndOwner, const char* pszTitleSuffix, DialogTexts texts);

// The dialog's SettingsViewBlock in its user data, and the current message
// stored in it.
struct SettingsViewBlock;
SettingsViewBlock* maDialogBlock(HWND hwndDialog);
void maStoreMessage(SettingsViewBlock* pBlock, HWND hwnd, WPARAM wParam, LPARAM lParam);
// WM_INITDIALOG: a new block in the dialog's user data, holding the dialog
// and its creation parameter, and the caption's help button; null without
// memory.
SettingsViewBlock* maAttachDialogBlock(HWND hwndDialog, WPARAM wParam, LPARAM lParam);
// WM_DESTROY: the block, taken out of the dialog's user data (null when
// there is none); the caller frees it and its data.
SettingsViewBlock* maDetachDialogBlock(HWND hwndDialog);
// WM_HELP: the popup of the control asked about when it has one, else 0.
void maShowControlHelp(HWND hwndDialog, LPARAM lParam, bool (*pfnHasPopup)(int iControlId));
// A button's click, or its double click.
inline bool maIsClick(u32 ulNotifyCode) { return ulNotifyCode == BN_CLICKED || ulNotifyCode == BN_DOUBLECLICKED; }
