// The object services that the user interface calls, answered from the
// fixture. Every call is logged with its arguments; an answer the test
// scripted for a call replaces the fixture's.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "call_log.h"
#include "fixture.h"
#include "qrvn/object_data.h"
#include "qrvn/object_files.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/qrvnosw.h"

namespace {

using dbl::CallLine;

// The scripted answer, when the test gave one for this call.
bool answered(const char* call, u16* pRc) {
  // The script holds a 32-bit code, of which the caller gets the low 16 bits. Without a script
  // *pRc stays as it was, which scriptedOr relies on.
  u32 rc = 0;
  if (!dbl::scripted(call, &rc)) return false;
  *pRc = static_cast<u16>(rc);
  return true;
}

// The parameter doubles as the fallback: answered overwrites it when a script exists. The calls
// that end in this function have filled their outputs by then, so a script changes their code but
// not what they deliver.
u16 scriptedOr(const char* call, u16 rc) {
  answered(call, &rc);
  return rc;
}

// Output pointers are optional here: a null one is skipped, so callers need no check of their own.
void setOut(u32* p, u32 value) {
  if (p) *p = value;
}

// Copies a value into the caller's buffer: OS_RC_BUFFER_TOO_SMALL with the
// length needed when it does not fit.
u16 deliver(const void* value, u32 length, u32 ulBufLen, u32* pulBytes, void* pBuffer) {
  // The length goes out before the size check, so a caller can ask with an empty buffer first. For
  // a container id and ulBufLen 0, *pulBytes becomes 21 and the code is OS_RC_BUFFER_TOO_SMALL.
  setOut(pulBytes, length);
  // A null buffer counts as too small unless the value is empty.
  if (length > ulBufLen || (!pBuffer && length)) return OS_RC_BUFFER_TOO_SMALL;
  if (length) memcpy(pBuffer, value, length);
  return 0;
}

// Records as an array: OS_RC_MORE_DATA with the whole size when they do
// not all fit.
u16 deliverRecords(const std::vector<const dbl::FixtureObject*>& objects, u32 ulBufLen, u32* pulAvail,
                   u32* pulCount, void* pBuffer) {
  const u32 size = static_cast<u32>(objects.size() * sizeof(ObjectAttributeRecord));
  setOut(pulAvail, size);
  // When the records do not fit, the caller gets the real count. The told count replaces it
  // further down, once the records have been copied.
  setOut(pulCount, static_cast<u32>(objects.size()));
  if (size > ulBufLen || (!pBuffer && size)) return OS_RC_MORE_DATA;
  auto* out = static_cast<ObjectAttributeRecord*>(pBuffer);
  for (const dbl::FixtureObject* o : objects) *out++ = o->record;
  // An overstated count goes with a successful answer, while *pulAvail keeps the true size. A test
  // can thus see whether the caller limits its loop by the bytes as well as by the count.
  setOut(pulCount, dbl::toldCount(static_cast<u32>(objects.size())));
  return 0;
}

// A sequence's member ids of 20 characters, each with a zero byte, as the
// server answers them. When they do not all fit:
// those that fit and OS_RC_MORE_DATA, or OS_RC_BUFFER_TOO_SMALL when none
// does, with the whole size.
u16 deliverSequence(const std::vector<std::string>& ids, u32 ulBufLen, u32* pulBytes, u32* pulCount, void* pBuffer) {
  // Three ids need 63 bytes. A buffer of 50 takes two of them and answers OS_RC_MORE_DATA; a
  // buffer of 20 takes none and answers OS_RC_BUFFER_TOO_SMALL. *pulBytes is 63 in both cases.
  const u32 needed = static_cast<u32>(ids.size() * 21);
  setOut(pulBytes, needed);
  const u32 fitting = needed > ulBufLen ? ulBufLen / 21 : static_cast<u32>(ids.size());
  auto* out = static_cast<char*>(pBuffer);
  for (u32 i = 0; i < fitting; ++i, out += 21) {
    memset(out, 0, 21);
    // At most 20 characters are copied, so the last byte of each slot keeps the zero that memset
    // put there.
    memcpy(out, ids[i].c_str(), ids[i].size() < 20 ? ids[i].size() : 20);
  }
  setOut(pulCount, dbl::toldCount(fitting));
  if (needed <= ulBufLen) return 0;
  return fitting ? OS_RC_MORE_DATA : OS_RC_BUFFER_TOO_SMALL;
}

// Reads no more than 20 characters, so an id field without a zero byte in that range is cut there.
// A null id becomes the empty string.
std::string idText(const char* pszId) { return pszId ? std::string(pszId, strnlen(pszId, 20)) : std::string(); }

}  // namespace

