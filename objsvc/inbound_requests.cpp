// Checks a request block from the server, unpacks its items, turns its location items into texts
// for the PC, and sends the answer. checkInbound belongs before unpackInbound, because it confirms
// the function and data version by which the items are read. Unpacked items point into the
// request's data, so that data must live until takeSide has copied them; the copy then belongs to
// the InboundSide. Failures come back as codes, and nothing is sent until answerInbound is called.
#define QRVN_MODULE "inbound_requests"
#include "inbound_requests.h"

#include <string.h>

#include "client_road.h"
#include "file_utilities.h"
#include "path_forms.h"
#include "qrvn/object_data.h"
#include "qrvn/objsvc_rc.h"
#include "reply_stream.h"

namespace objsvc {

u16 checkInbound(const qrvn::TraceScope& fn, const InboundRequestBlock* pRequest, u32 ulFunctionId) {
  if (pRequest->ulFunctionId != ulFunctionId) {
    fn.value(1, "Invalid FuncID = ", pRequest->ulFunctionId);
    QRVN_ERRPT("o4", "EXT_INVALID_FUNCT_ID");
    return OS_RC_BAD_FORMAT;
  }
  if (pRequest->ulDataVersion != 1) {
    fn.value(2, "Invalid Data Version = ", pRequest->ulDataVersion);
    QRVN_ERRPT("o4", "EXT_INVALID_DATA_VERSION");
    return OS_RC_BAD_FORMAT;
  }
  return 0;
}

u16 unpackInbound(const qrvn::TraceScope& fn, const InboundRequestBlock* pRequest, SddsItem* pItems, u32 ulCount,
                  std::initializer_list<u16> ausRequired) {
  // A null data pointer is read as an empty stream, whatever length the block states.
  StreamView s{static_cast<const u8*>(pRequest->pData), pRequest->pData ? pRequest->ulDataLen : 0};
  u16 rc = unpackPointers(s, pItems, ulCount);
  // Reading is ended before the result is tested, so that a failed unpacking ends it too.
  endReading();
  if (rc != 0) {
    fn.value(3, "bsUnPackageSDDS() error rc =", rc);
    QRVN_ERRPT("o4", "EXT_UNPACKING_SDDS");
    return OS_RC_BAD_FORMAT;
  }
  // Only a null value counts as missing. An id in ausRequired that is not among pItems is not
  // noticed, so the two lists must agree.
  for (u16 id : ausRequired)
    for (u32 i = 0; i < ulCount; ++i)
      if (pItems[i].usItemId == id && !pItems[i].pValue) {
        fn.value(4, "missing item", id);
        QRVN_ERRPT("o4", "EXC_ATTR_NOT_FOUND");
        return OS_RC_BAD_FORMAT;
      }
  return 0;
}

namespace {

// Zeroed memory, so a text copied into it is already terminated.
char* allocText(u32 ulRoom) { return static_cast<char*>(calloc(1, ulRoom)); }

// A folder-share path ('/' separators, a leading '/' dropped) on the
// share's drive, in a buffer of its own length plus 4. A result longer than
// a PC path is refused, never cut.
u16 shareToPcPath(const qrvn::TraceScope& fn, u32 ulConvId, const SddsItem& item, InboundSide* pSide) {
  const char* p = static_cast<const char*>(item.pValue);
  u32 len = item.ulValueLen;
  if (len && p[0] == '/') {
    ++p;
    --len;
  }
  // Three bytes for "X:\" and one for the zero byte: "/docs/a.txt" has 10 characters left after
  // the slash and gets 14 bytes.
  char* psz = allocText(len + 4);
  if (!psz) {
    QRVN_ERRPT("o4", "EXC_MEMORY_ERR");
    return OS_RC_NO_MEMORY;
  }
  // The side owns the buffer from here on, so the error returns below need not free it.
  pSide->text.reset(psz);
  char drive = ' ';
  u16 rc = shareDriveLetter(ulConvId, &drive);
  if (rc != 0) {
    QRVN_ERRPT("o4", "EXC_NO_DRIVE_FOUND");
    return rc;
  }
  psz[0] = drive;
  psz[1] = ':';
  psz[2] = '\\';
  memcpy(psz + 3, p, len);
  normalizeText(psz + 3);
  ooDLStoPWSPaths(ulConvId, psz, drive, PATH_FORM_PC_FILE);
  if (strlen(psz) > MAX_PC_PATH) {
    fn.value(5, "share path too long", static_cast<u32>(strlen(psz)));
    QRVN_ERRPT("o4", "EXC_INV_PACKET_SIZE");
    return OS_RC_BAD_FORMAT;
  }
  // Changed only once the path is complete; after a failure the side still has kind 6.
  pSide->usKind = DATA_LOC_PC_PATH;
  return 0;
}

}  // namespace

u16 takeSide(const qrvn::TraceScope& fn, u32 ulConvId, const SddsItem& kindItem, const SddsItem& textItem,
             bool bSource, InboundSide* pSide) {
  if (kindItem.ulValueLen < 2) {
    QRVN_ERRPT("o4", "EXC_INV_PACKET_SIZE");
    return OS_RC_BAD_FORMAT;
  }
  memcpy(&pSide->usKind, kindItem.pValue, 2);
  // A success: the kind is set and the text stays null, so callers must be ready for a null text.
  if (textItem.ulValueLen == 0) return 0;  // no text
  const u16 kind = pSide->usKind;
  if (kind == DATA_LOC_SERVER_PATH) return shareToPcPath(fn, ulConvId, textItem, pSide);
  // Kind 5 counts as an object id only for a source; as a target its text is copied without the
  // length check.
  const bool objectId = kind == DATA_LOC_OBJECT_FILE || kind == DATA_LOC_REPOSITORY ||
                        (bSource && kind == DATA_LOC_STAGE);
  if (objectId && textItem.ulValueLen != OBJECT_ID_LEN) {
    fn.value(6, "object id length", textItem.ulValueLen);
    QRVN_ERRPT("o4", "EXC_INV_PACKET_SIZE");
    return OS_RC_BAD_FORMAT;
  }
  // Room for a key object's member id written over an object id.
  const u32 room = textItem.ulValueLen + 1 < OBJECT_ID_LEN + 1 ? OBJECT_ID_LEN + 1 : textItem.ulValueLen + 1;
  char* psz = allocText(room);
  if (!psz) {
    QRVN_ERRPT("o4", "EXC_MEMORY_ERR");
    return OS_RC_NO_MEMORY;
  }
  memcpy(psz, textItem.pValue, textItem.ulValueLen);
  normalizeText(psz);
  pSide->text.reset(psz);
  return 0;
}

void answerInbound(const qrvn::TraceScope& fn, InboundRequestBlock* pRequest, u16 usCode, void* pData,
                   u32 ulDataLen) {
  ReturnDataBlock ret{};
  ret.usLength = sizeof ret;
  // Points into the request block and is not a copy, so the block must stay valid until returnData
  // is done.
  ret.pRID = pRequest->achRID;
  ret.ulRC = usCode;
  ret.ulDataVersion = 1;
  ret.pData = ulDataLen ? pData : nullptr;
  ret.ulDataLen = ulDataLen;
  u16 rc = returnData(&ret, nullptr, 1);
  fn.value(9, "caReturnData() rc=", rc);
}

}  // namespace objsvc
