// The frame of the action dialogs: the export, the start with the list of
// candidate targets (or of the objects to delete), the commands, and the
// zero-filled records that tell the host the outcome.
#define QRVN_MODULE "action_dialogs"
#include "action_dialogs.h"

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include "conversation_list.h"
#include "dialog_frame.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "strings.h"
#include "type_tables.h"
#include "window_title.h"
#include "window_utils.h"

// Runs the copy, move, delete, shadow and create-another dialogs through one dialog procedure,
// with a constant form for each kind naming its controls. runActionDialog passes form and request
// to the dialog, where start builds the working data and fills the list. OK leads through confirm
// to maDoEditOp, which runs the operation and ends the dialog; tellHost then clears records in the
// host's request, and finish frees the data on WM_DESTROY. ChosenCandidate is shared state: the
// place of the container to keep, or -1 for none, set back before each dialog.
i32 ChosenCandidate = -1;

namespace {

// The edit control counts characters without the terminating zero, so a buffer for the name needs
// 51 bytes, as in startDeleteDialog.
constexpr int kNameMax = 50;

const int kCopyPopups[] = {CTL_COPY_NAME_LABEL, CTL_COPY_NAME, CTL_COPY_TARGET_LABEL, CTL_COPY_TARGETS,
                           CTL_COPY_OK,         CTL_COPY_CANCEL, CTL_COPY_HELP};
const int kMovePopups[] = {CTL_MOVE_NAME_LABEL, CTL_MOVE_NAME,   CTL_MOVE_TARGET_LABEL, CTL_MOVE_TARGETS,
                           CTL_MOVE_OK,         CTL_MOVE_CANCEL, CTL_MOVE_HELP};
const int kShadowPopups[] = {CTL_SHADOW_TARGET_LABEL, CTL_SHADOW_TARGETS, CTL_SHADOW_OK, CTL_SHADOW_CANCEL,
                             CTL_SHADOW_HELP};
const int kAnotherPopups[] = {CTL_ANOTHER_NAME_LABEL, CTL_ANOTHER_NAME,   CTL_ANOTHER_TARGET_LABEL, CTL_ANOTHER_TARGETS,
                              CTL_ANOTHER_OK,         CTL_ANOTHER_CANCEL, CTL_ANOTHER_HELP};
const int kDeletePopups[] = {CTL_DELETE_LABEL_1, CTL_DELETE_LABEL_2, CTL_DELETE_CONTAINER,
                             CTL_DELETE_LIST_LABEL, CTL_DELETE_OBJECTS, CTL_DELETE_OK,
                             CTL_DELETE_CANCEL,  CTL_DELETE_HELP};

// Expands to two initialisers, the pointer and the element count. It needs the array itself, since
// sizeof on a pointer would give a wrong count.
#define POPUPS(a) a, sizeof a / sizeof a[0]
const ActionDialogForm kCopy = {ActionKind::Copy, DLG_COPY, CTL_COPY_TARGETS, CTL_COPY_TARGET_LABEL,
                                CTL_COPY_NAME_LABEL, CTL_COPY_NAME, CTL_COPY_OK, CTL_COPY_CANCEL, CTL_COPY_HELP,
                                131328, STR_CAPTION_COPY, POPUPS(kCopyPopups)};
// The zeros stand for controls this dialog doesn't have: it has no target label and no name field,
// and startDeleteDialog fills it without asking for them.
const ActionDialogForm kDelete = {ActionKind::Delete, DLG_DELETE, CTL_DELETE_OBJECTS, 0, 0, 0, CTL_DELETE_OK,
                                  CTL_DELETE_CANCEL, CTL_DELETE_HELP, 131331, STR_CAPTION_DELETE,
                                  POPUPS(kDeletePopups)};
const ActionDialogForm kMove = {ActionKind::Move, DLG_MOVE, CTL_MOVE_TARGETS, CTL_MOVE_TARGET_LABEL,
                                CTL_MOVE_NAME_LABEL, CTL_MOVE_NAME, CTL_MOVE_OK, CTL_MOVE_CANCEL, CTL_MOVE_HELP,
                                131334, STR_CAPTION_MOVE, POPUPS(kMovePopups)};
const ActionDialogForm kShadow = {ActionKind::Shadow, DLG_CREATE_SHADOW, CTL_SHADOW_TARGETS,
                                  CTL_SHADOW_TARGET_LABEL, 0, 0, CTL_SHADOW_OK, CTL_SHADOW_CANCEL, CTL_SHADOW_HELP,
                                  131330, STR_CAPTION_CREATE_SHADOW, POPUPS(kShadowPopups)};
const ActionDialogForm kAnother = {ActionKind::Another, DLG_CREATE_ANOTHER, CTL_ANOTHER_TARGETS,
                                   CTL_ANOTHER_TARGET_LABEL, CTL_ANOTHER_NAME_LABEL, CTL_ANOTHER_NAME,
                                   CTL_ANOTHER_OK, CTL_ANOTHER_CANCEL, CTL_ANOTHER_HELP, 131329,
                                   STR_CAPTION_CREATE_ANOTHER, POPUPS(kAnotherPopups)};
#undef POPUPS

// What the export hands its dialog.
struct DialogStart {
  // Both pointers are borrowed. The structure lives on the stack of runActionDialog, which is
  // enough because the modal call returns only after the dialog has ended.
  const ActionDialogForm* form;
  // May be null; start then refuses and the dialog closes at once.
  ActionDialogRequest* request;
};

// Reads the record pointer kept as the item's lParam. A place outside the list makes the message
// fail and gives null.
const ObjectRecord* itemRecord(HWND list, int place) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = place;
  return SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))
             ? reinterpret_cast<const ObjectRecord*>(item.lParam)
             : nullptr;
}

