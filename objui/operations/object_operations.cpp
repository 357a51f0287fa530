// Create, copy and move with the duplicate-name loop, and the copy of an
// object's texts and data onto a new object of another system.
#define QRVN_MODULE "object_operations"
#include "object_operations.h"

#include <string.h>

#include "conversation_list.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/object_data.h"
#include "qrvn/object_files.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "type_tables.h"

namespace {

constexpr u32 kNameMax = 50;

// Copies a text of at most max characters into a buffer of max + 1.
void copyText(char* target, const char* source, size_t max) {
  const size_t n = source ? strnlen(source, max) : 0;
  if (n) memcpy(target, source, n);
  target[n] = 0;
}

// What the duplicate-name dialog proposes when no name was: the name of the
// object being copied, read from its system.
void nameOfSource(const char* sourceId, char* name) {
  name[0] = 0;
  if (!sourceId) return;
  char buffer[51] = {};
  u32 bytes = 0;
  if (ooRtvObjectAttribute(1, maConversationAt(Conversations.usSource), sourceId, ATTR_NAME, sizeof buffer, &bytes,
                           nullptr, buffer) == 0)
    copyText(name, buffer, kNameMax);
}

// Runs the operation with the current name until it succeeds, fails or
// the user gives up: a name that is taken asks the user for another name
// or whether the object that holds it is to be replaced.
template <class Operation>
u32 duplicateNameLoop(HWND owner, const char* sourceId, const char* proposed, u32 caption, u32* shown, Operation op) {
  char name[kNameMax + 1];
  copyText(name, proposed, kNameMax);
  bool hasName = proposed != nullptr;
  for (;;) {
    char existing[21] = {};
    const u16 rc = op(hasName ? name : nullptr, existing);
    if (rc == 0) return 1;
    if (rc != OS_RC_NAME_EXISTS) {
      maDisplayKDXMessage(HostModule, owner, MSG_STYLE_ERROR, proposed, caption, rc);
      if (shown) *shown = 1;
      return 0;
    }
    DuplicateNameRecord record = {};
    record.ulReplaceAllowed = sourceId && strncmp(existing, sourceId, 20) == 0 ? 0 : 1;
    if (hasName)
      strcpy(record.szName, name);
    else
      nameOfSource(sourceId, record.szName);
    // The dialog and the question below are modal: a host that closed the
    // owner meanwhile took the objects of this operation with it.
    if (!maCreateCxxxSDDuplicateName(&record, HostModule, CurrentConversation, owner) || maOwnerGone(owner)) return 0;
    if (record.usAction == 0) {
      copyText(name, record.szName, kNameMax);
      hasName = true;
      continue;
    }
    if (!maDeleteObject(0, owner, hasName ? name : record.szName, existing)) {
      if (shown) *shown = 1;
      return 0;
    }
    if (maOwnerGone(owner)) return 0;
  }
}

// What became of the copy of an object onto a new object of another system.
enum class CopyOutcome { NotMade, Incomplete, Complete };

// Creates the source's kind of object in the target container of the
// current conversation and copies its texts and data onto it. The new
// object's id comes back, and the name it was made under when madeName is
// given; a new object that did not receive everything is Incomplete, after
// the failure was shown.
CopyOutcome createCopyOnTarget(const ObjectRecord* source, HWND owner, const char* sourceId, const char* name,
                               const char* targetId, u32 caption, char* newId, char* madeName, u32* shown) {
  const char* type = maTypeCode(source);
  const u32 conv = CurrentConversation;
  if (!duplicateNameLoop(owner, sourceId, name, caption, shown, [&](const char* n, char* existing) {
        if (madeName) copyText(madeName, n ? n : source->pszName, kNameMax);
        return ooCreateObject(1, conv, type, n, targetId, newId, existing);
      }))
    return CopyOutcome::NotMade;
  if (maSetPropInNewObject(owner, newId, source, 0, conv)) return CopyOutcome::Complete;
  if (shown) *shown = 1;
  return CopyOutcome::Incomplete;
}

// Deletes an object just made on the conversation that could not be made
// whole. When that fails the object stays on the server and a message under
// its name gives the deletion's code, which is returned.
u16 removeUnfinished(HWND owner, u32 conv, const char* id, const char* name, u32 caption) {
  u32 dependants = 0;
  const u16 rc = ooDeleteObject(1, conv, id, 0, &dependants);
  if (rc) maDisplayKDXMessage(HostModule, owner, MSG_STYLE_ERROR, name, caption, rc);
  return rc;
}

// A move to another system, run on the target's conversation: a new object
// is made there from the record `from` (its kind, texts and data file), and
// what the user moved is deleted on its own system only once the new object
// holds everything. Otherwise what was moved stays where it was and the
// unfinished object is removed again, so that no data is lost on the way.
// The move counts as done whatever the deletion of what was moved answers.
u32 moveAcrossSystems(const ObjectRecord* from, const char* fromId, const char* name, const char* movedName,
                      const char* movedId, HWND owner, const char* targetId, u32 caption, u32* shown) {
  char newId[21] = {};
  char madeName[kNameMax + 1] = {};
  switch (createCopyOnTarget(from, owner, fromId, name, targetId, caption, newId, madeName, shown)) {
    case CopyOutcome::NotMade: return 0;
    case CopyOutcome::Incomplete: removeUnfinished(owner, CurrentConversation, newId, madeName, caption); return 0;
    case CopyOutcome::Complete: break;
  }
  // An owner that went away during a box of the copy took the record of
  // what was moved with it: that stays where it was.
  if (maOwnerGone(owner)) return 0;
  CurrentConversation = maConversationAt(Conversations.usOrigin);
  maDeleteObject(0, owner, movedName, movedId);
  return 1;
}

// Runs an operation on the target's conversation and restores the
// library's conversation afterwards.
class OnTargetSystem {
 public:
  OnTargetSystem() : saved_(CurrentConversation) { CurrentConversation = maConversationAt(Conversations.usTarget); }
  ~OnTargetSystem() { CurrentConversation = saved_; }
  OnTargetSystem(const OnTargetSystem&) = delete;
  OnTargetSystem& operator=(const OnTargetSystem&) = delete;

