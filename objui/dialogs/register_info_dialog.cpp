// The register-info dialog: a PC file registered as a new media object in
// a container, its data copied into the repository or left where it lies.
#define QRVN_MODULE "register_info_dialog"
#include <stdlib.h>
#include <string.h>

#include "dialog_frame.h"
#include "object_exports.h"
#include "library_state.h"
#include "messages.h"
#include "object_operations.h"
#include "open_file_dialog.h"
#include "qrvn/object_data.h"
#include "qrvn/object_files.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvnaiw.h"
#include "qrvnbdw.h"
#include "strings.h"
#include "type_tables.h"
#include "window_title.h"

namespace {

constexpr int kTextMax = 50;

struct RegisterInfoData {
  char szPath[MAX_PATH];  // as the open-file dialog fills it
  ObjectRecord* pContainer;
};

void freeData(RegisterInfoData* data) {
  if (!data) return;
  maFreeRecordTree(data->pContainer, 0);
  free(data);
}

// A part of the path (1 name and extension, 2 extension), malloc'd, or the
// code why not.
u16 pathPart(u16 part, char* path, char** text) {
  *text = nullptr;
  u32 length = 0;
  return ogPathToFilename(part, path, &length, text);
}

// The media types of the table, each with its row.
bool fillTypes(HWND dialog) {
  HWND combo = GetDlgItem(dialog, CTL_REGISTER_TYPE);
  for (u16 row = 0; row < OBJECT_TYPE_ROWS; ++row) {
    if (ObjectTypeTable[row].usObjectClass != CLASS_DIGITAL_MEDIA) continue;
    const char* name = ObjectTypeTable[row].pszName ? ObjectTypeTable[row].pszName : ObjectTypeTable[row].achCode;
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0 || SendMessageA(combo, CB_SETITEMDATA, at, row) == CB_ERR) return false;
  }
  return true;
}

// The type that files of the path's extension have, selected when known.
void selectTypeOfExtension(HWND dialog, RegisterInfoData* data) {
  char* extension = nullptr;
  const u16 rc = pathPart(2, data->szPath, &extension);
  if (rc) {
    maDisplayKDXMessage(HostModule, dialog, MSG_STYLE_ERROR, data->szPath, STR_CAPTION_REGISTER, rc);
    return;
  }
  char type[9] = {};
  const u16 unknown = aiTypeOfExtension(1, extension, type, 0);
  free(extension);
  if (unknown) return;
  const u16 row = maGetObjectTypeIndex(type);
  HWND combo = GetDlgItem(dialog, CTL_REGISTER_TYPE);
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (static_cast<u16>(SendMessageA(combo, CB_GETITEMDATA, i, 0)) == row) SendMessageA(combo, CB_SETCURSEL, i, 0);
}

// The file chosen by the user: 1, or 0 when the user cancelled.
u32 maGetFilename(HWND owner, char* path) {
  char title[256];
  maLoadStringInto(HostModule, STR_CHOOSE_FILE, title, sizeof title);
  path[0] = 0;
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "All Files {*.*}\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  ofn.lpstrDefExt = "*";
  if (!maGetOpenFileName(&ofn)) return 0;
  path[MAX_PATH - 1] = 0;
  return 1;
}

enum class Start { Ready, End };

Start start(HWND dialog, const ActionDialogRequest* request) {
  if (!request || !request->pContainers) return Start::End;
  auto* data = static_cast<RegisterInfoData*>(calloc(1, sizeof(RegisterInfoData)));
  if (data) data->pContainer = maNewObjectRecord(request->pContainers);
  if (!data || !data->pContainer || !maNewDialogBlock(dialog, const_cast<ActionDialogRequest*>(request), data)) {
    freeData(data);
    maDisplayMessageID(HostModule, dialog, MSG_STYLE_ERROR, nullptr, STR_CAPTION_TITLE, STR_MSG_NO_MEMORY, nullptr);
    return Start::End;
  }
  // The file dialog is modal: a host that closed this dialog meanwhile took
  // its data with it.
  const DialogHold hold = maHoldDialog(dialog);
  if (!maGetFilename(dialog, data->szPath) || !hold.lives()) return Start::End;
  char* name = nullptr;
  const u16 rc = pathPart(1, data->szPath, &name);
  if (rc) {
    maDisplayKDXMessage(HostModule, dialog, MSG_STYLE_ERROR, data->szPath, STR_CAPTION_REGISTER, rc);
    return Start::End;
  }
  char shortName[kTextMax + 1];
  bdStrNCopy(shortName, name, kTextMax);
  free(name);
  SendDlgItemMessageA(dialog, CTL_REGISTER_NAME, EM_LIMITTEXT, kTextMax, 0);
  SendDlgItemMessageA(dialog, CTL_REGISTER_TEXT, EM_LIMITTEXT, kTextMax, 0);
  SetDlgItemTextA(dialog, CTL_REGISTER_NAME, shortName);
  if (!maSetDialogTitle(dialog, nullptr)) return Start::End;
  if (!fillTypes(dialog)) {
    maDisplayMessageID(HostModule, dialog, MSG_STYLE_ERROR, data->szPath, STR_CAPTION_REGISTER, STR_MSG_COMBO_FAILED,
                       nullptr);
    return Start::End;
  }
  selectTypeOfExtension(dialog, data);
  return Start::Ready;
}

