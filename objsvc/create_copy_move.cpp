// Creating, copying and moving objects. A name already used in the target
// container comes back as 0x8615 with the id of the object in the way.
#define QRVN_MODULE "create_copy_move"
#include <string.h>

#include "object_names.h"
#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {

// Object types are sent blank-padded to this width.
constexpr u32 kTypeWidth = 8;

// The id of the object in the way (item 510 of create and copy, 500 of
// move), or an empty text when the reply lacks it. False when malformed.
bool existingIdFits(const SddsItem& item) { return !item.pValue || isObjectIdValue(item); }
// Does not check the item itself: existingIdFits or isObjectIdValue must have accepted it first. A
// null target means that the caller does not want the id.
void putExistingId(const SddsItem& item, char* pszExistingId) {
  if (!pszExistingId) return;
  if (item.pValue)
    copyObjectId(item, pszExistingId);
  else
    pszExistingId[0] = 0;
}

u16 malformedId(const qrvn::TraceScope& fn, const char* tag) {
  QRVN_ERRPT("oo", tag);
  return OS_RC_BAD_FORMAT;
}

}  // namespace

// Creates an object and returns its id. When the name is taken, the result is OS_RC_NAME_EXISTS,
// pszNewId is left untouched and pszExistingId gets the id of the object in the way.
extern "C" u16 ooCreateObject(u16 usVariant, u32 ulConvId, const char* pszType, const char* pszName,
                              const char* pszParentId, char* pszNewId, char* pszExistingId) {
  QRVN_FUNCTION("OO", "ooCreateObject");
  // The length limit protects the copy into the fixed array below.
  if (!pszType || strlen(pszType) > kTypeWidth) {
    QRVN_ERRPT("oo", "EXC_INV_OBJECTTYPE");
    return fn.ret<u16>(OS_RC_INV_OBJECT_TYPE);
  }
  // Has no zero byte, so it may be used only with its width. The two letters "US" become "US" and
  // six blanks, which is the form compared below.
  char type[kTypeWidth];
  memset(type, ' ', sizeof type);
  memcpy(type, pszType, strlen(pszType));
  // A user profile ("US") has no name of its own; every other type needs one.
  const bool isUser = memcmp(type, "US      ", kTypeWidth) == 0;
  // The equality catches both wrong combinations: a user with a name (true and true) and another
  // type without one (false and false). Only then is a given name checked for its form.
  if (isUser == (pszName != nullptr) || (pszName && !objectNameFits(pszName))) {
    QRVN_ERRPT("oo", "EXC_INV_OBJECTNAME");
    return fn.ret<u16>(OS_RC_INV_OBJECT_NAME);
  }
  if (!pszNewId) {
    QRVN_ERRPT("oo", "EXC_INV_NEW_OBJID");
    return fn.ret<u16>(OS_RC_INV_NEW_OBJID);
  }
  ObjectIdText parent(pszParentId);
  RequestItems items(usVariant);
  items.addText(100, type, kTypeWidth, 1);
  if (pszName) items.addText(110, pszName, static_cast<u32>(strlen(pszName)), 1);
  if (pszParentId) items.addText(120, parent.ach, OBJECT_ID_LEN, 1);

  ServiceRequest req(fn, ulConvId, FN_CREATE_OBJECT);
  // Listing the code makes send return 0 for a name conflict, so that the id in the reply can
  // still be read.
  u16 rc = req.send(&items, {OS_RC_NAME_EXISTS});
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);

  const bool exists = req.serverCode() == OS_RC_NAME_EXISTS;
  SddsItem item{};
  // The two outcomes carry their id in different items, so only the one that belongs to the
  // outcome is looked for.
  item.usItemId = exists ? 510 : 500;
  if (unpackPointers(StreamView{req.data(), req.length()}, &item, 1) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return fn.ret<u16>(OS_RC_NO_MEMORY);
  }
  if (exists) {
    // A missing id is tolerated here and gives an empty text; only a malformed one is an error.
    if (!existingIdFits(item)) return fn.ret(malformedId(fn, "EXC_ATTRLEN_ERROR"));
    putExistingId(item, pszExistingId);
    return fn.ret<u16>(OS_RC_NAME_EXISTS);
  }
  // On success the id is the whole point of the answer, so here its absence is an error.
  if (!item.pValue) return fn.ret(malformedId(fn, "EXC_ATTR_NOT_FOUND"));
  if (!isObjectIdValue(item)) return fn.ret(malformedId(fn, "EXC_ATTRLEN_ERROR"));
  // Clears OBJECT_ID_LEN + 1 bytes, so the caller's buffer must be at least that long.
  memset(pszNewId, 0, OBJECT_ID_LEN + 1);
  copyObjectId(item, pszNewId);
  return fn.ret<u16>(0);
}

