// Packing items into one stream, and releasing it.
#include <stdlib.h>
#include <string.h>

#include "packets.h"
#include "qrvnbsw.h"
#include "taken_packets.h"

namespace {

// A null value passes only with length 0. The numeric kinds may hold arrays, so their length must
// be a whole number of elements: 8 bytes of 32-bit values pass, 6 do not.
bool itemIsValid(const SddsItem& item) {
  if (item.ulValueLen && !item.pValue) return false;
  // Keeps header plus value within 32 bits, so the packet length worked out by the packing loops
  // cannot wrap.
  if (item.ulValueLen > UINT32_MAX - kPacketHeaderLen) return false;
  switch (item.usKind) {
    case SDDS_KIND_RAW:
    case SDDS_KIND_TEXT:
      return true;
    case SDDS_KIND_U16:
      return item.ulValueLen % 2 == 0;
    case SDDS_KIND_U32:
      return item.ulValueLen % 4 == 0;
    default:
      return false;
  }
}

bool isFixedWidthText(const SddsItem& item) { return item.usKind == SDDS_KIND_TEXT && item.ulFlag == 1; }

void writeValue(const SddsItem& item, uint8_t* pTarget) {
  if (!item.ulValueLen) return;
  uint32_t len = item.ulValueLen;
  if (isFixedWidthText(item)) {
    // A shorter text ends at its zero byte: read no further, pad with blanks.
    const void* nul = memchr(item.pValue, 0, len);
    uint32_t textLen = nul ? static_cast<uint32_t>(static_cast<const char*>(nul) -
                                                   static_cast<const char*>(item.pValue))
                           : len;
    memcpy(pTarget, item.pValue, textLen);
    memset(pTarget + textLen, ' ', len - textLen);
  } else {
    memcpy(pTarget, item.pValue, len);
  }
}

}  // namespace

// Works in two passes: the first checks and adds up every item, the second writes. A refused item
// therefore leaves nothing allocated and both outputs cleared.
extern "C" uint16_t bsPackageSDDS(const SddsItem* pItems, uint32_t ulCount, void** ppStream,
                                  uint32_t* pulStreamLen) {
  if (!ppStream || !pulStreamLen) return BSW_BAD_ARGUMENT;
  *ppStream = nullptr;
  *pulStreamLen = 0;
  if (ulCount && !pItems) return BSW_BAD_ARGUMENT;
  uint32_t total = 0;
  for (uint32_t i = 0; i < ulCount; ++i) {
    if (!itemIsValid(pItems[i])) return BSW_BAD_ARGUMENT;
    uint32_t ll = kPacketHeaderLen + pItems[i].ulValueLen;
    // Tested before adding, since a wrapped total would allocate less than the second pass writes.
    if (total > UINT32_MAX - ll) return BSW_BAD_ARGUMENT;
    total += ll;
  }
  // Each item adds at least its 8-byte header, so a total of 0 means there were no items.
  if (!total) return BSW_OK;
  uint8_t* stream = static_cast<uint8_t*>(malloc(total));
  if (!stream) return BSW_NO_MEMORY;
  uint8_t* p = stream;
  for (uint32_t i = 0; i < ulCount; ++i) {
    const SddsItem& item = pItems[i];
    uint32_t ll = kPacketHeaderLen + item.ulValueLen;
    // Copied bytewise because packets are not aligned: after a 3-byte value the next header starts
    // at an odd offset.
    memcpy(p, &ll, 4);
    memcpy(p + 4, &item.usKind, 2);
    memcpy(p + 6, &item.usItemId, 2);
    writeValue(item, p + kPacketHeaderLen);
    p += ll;
  }
  *ppStream = stream;
  *pulStreamLen = total;
  return BSW_OK;
}

extern "C" uint16_t bsReleaseSDDS(void* pStream) {
  // Once freed, the address may be handed out again, and a position kept for it would make the
  // next stream start midway.
  takenForgetThread();
  free(pStream);
  return BSW_OK;
}