void selectItem(HWND list, int place) {
  LVITEMA state = {};
  // The mask covers just the two bits being set, and no other item is deselected here, so
  // startDeleteDialog can call this for one object after another.
  state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, place, reinterpret_cast<LPARAM>(&state));
  SendMessageA(list, LVM_ENSUREVISIBLE, place, FALSE);
}

// Columns at least as wide as their titles, so that no title is cut.
void fitColumnTitles(HWND list) {
  for (int column = 0;; ++column) {
    char title[64] = {};
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT;
    c.pszText = title;
    c.cchTextMax = sizeof title;
    // The number of columns isn't asked for: the first index without a column makes the message
    // fail, which ends the loop.
    if (!SendMessageA(list, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&c))) return;
    // The 12 pixels leave room around the text. A title 60 pixels wide asks for 72: a column of 50
    // grows to 72, one of 100 stays as it is.
    const int width = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(title))) + 12;
    if (width > static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0)))
      SendMessageA(list, LVM_SETCOLUMNWIDTH, column, width);
  }
}

// A null name hides the field together with its label, while an empty string would still show it.
void showNameField(HWND dialog, const ActionDialogForm* form, const char* name) {
  if (!form->iNameEdit) return;
  SendDlgItemMessageA(dialog, form->iNameEdit, EM_LIMITTEXT, kNameMax, 0);
  if (name) {
    SetDlgItemTextA(dialog, form->iNameEdit, name);
    return;
  }
  ShowWindow(GetDlgItem(dialog, form->iNameLabel), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, form->iNameEdit), SW_HIDE);
}

