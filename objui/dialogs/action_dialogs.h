// The five object action dialogs (copy, delete, move, create shadow,
// create another): their exports, the frame they share and the operations
// their OK buttons run.
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/layout.h"
#include "qrvn/qrvnmdw.h"
#include "settings_view_block.h"

enum class ActionKind { Copy, Delete, Move, Shadow, Another };

// The controls and texts of one action dialog.
struct ActionDialogForm {
  ActionKind kind;
  const char* pszTemplate;
  int iList;        // the candidates, or the delete dialog's objects
  int iListLabel;   // shows the text that asks for a target (0: none)
  int iNameLabel;   // the name field and its label (0: none)
  int iNameEdit;
  int iOk, iCancel, iHelp;
  u32 ulHelpContext;
  u32 ulCaption;    // of the operation's messages
  const int* piPopups;
  size_t cPopups;
};

// What an action dialog keeps beside its block.
struct ActionDialogData {
  const ActionDialogForm* pForm;
  ActionDialogRequest* pRequest;
  ActionItemList* pItems;
  u8* pbZeroFill;  // per selected object: its host record comes back zero-filled
};

// The place of the candidate chosen as target, or -1: set by the
// operation, read when the host is told the outcome.
extern i32 ChosenCandidate;

typedef void (*EditOperation)(u32 ulUnused, HWND hwndDialog, ActionItemList* pItems);

#ifdef __cplusplus
extern "C" {
#endif

u32 maCreateCxxxSDCopy(ActionDialogRequest* pRequest, HINSTANCE hModule, const u32* pulConvIds, HWND hwndOwner,
                       const char* pszTitleSuffix);  // #2
u32 maCreateCxxxSDDelete(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                         const char* pszTitleSuffix);  // #5
u32 maCreateCxxxSDMove(ActionDialogRequest* pRequest, HINSTANCE hModule, const u32* pulConvIds, HWND hwndOwner,
                       const char* pszTitleSuffix);  // #6
u32 maCreateCxxxSDCreateShadow(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                               const char* pszTitleSuffix);  // #7
u32 maCreateCxxxSDCreateAnother(ActionDialogRequest* pRequest, HINSTANCE hModule, const u32* pulConvIds,
                                HWND hwndOwner, const char* pszTitleSuffix);  // #8
// Runs the operation under the wait cursor, then ends the dialog with 1.
void maDoEditOp(EditOperation pfnOperation, SettingsViewBlock* pBlock, u32 ulCaptionId);

#ifdef __cplusplus
}
#endif

// The dialog's data, from its block.
ActionDialogData* maActionData(HWND hwndDialog);
// The operation of each dialog (action_operations.cpp).
EditOperation maActionOperation(ActionKind kind);
