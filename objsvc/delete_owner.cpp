// Deleting an object, and its owner.
#define QRVN_MODULE "delete_owner"
#include <string.h>

#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {
// Longest owner name in characters, without its zero byte; a caller's owner buffer needs 11 bytes.
constexpr u32 kOwnerMax = 10;
}

// The flag must be 0 or 1 and travels as the character '0' or '1'. A null object id leaves item
// 100 out of the request. pulDependants is written only when the server reports dependants, so a
// caller must look at the return code before reading it.
extern "C" u16 ooDeleteObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usForce,
                              u32* pulDependants) {
  QRVN_FUNCTION("OO", "ooDeleteObject");
  if (usForce > 1) {
    QRVN_ERRPT("oo", "EXC_INV_FORCEDELETE");
    return fn.ret<u16>(OS_RC_INV_FORCE_DELETE);
  }
  ObjectIdText id(pszObjectId);
  const char force = usForce ? '1' : '0';
  RequestItems items(usVariant);
  if (pszObjectId) items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  items.addText(110, &force, 1);

  ServiceRequest req(fn, ulConvId, FN_DELETE_OBJECT);
  // The two dependants codes are let through as rc 0, because their reply still carries data to
  // read; serverCode() then tells them from a plain success.
  u16 rc = req.send(&items, {OS_RC_HAS_DEPENDANTS, OS_RC_HAS_DEPENDANTS_2});
  if (rc != 0 || req.serverCode() == 0) return fn.ret(rc);

  // The object has dependants: the reply names their kinds.
  rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);
  SddsItem item{};
  item.usItemId = 500;
  if (unpackPointers(StreamView{req.data(), req.length()}, &item, 1) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return fn.ret<u16>(OS_RC_NO_MEMORY);
  }
  // Exactly 4 bytes are required, since that many are copied into the caller's u32.
  if (!item.pValue || item.ulValueLen != 4) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return fn.ret<u16>(OS_RC_BAD_FORMAT);
  }
  if (pulDependants) memcpy(pulDependants, item.pValue, 4);
  // The server's own code goes back although the reply was read well: the caller has to learn that
  // dependants were reported.
  return fn.ret(req.serverCode());
}

extern "C" u16 ooRtvObjectOwner(u16 usVariant, u32 ulConvId, const char* pszObjectId, char* pszOwner) {
  QRVN_FUNCTION("OO", "ooRtvObjectOwner");
  if (!pszOwner) {
    QRVN_ERRPT("oo", "EXC_INV_CUR_OWNER");
    return fn.ret<u16>(OS_RC_INV_CUR_OWNER);
  }
  ObjectIdText id(pszObjectId);
  RequestItems items(usVariant);
  if (pszObjectId) items.addText(100, id.ach, OBJECT_ID_LEN, 1);

  ServiceRequest req(fn, ulConvId, FN_RTV_OWNER);
  u16 rc = req.send(&items);
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);
  // Trailing blanks stay: the caller strips them.
  char owner[kOwnerMax + 1];
  // Read into a local buffer first, so a failed read leaves the caller's text as it was.
  rc = readReplyText(fn, req, owner, kOwnerMax);
  if (rc != 0) return fn.ret(rc);
  memcpy(pszOwner, owner, strlen(owner) + 1);
  return fn.ret<u16>(0);
}

// A null object id or a null new owner is left out of the request rather than sent as an empty
// item. The reply carries nothing that is read here, so the result of the send is the result of
// the call.
extern "C" u16 ooSetObjectOwner(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszNewOwner,
                                u16 usKeepAuthority) {
  QRVN_FUNCTION("OO", "ooSetObjectOwner");
  if (usKeepAuthority > 1) {
    QRVN_ERRPT("oo", "EXC_INV_KEEPAUT");
    return fn.ret<u16>(OS_RC_INV_KEEP_AUT);
  }
  ObjectIdText id(pszObjectId);
  NameField owner(pszNewOwner);
  const char keep = usKeepAuthority ? '1' : '0';
  RequestItems items(usVariant);
  if (pszObjectId) items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  if (pszNewOwner) items.addNameField(110, owner);
  items.addText(120, &keep, 1);

  ServiceRequest req(fn, ulConvId, FN_SET_OWNER);
  return fn.ret(req.send(&items));
}