// The candidates, the one the selection comes from selected (for copy and
// move it is the source place of the conversation list).
bool fillCandidates(HWND dialog, const ActionDialogData* data) {
  HWND list = GetDlgItem(dialog, data->pForm->iList);
  // Without this style the selection would vanish from view once the focus moves to the name field
  // or a button.
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHOWSELALWAYS);
  if (!maSetContainerColumns(list, COLUMNS_NAME_AND_DESCRIPTION)) return false;
  const ActionDialogRequest* request = data->pRequest;
  // No candidates is not an error; the insertion is skipped and the list stays empty.
  if (request->ulContainerCount && !maInsertContainerItems(request->pContainers, request->ulContainerCount, list))
    return false;
  fitColumnTitles(list);
  char text[256];
  if (!maLoadStringInto(HostModule, STR_CHOOSE_TARGET, text, sizeof text)) return false;
  SetDlgItemTextA(dialog, data->pForm->iListLabel, text);
  const ObjectRecord* parent = data->pItems->pParent;
  LVFINDINFOA find = {};
  find.flags = LVFI_STRING;
  find.psz = parent->pszName;
  // The search begins after the place given, so -1 starts at the top and each hit becomes the next
  // start. Names may repeat, hence the id check: with the same name at 1 and 4 and the parent's id
  // at 4, the hit at 1 is passed over and 4 is selected. When none matches, nothing is selected
  // and the dialog still opens.
  for (int at = -1; (at = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, at, reinterpret_cast<LPARAM>(&find)))) >= 0;) {
    const ObjectRecord* candidate = itemRecord(list, at);
    if (!candidate || strcmp(candidate->pszObjectId, parent->pszObjectId) != 0) continue;
    selectItem(list, at);
    const ActionKind kind = data->pForm->kind;
    if (kind == ActionKind::Copy || kind == ActionKind::Move) Conversations.usSource = static_cast<u16>(at);
    break;
  }
  return true;
}

// The name field and the title of the candidate dialogs.
bool startCandidateDialog(HWND dialog, const ActionDialogData* data) {
  if (!fillCandidates(dialog, data)) return false;
  const ActionItemList* items = data->pItems;
  // Null for several objects as well as for none, so that a name is offered and shown only when it
  // belongs to exactly one.
  const ObjectRecord* only = items->ulCount == 1 ? items->apItems[0] : nullptr;
  const bool onlyHasTarget = only && (only->usFlags & OR_HAS_TARGET);
  const char* title = only ? only->pszName : nullptr;
  switch (data->pForm->kind) {
    case ActionKind::Copy: {
      // For a copy the name is offered only if the source container is of type TYPE_UGC and the
      // object has no target flag; otherwise the title goes without the name too. A move doesn't
      // look at the container's type.
      const bool offered = only && !onlyHasTarget && items->pParent->usObjectTypeIndex == TYPE_UGC;
      showNameField(dialog, data->pForm, offered ? only->pszName : nullptr);
      title = offered ? only->pszName : nullptr;
      break;
    }
    case ActionKind::Move: showNameField(dialog, data->pForm, only && !onlyHasTarget ? only->pszName : nullptr); break;
    case ActionKind::Another:
      showNameField(dialog, data->pForm, only ? only->pszTypeName : nullptr);
      // The title takes the first object's type even when several are selected, though the name
      // field is hidden then.
      title = items->ulCount ? items->apItems[0]->pszTypeName : nullptr;
      break;
    default: break;
  }
  return maSetDialogTitle(dialog, title) != 0;
}

// The delete dialog: the objects, all selected, and the container they
// are in.
bool startDeleteDialog(HWND dialog, const ActionDialogData* data) {
  HWND list = GetDlgItem(dialog, data->pForm->iList);
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHOWSELALWAYS);
  if (!maSetContainerColumns(list, COLUMNS_NAME_AND_DESCRIPTION)) return false;
  const ActionItemList* items = data->pItems;
  for (u32 i = 0; i < items->ulCount; ++i) {
    if (!maInsertContainerItem(items->apItems[i], list)) return false;
    // The object's index serves as its place in the list, which holds as long as items are
    // inserted in the order of the loop.
    selectItem(list, static_cast<int>(i));
  }
  fitColumnTitles(list);
  SendDlgItemMessageA(dialog, CTL_DELETE_CONTAINER, EM_SETREADONLY, TRUE, 0);
  const ObjectRecord* parent = items->pParent;
  // A record with an empty object id counts as missing, and the name is then looked up.
  if (parent && parent->szObjectId[0]) {
    SetDlgItemTextA(dialog, CTL_DELETE_CONTAINER, parent->pszName);
  } else {
    // Without the container's record, its name is read from the server.
    if (!items->ulCount) return false;
    // The first object stands for all of them: its container is the one shown.
    const ObjectRecord* first = items->apItems[0];
    // Each buffer has one byte more than the longest text expected, 20 for the id and 50 for the
    // name.
    char container[21] = {}, name[51] = {};
    u32 bytes = 0;
    // Two requests are needed: the first gives the id of the object's container, the second that
    // container's name. A failure of either ends in the same message below.
    u16 rc = ooRtvObjectAttribute(1, CurrentConversation, first->pszObjectId, ATTR_CONTAINER, sizeof container, &bytes,
                                  nullptr, container);
    // The end is set before the text is used as an object id in the next request, in case the
    // value fills the whole buffer.
    container[sizeof container - 1] = 0;
    if (!rc) rc = ooRtvObjectAttribute(1, CurrentConversation, container, ATTR_NAME, sizeof name, &bytes, nullptr, name);
    if (rc) {
      maDisplayKDXMessage(HostModule, dialog, MSG_STYLE_ERROR, first->pszName, STR_CAPTION_DELETE, rc);
      return false;
    }
    name[sizeof name - 1] = 0;
    SetDlgItemTextA(dialog, CTL_DELETE_CONTAINER, name);
  }
  return maSetDialogTitle(dialog, items->ulCount == 1 ? items->apItems[0]->pszName : nullptr) != 0;
}