// The order of the checks decides the answer: the script first, then the question for the root,
// then the lookup of the object, then its refusals, and last the attribute itself. An attribute
// without a case of its own is read from texts.
extern "C" u16 ooRtvObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u32 ulBufLen,
                                    u32* pulBytes, u32* pulCount, void* pBuffer) {
  CallLine("ooRtvObjectAttribute").num(usVariant).num(ulConvId).text(pszObjectId).num(usAttrId).num(ulBufLen)
      .out(pulBytes).out(pulCount).out(pBuffer);
  u16 rc = 0;
  if (answered("ooRtvObjectAttribute", &rc)) return rc;
  // The root is asked for without an object id, so this comes before the lookup and the refusals.
  // With an id given, the attribute goes through the lookup like the others.
  if (usAttrId == ATTR_ROOT_CONTAINER && !pszObjectId) {
    const dbl::FixtureObject* root = dbl::rootObject();
    if (!root) return OS_RC_OBJECT_ID_MISSING;
    return deliver(root->record.szObjectId, sizeof root->record.szObjectId, ulBufLen, pulBytes, pBuffer);
  }
  const dbl::FixtureObject* o = dbl::findObject(pszObjectId);
  if (!o) return OS_RC_OBJECT_ID_MISSING;
  // A refusal stands before the switch, so no output is written for a refused attribute.
  auto refused = o->refusals.find(usAttrId);
  if (refused != o->refusals.end()) return refused->second;
  switch (usAttrId) {
    case ATTR_ATTRIBUTE_RECORD: return deliver(&o->record, sizeof o->record, ulBufLen, pulBytes, pBuffer);
    // The general record is the first GENERAL_RECORD_SIZE bytes of the attribute record, so the
    // two must agree in their leading fields.
    case ATTR_GENERAL_RECORD: return deliver(&o->record, GENERAL_RECORD_SIZE, ulBufLen, pulBytes, pBuffer);
    // The whole fixed field is delivered with its zero bytes: *pulBytes tells the size of the
    // field, not the length of the name.
    case ATTR_NAME: return deliver(o->record.szName, sizeof o->record.szName, ulBufLen, pulBytes, pBuffer);
    case ATTR_CONTAINER: {
      if (o->parentId.empty()) return 0x863F;  // the object lies in the base container
      char id[21] = {};
      // The id starts as 21 zero bytes and takes at most 20 characters, so it ends in a zero byte
      // even when parentId is longer.
      memcpy(id, o->parentId.c_str(), o->parentId.size() < 20 ? o->parentId.size() : 20);
      return deliver(id, sizeof id, ulBufLen, pulBytes, pBuffer);
    }
    case ATTR_SEARCH_CRITERIA: {
      const u32 length = static_cast<u32>(o->criteria.size());
      setOut(pulBytes, length);
      // Unlike deliver, this fills a short buffer with the beginning of the criteria. With 100
      // bytes stored and room for 40, the caller gets 40 bytes, the length 100 and
      // OS_RC_MORE_DATA.
      if (length > ulBufLen) {
        if (pBuffer) memcpy(pBuffer, o->criteria.data(), ulBufLen);
        return OS_RC_MORE_DATA;
      }
      if (length) memcpy(pBuffer, o->criteria.data(), length);
      return 0;
    }
    case ATTR_KEY_MEMBERS: {
      const u32 needed = static_cast<u32>(o->members.size() * 21);
      setOut(pulBytes, needed);
      setOut(pulCount, static_cast<u32>(o->members.size()));
      // Key members come all or not at all, unlike the members of a sequence. A short buffer stays
      // untouched, but the size and the real count are already set for a second call.
      if (needed > ulBufLen) return OS_RC_MORE_DATA;
      auto* out = static_cast<char*>(pBuffer);
      for (const std::string& m : o->members) {
        memset(out, 0, 21);
        memcpy(out, m.c_str(), m.size() < 20 ? m.size() : 20);
        out += 21;
      }
      setOut(pulCount, dbl::toldCount(static_cast<u32>(o->members.size())));
      return 0;
    }
    case ATTR_SEQUENCE_MEMBERS: return deliverSequence(o->sequence, ulBufLen, pulBytes, pulCount, pBuffer);
    case ATTR_KEYWORDS:
    case ATTR_SELECTION_TEXTS:
    case ATTR_LANGUAGES: {
      // Values of 51 bytes (languages: 4): as many as fit, and the bytes
      // all of them need.
      const size_t width = usAttrId == ATTR_LANGUAGES ? 4 : 51;
      auto it = o->values.find(usAttrId);
      // An attribute that was never set is read as an empty list: 0 bytes, count 0 and a good
      // return code. The lookup uses find, so reading adds no entry to the fixture.
      const std::vector<std::string> none;
      const std::vector<std::string>& values = it == o->values.end() ? none : it->second;
      const u32 needed = static_cast<u32>(values.size() * width);
      setOut(pulBytes, needed);
      setOut(pulCount, static_cast<u32>(values.size()));
      if (needed > ulBufLen) return OS_RC_MORE_DATA;
      auto* out = static_cast<char*>(pBuffer);
      for (const std::string& v : values) {
        memset(out, 0, width);
        // A value is cut to leave room for its zero byte: 50 characters for keywords and selection
        // texts, 3 for languages.
        memcpy(out, v.c_str(), v.size() < width - 1 ? v.size() : width - 1);
        out += width;
      }
      return 0;
    }
    default: {
      // An attribute that was never set reads as an empty text: one zero byte, length 1 and count
      // 0. A stored "ABC" gives length 4 and count 1.
      auto it = o->texts.find(usAttrId);
      const std::string value = it == o->texts.end() ? std::string() : it->second;
      setOut(pulCount, value.empty() ? 0 : 1);
      return deliver(value.c_str(), static_cast<u32>(value.size() + 1), ulBufLen, pulBytes, pBuffer);
    }
  }
}

