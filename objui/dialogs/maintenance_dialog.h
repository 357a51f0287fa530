// Export #4: the dialog that lists where an object's byte stream lies and
// copies, moves, deletes or presents it.
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/layout.h"
#include "qrvn/qrvnmdw.h"
#include "settings_view_block.h"

// The dialog's own data, the SettingsViewBlock's data pointer.
struct MaintenanceData {
  ObjectRecord* pRecord;  // the object
  u32 ulBufLen;           // of the file list, 1505 at first
  u16 usFound;            // files found by the last fill
  char* pBuffer;          // ResolvedFileEntry entries
};
constexpr u32 MAINTENANCE_LIST_AT_FIRST = 1505;
constexpr u32 MAINTENANCE_LIST_MORE = 602;

#ifdef __cplusplus
extern "C" {
#endif

u32 maCreateCxxxSDMaintenance(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                              const char* pszTitleSuffix);  // #4
INT_PTR CALLBACK maMaintenanceDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

u32 maInitializeListboxes(SettingsViewBlock* pBlock);
void maControlsMaintenanceDialog(SettingsViewBlock* pBlock);
void maButtonsMaintenanceDialog(SettingsViewBlock* pBlock);
// The name of the selected item of a list, or null (no selection, or no
// memory); *piRow receives the item's row (-1 without a selection). The
// path field's text when the row's flags share a bit with the path-field
// flags, else the list text when it has the list-text flag, else the
// object's id in a writable 21-byte buffer. malloc'd: the caller frees it.
char* mbGetSelectionText(u32 ulUnused, ObjectRecord* pRecord, HWND hwndList, HWND hwndPath, const char* pszObjectId,
                         u16 usPathFlags, u16 usListFlags, i32* piRow);

#ifdef __cplusplus
}
#endif

void maCopyByteStream(SettingsViewBlock* pBlock);
void maMoveByteStream(SettingsViewBlock* pBlock);
void maDeleteByteStream(SettingsViewBlock* pBlock);

// A list item's whole text, malloc'd (null without memory).
char* maListItemText(HWND hwndList, int iIndex);
// The selected item of a list and its row (-1 and -1 for none).
struct ListSelection {
  int iIndex;
  i32 iRow;
};
ListSelection maListSelection(HWND hwndList);
