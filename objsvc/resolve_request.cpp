// The server's request to resolve a key object: the members that suit this
// PC, with their priorities, in the server's sizes.
#define QRVN_MODULE "resolve_request"
#include <string.h>

#include <vector>

#include "inbound_requests.h"
#include "key_objects.h"
#include "qrvn/object_files.h"
#include "qrvn/objsvc_rc.h"
#include "reply_stream.h"

using namespace objsvc;

namespace {

enum : u16 { ITEM_KEY_ID = 100, ITEM_SELECTION = 110, ITEM_UNUSED_1 = 120, ITEM_UNUSED_2 = 130, ITEM_ROOM = 140 };
enum : u16 { ITEM_LIST_SIZE = 500, ITEM_COUNT = 510, ITEM_IDS = 520, ITEM_PRIORITIES = 530 };
// One member in the server's sizes: 20 characters of id and 4 bytes of priority.
constexpr u32 SERVER_ROW = 24;

// Frees a packed stream through the packer.
struct PackedStream {
  void* p = nullptr;
  u32 len = 0;
  // Runs when the handler returns, after answerInbound has been given the stream. A length of 0
  // means that there is nothing to release.
  ~PackedStream() {
    if (len) releaseStream(p);
  }
};

}  // namespace

extern "C" void o4ResolveKeyObject(InboundRequestBlock* pRequest, u32 ulConvId) {
  QRVN_FUNCTION("O4", "o4ResolveKeyObject");
  auto answer = [&](u16 rc, void* pData = nullptr, u32 ulLen = 0) { answerInbound(fn, pRequest, rc, pData, ulLen); };
  u16 rc = checkInbound(fn, pRequest, INBOUND_RESOLVE_KEY_OBJECT);
  if (rc != 0) return answer(rc);
  SddsItem items[5] = {};
  // The order fixes the indexes used below: 0 is the key id, 1 the selection and 4 the room.
  const u16 ids[5] = {ITEM_KEY_ID, ITEM_SELECTION, ITEM_UNUSED_1, ITEM_UNUSED_2, ITEM_ROOM};
  for (u32 i = 0; i < 5; ++i) items[i].usItemId = ids[i];
  rc = unpackInbound(fn, pRequest, items, 5, {ITEM_KEY_ID, ITEM_UNUSED_1, ITEM_UNUSED_2, ITEM_ROOM});
  if (rc != 0) return answer(rc);
  const SddsItem& key = items[0];
  const SddsItem& selection = items[1];
  const SddsItem& room = items[4];
  // The selection may be absent, but one that is present must not be empty. The room must be
  // exactly the 4 bytes that are copied out of it later.
  if (!isObjectIdValue(key) || (selection.pValue && selection.ulValueLen == 0) || room.ulValueLen != 4) {
    QRVN_ERRPT("o4", "EXC_INV_PACKET_SIZE");
    return answer(OS_RC_BAD_FORMAT);
  }
  char keyId[OBJECT_ID_LEN + 1];
  copyObjectId(key, keyId);
  std::vector<char> selectionText;
  if (selection.pValue) {
    // The value in the stream carries a length, not a zero byte; the extra byte ends the text for
    // normalizeText.
    selectionText.assign(selection.ulValueLen + 1, '\0');
    memcpy(selectionText.data(), selection.pValue, selection.ulValueLen);
    normalizeText(selectionText.data());
  }
  u32 ulServerRoom = 0;
  // Copied bytewise because a value inside the stream need not be aligned for a u32.
  memcpy(&ulServerRoom, room.pValue, 4);
  // Room for rows of 25 bytes where the server has 24 per member. The room
  // sizes no allocation: the rows come once the members are known.
  constexpr u32 MAX_ROWS = 0xFFFFFFFFu / sizeof(KeyMemberEntry);
  // Converts room by whole rows: 240 server bytes hold 10 rows, which are asked for as 250 bytes
  // here. The cap keeps the multiplication by 25 below within a u32.
  const u32 ulRoomRows = ulServerRoom / SERVER_ROW < MAX_ROWS ? ulServerRoom / SERVER_ROW : MAX_ROWS;
  KeySelectionCriteria criteria{6, selection.pValue ? selectionText.data() : nullptr};
  std::vector<KeyMemberEntry> rows;
  u32 ulBytes = 0;
  rc = resolveKeyObjectRows(ulConvId, keyId, &criteria, ulRoomRows * static_cast<u32>(sizeof(KeyMemberEntry)),
                            &ulBytes, &rows);
  // These two codes do not end the work: the rows obtained and the list size are still packed, and
  // the code goes out with them in the last answer.
  if (rc != 0 && rc != OS_RC_BUFFER_TOO_SMALL && rc != OS_RC_MORE_DATA) {
    fn.value(20, "okResolveKeyObject() error rc =", rc);
    QRVN_ERRPT("o4", "EXC_RESKEY_FAILED");
    return answer(rc);
  }
  u32 ulCount = static_cast<u32>(rows.size());
  std::vector<char> memberIds(ulCount * OBJECT_ID_LEN);
  std::vector<u32> priorities(ulCount);
  for (u32 i = 0; i < ulCount; ++i) {
    // Ids are laid end to end without zero bytes, so member i starts at i * 20 and its priority is
    // element i of the other array.
    memcpy(&memberIds[i * OBJECT_ID_LEN], rows[i].szMemberId, OBJECT_ID_LEN);
    priorities[i] = rows[i].ulPriority;
  }
  // Back to server sizes, dividing first to count whole rows: 250 bytes are 10 rows, reported as
  // 240.
  u32 ulListSize = ulBytes / sizeof(KeyMemberEntry) * SERVER_ROW;
  SddsItem out[4] = {};
  out[0] = SddsItem{&ulListSize, 4, SDDS_KIND_U32, ITEM_LIST_SIZE, 0};
  out[1] = SddsItem{&ulCount, 4, SDDS_KIND_U32, ITEM_COUNT, 0};
  out[2] = SddsItem{memberIds.data(), ulCount * OBJECT_ID_LEN, SDDS_KIND_TEXT, ITEM_IDS, 0};
  out[3] = SddsItem{priorities.data(), ulCount * 4, SDDS_KIND_U32, ITEM_PRIORITIES, 0};
  PackedStream packed;
  // With no members only the size and the count are sent, and the two empty arrays are left out.
  if (packItems(out, ulCount ? 4 : 2, &packed.p, &packed.len) != 0) {
    fn.value(21, "bsPackageSDDS() error rc =", 4);
    QRVN_ERRPT("o4", "EXT_PACKING_SDDS");
    return answer(OS_RC_BAD_FORMAT);
  }
  answer(rc, packed.p, packed.len);
}