// Changes the fixture, so that a later ooRtvObjectAttribute reads what was set here. For the list
// attributes usAction 1 adds a value and 3 removes one; the criteria and the name are replaced
// whatever the action is.
extern "C" u16 ooSetObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u16 usAction,
                                    const char* pszValue, const char* pszValue2) {
  CallLine line("ooSetObjectAttribute");
  line.num(usVariant).num(ulConvId).text(pszObjectId).num(usAttrId).num(usAction);
  u32 criteriaLength = 0;
  // Criteria are binary and may hold zero bytes, so they are logged as hex instead of text. A null
  // value takes the other branch and is logged as text.
  if (usAttrId == ATTR_SEARCH_CRITERIA && pszValue) {
    // The first four bytes of the criteria hold their length, and that length counts these four
    // bytes too, since both the log and the copy start at pszValue. memcpy reads them without
    // asking for an aligned pointer.
    memcpy(&criteriaLength, pszValue, sizeof criteriaLength);
    // The length comes from the caller's data and bounds two reads below, in the log and in
    // assign, so it is limited first: 2000 becomes 1413.
    if (criteriaLength > 1413) criteriaLength = 1413;
    line.hex(pszValue, criteriaLength);
  } else {
    line.text(pszValue).text(pszValue2);
  }
  u16 rc = 0;
  // A scripted answer returns before the fixture is touched: even a scripted 0 changes nothing
  // that a later read would show.
  if (answered("ooSetObjectAttribute", &rc)) return rc;
  dbl::FixtureObject* o = dbl::findObject(pszObjectId);
  if (!o) return OS_RC_OBJECT_ID_MISSING;
  if (usAttrId == ATTR_SEARCH_CRITERIA) {
    const auto* p = reinterpret_cast<const uint8_t*>(pszValue);
    // criteriaLength is still 0 for a null value, so the stored criteria are emptied.
    o->criteria.assign(p, p + criteriaLength);
  } else if (usAttrId == ATTR_KEY_MEMBERS && usAction == 1 && pszValue) {
    // Members are added at the end without a look for duplicates, so an id added twice is listed
    // twice.
    o->members.push_back(pszValue);
  } else if (usAttrId == ATTR_KEY_MEMBERS && usAction == 3 && pszValue) {
    auto it = std::find(o->members.begin(), o->members.end(), std::string(pszValue));
    // Removes the first match. A member that is not there is passed over with a good return code,
    // whereas a sequence answers OS_RC_OBJECT_ID_MISSING.
    if (it != o->members.end()) o->members.erase(it);
  } else if (usAttrId == ATTR_SEQUENCE_MEMBERS && pszValue && (usAction == 1 || usAction == 3)) {
    std::vector<std::string>& ids = o->sequence;
    if (usAction == 1) {
      ids.push_back(pszValue);
    } else {
      auto it = std::find(ids.begin(), ids.end(), std::string(pszValue));
      if (it == ids.end()) return OS_RC_OBJECT_ID_MISSING;
      ids.erase(it);
    }
  } else if ((usAttrId == ATTR_KEYWORDS || usAttrId == ATTR_SELECTION_TEXTS || usAttrId == ATTR_LANGUAGES) &&
             pszValue) {
    // The subscript makes an empty list when there was none. That does no harm to a removal, since
    // an empty list and a missing one read the same.
    std::vector<std::string>& values = o->values[usAttrId];
    if (usAction == 1) values.push_back(pszValue);
    // The action stands in the loop condition, so the loop runs for a removal and not for an
    // addition.
    for (auto v = values.begin(); usAction == 3 && v != values.end(); ++v)
      if (*v == pszValue) {
        values.erase(v);
        // The loop has to end here: erase makes v invalid. One call therefore removes one of
        // several equal values.
        break;
      }
  } else if (usAttrId == ATTR_NAME && pszValue) {
    // As the server renames: a name that another object of the container
    // holds is refused.
    const dbl::FixtureObject* holder = dbl::findByName(o->parentId, pszValue);
    // The object itself may hold the name, so setting its present name again is accepted.
    if (holder && holder != o) return OS_RC_NAME_EXISTS;
    // strncpy stops one byte before the end of the field. Clearing the field first makes that last
    // byte zero, so a name that is too long is cut and still ends.
    memset(o->record.szName, 0, sizeof o->record.szName);
    strncpy(o->record.szName, pszValue, sizeof o->record.szName - 1);
  } else {
    // A removal and a null value both store an empty text, which ooRtvObjectAttribute answers with
    // count 0, as if the attribute had never been set.
    o->texts[usAttrId] = usAction == 3 || !pszValue ? "" : pszValue;
  }
  return 0;
}

