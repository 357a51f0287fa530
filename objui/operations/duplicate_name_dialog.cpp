// The dialog on a name that is taken: keep the object under a new name, or
// replace the object that holds the name.
#define QRVN_MODULE "duplicate_name_dialog"
#include <string.h>

#include "dialog_frame.h"
#include "library_state.h"
#include "object_operations.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"
#include "type_tables.h"
#include "window_title.h"

namespace {

constexpr int kNameMax = 50;

bool start(HWND dialog, DuplicateNameRecord* record) {
  maAddContextHelp(dialog);
  if (!record || !maNewDialogBlock(dialog, record, nullptr)) return false;
  char text[256];
  if (!maLoadStringInto(HostModule, STR_DUPLICATE_TEXT, text, sizeof text)) return false;
  SendDlgItemMessageA(dialog, CTL_DUPLICATE_NAME, EM_LIMITTEXT, kNameMax, 0);
  SetDlgItemTextA(dialog, CTL_DUPLICATE_NAME, record->szName);
  SetDlgItemTextA(dialog, CTL_DUPLICATE_TEXT, text);
  CheckRadioButton(dialog, CTL_DUPLICATE_NEW_NAME, CTL_DUPLICATE_REPLACE, CTL_DUPLICATE_NEW_NAME);
  EnableWindow(GetDlgItem(dialog, CTL_DUPLICATE_REPLACE), record->ulReplaceAllowed != 0);
  return maSetDialogTitle(dialog, record->szName) != 0;
}

// OK: the edited name to retry with, or the replacement; a new name that
// is empty is no choice.
void confirm(HWND dialog, DuplicateNameRecord* record) {
  if (IsDlgButtonChecked(dialog, CTL_DUPLICATE_NEW_NAME) == BST_CHECKED) {
    char name[kNameMax + 1];
    maControlText(dialog, CTL_DUPLICATE_NAME, name, kNameMax);
    if (!name[0]) {
      MessageBeep(MB_OK);
      return;
    }
    strcpy(record->szName, name);
    record->usAction = 0;
  } else {
    record->usAction = 1;
  }
  EndDialog(dialog, 1);
}

INT_PTR CALLBACK duplicateNameProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    if (!start(dialog, reinterpret_cast<DuplicateNameRecord*>(lParam))) EndDialog(dialog, 0);
    return TRUE;
  }
  SettingsViewBlock* block = maDialogBlock(dialog, wParam, lParam);
  if (!block) return FALSE;
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case CTL_DUPLICATE_OK:
        case IDOK:
          if (maIsClick(wParam)) confirm(dialog, static_cast<DuplicateNameRecord*>(block->pContext));
          return TRUE;
        case CTL_DUPLICATE_CANCEL:
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case CTL_DUPLICATE_HELP:
          if (maIsClick(wParam)) maDialogHelp(dialog, 131332);
          return TRUE;
      }
      return FALSE;
    case WM_HELP:
      maControlHelp(dialog, lParam,
                    {CTL_DUPLICATE_NAME_LABEL, CTL_DUPLICATE_NEW_NAME, CTL_DUPLICATE_REPLACE, CTL_DUPLICATE_NAME,
                     CTL_DUPLICATE_TEXT, CTL_DUPLICATE_OK, CTL_DUPLICATE_CANCEL, CTL_DUPLICATE_HELP});
      return TRUE;
    case WM_DESTROY:
      maFreeDialogBlock(dialog);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

extern "C" u32 maCreateCxxxSDDuplicateName(DuplicateNameRecord* pRecord, HINSTANCE hModule, u32 ulConvId,
                                           HWND hwndOwner) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDDuplicateName");
  HostModule = hModule;
  CurrentConversation = ulConvId;
  maLoadObjectInfo(hModule);
  // The dialog belongs to the window that owns the asking one; the asking
  // dialog is kept from input meanwhile, as the modal loop does its owner.
  HWND parent = hwndOwner ? GetParent(hwndOwner) : nullptr;
  if (!parent) parent = hwndOwner;
  const bool disableAsker = parent != hwndOwner && IsWindowEnabled(hwndOwner);
  if (disableAsker) EnableWindow(hwndOwner, FALSE);
  const INT_PTR result = DialogBoxParamA(hModule, DLG_DUPLICATE_NAME, parent, duplicateNameProc,
                                         reinterpret_cast<LPARAM>(pRecord));
  if (disableAsker) {
    EnableWindow(hwndOwner, TRUE);
    SetActiveWindow(hwndOwner);
  }
  maFreeObjectInfo();
  return fn.ret<u32>(result == 1 ? 1 : 0);
}