// Frees what start allocated. The form is constant and the request belongs to the host, so neither
// is touched.
void freeData(ActionDialogData* data) {
  if (!data) return;
  maFreeActionItems(data->pItems);
  free(data->pbZeroFill);
  free(data);
}

// The data and block of the dialog; false when the dialog cannot start.
bool start(HWND dialog, const DialogStart* begin) {
  maAddContextHelp(dialog);
  if (!begin || !begin->request) return false;
  const ActionDialogForm* form = begin->form;
  ActionDialogRequest* request = begin->request;
  // Without an object array the count is taken as 0, whatever the request says.
  const u32 count = request->pObjects ? request->ulObjectCount : 0;
  auto* data = static_cast<ActionDialogData*>(calloc(1, sizeof(ActionDialogData)));
  if (data) {
    data->pForm = form;
    data->pRequest = request;
    data->pItems = maGetActionItems(request->pObjects, count);
    // One flag per object, all clear at first. The extra byte keeps the size above zero, since
    // calloc may return null for a size of 0 and that would be taken for lack of memory below.
    data->pbZeroFill = static_cast<u8*>(calloc(count + 1, 1));
  }
  const ObjectAttributeRecord* parent = nullptr;
  // For a delete, pContainers is the container itself. For the others it lists the candidates with
  // the source container behind them: with three candidates in places 0 to 2, the source is in
  // place 3.
  if (request->pContainers)
    parent = form->kind == ActionKind::Delete ? request->pContainers : &request->pContainers[request->ulContainerCount];
  // The order matters: the dialog block comes last, so when an earlier step fails no block refers
  // to the data freed below. The item count must equal the request's, because tellHost uses one
  // index for both.
  const bool ready = data && data->pItems && data->pItems->ulCount == count && data->pbZeroFill &&
                     (!parent || maGetParent(data->pItems, parent)) && maNewDialogBlock(dialog, request, data);
  if (!ready) {
    freeData(data);
    maDisplayMessageID(HostModule, dialog, MSG_STYLE_ERROR, nullptr, STR_CAPTION_TITLE, STR_MSG_NO_MEMORY, nullptr);
    return false;
  }
  // From here on the data belongs to the dialog. If filling it fails, nothing is freed here; the
  // dialog is ended and finish cleans up on WM_DESTROY.
  if (form->kind == ActionKind::Delete) return startDeleteDialog(dialog, data);
  // The candidate dialogs need the container the selection comes from.
  return parent && startCandidateDialog(dialog, data);
}