extern "C" u16 ooQryObjectsByAttribute(u16 usVariant, u32 ulConvId, u16 usAttrId, const char* pszValue,
                                       u16 usPartial, u16 usFormat, u32 ulBufLen, u32* pulBytesAvail,
                                       u32* pulCount, void* pBuffer) {
  CallLine("ooQryObjectsByAttribute").num(usVariant).num(ulConvId).num(usAttrId).text(pszValue).num(usPartial)
      .num(usFormat).num(ulBufLen).out(pulBytesAvail).out(pulCount).out(pBuffer);
  u16 rc = 0;
  if (answered("ooQryObjectsByAttribute", &rc)) return rc;
  // Attribute 0 is the one query answered here, with pszValue as the id of the container. Other
  // attributes get the same code as an unknown container.
  if (usAttrId != 0 || !dbl::findObject(pszValue)) return OS_RC_OBJECT_ID_MISSING;
  // Lists the direct children. usPartial and usFormat are logged but do not change the result.
  return deliverRecords(dbl::objectsBelow(idText(pszValue), false), ulBufLen, pulBytesAvail, pulCount, pBuffer);
}

extern "C" u16 ooQryObjects(u16 usVariant, u32 ulConvId, u16 usInFormat, u32 ulQueryLen, const ObjectQuery* pQuery,
                            u16 usFormat, u32 ulBufLen, u32* pulBytesAvail, u32* pulCount, void* pBuffer) {
  // A null query is logged with length 0, so the log reads nothing through the pointer.
  CallLine("ooQryObjects").num(usVariant).num(ulConvId).num(usInFormat).num(ulQueryLen).num(usFormat).num(ulBufLen)
      .out(pulBytesAvail).out(pulCount).out(pBuffer).hex(pQuery, pQuery ? ulQueryLen : 0);
  u16 rc = 0;
  if (answered("ooQryObjects", &rc)) return rc;
  // The length is checked before the container id and the child flag are read from the query.
  if (!pQuery || ulQueryLen < OBJECT_QUERY_HEAD_SIZE) return OS_RC_INV_QUERY_DEF;
  // The terms are the server's to judge: the double finds everything in the
  // query's container, or below it with the child flag.
  const std::string container = idText(pQuery->szContainerId);
  if (!dbl::findObject(container.c_str())) return OS_RC_OBJECT_ID_MISSING;
  return deliverRecords(dbl::objectsBelow(container, pQuery->usChildFlag != 0), ulBufLen, pulBytesAvail, pulCount,
                        pBuffer);
}

// A name that the container holds already: OS_RC_NAME_EXISTS with the id of
// the object that holds it.
static bool nameTaken(const char* pszContainerId, const char* pszName, char* pszExistingId, u16* pRc) {
  // When the name is free, neither *pRc nor the caller's id buffer is touched, so a caller's rc of
  // 0 stays 0.
  const dbl::FixtureObject* holder = dbl::findByName(idText(pszContainerId), pszName);
  if (!holder) return false;
  if (pszExistingId) memcpy(pszExistingId, holder->record.szObjectId, sizeof holder->record.szObjectId);
  *pRc = OS_RC_NAME_EXISTS;
  return true;
}

