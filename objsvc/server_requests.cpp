// The server's requests to copy, move and delete an object's data file:
// each is checked, unpacked, run as the PC's own copy, move or delete, and
// answered with that operation's code.
#define QRVN_MODULE "server_requests"
#include "inbound_requests.h"
#include "qrvn/object_data.h"
#include "qrvn/objsvc_rc.h"

using namespace objsvc;

namespace {

// Runs the copy, move or delete that a request block asks for and sends back the result code. Each
// entry point hands its function id to one shared reader, which checks the block, unpacks the
// items that this function needs and fills a request from them. The object service is called only
// when the reader returns 0, but the answer goes out on both paths, carrying the reader's code or
// the service's.
enum : u16 { ITEM_SOURCE_KIND = 100, ITEM_SOURCE = 110, ITEM_TARGET = 120, ITEM_TARGET_KIND = 130, ITEM_FORCE = 140 };

// Parts that a function does not use keep their initial state: a delete fills only source, and
// only a copy sets usForce.
struct DataRequest {
  InboundSide source;
  InboundSide target;
  u16 usForce = 0;
};

// Unpacks and takes the sides (and the force digit of a copy).
u16 readDataRequest(const qrvn::TraceScope& fn, InboundRequestBlock* pRequest, u32 ulConvId, u32 ulFunctionId,
                    DataRequest* pData) {
  u16 rc = checkInbound(fn, pRequest, ulFunctionId);
  if (rc != 0) return rc;
  const bool copy = ulFunctionId == INBOUND_COPY_OBJECT_DATA;
  const bool remove = ulFunctionId == INBOUND_DELETE_OBJECT_DATA;
  SddsItem items[5] = {};
  // Each side's kind stands before its text, so items[0] and items[1] are the source and items[2]
  // and items[3] the target, although the target's ids run the other way (120 text, 130 kind). The
  // count below takes a prefix of this order, so a new id must not be put between these.
  const u16 ids[5] = {ITEM_SOURCE_KIND, ITEM_SOURCE, ITEM_TARGET_KIND, ITEM_TARGET, ITEM_FORCE};
  const u32 count = remove ? 2 : copy ? 5 : 4;
  for (u32 i = 0; i < count; ++i) items[i].usItemId = ids[i];
  if (remove)
    rc = unpackInbound(fn, pRequest, items, count, {ITEM_SOURCE_KIND, ITEM_SOURCE});
  else if (copy)
    rc = unpackInbound(fn, pRequest, items, count, {ITEM_SOURCE_KIND, ITEM_SOURCE, ITEM_TARGET_KIND, ITEM_TARGET, ITEM_FORCE});
  else
    rc = unpackInbound(fn, pRequest, items, count, {ITEM_SOURCE_KIND, ITEM_SOURCE, ITEM_TARGET_KIND, ITEM_TARGET});
  if (rc != 0) return rc;
  if ((rc = takeSide(fn, ulConvId, items[0], items[1], true, &pData->source)) != 0) return rc;
  if (!remove && (rc = takeSide(fn, ulConvId, items[2], items[3], false, &pData->target)) != 0) return rc;
  if (copy) {
    // The length is tested before the first byte is read. Both sides have been taken by then, but
    // the error keeps the copy from running.
    if (items[4].ulValueLen < 1) {
      QRVN_ERRPT("o4", "EXC_INV_PACKET_SIZE");
      return OS_RC_BAD_FORMAT;
    }
    // The item holds a character, not a number: '1' gives 1. Only its first byte counts.
    pData->usForce = static_cast<u16>(*static_cast<const char*>(items[4].pValue) - '0');
  }
  return 0;
}

}  // namespace

extern "C" void o4CopyObjectData(InboundRequestBlock* pRequest, u32 ulConvId) {
  QRVN_FUNCTION("O4", "o4CopyObjectData");
  DataRequest r;
  u16 rc = readDataRequest(fn, pRequest, ulConvId, INBOUND_COPY_OBJECT_DATA, &r);
  if (rc == 0) {
    rc = obCopyObjectData(ulConvId, r.source.usKind, r.source.text.get(), r.target.usKind, r.target.text.get(),
                          r.usForce);
    if (rc != 0) {
      fn.value(20, "obCopyObjectData() error rc =", rc);
      QRVN_ERRPT("o4", "EXC_CPYDTA_FAILED");
    }
  }
  answerInbound(fn, pRequest, rc);
}

extern "C" void o4MoveObjectData(InboundRequestBlock* pRequest, u32 ulConvId) {
  QRVN_FUNCTION("O4", "o4MoveObjectData");
  DataRequest r;
  u16 rc = readDataRequest(fn, pRequest, ulConvId, INBOUND_MOVE_OBJECT_DATA, &r);
  if (rc == 0) {
    rc = obMoveObjectData(ulConvId, r.source.usKind, r.source.text.get(), r.target.usKind, r.target.text.get());
    if (rc != 0) {
      fn.value(20, "obMoveObjectData() error rc =", rc);
      QRVN_ERRPT("o4", "EXC_MOVDTA_FAILED");
    }
  }
  answerInbound(fn, pRequest, rc);
}

extern "C" void o4DeleteObjectData(InboundRequestBlock* pRequest, u32 ulConvId) {
  QRVN_FUNCTION("O4", "o4DeleteObjectData");
  DataRequest r;
  u16 rc = readDataRequest(fn, pRequest, ulConvId, INBOUND_DELETE_OBJECT_DATA, &r);
  if (rc == 0) {
    rc = obDeleteObjectData(ulConvId, r.source.usKind, r.source.text.get());
    if (rc != 0) {
      fn.value(20, "obDeleteObjectData() error rc =", rc);
      QRVN_ERRPT("o4", "EXC_DLTDTA_FAILED");
    }
  }
  answerInbound(fn, pRequest, rc);
}
