// The frame of the dialog exports.
#define QRVN_MODULE "dialog_frame"
#include "dialog_frame.h"

#include "byte_stream_kinds.h"
#include "library_state.h"
#include "qrvn/trace.h"
#include "settings_view_block.h"
#include "type_tables.h"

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

void maAddContextHelpStyle(HWND hwndDialog) {
  SetWindowLongPtrA(hwndDialog, GWL_EXSTYLE, GetWindowLongPtrA(hwndDialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  // The caption is drawn again with its help button.
  SetWindowPos(hwndDialog, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