extern "C" u16 ooCreateObject(u16 usVariant, u32 ulConvId, const char* pszType, const char* pszName,
                              const char* pszParentId, char* pszNewId, char* pszExistingId) {
  CallLine("ooCreateObject").num(usVariant).num(ulConvId).text(pszType).text(pszName).text(pszParentId)
      .out(pszNewId).out(pszExistingId);
  u16 rc = 0;
  // The script is asked first. If there is none, nameTaken may set rc, and either way the call
  // ends before an object is made. A scripted 0 therefore reports success without a new object and
  // without writing pszNewId.
  if (answered("ooCreateObject", &rc) || nameTaken(pszParentId, pszName, pszExistingId, &rc)) return rc;
  ObjectAttributeRecord r = {};
  // strcpy does not check the size: the prefix, the number and the zero byte must fit szObjectId.
  strcpy(r.szObjectId, dbl::newObjectId("DBLNEW").c_str());
  if (pszName) strncpy(r.szName, pszName, sizeof r.szName - 1);
  if (pszType) strncpy(r.szType, pszType, sizeof r.szType - 1);
  odAddObject(&r, pszParentId);
  // odAddObject takes no conversation, so it is noted afterwards on the newest object, which
  // stands last. Nothing may be added between these two lines. ooDeleteObject compares this value.
  dbl::fixtureObjects().back().madeOn = ulConvId;
  if (pszNewId) memcpy(pszNewId, r.szObjectId, sizeof r.szObjectId);
  return 0;
}

// Without force, an object that others depend on is refused with their bits;
// a deleted object leaves the fixture. An object that one conversation made
// is not found through another: that is another system.
extern "C" u16 ooDeleteObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usForce, u32* pulDependants) {
  CallLine("ooDeleteObject").num(usVariant).num(ulConvId).text(pszObjectId).num(usForce).out(pulDependants);
  // Cleared before the script is asked, so a scripted failure reports no dependants instead of
  // what the caller's variable held.
  setOut(pulDependants, 0);
  u16 rc = 0;
  if (answered("ooDeleteObject", &rc)) return rc;
  const dbl::FixtureObject* o = dbl::findObject(pszObjectId);
  // An object made on conversation 7 is not found through conversation 9 and stays in the fixture.
  // With madeOn 0, set for objects the test added, any conversation may delete it.
  if (o && o->madeOn && o->madeOn != ulConvId) return OS_RC_OBJECT_ID_MISSING;
  if (o && o->dependants && !usForce) {
    setOut(pulDependants, o->dependants);
    return OS_RC_HAS_DEPENDANTS;
  }
  // Deleting an unknown id is no failure: nothing is removed and the answer is 0.
  if (o) dbl::removeObject(pszObjectId);
  return 0;
}

// Copies take the new name or the source's; a name the target holds is refused.
extern "C" u16 ooCopyObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszTargetId,
                            const char* pszNewName, u16 usCopyData, char* pszNewId, char* pszExistingId) {
  CallLine("ooCopyObject").num(usVariant).num(ulConvId).text(pszObjectId).text(pszTargetId).text(pszNewName)
      .num(usCopyData).out(pszNewId).out(pszExistingId);
  u16 rc = 0;
  if (answered("ooCopyObject", &rc)) return rc;
  const dbl::FixtureObject* source = dbl::findObject(pszObjectId);
  if (!source) return OS_RC_OBJECT_ID_MISSING;
  // The new object starts from the source's record alone. Criteria, members, values and texts are
  // not taken along, and usCopyData is only logged.
  ObjectAttributeRecord copy = source->record;
  if (pszNewName) {
    memset(copy.szName, 0, sizeof copy.szName);
    strncpy(copy.szName, pszNewName, sizeof copy.szName - 1);
  }
  // The check looks in the target container. A copy into the source's own container without a new
  // name is refused, since the source holds that name there.
  if (nameTaken(pszTargetId, copy.szName, pszExistingId, &rc)) return rc;
  strcpy(copy.szObjectId, dbl::newObjectId("DBLCOPY").c_str());
  odAddObject(&copy, pszTargetId);
  dbl::fixtureObjects().back().madeOn = ulConvId;
  if (pszNewId) memcpy(pszNewId, copy.szObjectId, sizeof copy.szObjectId);
  return 0;
}

