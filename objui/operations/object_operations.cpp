// Create, copy and move with the duplicate-name loop, and the copy of an
// object's texts and data onto a new object of another system.
#define QRVN_MODULE "object_operations"
#include "object_operations.h"

#include <stdio.h>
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

// The name of an object as its system holds it: 0, or the code of the read.
u16 readName(u32 conv, const char* id, char* name) {
  name[0] = 0;
  char buffer[51] = {};
  u32 bytes = 0;
  const u16 rc = ooRtvObjectAttribute(1, conv, id, ATTR_NAME, sizeof buffer, &bytes, nullptr, buffer);
  if (rc == 0) copyText(name, buffer, kNameMax);
  return rc;
}

// What the duplicate-name dialog proposes when no name was: the name of the
// object being copied, read from its system.
void nameOfSource(const char* sourceId, char* name) {
  name[0] = 0;
  if (sourceId) readName(maConversationAt(Conversations.usSource), sourceId, name);
}

// Deletes an object that an operation made; 0 or the deletion's code.
u16 deleteMade(u32 conv, const char* id) {
  u32 dependants = 0;
  return ooDeleteObject(1, conv, id, 0, &dependants);
}

// Deletes an object just made on the conversation that could not be made
// whole. When that fails the object stays on the server and a message under
// its name gives the deletion's code, which is returned.
u16 removeUnfinished(HWND owner, u32 conv, const char* id, const char* name, u32 caption) {
  const u16 rc = deleteMade(conv, id);
  if (rc) maDisplayKDXMessage(HostModule, owner, MSG_STYLE_ERROR, name, caption, rc);
  return rc;
}

// Who an operation asks and tells, on which system, under which caption,
// with the name that its messages show.
struct Asking {
  HWND owner;
  u32 conv;
  const char* proposed;
  u32 caption;
  u32* shown;

  void markShown() const {
    if (shown) *shown = 1;
  }
  void tell(const char* name, u16 rc) const {
    maDisplayKDXMessage(HostModule, owner, MSG_STYLE_ERROR, name, caption, rc);
    markShown();
  }
};

// What one try of an operation came to: made (code 0), the name taken
// (OS_RC_NAME_EXISTS), or a failure: a code to show, or one that the try
// showed itself after it took back what it had made.
struct Try {
  u16 rc;
  bool shown;

  static Try shownFailure() { return {0, true}; }
  bool made() const { return !shown && rc == 0; }
  bool nameTaken() const { return !shown && rc == OS_RC_NAME_EXISTS; }
};

u32 failed(const Asking& a, const Try& t) {
  if (t.shown)
    a.markShown();
  else
    a.tell(a.proposed, t.rc);
  return 0;
}

// The ways of making what an operation is after. Each one has
//   make(name, existing, madeId): makes it under the name (none: the
//     operation's own), the id of what it made in madeId, or the id of the
//     object holding the name in existing;
//   readyToTakeBack(): learns what takeBack needs (0, or a code), before a
//     make that may have to be taken back;
//   takeBack(madeId): undoes a make (0, or a code).

// An object made anew goes back by its deletion.
struct TakenBackByDeletion {
  u32 conv;
  u16 readyToTakeBack() const { return 0; }
  u16 takeBack(const char* madeId) const { return deleteMade(conv, madeId); }
};

struct NewObject : TakenBackByDeletion {
  const char* type;
  const char* parentId;
  Try make(const char* name, char* existing, char* madeId) const {
    return {ooCreateObject(1, conv, type, name, parentId, madeId, existing), false};
  }
};

struct CopyOnSystem : TakenBackByDeletion {
  const char* sourceId;
  const char* targetId;
  Try make(const char* name, char* existing, char* madeId) const {
    return {ooCopyObject(1, conv, sourceId, targetId, name, 1, madeId, existing), false};
  }
};

// The source's kind of object made on another system, with the source's
// texts and data copied onto it; one that did not receive everything is
// removed again after the failure was shown.
struct CopyAcrossSystems : TakenBackByDeletion {
  const ObjectRecord* source;
  const char* targetId;
  HWND owner;
  u32 caption;
  Try make(const char* name, char* existing, char* madeId) const {
    const u16 rc = ooCreateObject(1, conv, maTypeCode(source), name, targetId, madeId, existing);
    if (rc || maSetPropInNewObject(owner, madeId, source, 0, conv)) return {rc, false};
    char madeName[kNameMax + 1];
    copyText(madeName, name ? name : source->pszName, kNameMax);
    removeUnfinished(owner, conv, madeId, madeName, caption);
    return Try::shownFailure();
  }
};

// A move on one system goes back to the container it came from, under the
// name it had there.
struct MoveOnSystem {
  u32 conv;
  const char* sourceId;
  const char* targetId;
  char origin[21] = {};
  char originalName[kNameMax + 1] = {};

  Try make(const char* name, char* existing, char* madeId) const {
    const u16 rc = ooMoveObject(1, conv, sourceId, targetId, name, existing);
    if (rc == 0) copyText(madeId, sourceId, 20);
    return {rc, false};
  }
  u16 readyToTakeBack() {
    u32 bytes = 0;
    const u16 rc = ooRtvObjectAttribute(1, conv, sourceId, ATTR_CONTAINER, sizeof origin, &bytes, nullptr, origin);
    return rc ? rc : readName(conv, sourceId, originalName);
  }
  u16 takeBack(const char*) const {
    char existing[21] = {};
    return ooMoveObject(1, conv, sourceId, origin, originalName, existing);
  }
};

// A free name to make a replacement under while the object that holds the
// name it is to take still stands: the name with " (new)" or " (new <n>)",
// cut to fit.
constexpr u32 kInterimNames = 9;