// Copies an object, optionally under a new name. Unlike create, it expects an id in item 500 in
// both outcomes and writes it to pszNewId even when the name already exists.
extern "C" u16 ooCopyObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszTargetId,
                            const char* pszNewName, u16 usCopyData, char* pszNewId, char* pszExistingId) {
  QRVN_FUNCTION("OO", "ooCopyObject");
  if (!pszNewId) {
    QRVN_ERRPT("oo", "EXC_INV_NEWOBJECTID");
    return fn.ret<u16>(OS_RC_INV_NEW_OBJECT_ID);
  }
  if (usCopyData > 1) {
    QRVN_ERRPT("oo", "EXC_INV_COPY_BS");
    return fn.ret<u16>(OS_RC_INV_COPY_DATA);
  }
  // A null name is allowed and leaves item 120 out of the request.
  if (pszNewName && !objectNameFits(pszNewName)) {
    QRVN_ERRPT("oo", "EXC_INV_OBJECTNAME");
    return fn.ret<u16>(OS_RC_INV_OBJECT_NAME);
  }
  ObjectIdText id(pszObjectId), target(pszTargetId);
  const char copyData = usCopyData ? '1' : '0';
  RequestItems items(usVariant);
  if (pszObjectId) items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  if (pszTargetId) items.addText(110, target.ach, OBJECT_ID_LEN, 1);
  if (pszNewName) items.addText(120, pszNewName, static_cast<u32>(strlen(pszNewName)), 1);
  items.addText(130, &copyData, 1);

  ServiceRequest req(fn, ulConvId, FN_COPY_OBJECT);
  u16 rc = req.send(&items, {OS_RC_NAME_EXISTS});
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);

  const bool exists = req.serverCode() == OS_RC_NAME_EXISTS;
  SddsItem ids[2] = {};
  ids[0].usItemId = 500;
  ids[1].usItemId = 510;
  // Item 510 is looked for only after a name conflict; otherwise just the first element takes
  // part.
  if (unpackPointers(StreamView{req.data(), req.length()}, ids, exists ? 2 : 1) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return fn.ret<u16>(OS_RC_NO_MEMORY);
  }
  if (!ids[0].pValue) return fn.ret(malformedId(fn, "EXC_ATTR_NOT_FOUND"));
  // Both ids are checked before either is written, so a malformed second id leaves both outputs
  // untouched.
  if (!isObjectIdValue(ids[0]) || (exists && !existingIdFits(ids[1])))
    return fn.ret(malformedId(fn, "EXC_ATTRLEN_ERROR"));
  copyObjectId(ids[0], pszNewId);
  if (exists) putExistingId(ids[1], pszExistingId);
  // Can only be 0 or OS_RC_NAME_EXISTS here, as send lets no other code through.
  return fn.ret(req.serverCode());
}

// Moves an object. A plain success has no id to return, so the reply is read only when the name is
// already used in the target.
extern "C" u16 ooMoveObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszTargetId,
                            const char* pszNewName, char* pszExistingId) {
  QRVN_FUNCTION("OO", "ooMoveObject");
  if (pszNewName && !objectNameFits(pszNewName)) {
    QRVN_ERRPT("oo", "EXC_INV_OBJECTNAME");
    return fn.ret<u16>(OS_RC_INV_OBJECT_NAME);
  }
  ObjectIdText id(pszObjectId), target(pszTargetId);
  RequestItems items(usVariant);
  if (pszObjectId) items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  if (pszTargetId) items.addText(110, target.ach, OBJECT_ID_LEN, 1);
  if (pszNewName) items.addText(120, pszNewName, static_cast<u32>(strlen(pszNewName)), 1);

  ServiceRequest req(fn, ulConvId, FN_MOVE_OBJECT);
  u16 rc = req.send(&items, {OS_RC_NAME_EXISTS});
  // Success ends here, before the data version is asked for, since no reply data is needed. Beyond
  // this point the server's code is OS_RC_NAME_EXISTS.
  if (rc != 0 || req.serverCode() == 0) return fn.ret(rc);

  rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);
  SddsItem item{};
  item.usItemId = 500;
  if (unpackPointers(StreamView{req.data(), req.length()}, &item, 1) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return fn.ret<u16>(OS_RC_NO_MEMORY);
  }
  // Stricter than create and copy: a conflict without the id of the object in the way counts as
  // malformed, even if the caller passed no place for it.
  if (!item.pValue) return fn.ret(malformedId(fn, "EXC_ATTR_NOT_FOUND"));
  if (!isObjectIdValue(item)) return fn.ret(malformedId(fn, "EXC_ATTRLEN_ERROR"));
  putExistingId(item, pszExistingId);
  return fn.ret<u16>(OS_RC_NAME_EXISTS);
}