extern "C" u16 ooMoveObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszTargetId,
                            const char* pszNewName, char* pszExistingId) {
  CallLine("ooMoveObject").num(usVariant).num(ulConvId).text(pszObjectId).text(pszTargetId).text(pszNewName)
      .out(pszExistingId);
  u16 rc = 0;
  if (answered("ooMoveObject", &rc)) return rc;
  dbl::FixtureObject* o = dbl::findObject(pszObjectId);
  if (!o) return OS_RC_OBJECT_ID_MISSING;
  // Without a new name this points into the object's own record, so the record must stay unchanged
  // until the name has been checked.
  const char* name = pszNewName ? pszNewName : o->record.szName;
  // Checked before anything changes: a refused move leaves both the name and the container as they
  // were.
  if (nameTaken(pszTargetId, name, pszExistingId, &rc)) return rc;
  if (pszNewName) {
    memset(o->record.szName, 0, sizeof o->record.szName);
    strncpy(o->record.szName, pszNewName, sizeof o->record.szName - 1);
  }
  // The object keeps its id, and its children refer to it by that id, so what lies below it moves
  // along without further work.
  o->parentId = idText(pszTargetId);
  return 0;
}

extern "C" u16 ooRtvSysDateTime(u32 ulConvId, char* pszDateTime) {
  CallLine("ooRtvSysDateTime").num(ulConvId).out(pszDateTime);
  // A fixed time keeps test results repeatable. The caller's buffer must hold 17 bytes: 16 digits
  // and the zero byte. It is written even when the test scripted a failure.
  if (pszDateTime) strcpy(pszDateTime, "2026010509000000");
  return scriptedOr("ooRtvSysDateTime", 0);
}

extern "C" u16 ooRtvUserAuthorityToObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszUser,
                                          u16* pusAuthority, u32* pulAuthorityBits) {
  CallLine("ooRtvUserAuthorityToObject").num(usVariant).num(ulConvId).text(pszObjectId).text(pszUser)
      .out(pusAuthority).out(pulAuthorityBits);
  const dbl::FixtureObject* o = dbl::findObject(pszObjectId);
  // The outputs are filled before the script is asked. An unknown object gets authority 1 with no
  // bits, together with OS_RC_OBJECT_ID_MISSING.
  if (pusAuthority) *pusAuthority = 1;
  setOut(pulAuthorityBits, o ? o->record.ulMask : 0);
  return scriptedOr("ooRtvUserAuthorityToObject", o ? 0 : OS_RC_OBJECT_ID_MISSING);
}

extern "C" u16 ooRtvObjectAuthority(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usFormat, u32 ulBufLen,
                                    ObjectAuthorityList* pList) {
  CallLine("ooRtvObjectAuthority").num(usVariant).num(ulConvId).text(pszObjectId).num(usFormat).num(ulBufLen)
      .out(pList);
  u16 rc = 0;
  if (answered("ooRtvObjectAuthority", &rc)) return rc;
  const dbl::FixtureObject* o = dbl::findObject(pszObjectId);
  if (!o) return OS_RC_OBJECT_ID_MISSING;
  // Besides protecting the head, this keeps the unsigned subtraction below from wrapping round to
  // a huge room.
  if (!pList || ulBufLen < AUTHORITY_LIST_HEAD_SIZE) return OS_RC_PROVIDED_TOO_SMALL;
  // As the services answer: the entries that fit, the whole list's length,
  // and 0x8634 when some did not fit.
  const u32 all = static_cast<u32>(o->authorities.size());
  const u32 room = (ulBufLen - AUTHORITY_LIST_HEAD_SIZE) / sizeof(ObjectAuthorityEntry);
  // With three authorities and room for two, two are copied and ulEntries is 2, while
  // ulBytesAvailable counts all three and the code is OS_RC_MORE_DATA.
  const u32 given = all < room ? all : room;
  memset(pList, 0, AUTHORITY_LIST_HEAD_SIZE);
  pList->ulBytesAvailable = AUTHORITY_LIST_HEAD_SIZE + all * sizeof(ObjectAuthorityEntry);
  pList->ulEntries = given;
  strncpy(pList->szAuthList, o->authList.c_str(), sizeof pList->szAuthList - 1);
  strncpy(pList->szOwner, o->owner.c_str(), sizeof pList->szOwner - 1);
  for (u32 i = 0; i < given; ++i) {
    ObjectAuthorityEntry& e = pList->aEntries[i];
    // The head alone was cleared above, so each entry is cleared before its fields are set. The
    // buffer behind the last entry stays as the caller left it.
    memset(&e, 0, sizeof e);
    strncpy(e.szUser, o->authorities[i].first.c_str(), sizeof e.szUser - 1);
    e.usAuthority = o->authorities[i].second;
  }
  return given < all ? OS_RC_MORE_DATA : 0;
}