 private:
  u32 saved_;
};

}  // namespace

const char* maTypeCode(const ObjectRecord* pRecord) {
  const u16 row = pRecord && pRecord->usObjectTypeIndex < OBJECT_TYPE_ROWS ? pRecord->usObjectTypeIndex
                                                                           : u16(TYPE_NOT_IN_TABLE);
  return ObjectTypeTable[row].achCode;
}

extern "C" u32 maCreateObject(u32 ulSwitch, HWND hwndOwner, const char* pszTypeCode, const char* pszName,
                              const char* pszParentId, u32 ulCaptionId, char* pszNewId, u32* pulMessageShown) {
  QRVN_FUNCTION("MA", "maCreateObject");
  const u32 saved = CurrentConversation;
  if (ulSwitch) CurrentConversation = maConversationAt(Conversations.usTarget);
  const u32 conv = CurrentConversation;
  char newId[21] = {};
  const u32 done = duplicateNameLoop(hwndOwner, nullptr, pszName, ulCaptionId, pulMessageShown,
                                     [&](const char* n, char* existing) {
                                       return ooCreateObject(1, conv, pszTypeCode, n, pszParentId, newId, existing);
                                     });
  CurrentConversation = saved;
  if (pszNewId) memcpy(pszNewId, newId, sizeof newId);
  return fn.ret(done);
}

