// The exports of the drops, the register-info dialog and the sort and
// columns dialogs (their types are in qrvn/qrvnmdw.h).
#pragma once
#include <windows.h>

#include "qrvn/qrvnmdw.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the C-linkage entry points that a host calls for dialogs and drops. They share one
// argument order: the request or descriptor, the module, the conversation, the owner window and
// the title suffix.
u32 maCreateCxxxSDRegisterInfo(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                               const char* pszTitleSuffix);  // #3
u32 maCreateNsetNpColumns(SortColumnsRequest* pRequest, HINSTANCE hModule, u32 ulUnused, HWND hwndOwner,
                          const char* pszTitleSuffix);  // #17
u32 maCreateNsetNpSort(SortColumnsRequest* pRequest, HINSTANCE hModule, u32 ulUnused, HWND hwndOwner,
                       const char* pszTitleSuffix);  // #18
// Takes an array of two conversations, source then target. Entries of failed objects in pDrop are
// zeroed unless the drop had to stop.
u32 maCopyDroppedObjects(DropDescriptor* pDrop, HINSTANCE hModule, const u32* pulConvIds, HWND hwndOwner,
                         const char* pszTitleSuffix);  // #19
u32 maMoveDroppedObjects(DropDescriptor* pDrop, HINSTANCE hModule, const u32* pulConvIds, HWND hwndOwner,
                         const char* pszTitleSuffix);  // #20

#ifdef __cplusplus
}
#endif