extern "C" u16 ooSetObjectAuthority(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszUser,
                                    u16 usAction, u16 usAuthority, const char* pszAuthList, u32 ulOptions) {
  CallLine("ooSetObjectAuthority").num(usVariant).num(ulConvId).text(pszObjectId).text(pszUser).num(usAction)
      .num(usAuthority).text(pszAuthList).num(ulOptions);
  // The change is logged but not applied: ooRtvObjectAuthority goes on telling what the test set
  // up.
  return scriptedOr("ooSetObjectAuthority", 0);
}

extern "C" u16 ooSetObjectOwner(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszNewOwner,
                                u16 usKeepAuthority) {
  CallLine("ooSetObjectOwner").num(usVariant).num(ulConvId).text(pszObjectId).text(pszNewOwner).num(usKeepAuthority);
  // The owner in the fixture stays the same; a test checks the change in the log.
  return scriptedOr("ooSetObjectOwner", 0);
}

extern "C" u16 ooQryDevices(u16 usVariant, u32 ulConvId, const char* pszDevice, u16 usFormat, u32 ulBufLen,
                            u32* pulBytesAvail, u32* pulCount, void* pBuffer) {
  CallLine("ooQryDevices").num(usVariant).num(ulConvId).text(pszDevice).num(usFormat).num(ulBufLen)
      .out(pulBytesAvail).out(pulCount).out(pBuffer);
  u16 rc = 0;
  if (answered("ooQryDevices", &rc)) return rc;
  // The fixture's devices (of the name asked), as many rows as fit.
  std::vector<DeviceRow> rows;
  for (const dbl::FixtureDevice& d : dbl::fixtureDevices()) {
    // A null device name lists all devices; otherwise the name must match exactly.
    if (pszDevice && d.name != pszDevice) continue;
    DeviceRow row = {};
    // The name field is not a terminated text: a shorter name is followed by zero bytes from the
    // empty row, and one that fills the field has no zero byte behind it.
    memcpy(row.achDevice, d.name.c_str(), d.name.size() < sizeof row.achDevice ? d.name.size() : sizeof row.achDevice);
    row.ulDeviceType = d.type;
    row.chFlag = d.flag;
    rows.push_back(row);
  }
  // Only whole rows count. With three devices and room for two, two rows are copied and counted,
  // *pulBytesAvail tells the size of three and the code is OS_RC_MORE_DATA.
  const u32 fitting = static_cast<u32>(rows.size() < ulBufLen / sizeof(DeviceRow) ? rows.size()
                                                                                   : ulBufLen / sizeof(DeviceRow));
  if (pBuffer) memcpy(pBuffer, rows.data(), fitting * sizeof(DeviceRow));
  setOut(pulBytesAvail, static_cast<u32>(rows.size() * sizeof(DeviceRow)));
  setOut(pulCount, fitting);
  return fitting < rows.size() ? OS_RC_MORE_DATA : 0;
}

extern "C" u16 ooSetObjectThumbnail(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAction,
                                    u32 ulBitmapLen, const void* pBitmap) {
  CallLine("ooSetObjectThumbnail").num(usVariant).num(ulConvId).text(pszObjectId).num(usAction).num(ulBitmapLen)
      .out(pBitmap);
  return scriptedOr("ooSetObjectThumbnail", 0);
}

extern "C" u16 ogRtvThumbnail(u32 ulConvId, char* pszPCPath, u32 ulUnused, u32 ulBufLen, u32* pulBytesNeeded,
                              void* pBuffer) {
  CallLine("ogRtvThumbnail").num(ulConvId).text(pszPCPath).num(ulUnused).num(ulBufLen).out(pulBytesNeeded)
      .out(pBuffer);
  // The thumbnail the test stored, whatever the path.
  const std::vector<uint8_t>& stored = dbl::storedThumbnail();
  // The thumbnail is delivered whole or not at all. With 500 bytes stored and a buffer of 100, the
  // caller learns 500, gets OS_RC_MORE_DATA and finds its buffer untouched.
  setOut(pulBytesNeeded, static_cast<u32>(stored.size()));
  if (pBuffer && stored.size() <= ulBufLen) memcpy(pBuffer, stored.data(), stored.size());
  return scriptedOr("ogRtvThumbnail", stored.size() <= ulBufLen ? 0 : OS_RC_MORE_DATA);
}

extern "C" u16 obCopyObjectData(u32 ulConvId, u16 usSourceKind, char* pszSource, u16 usTargetKind, char* pszTarget,
                                u16 usForce) {
  CallLine("obCopyObjectData").num(ulConvId).num(usSourceKind).text(pszSource).num(usTargetKind).text(pszTarget)
      .num(usForce);
  // No data is copied: the log entry is the whole effect, and without a script the call succeeds.
  // The move and the deletion below work the same way.
  return scriptedOr("obCopyObjectData", 0);
}