extern "C" u32 maSetPropInNewObject(HWND hwndOwner, const char* pszNewId, const ObjectRecord* pSource, u32,
                                    u32 ulTargetConvId) {
  QRVN_FUNCTION("MA", "maSetPropInNewObject");
  const struct {
    u16 attribute;
    const char* value;
  } texts[] = {{ATTR_DESCRIPTION, pSource->pszDescription},
               {ATTR_PATH_TEXT, pSource->pszPathText},
               {ATTR_PC_FILE_PATH, pSource->pszPCFilePath},
               {ATTR_TEXT, pSource->pszText}};
  u16 rc = 0;
  for (const auto& t : texts) {
    if (!t.value || !t.value[0]) continue;
    rc = ooSetObjectAttribute(1, ulTargetConvId, pszNewId, t.attribute, 0, t.value, nullptr);
    if (rc) break;
  }
  if (!rc && pSource->pszRepositoryPath && pSource->pszRepositoryPath[0]) {
    // The data file is copied as it stands: the new object's attributes,
    // just set, are not to be replaced by the other system's paths.
    char source[sizeof pSource->szRepositoryPath];
    char target[21];
    copyText(source, pSource->pszRepositoryPath, sizeof source - 1);
    copyText(target, pszNewId, 20);
    rc = obCopyObjectData(ulTargetConvId, DATA_LOC_PC_PATH, source, DATA_LOC_REPOSITORY, target,
                          DATA_FORCE_KEEP_PC_PATH | 1);
  }
  if (rc) {
    maDisplayKDXMessage(HostModule, hwndOwner, MSG_STYLE_ERROR, nullptr, STR_CAPTION_SAVE_SETTINGS, rc);
    return fn.ret<u32>(0);
  }
  return fn.ret<u32>(1);
}

extern "C" u32 maCopyObject(const ObjectRecord* pSource, HWND hwndOwner, const char* pszSourceId, const char* pszName,
                            const char* pszTargetId, u32 ulCaptionId, char* pszNewId, u32* pulMessageShown) {
  QRVN_FUNCTION("MA", "maCopyObject");
  char newId[21] = {};
  u32 done = 0;
  {
    OnTargetSystem target;
    const u32 conv = CurrentConversation;
    if (maSameSystem())
      done = duplicateNameLoop(hwndOwner, pszSourceId, pszName, ulCaptionId, pulMessageShown,
                               [&](const char* n, char* existing) {
                                 return ooCopyObject(1, conv, pszSourceId, pszTargetId, n, 1, newId, existing);
                               });
    else {
      // The copy is made once the object exists; a failure of its texts or
      // data was shown.
      done = createCopyOnTarget(pSource, hwndOwner, pszSourceId, pszName, pszTargetId, ulCaptionId, newId, nullptr,
                                pulMessageShown) != CopyOutcome::NotMade;
    }
  }
  if (pszNewId) memcpy(pszNewId, newId, sizeof newId);
  return fn.ret(done);
}

extern "C" u32 maMoveObject(const ObjectRecord* pSource, HWND hwndOwner, const char* pszSourceId, const char* pszName,
                            const char* pszTargetId, u32 ulCaptionId, u32* pulMessageShown) {
  QRVN_FUNCTION("MA", "maMoveObject");
  OnTargetSystem target;
  const u32 conv = CurrentConversation;
  if (maSameSystem())
    return fn.ret(duplicateNameLoop(hwndOwner, pszSourceId, pszName, ulCaptionId, pulMessageShown,
                                    [&](const char* n, char* existing) {
                                      return ooMoveObject(1, conv, pszSourceId, pszTargetId, n, existing);
                                    }));
  return fn.ret(moveAcrossSystems(pSource, pszSourceId, pszName, pSource->pszName, pszSourceId, hwndOwner,
                                  pszTargetId, ulCaptionId, pulMessageShown));
}

ShadowOutcome maMakeShadow(u32 ulSwitch, HWND hwndOwner, const ObjectRecord* pObject, const char* pszContainerId,
                           u32 ulCaptionId) {
  QRVN_FUNCTION("MA", "maMakeShadow");
  char newId[21] = {};
  u32 shown = 0;
  if (!maCreateObject(ulSwitch, hwndOwner, SHADOW_TYPE_CODE, nullptr, pszContainerId, ulCaptionId, newId, &shown))
    return fn.ret(SHADOW_NOT_MADE);
  const u32 conv = ulSwitch ? maConversationAt(Conversations.usTarget) : CurrentConversation;
  const u16 rc = ooSetObjectAttribute(1, conv, newId, ATTR_SHADOW_TARGET, 0, pObject->pszObjectId, nullptr);
  if (rc == 0) return fn.ret(SHADOW_MADE);
  // The object's record may go with its dialog while the box is up: what
  // the messages name is kept from before.
  char name[kNameMax + 1];
  copyText(name, pObject->pszName, kNameMax);
  maDisplayKDXMessage(HostModule, hwndOwner, MSG_STYLE_ERROR, name, ulCaptionId, rc);
  // A shadow that stands for nothing must not stay on the server, whether
  // the owner is still there or not.
  // The shadow stays on the server without a target when it cannot be
  // deleted again: the user is told (no box when the owner went away).
  const u16 deleted = removeUnfinished(hwndOwner, conv, newId, name, ulCaptionId);
  if (deleted) fn.value(1, "SHADOW_NOT_DELETED", deleted);
  return fn.ret(SHADOW_TARGET_FAILED);
}

