// The library's object record: made from the host's attribute record and
// turned back into one, kept in trees and in the dialogs' item lists.
#define QRVN_MODULE "object_record"
#include "object_record.h"

#include <stdlib.h>
#include <string.h>

#include "library_state.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"
#include "type_tables.h"

namespace {

// Copies a text field of the same width, terminated within it: a host
// record whose field is not terminated cannot make the copy run on.
template <size_t N>
void copyField(char (&target)[N], const char (&source)[N]) {
  // The length stops at N - 1, so the memset below clears at least one byte and the copy ends in a
  // zero. With N = 9 and "ABC", 3 bytes are copied and 6 cleared, so no rest of an older, longer
  // value stays behind.
  const size_t len = strnlen(source, N - 1);
  memcpy(target, source, len);
  memset(target + len, 0, N - len);
}

// A target id names a target unless it is empty or begins with a blank.
bool namesTarget(const char* pszId) { return pszId[0] != ' ' && pszId[0] != 0; }

// Releases what a record owns, and the record.
void freeRecord(ObjectRecord* r) {
  // Without OR_OWNS_BITMAP the handle is only borrowed and must outlive the record.
  if ((r->usFlags & OR_OWNS_BITMAP) && r->hBitmap) DeleteObject(r->hBitmap);
  free(r->pCriteria);
  free(r);
}

// Frees each record of a sibling chain with its child chains.
void freeChain(ObjectRecord* r) {
  // Siblings are walked in the loop and children by recursion, so stack use grows with the depth
  // of the tree, not with the length of a chain. The next link is read before the record that
  // holds it is freed.
  while (r) {
    ObjectRecord* next = r->pNext;
    freeChain(r->pFirstChild);
    freeRecord(r);
    r = next;
  }
}

}  // namespace

// Splits a text laid out as YYYYMMDDhhmmss. Either output may be null and is then skipped. Missing
// characters count as zero: "19970314" gives 1997, 3, 14 and the time 0:00:00.
extern "C" void mgStrDateTime2CtrDateTime(const char* pszDateTime, u32 ulSeconds, CtrDate* pDate,
                                          CtrTime* pTime) {
  QRVN_FUNCTION("MG", "mgStrDateTime2CtrDateTime");
  // Characters from..from+width-1 (counted from 1) as a decimal number; the
  // text may end early, and digits stop at the first other character.
  auto number = [pszDateTime](size_t from, size_t width) {
    unsigned value = 0;
    // Looks no further than the last character needed; a null text has length 0, so each number
    // from it is 0.
    const size_t len = pszDateTime ? strnlen(pszDateTime, from - 1 + width) : 0;
    for (size_t i = from - 1; i < from - 1 + width && i < len; ++i) {
      if (pszDateTime[i] < '0' || pszDateTime[i] > '9') break;
      value = value * 10 + static_cast<unsigned>(pszDateTime[i] - '0');
    }
    return value;
  };
  if (pDate) {
    pDate->usYear = static_cast<u16>(number(1, 4));
    pDate->ucMonth = static_cast<u8>(number(5, 2));
    pDate->ucDay = static_cast<u8>(number(7, 2));
  }
  if (pTime) {
    pTime->ucHours = static_cast<u8>(number(9, 2));
    pTime->ucMinutes = static_cast<u8>(number(11, 2));
    pTime->ucSeconds = static_cast<u8>(ulSeconds ? number(13, 2) : 0);
    pTime->ucReserved = 0;
  }
}

