// The objects that the host's user dropped on a container: copied, made
// shadows of or added to a key (#19), or moved (#20).
#define QRVN_MODULE "dropped_objects"
#include <stdlib.h>
#include <string.h>

#include "conversation_list.h"
#include "dialog_frame.h"
#include "object_exports.h"
#include "library_state.h"
#include "messages.h"
#include "object_operations.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "type_tables.h"

namespace {

// Places of the two conversations a drop passes.
constexpr u16 kSource = 0, kTarget = 1;

// Runs a drop on a container one object at a time. Both exports go through dropObjects, which
// builds records from the descriptor and calls copyOne or moveOne for each object. The host reads
// the result from the returned DialogResult and from the entries of failed objects, which are
// zeroed. Done and Failed let the loop go on, while Stop ends it.
enum class Drop { Copy, Move };

// What became of one dropped object.
enum class Outcome { Done, Failed, Stop };

Outcome copyOne(HWND owner, const ObjectRecord* parent, const ObjectRecord* target, const ObjectRecord* object) {
  // A key gets the object's id as a member, so no new object is made; a refusal ends the whole
  // drop, not just this object.
  if (target->usObjectTypeIndex == TYPE_UK) {
    const u16 rc = ooSetObjectAttribute(1, maConversationAt(kTarget), target->pszObjectId, ATTR_KEY_MEMBERS, 1,
                                        object->pszObjectId, nullptr);
    if (!rc) return Outcome::Done;
    maDisplayKDXMessage(HostModule, owner, MSG_STYLE_ERROR, object->pszName, STR_CAPTION_COPY, rc);
    return Outcome::Stop;
  }
  // Objects from a TYPE_UGC parent skip this and are really copied; from other parents they become
  // shadows in the target.
  if (parent->usObjectTypeIndex != TYPE_UGC) {
    switch (maMakeShadow(1, owner, object, target->pszObjectId, STR_CAPTION_COPY)) {
      case SHADOW_MADE: return Outcome::Done;
      case SHADOW_NOT_MADE: return Outcome::Failed;
      // Here the shadow was created but could not be given its target, which ends the drop; one
      // that was never created fails only its own object.
      case SHADOW_TARGET_FAILED: return Outcome::Stop;
    }
  }
  return maCopyItem(object, owner, object->pszName, target->pszObjectId, STR_CAPTION_COPY) ? Outcome::Done
                                                                                         : Outcome::Failed;
}

// maMoveItem answers 0 for a cancelled name dialog as well as for an error, so both count as
// Failed and the next object is still tried.
Outcome moveOne(HWND owner, const ObjectRecord* target, const ObjectRecord* object) {
  return maMoveItem(object, owner, object->pszName, target->pszObjectId, STR_CAPTION_MOVE) ? Outcome::Done
                                                                                         : Outcome::Failed;
}

u32 dropObjects(Drop kind, DropDescriptor* drop, HINSTANCE module, const u32* convIds, HWND owner,
                const char* suffix) {
  if (!drop || !drop->pContainers || !convIds) return 0;
  ExportFrame frame(module, convIds[kSource], suffix);
  // Must come before the loop: the copy, move, shadow and key calls pick their conversations from
  // this list.
  maSetConversationList(convIds, kTarget, kSource, kind == Drop::Move ? kSource : kTarget);
  const u32 caption = kind == Drop::Move ? STR_CAPTION_MOVE : STR_CAPTION_COPY;
  WaitCursor wait;
  const u32 count = drop->pObjects ? drop->ulObjectCount : 0;
  ActionItemList* items = maGetActionItems(drop->pObjects, count);
  ObjectRecord* target = maNewObjectRecord(&drop->pContainers[1]);
  // The extra byte keeps an empty drop from asking calloc for 0 bytes, which may return null and
  // would look like a lack of memory.
  auto* failed = static_cast<u8*>(calloc(count + 1, 1));
  const bool ready = items && items->ulCount == count && target && failed &&
                     maGetParent(items, &drop->pContainers[0]) && items->pParent;
  if (!ready) {
    maDisplayMessageID(HostModule, owner, MSG_STYLE_ERROR, nullptr, caption, STR_MSG_NO_MEMORY, nullptr);
  } else {
    bool stopped = false;
    for (u32 i = 0; i < count && !stopped; ++i) {
      const Outcome outcome = kind == Drop::Move ? moveOne(owner, target, items->apItems[i])
                                                 : copyOne(owner, items->pParent, target, items->apItems[i]);
      if (outcome == Outcome::Done) DialogResult = 1;
      // Stop is not marked. If the second of three objects fails, failed holds 0, 1, 0 and only
      // pObjects[1] is zeroed below.
      failed[i] = outcome == Outcome::Failed;
      // A host that closed its window during a box of the drop ends it.
      stopped = outcome == Outcome::Stop || maOwnerGone(owner);
    }
    // A drop that had to stop tells the host nothing of its objects.
    for (u32 i = 0; i < count && !stopped; ++i)
      if (failed[i]) memset(&drop->pObjects[i], 0, sizeof drop->pObjects[i]);
  }
  free(failed);
  maFreeRecordTree(target, 0);
  maFreeActionItems(items);
  return DialogResult;
}

}  // namespace

// pulConvIds holds the source's conversation first and the target's second; a null descriptor,
// container array or list returns 0 with nothing done.
extern "C" u32 maCopyDroppedObjects(DropDescriptor* pDrop, HINSTANCE hModule, const u32* pulConvIds, HWND hwndOwner,
                                    const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCopyDroppedObjects");
  return fn.ret(dropObjects(Drop::Copy, pDrop, hModule, pulConvIds, hwndOwner, pszTitleSuffix));
}

extern "C" u32 maMoveDroppedObjects(DropDescriptor* pDrop, HINSTANCE hModule, const u32* pulConvIds, HWND hwndOwner,
                                    const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maMoveDroppedObjects");
  return fn.ret(dropObjects(Drop::Move, pDrop, hModule, pulConvIds, hwndOwner, pszTitleSuffix));
}
