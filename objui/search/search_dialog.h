// Export #10: the search dialog, whose criteria find objects under a
// container; the objects found go back to the host.
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/layout.h"
#include "qrvn/object_query.h"
#include "qrvn/qrvnmdw.h"
#include "settings_view_block.h"

// The dialog's own data, the SettingsViewBlock's data pointer.
struct SearchContext {
  HWND hwndDialog;
  ObjectRecord* pRecord;  // the object searched from
};

#ifdef __cplusplus
extern "C" {
#endif

u32 maCreateCxxxSDSearch(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                         const char* pszTitleSuffix);  // #10
INT_PTR CALLBACK maSearchDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void maSetControlState(SettingsViewBlock* pBlock, u32 ulRefill, u32 ulRelabel);
// The criteria of the list as a record: its length 1413 - 69 x (20 - n),
// the scope of the radio group that begins with the first radio id, and
// the container searched. 1, or 0 after a message.
u32 maGetSearchStruct(HWND hwndDialog, int iListId, int iFirstRadioId, const ObjectRecord* pRecord,
                      SearchCriteriaRecord* pCriteria);

#ifdef __cplusplus
}
#endif