// Fills a record in place from host data. Tree links, bitmap and criteria are left alone, so a
// record that already sits in a tree can be filled again.
extern "C" void maSetObjectAttributes(const ObjectAttributeRecord* s, ObjectRecord* r) {
  QRVN_FUNCTION("MA", "maSetObjectAttributes");
  if (!s || !r) return;
  copyField(r->szObjectId, s->szObjectId);
  copyField(r->szName, s->szName);
  copyField(r->szDescription, s->szDescription);
  copyField(r->szCreated, s->szCreated);
  copyField(r->szChanged, s->szChanged);
  copyField(r->szPathText, s->szPathText);
  copyField(r->szPCFilePath, s->szPCFilePath);
  copyField(r->szRepositoryPath, s->szRepositoryPath);
  copyField(r->szText, s->szText);
  copyField(r->szShadowTargetId, s->szShadowTargetId);
  copyField(r->szNewRepositoryPath, s->szNewRepositoryPath);
  r->ulMask = s->ulMask;
  r->ulShadowTargetMask = s->ulShadowTargetMask;
  // Only the two bits derived from the host data are reset; OR_OWNS_BITMAP must survive a refill
  // or the bitmap would no longer be released.
  r->usFlags = static_cast<u16>(r->usFlags & ~(OR_HAS_TARGET | OR_IS_SHADOW));
  if (namesTarget(r->szShadowTargetId)) r->usFlags |= OR_HAS_TARGET;
  if (s->szShadowFlag[0] == '1' && s->szShadowFlag[1] == 0) r->usFlags |= OR_IS_SHADOW;
  char type[sizeof s->szType];
  copyField(type, s->szType);
  r->usObjectTypeIndex = maGetObjectTypeIndex(type);
  // Seconds are dropped from the creation time and kept for the change time.
  mgStrDateTime2CtrDateTime(r->szCreated, 0, &r->createdDate, &r->createdTime);
  mgStrDateTime2CtrDateTime(r->szChanged, 1, &r->changedDate, &r->changedTime);

  if (r->usObjectTypeIndex == TYPE_NOT_IN_TABLE) {
    // The shadow type has no row: its name stands in, or, for an object
    // without an id of its own, the name of an unnamed object.
    const u32 id = r->szObjectId[0] == ' ' ? STR_UNNAMED_OBJECT : STR_TYPE_SHADOW;
    char name[sizeof r->szName];
    // The buffer has the size of szName, so the strcpy fits. If the load yields nothing, the
    // host's name stays.
    if (maLoadStringInto(HostModule, id, name, sizeof name)) strcpy(r->szName, name);
  }
  // These pointers lead into the record's own buffers. A bytewise copy of a record would still
  // point into the first one, so its pointers have to be set again.
  r->pszName = r->szName;
  r->pszDescription = r->szDescription;
  r->pszTypeName = ObjectTypeTable[r->usObjectTypeIndex].pszName;
  r->pszRepositoryPath = r->szRepositoryPath;
  r->pszPathText = r->szPathText;
  r->pszPCFilePath = r->szPCFilePath;
  r->pszText = r->szText;
  r->pszObjectId = r->szObjectId;
  r->pszShadowTargetId = r->szShadowTargetId;
  // A record with a target works under the target's id, others under their own.
  r->pszWorkingId = (r->usFlags & OR_HAS_TARGET) ? r->szShadowTargetId : r->szObjectId;
  r->pszNewRepositoryPath = r->szNewRepositoryPath;
}

// The reverse of maSetObjectAttributes. Dates go back as the stored text, not from the split
// fields, and a name replaced by a resource string goes back as that string.
extern "C" void maFillGeneralFromObject(const ObjectRecord* r, ObjectAttributeRecord* t) {
  QRVN_FUNCTION("MA", "maFillGeneralFromObject");
  if (!r || !t) return;
  copyField(t->szObjectId, r->szObjectId);
  copyField(t->szName, r->szName);
  copyField(t->szDescription, r->szDescription);
  copyField(t->szPathText, r->szPathText);
  copyField(t->szPCFilePath, r->szPCFilePath);
  copyField(t->szRepositoryPath, r->szRepositoryPath);
  copyField(t->szText, r->szText);
  copyField(t->szShadowTargetId, r->szShadowTargetId);
  copyField(t->szCreated, r->szCreated);
  copyField(t->szChanged, r->szChanged);
  copyField(t->szNewRepositoryPath, r->szNewRepositoryPath);
  strcpy(t->szShadowFlag, (r->usFlags & OR_IS_SHADOW) ? "1" : "0");
  // Any index past the table's range is held to TYPE_NOT_IN_TABLE, which therefore needs an entry
  // of its own in ObjectTypeTable.
  const u16 row = r->usObjectTypeIndex < TYPE_NOT_IN_TABLE ? r->usObjectTypeIndex : u16(TYPE_NOT_IN_TABLE);
  copyField(t->szType, ObjectTypeTable[row].achCode);
  t->ulMask = r->ulMask;
  t->ulShadowTargetMask = r->ulShadowTargetMask;
}

// The zeroed memory means no links, flags or owned handles. Without a source the psz pointers stay
// null too. The caller owns the result, which is null when memory runs out.
ObjectRecord* maNewObjectRecord(const ObjectAttributeRecord* pSource) {
  auto* r = static_cast<ObjectRecord*>(calloc(1, sizeof(ObjectRecord)));
  if (r && pSource) maSetObjectAttributes(pSource, r);
  return r;
}

