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
// Adds the extended style through which the caption offers help on controls.
void maAddContextHelpStyle(HWND hwndDialog);