ObjectRecord* maReadShadowTarget(HWND hwndOwner, const ObjectRecord* pShadow, u32 ulCaptionId) {
  QRVN_FUNCTION("MA", "maReadShadowTarget");
  ObjectAttributeRecord target = {};
  u32 bytes = 0;
  const u16 rc = ooRtvObjectAttribute(1, maConversationAt(Conversations.usSource), pShadow->pszShadowTargetId,
                                      ATTR_ATTRIBUTE_RECORD, sizeof target, &bytes, nullptr, &target);
  if (rc) {
    fn.value(1, "target not read", rc);
    maDisplayKDXMessage(HostModule, hwndOwner, MSG_STYLE_ERROR, pShadow->pszName, ulCaptionId, rc);
    return nullptr;
  }
  ObjectRecord* record = maNewObjectRecord(&target);
  if (!record)
    maDisplayMessageID(HostModule, hwndOwner, MSG_STYLE_ERROR, pShadow->pszName, ulCaptionId, STR_MSG_NO_MEMORY,
                       nullptr);
  return record;
}

namespace {

// A shadow's target on another system is made there from its own record:
// the shadow itself has no type, name or texts to make it from.
template <class Operation>
u32 onShadowTarget(const ObjectRecord* pShadow, HWND hwndOwner, u32 ulCaptionId, Operation op) {
  ObjectRecord* target = maReadShadowTarget(hwndOwner, pShadow, ulCaptionId);
  if (!target) return 0;
  const u32 done = op(target);
  maFreeRecordTree(target, 0);
  return done;
}

}  // namespace

u32 maCopyItem(const ObjectRecord* pObject, HWND hwndOwner, const char* pszName, const char* pszTargetId,
               u32 ulCaptionId) {
  const bool shadow = (pObject->usFlags & OR_HAS_TARGET) != 0;
  char newId[21];
  u32 shown = 0;
  if (shadow && !maSameSystem())
    return onShadowTarget(pObject, hwndOwner, ulCaptionId, [&](const ObjectRecord* target) {
      return maCopyObject(target, hwndOwner, target->pszObjectId, target->pszName, pszTargetId, ulCaptionId, newId,
                          &shown);
    });
  return maCopyObject(pObject, hwndOwner, shadow ? pObject->pszShadowTargetId : pObject->pszObjectId,
                      shadow ? nullptr : pszName, pszTargetId, ulCaptionId, newId, &shown);
}

u32 maMoveItem(const ObjectRecord* pObject, HWND hwndOwner, const char* pszName, const char* pszTargetId,
               u32 ulCaptionId) {
  const bool shadow = (pObject->usFlags & OR_HAS_TARGET) != 0;
  u32 shown = 0;
  // What the user moves across systems is the shadow: the object it stands
  // for is copied to the other system and stays where it is, and the
  // shadow goes from its own system.
  if (shadow && !maSameSystem())
    return onShadowTarget(pObject, hwndOwner, ulCaptionId, [&](const ObjectRecord* target) {
      OnTargetSystem onTarget;
      return moveAcrossSystems(target, target->pszObjectId, target->pszName, pObject->pszName, pObject->pszObjectId,
                               hwndOwner, pszTargetId, ulCaptionId, &shown);
    });
  return maMoveObject(pObject, hwndOwner, shadow ? pObject->pszShadowTargetId : pObject->pszObjectId,
                      shadow ? nullptr : pszName, pszTargetId, ulCaptionId, &shown);
}
