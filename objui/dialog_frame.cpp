// The frame of the dialog exports.
#define QRVN_MODULE "dialog_frame"
#include "dialog_frame.h"

#include <stdlib.h>

#include "byte_stream_kinds.h"
#include "help.h"
#include "library_state.h"
#include "qrvn/trace.h"
#include "settings_view_block.h"
#include "type_tables.h"

// Runs an export's modal dialog inside library-wide state and ties a SettingsViewBlock to the
// dialog's window. The globals and label texts are set before DialogBoxParamA, which returns only
// when the dialog has ended, so the texts can be freed right after it. Within that time a dialog
// procedure attaches its block, looks it up for later messages and detaches it at the end. The
// result travels through the global DialogResult, not through the value given to EndDialog.
u32 maRunDialogExport(const char* pszTemplate, DLGPROC pfnProc, void* pRequest, HINSTANCE hModule, u32 ulConvId,
                      HWND hwndOwner, const char* pszTitleSuffix, DialogTexts texts) {
  QRVN_FUNCTION("MA", "maRunDialogExport");
  HostModule = hModule;
  CurrentConversation = ulConvId;
  maSetTitleSuffix(pszTitleSuffix);
  DialogResult = 0;
  maLoadObjectInfo(hModule);
  if (texts == DIALOG_TEXTS_WITH_STREAM_KINDS) maLoadByteStreamLabels(hModule);
  const INT_PTR shown = DialogBoxParamA(hModule, pszTemplate, hwndOwner, pfnProc, reinterpret_cast<LPARAM>(pRequest));
  // A dialog that could not be created is only traced; the caller gets the DialogResult of 0 set
  // above.
  if (shown == -1) fn.value(1, "dialog not shown", GetLastError());
  if (texts == DIALOG_TEXTS_WITH_STREAM_KINDS) maFreeByteStreamLabels();
  maFreeObjectInfo();
  return fn.ret(DialogResult);
}

SettingsViewBlock* maDialogBlock(HWND hwndDialog) {
  return reinterpret_cast<SettingsViewBlock*>(GetWindowLongPtrA(hwndDialog, DWLP_USER));
}

void maStoreMessage(SettingsViewBlock* pBlock, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  pBlock->hwndCurrent = hwnd;
  pBlock->wParam = wParam;
  pBlock->lParam = lParam;
}

namespace {

void addContextHelpStyle(HWND hwndDialog) {
  SetWindowLongPtrA(hwndDialog, GWL_EXSTYLE, GetWindowLongPtrA(hwndDialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  // The caption is drawn again with its help button.
  SetWindowPos(hwndDialog, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

SettingsViewBlock* maAttachDialogBlock(HWND hwndDialog, WPARAM wParam, LPARAM lParam) {
  auto* b = static_cast<SettingsViewBlock*>(calloc(1, sizeof(SettingsViewBlock)));
  if (!b) return nullptr;
  b->hwndTop = hwndDialog;
  b->pContext = reinterpret_cast<void*>(lParam);
  SetWindowLongPtrA(hwndDialog, DWLP_USER, reinterpret_cast<LONG_PTR>(b));
  maStoreMessage(b, hwndDialog, wParam, lParam);
  addContextHelpStyle(hwndDialog);
  return b;
}

SettingsViewBlock* maDetachDialogBlock(HWND hwndDialog) {
  SettingsViewBlock* b = maDialogBlock(hwndDialog);
  // With the user data cleared, a message arriving later finds null and not a block the caller has
  // freed.
  SetWindowLongPtrA(hwndDialog, DWLP_USER, 0);
  return b;
}

void maShowControlHelp(HWND hwndDialog, LPARAM lParam, bool (*pfnHasPopup)(int)) {
  const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
  // Without a HELPINFO the id is 0, and pfnHasPopup is still asked about it.
  const int id = info ? info->iCtrlId : 0;
  maShowHelp(hwndDialog, HELP_FILE, HELP_CONTEXTPOPUP, pfnHasPopup(id) ? static_cast<ULONG_PTR>(id) : 0);
}
