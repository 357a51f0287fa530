// What the OK button of each action dialog does with the selected objects.
// Each object's operation may ask or report in a box, during which the host
// may close the dialog and so release the objects, the targets and the
// dialog's data: the loops go on only while the dialog holds its block.
#define QRVN_MODULE "action_operations"
#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include "action_dialogs.h"
#include "conversation_list.h"
#include "dialog_frame.h"
#include "library_state.h"
#include "object_operations.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "type_tables.h"

namespace {

constexpr int kNameMax = 50;

// The first selected candidate becomes the target: its place is the target
// place of the conversation list and the chosen candidate. Null: none.
const ObjectRecord* chooseTarget(HWND dialog, const ActionDialogData* data) {
  HWND list = GetDlgItem(dialog, data->pForm->iList);
  const int place = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (place < 0 || static_cast<u32>(place) >= data->pRequest->ulContainerCount) return nullptr;
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = place;
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  Conversations.usTarget = static_cast<u16>(place);
  ChosenCandidate = place;
  return reinterpret_cast<const ObjectRecord*>(item.lParam);
}

// The name the user typed into the dialog's name field, else the fallback.
const char* nameFor(HWND dialog, const ActionDialogData* data, char* buffer, const char* fallback) {
  maControlText(dialog, data->pForm->iNameEdit, buffer, kNameMax);
  return buffer[0] ? buffer : fallback;
}

// Shadows of the objects in the target; a shadow whose target cannot be
// set stops the operation, and the objects not handled come back as failed.
void shadowEach(HWND dialog, ActionDialogData* data, const ObjectRecord* target, u32 ulSwitch) {
  const DialogHold hold = maHoldDialog(dialog);
  ActionItemList* items = data->pItems;
  for (u32 i = 0; i < items->ulCount; ++i) {
    const ShadowOutcome outcome =
        maMakeShadow(ulSwitch, dialog, items->apItems[i], target->pszObjectId, data->pForm->ulCaption);
    if (outcome == SHADOW_MADE) DialogResult = 1;
    if (!hold.lives()) return;
    if (outcome == SHADOW_MADE) continue;
    data->pbZeroFill[i] = 1;
    if (outcome == SHADOW_TARGET_FAILED) {
      for (u32 rest = i + 1; rest < items->ulCount; ++rest) data->pbZeroFill[rest] = 1;
      return;
    }
  }
}

void copyOperation(u32, HWND dialog, ActionItemList* items) {
  ActionDialogData* data = maActionData(dialog);
  const ObjectRecord* target = data ? chooseTarget(dialog, data) : nullptr;
  if (!target) return;
  if (items->pParent->usObjectTypeIndex != TYPE_UGC) {
    shadowEach(dialog, data, target, 1);
    return;
  }
  const DialogHold hold = maHoldDialog(dialog);
  for (u32 i = 0; i < items->ulCount; ++i) {
    char name[kNameMax + 1];
    const ObjectRecord* o = items->apItems[i];
    const u32 done =
        maCopyItem(o, dialog, nameFor(dialog, data, name, o->pszName), target->pszObjectId, STR_CAPTION_COPY);
    if (done) DialogResult = 1;
    if (!hold.lives()) return;
    if (!done) data->pbZeroFill[i] = 1;
  }
}

void moveOperation(u32, HWND dialog, ActionItemList* items) {
  ActionDialogData* data = maActionData(dialog);
  const ObjectRecord* target = data ? chooseTarget(dialog, data) : nullptr;
  if (!target) return;
  const DialogHold hold = maHoldDialog(dialog);
  for (u32 i = 0; i < items->ulCount; ++i) {
    char name[kNameMax + 1];
    const ObjectRecord* o = items->apItems[i];
    const u32 done =
        maMoveItem(o, dialog, nameFor(dialog, data, name, o->pszName), target->pszObjectId, STR_CAPTION_MOVE);
    if (done) DialogResult = 1;
    if (!hold.lives()) return;
    if (!done) data->pbZeroFill[i] = 1;
  }
}

void shadowOperation(u32, HWND dialog, ActionItemList*) {
  ActionDialogData* data = maActionData(dialog);
  const ObjectRecord* target = data ? chooseTarget(dialog, data) : nullptr;
  if (target) shadowEach(dialog, data, target, 0);
}

void anotherOperation(u32, HWND dialog, ActionItemList* items) {
  ActionDialogData* data = maActionData(dialog);
  const ObjectRecord* target = data ? chooseTarget(dialog, data) : nullptr;
  if (!target) return;
  const DialogHold hold = maHoldDialog(dialog);
  for (u32 i = 0; i < items->ulCount; ++i) {
    const ObjectRecord* o = items->apItems[i];
    // Another of a shadow is another of the kind of object it stands for.
    const bool shadow = (o->usFlags & OR_HAS_TARGET) != 0;
    ObjectRecord* standsFor = shadow ? maReadShadowTarget(dialog, o, STR_CAPTION_CREATE_ANOTHER) : nullptr;
    if (!hold.lives()) {
      maFreeRecordTree(standsFor, 0);
      return;
    }
    if (shadow && !standsFor) continue;
    if (standsFor) o = standsFor;
    char name[kNameMax + 1], newId[21];
    u32 shown = 0;
    if (maCreateObject(1, dialog, maTypeCode(o), nameFor(dialog, data, name, o->pszTypeName), target->pszObjectId,
                       STR_CAPTION_CREATE_ANOTHER, newId, &shown))
      DialogResult = 1;
    maFreeRecordTree(standsFor, 0);
    if (!hold.lives()) return;
  }
}

// The objects still selected in the list are deleted, or taken out of the
// key they are shown in; those the user deselected come back zero-filled.
void deleteOperation(u32, HWND dialog, ActionItemList* items) {
  ActionDialogData* data = maActionData(dialog);
  if (!data) return;
  HWND list = GetDlgItem(dialog, data->pForm->iList);
  const ObjectRecord* parent = items->pParent && items->pParent->szObjectId[0] ? items->pParent : nullptr;
  const DialogHold hold = maHoldDialog(dialog);
  for (u32 i = 0; i < items->ulCount; ++i) {
    if (!(SendMessageA(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED)) {
      data->pbZeroFill[i] = 1;
      continue;
    }
    const ObjectRecord* o = items->apItems[i];
    if (parent && parent->usObjectTypeIndex == TYPE_UK) {
      if (maDeleteKeyMember(dialog, o->pszObjectId, parent->pszObjectId)) DialogResult = 1;
    } else if (!parent || parent->usObjectTypeIndex == TYPE_UGC) {
      if (maDeleteObject(0, dialog, o->pszName, o->pszWorkingId)) DialogResult = 1;
    }
    if (!hold.lives()) return;
  }
}

}  // namespace

EditOperation maActionOperation(ActionKind kind) {
  switch (kind) {
    case ActionKind::Copy: return copyOperation;
    case ActionKind::Delete: return deleteOperation;
    case ActionKind::Move: return moveOperation;
    case ActionKind::Shadow: return shadowOperation;
    case ActionKind::Another: return anotherOperation;
  }
  return nullptr;
}