// OK: the object created and its text, data and path set. True when the
// dialog is to end.
bool confirm(HWND dialog, RegisterInfoData* data) {
  WaitCursor wait;
  const DialogHold hold = maHoldDialog(dialog);
  char* file = nullptr;
  u16 rc = pathPart(1, data->szPath, &file);
  if (rc) {
    maDisplayKDXMessage(HostModule, dialog, MSG_STYLE_ERROR, data->szPath, STR_CAPTION_REGISTER, rc);
    SetFocus(GetDlgItem(dialog, CTL_REGISTER_NAME));
    return false;
  }
  char fileName[MAX_PATH];
  bdStrNCopy(fileName, file, sizeof fileName - 1);
  free(file);
  char name[kTextMax + 1];
  maControlText(dialog, CTL_REGISTER_NAME, name, kTextMax);
  if (!name[0]) bdStrNCopy(name, fileName, kTextMax);
  HWND combo = GetDlgItem(dialog, CTL_REGISTER_TYPE);
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (selected < 0) {
    maDisplayMessageID(HostModule, dialog, MSG_STYLE_ERROR, data->szPath, STR_CAPTION_REGISTER, STR_MSG_CHOOSE_TYPE,
                       nullptr);
    SetFocus(combo);
    return false;
  }
  const u16 row = static_cast<u16>(SendMessageA(combo, CB_GETITEMDATA, selected, 0));
  char newId[21] = {};
  u32 shown = 0;
  const u32 created =
      maCreateObject(0, dialog, ObjectTypeTable[row < OBJECT_TYPE_ROWS ? row : u16(TYPE_NOT_IN_TABLE)].achCode, name,
                     data->pContainer->pszObjectId, STR_CAPTION_REGISTER, newId, &shown);
  if (created) DialogResult = 1;
  // The creation may have asked in a box or a dialog: when the host closed
  // this dialog meanwhile, its fields and data are gone and nothing of
  // theirs is sent.
  if (!hold.lives()) return false;
  if (!created) return shown == 0;  // the user gave up in the duplicate-name dialog
  char text[kTextMax + 1];
  maControlText(dialog, CTL_REGISTER_TEXT, text, kTextMax);
  if (text[0]) rc = ooSetObjectAttribute(1, CurrentConversation, newId, ATTR_DESCRIPTION, 0, text, nullptr);
  if (!rc) {
    const bool copy = IsDlgButtonChecked(dialog, CTL_REGISTER_COPY_FILE) == BST_CHECKED;
    if (copy)
      rc = obCopyObjectData(CurrentConversation, DATA_LOC_PC_PATH, data->szPath, DATA_LOC_REPOSITORY, newId,
                            DATA_FORCE_KEEP_PC_PATH | 1);
    if (!rc)
      rc = ooSetObjectAttribute(1, CurrentConversation, newId, ATTR_PC_FILE_PATH, 0, copy ? fileName : data->szPath,
                                nullptr);
  }
  if (rc) {
    // The object exists; the dialog stays for the user to see the failure.
    maDisplayKDXMessage(HostModule, dialog, MSG_STYLE_ERROR, name, STR_CAPTION_REGISTER, rc);
    return false;
  }
  return true;
}

// The dialog's data and block go with its window.
void release(HWND dialog) {
  auto* block = reinterpret_cast<SettingsViewBlock*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  if (block) freeData(static_cast<RegisterInfoData*>(block->pData));
  maFreeDialogBlock(dialog);
}

INT_PTR CALLBACK maRegisterInfoDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    maAddContextHelp(dialog);
    if (start(dialog, reinterpret_cast<const ActionDialogRequest*>(lParam)) == Start::End) EndDialog(dialog, 0);
    return TRUE;
  }
  SettingsViewBlock* block = maDialogBlock(dialog, wParam, lParam);
  if (!block) return FALSE;
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case CTL_REGISTER_OK:
        case IDOK:
          if (maIsClick(wParam) && confirm(dialog, static_cast<RegisterInfoData*>(block->pData))) EndDialog(dialog, 1);
          return TRUE;
        case CTL_REGISTER_CANCEL:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case CTL_REGISTER_HELP:
          if (maIsClick(wParam)) maDialogHelp(dialog, 131335);
          return TRUE;
      }
      return FALSE;
    case WM_HELP:
      maControlHelp(dialog, lParam,
                    {CTL_REGISTER_NAME_LABEL, CTL_REGISTER_NAME, CTL_REGISTER_TEXT_LABEL, CTL_REGISTER_TEXT,
                     CTL_REGISTER_TYPE_LABEL, CTL_REGISTER_TYPE, CTL_REGISTER_COPY_FILE, CTL_REGISTER_OK,
                     CTL_REGISTER_CANCEL, CTL_REGISTER_HELP});
      return TRUE;
    case WM_DESTROY: release(dialog); return FALSE;
  }
  return FALSE;
}

}  // namespace

extern "C" u32 maCreateCxxxSDRegisterInfo(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId,
                                          HWND hwndOwner, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDRegisterInfo");
  ExportFrame frame(hModule, ulConvId, pszTitleSuffix);
  DialogBoxParamA(hModule, DLG_REGISTER_INFO, hwndOwner, maRegisterInfoDialogProc, reinterpret_cast<LPARAM>(pRequest));
  return fn.ret(DialogResult);
}