void interimName(const char* name, u32 n, char* interim) {
  char suffix[16];
  snprintf(suffix, sizeof suffix, n == 1 ? " (new)" : " (new %lu)", static_cast<unsigned long>(n));
  copyText(interim, name, kNameMax - strlen(suffix));
  strcat(interim, suffix);
}

// Replaces the object that holds the name. The replacement is made whole
// under a free interim name first; only then is the holder deleted (with
// the question on what depends on it), and the replacement takes the name
// last. A failure before the holder is deleted takes the replacement back,
// so that the holder stays as it was and no copy is left; one that cannot
// be taken back stays and the message names it. A replacement that cannot
// take the name stays whole under the interim name, which the message names.
template <class Operation>
u32 replaceHolder(const Asking& a, Operation& op, const char* wanted, const char* holderId, char* madeId) {
  char name[kNameMax + 1];
  copyText(name, wanted, kNameMax);
  // With no name to go by (the source's could not be read) the holder's is
  // the name.
  u16 rc = name[0] ? 0 : readName(a.conv, holderId, name);
  if (!rc) rc = op.readyToTakeBack();
  if (rc) return failed(a, {rc, false});
  char interim[kNameMax + 1] = {};
  Try t = {OS_RC_NAME_EXISTS, false};
  for (u32 n = 1; n <= kInterimNames && t.nameTaken(); ++n) {
    interimName(name, n, interim);
    char existing[21] = {};
    t = op.make(interim, existing, madeId);
  }
  if (!t.made()) return failed(a, t);
  if (!maDeleteObject(0, a.owner, name, holderId)) {
    a.markShown();
    rc = op.takeBack(madeId);
    if (rc) a.tell(interim, rc);
    return 0;
  }
  rc = ooSetObjectAttribute(1, a.conv, madeId, ATTR_NAME, 0, name, nullptr);
  if (rc) {
    a.tell(interim, rc);
    return 0;
  }
  return 1;
}

// Runs the operation with the current name until it succeeds, fails or
// the user gives up: a name that is taken asks the user for another name
// or whether the object that holds it is to be replaced.
template <class Operation>
u32 duplicateNameLoop(const Asking& a, const char* sourceId, Operation& op, char* madeId) {
  char name[kNameMax + 1];
  copyText(name, a.proposed, kNameMax);
  bool hasName = a.proposed != nullptr;
  for (;;) {
    char existing[21] = {};
    const Try t = op.make(hasName ? name : nullptr, existing, madeId);
    if (t.made()) return 1;
    if (!t.nameTaken()) return failed(a, t);
    DuplicateNameRecord record = {};
    record.ulReplaceAllowed = sourceId && strncmp(existing, sourceId, 20) == 0 ? 0 : 1;
    if (hasName)
      strcpy(record.szName, name);
    else
      nameOfSource(sourceId, record.szName);
    // The dialog and the question below are modal: a host that closed the
    // owner meanwhile took the objects of this operation with it.
    if (!maCreateCxxxSDDuplicateName(&record, HostModule, CurrentConversation, a.owner) || maOwnerGone(a.owner))
      return 0;
    if (record.usAction == 1) return replaceHolder(a, op, hasName ? name : record.szName, existing, madeId);
    copyText(name, record.szName, kNameMax);
    hasName = true;
  }
}

// Makes the source's kind of object in the target container of the current
// conversation, with its texts and data, through the duplicate-name loop;
// the new object's id comes back. An object that could not be made whole
// is not kept: it was removed again (or named in a message when that
// failed) after the failure was shown.
u32 createCopyOnTarget(const ObjectRecord* source, HWND owner, const char* sourceId, const char* name,
                       const char* targetId, u32 caption, char* newId, u32* shown) {
  CopyAcrossSystems op = {};
  op.conv = CurrentConversation;
  op.source = source;
  op.targetId = targetId;
  op.owner = owner;
  op.caption = caption;
  return duplicateNameLoop({owner, op.conv, name, caption, shown}, sourceId, op, newId);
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
  if (!createCopyOnTarget(from, owner, fromId, name, targetId, caption, newId, shown)) return 0;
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
  NewObject op = {};
  op.conv = CurrentConversation;
  op.type = pszTypeCode;
  op.parentId = pszParentId;
  char newId[21] = {};
  const u32 done = duplicateNameLoop({hwndOwner, op.conv, pszName, ulCaptionId, pulMessageShown}, nullptr, op, newId);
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
    if (maSameSystem()) {
      CopyOnSystem op = {};
      op.conv = CurrentConversation;
      op.sourceId = pszSourceId;
      op.targetId = pszTargetId;
      done = duplicateNameLoop({hwndOwner, op.conv, pszName, ulCaptionId, pulMessageShown}, pszSourceId, op, newId);
    } else {
      done = createCopyOnTarget(pSource, hwndOwner, pszSourceId, pszName, pszTargetId, ulCaptionId, newId,
                                pulMessageShown);
    }
  }
  if (pszNewId) memcpy(pszNewId, newId, sizeof newId);
  return fn.ret(done);
}

extern "C" u32 maMoveObject(const ObjectRecord* pSource, HWND hwndOwner, const char* pszSourceId, const char* pszName,
                            const char* pszTargetId, u32 ulCaptionId, u32* pulMessageShown) {
  QRVN_FUNCTION("MA", "maMoveObject");
  OnTargetSystem target;
  if (maSameSystem()) {
    MoveOnSystem op;
    op.conv = CurrentConversation;
    op.sourceId = pszSourceId;
    op.targetId = pszTargetId;
    char movedId[21] = {};
    return fn.ret(
        duplicateNameLoop({hwndOwner, op.conv, pszName, ulCaptionId, pulMessageShown}, pszSourceId, op, movedId));
  }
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