// With ulUnlink 0, r, its following siblings and everything below them are freed and no outside
// link is repaired, so pass the head of a chain. Otherwise only r and its subtree go, and the
// neighbours are joined.
extern "C" u32 maFreeRecordTree(ObjectRecord* r, u32 ulUnlink) {
  QRVN_FUNCTION("MA", "maFreeRecordTree");
  if (!r) return fn.ret<u32>(0);
  if (!ulUnlink) {
    freeChain(r);
    return fn.ret<u32>(1);
  }
  ObjectRecord* prev = r->pPrev;
  // The successor inherits the previous link, even when that is the parent. If P has children A
  // and B, freeing A makes B's previous link P and P's first child B.
  if (r->pNext) r->pNext->pPrev = prev;
  if (prev) {
    // A first child's previous link is its parent.
    if (prev->pFirstChild == r)
      prev->pFirstChild = r->pNext;
    else
      prev->pNext = r->pNext;
  }
  freeChain(r->pFirstChild);
  freeRecord(r);
  return fn.ret<u32>(1);
}

extern "C" u32 maDeleteAndFreeRecord(HWND, ObjectRecord* r) {
  QRVN_FUNCTION("MA", "maDeleteAndFreeRecord");
  if (!r) return fn.ret<u32>(1);
  if ((r->usFlags & OR_OWNS_BITMAP) && r->hBitmap) DeleteObject(r->hBitmap);
  // Cleared together with the flag and pCriteria, so that freeRecord, reached through
  // maFreeRecordTree, does not release them a second time.
  r->hBitmap = nullptr;
  r->usFlags = static_cast<u16>(r->usFlags & ~OR_OWNS_BITMAP);
  free(r->pCriteria);
  r->pCriteria = nullptr;
  maFreeRecordTree(r, 1);
  return fn.ret<u32>(1);
}

extern "C" ActionItemList* maGetActionItems(const ObjectAttributeRecord* pRecords, u32 ulCount) {
  QRVN_FUNCTION("MA", "maGetActionItems");
  // The pointer array follows the header in one block, with room for at least one slot even when
  // the count is 0.
  const size_t size = offsetof(ActionItemList, apItems) + (ulCount ? ulCount : 1) * sizeof(ObjectRecord*);
  auto* list = static_cast<ActionItemList*>(calloc(1, size));
  if (!list) {
    fn.text(1, "ALLOC_ERROR");
    return nullptr;
  }
  for (u32 i = 0; i < ulCount; ++i) {
    auto* item = static_cast<ObjectRecord*>(calloc(1, sizeof(ObjectRecord)));
    if (!item) {
      fn.value(2, "ALLOC_ERROR at item", i);
      // Running out of memory here returns a shorter list, so callers must go by the list's
      // ulCount, not by the count they asked for.
      break;
    }
    const ObjectAttributeRecord& source = pRecords[i];
    if (source.szObjectId[0] == 0) {
      // A placeholder keeps only its type.
      char type[sizeof source.szType];
      copyField(type, source.szType);
      // The text pointers of a placeholder stay null, unlike those of a filled item.
      item->usObjectTypeIndex = maGetObjectTypeIndex(type);
    } else {
      maSetObjectAttributes(&source, item);
    }
    list->apItems[list->ulCount++] = item;
  }
  return list;
}

extern "C" u32 maGetParent(ActionItemList* pList, const ObjectAttributeRecord* pRecord) {
  QRVN_FUNCTION("MA", "maGetParent");
  if (!pList) return fn.ret<u32>(0);
  // Built before the old parent is released, so a failed allocation leaves the list as it was.
  ObjectRecord* parent = maNewObjectRecord(pRecord);
  if (!parent) return fn.ret<u32>(0);
  if (pList->pParent) freeRecord(pList->pParent);
  pList->pParent = parent;
  return fn.ret<u32>(1);
}

void maFreeActionItems(ActionItemList* pList) {
  if (!pList) return;
  // This call also frees following siblings, so items must not be chained to one another or a
  // record would be freed twice.
  for (u32 i = 0; i < pList->ulCount; ++i) maFreeRecordTree(pList->apItems[i], 0);
  if (pList->pParent) maFreeRecordTree(pList->pParent, 0);
  free(pList);
}