extern "C" u16 obMoveObjectData(u32 ulConvId, u16 usSourceKind, char* pszSource, u16 usTargetKind, char* pszTarget) {
  CallLine("obMoveObjectData").num(ulConvId).num(usSourceKind).text(pszSource).num(usTargetKind).text(pszTarget);
  return scriptedOr("obMoveObjectData", 0);
}

extern "C" u16 obDeleteObjectData(u32 ulConvId, u16 usKind, char* pszText) {
  CallLine("obDeleteObjectData").num(ulConvId).num(usKind).text(pszText);
  return scriptedOr("obDeleteObjectData", 0);
}

extern "C" u16 obResolveFilename(u32 ulConvId, char* pszObjectId, FileInfoBlock* pFileInfo, u16 usFormat,
                                 u32 ulBufLen, u32* pulBytesNeeded, u32* pulNamesReturned, char* pBuffer) {
  CallLine line("obResolveFilename");
  line.num(ulConvId).text(pszObjectId).out(pFileInfo).num(usFormat).num(ulBufLen).out(pulBytesNeeded)
      .out(pulNamesReturned).out(pBuffer);
  // The block's fields are logged after the call's own arguments, so a call without a block has a
  // shorter line in the log.
  if (pFileInfo) line.num(pFileInfo->usSize).text(pFileInfo->pszPCFilePath).text(pFileInfo->pszRepoPath);
  // The files of the fixture, as many as fit; the bytes all of them need.
  const std::vector<ResolvedFileEntry>& files = dbl::foundFiles();
  const u32 fitting = static_cast<u32>(files.size() < ulBufLen / sizeof(ResolvedFileEntry)
                                           ? files.size()
                                           : ulBufLen / sizeof(ResolvedFileEntry));
  if (pBuffer) memcpy(pBuffer, files.data(), fitting * sizeof(ResolvedFileEntry));
  setOut(pulBytesNeeded, static_cast<u32>(files.size() * sizeof(ResolvedFileEntry)));
  setOut(pulNamesReturned, fitting);
  // The entries and counts are already delivered when the script is asked, so a scripted code
  // comes together with the fixture's files.
  return scriptedOr("obResolveFilename", fitting < files.size() ? OS_RC_MORE_DATA : 0);
}

// Part 1 is the file name and part 2 its extension. For C:\docs\plan.txt they are plan.txt with
// length 8 and txt with length 3. The text is allocated by strdup and belongs to the caller, who
// must free it.
extern "C" u16 ogPathToFilename(u16 usPart, char* pszPath, u32* pulLength, char** ppszText) {
  CallLine("ogPathToFilename").num(usPart).text(pszPath).out(pulLength).out(ppszText);
  u16 rc = 0;
  if (answered("ogPathToFilename", &rc)) return rc;
  if (!pszPath || !ppszText || (usPart != 1 && usPart != 2)) return OS_RC_INV_PARMS;
  const char* name = strrchr(pszPath, '\\');
  name = name ? name + 1 : pszPath;
  const char* part = name;
  if (usPart == 2) {
    // The dot is searched in the name and not in the whole path, so a dot in a folder's name is
    // not taken for the start of an extension.
    const char* dot = strrchr(name, '.');
    // Without a dot, part points at the zero byte of the name, so the caller gets an allocated
    // empty text with length 0 instead of null.
    part = dot ? dot + 1 : name + strlen(name);
  }
  *ppszText = strdup(part);
  if (!*ppszText) return OS_RC_NO_MEMORY;
  setOut(pulLength, static_cast<u32>(strlen(part)));
  return 0;
}

// Strips blanks, tabs and line ends from both ends in place and returns the pointer it was given,
// so the text must be writable. This call has no scripted answer.
extern "C" char* ogStrStrip(char* pszText) {
  CallLine("ogStrStrip").text(pszText);
  if (!pszText) return pszText;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  // The end is cut first. A text of blanks alone leaves end at 0, so the search for the start does
  // not run and the result is empty.
  size_t end = strlen(pszText);
  while (end && blank(pszText[end - 1])) --end;
  size_t start = 0;
  while (start < end && blank(pszText[start])) ++start;
  // The two ranges can overlap, which memcpy does not allow. For "  ab " end is 4 and start is 2,
  // so two characters move to the front and the zero byte follows them.
  memmove(pszText, pszText + start, end - start);
  pszText[end - start] = 0;
  return pszText;
}