// What the host learns: the records of objects not acted on and of the
// candidates not chosen come back zero-filled.
void tellHost(const ActionDialogData* data) {
  ActionDialogRequest* request = data->pRequest;
  for (u32 i = 0; i < data->pItems->ulCount; ++i)
    if (data->pbZeroFill[i]) memset(&request->pObjects[i], 0, sizeof request->pObjects[i]);
  if (data->pForm->kind == ActionKind::Delete || !request->pContainers) return;
  // The source container behind the candidates is outside the loop and keeps its record. With
  // three candidates and ChosenCandidate 1, records 0 and 2 are cleared while 1 and 3 stay; with
  // -1 all three candidates are cleared.
  for (u32 i = 0; i < request->ulContainerCount; ++i)
    if (static_cast<i32>(i) != ChosenCandidate) memset(&request->pContainers[i], 0, sizeof request->pContainers[i]);
}

// The operation asks and reports in boxes of its own: the host may close
// the dialog meanwhile, and its data goes with it; then the host is told
// nothing more.
void confirm(HWND dialog, SettingsViewBlock* block) {
  const DialogHold hold = maHoldDialog(dialog);
  auto* data = static_cast<ActionDialogData*>(block->pData);
  maDoEditOp(maActionOperation(data->pForm->kind), block, data->pForm->ulCaption);
  // EndDialog in maDoEditOp only marks the dialog as ending. The window is destroyed after the
  // dialog procedure returns, so on the normal path the data is still there for tellHost.
  if (hold.lives()) tellHost(data);
}

// The candidates' records are the list's own; the delete dialog's items
// belong to the item list.
void finish(HWND dialog) {
  ActionDialogData* data = maActionData(dialog);
  if (!data) return;
  if (data->pForm->kind != ActionKind::Delete) {
    HWND list = GetDlgItem(dialog, data->pForm->iList);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // The records must be freed while the items still lead to them; the list is emptied afterwards
    // so that no item keeps a stale pointer.
    for (int i = 0; i < count; ++i) maFreeRecordTree(const_cast<ObjectRecord*>(itemRecord(list, i)), 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  }
  freeData(data);
  maFreeDialogBlock(dialog);
}

INT_PTR command(HWND dialog, SettingsViewBlock* block, WPARAM wParam) {
  const ActionDialogForm* form = static_cast<ActionDialogData*>(block->pData)->pForm;
  const int id = LOWORD(wParam);
  // Enter is OK, but not in the delete dialog.
  if (id == form->iOk || (id == IDOK && form->kind != ActionKind::Delete)) {
    if (!maIsClick(wParam)) return TRUE;
    // Enter sends IDOK even while the OK button is disabled, so its state is checked here.
    if (!IsWindowEnabled(GetDlgItem(dialog, form->iOk))) {
      MessageBeep(MB_OK);
      return TRUE;
    }
    confirm(dialog, block);
    return TRUE;
  }
  if (id == form->iCancel || id == IDCANCEL) {
    // IDCANCEL also comes from Escape and the close box, so it ends the dialog without the click
    // test.
    if (id == IDCANCEL || maIsClick(wParam)) EndDialog(dialog, 0);
    return TRUE;
  }
  if (id == form->iHelp) {
    if (maIsClick(wParam)) maDialogHelp(dialog, form->ulHelpContext);
    return TRUE;
  }
  // Enter in the delete dialog ends up here, unless its OK button itself has the id IDOK.
  return FALSE;
}

INT_PTR CALLBACK actionDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    const auto* begin = reinterpret_cast<const DialogStart*>(lParam);
    if (!start(dialog, begin)) {
      // Ending the dialog during WM_INITDIALOG closes it before it is shown.
      EndDialog(dialog, 0);
      return TRUE;
    }
    // The list of what the dialog works on has the focus, its selection shown.
    SetFocus(GetDlgItem(dialog, begin->form->iList));
    // FALSE keeps the focus set above; with TRUE Windows would give it to the default control.
    return FALSE;
  }
  SettingsViewBlock* block = maDialogBlock(dialog, wParam, lParam);
  // Some messages arrive before WM_INITDIALOG, when there is no block yet.
  if (!block) return FALSE;
  switch (msg) {
    case WM_COMMAND: return command(dialog, block, wParam);
    case WM_HELP: {
      const ActionDialogForm* form = static_cast<ActionDialogData*>(block->pData)->pForm;
      maControlHelp(dialog, lParam, form->piPopups, form->cPopups);
      return TRUE;
    }
    case WM_DESTROY: finish(dialog); return FALSE;
  }
  return FALSE;
}

// The frame of the five exports; with a conversation list the dialog
// starts on the entry of the container the selection comes from.
u32 runActionDialog(const ActionDialogForm& form, ActionDialogRequest* request, HINSTANCE module, u32 convId,
                    const u32* convIds, HWND owner, const char* suffix) {
  // The exports with a conversation list stop here without a request. The others go on, and start
  // turns the null request down.
  if (convIds && !request) return 0;
  // The conversation ids run parallel to pContainers, with the source container's entry last:
  // three candidates make it convIds[3].
  const u16 origin = request && convIds ? static_cast<u16>(request->ulContainerCount) : 0;
  ExportFrame frame(module, convIds ? convIds[origin] : convId, suffix);
  if (convIds) maSetConversationList(convIds, origin, origin, origin);
  // The variable outlives the dialog, so a choice from an earlier run must not count for this one.
  ChosenCandidate = -1;
  DialogStart begin = {&form, request};
  DialogBoxParamA(module, form.pszTemplate, owner, actionDialogProc, reinterpret_cast<LPARAM>(&begin));
  return DialogResult;
}

}  // namespace

ActionDialogData* maActionData(HWND hwndDialog) {
  auto* block = reinterpret_cast<SettingsViewBlock*>(GetWindowLongPtrA(hwndDialog, GWLP_USERDATA));
  return block ? static_cast<ActionDialogData*>(block->pData) : nullptr;
}

extern "C" void maDoEditOp(EditOperation pfnOperation, SettingsViewBlock* pBlock, u32) {
  QRVN_FUNCTION("MA", "maDoEditOp");
  HWND dialog = pBlock->hwndTop;
  const DialogHold hold = maHoldDialog(dialog);
  {
    // The inner block ends the wait cursor's life before the dialog is ended.
    WaitCursor wait;
    pfnOperation(0, dialog, static_cast<ActionDialogData*>(pBlock->pData)->pItems);
  }
  // The operation may have outlasted the dialog, so the handle is used again only if the dialog
  // still exists.
  if (hold.lives()) EndDialog(dialog, 1);
}

extern "C" u32 maCreateCxxxSDCopy(ActionDialogRequest* pRequest, HINSTANCE hModule, const u32* pulConvIds,
                                  HWND hwndOwner, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDCopy");
  return fn.ret(runActionDialog(kCopy, pRequest, hModule, 0, pulConvIds, hwndOwner, pszTitleSuffix));
}

// Works without a container record too: startDeleteDialog then asks the server over this
// conversation.
extern "C" u32 maCreateCxxxSDDelete(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                                    const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDDelete");
  return fn.ret(runActionDialog(kDelete, pRequest, hModule, ulConvId, nullptr, hwndOwner, pszTitleSuffix));
}

extern "C" u32 maCreateCxxxSDMove(ActionDialogRequest* pRequest, HINSTANCE hModule, const u32* pulConvIds,
                                  HWND hwndOwner, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDMove");
  return fn.ret(runActionDialog(kMove, pRequest, hModule, 0, pulConvIds, hwndOwner, pszTitleSuffix));
}

// One conversation serves all candidates, but the source container's record behind them is still
// required.
extern "C" u32 maCreateCxxxSDCreateShadow(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId,
                                          HWND hwndOwner, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDCreateShadow");
  return fn.ret(runActionDialog(kShadow, pRequest, hModule, ulConvId, nullptr, hwndOwner, pszTitleSuffix));
}

extern "C" u32 maCreateCxxxSDCreateAnother(ActionDialogRequest* pRequest, HINSTANCE hModule, const u32* pulConvIds,
                                           HWND hwndOwner, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDCreateAnother");
  return fn.ret(runActionDialog(kAnother, pRequest, hModule, 0, pulConvIds, hwndOwner, pszTitleSuffix));
}
