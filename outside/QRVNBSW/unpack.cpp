// Reading items back out of a stream: by pointer, by copy, and the copy of
// an id's successive packets.
#include <string.h>

#include <vector>

#include "packets.h"
#include "qrvnbsw.h"
#include "taken_packets.h"

namespace {

// The id's first packet not yet taken by a copy of this thread.
bool findUntaken(const void* pStream, uint32_t ulLen, uint16_t usItemId, Packet* pOut) {
  // The search starts at the resume offset that take stored for this stream and id, so this
  // function itself changes nothing.
  return findPacket(pStream, ulLen, usItemId, takenResumeOffset(pStream, ulLen, usItemId), pOut);
}

// The resume offset becomes the first byte behind the packet. A packet at offset 40 with a 10-byte
// value gives 50 plus kPacketHeaderLen, and one with an empty value still moves on by its header.
void take(const void* pStream, uint32_t ulLen, const Packet& packet) {
  takenSetResumeOffset(pStream, ulLen, packet.usItemId, packet.ulOffset + kPacketHeaderLen + packet.ulValueLen);
}

// Copies at most ulCapacity bytes; answers the bytes copied.
uint32_t copyValue(const Packet& packet, void* pDest, uint32_t ulCapacity, bool bTerminate) {
  // A 10-byte value with a capacity of 4 is cut to 4, and 4 is the answer, not the value's full
  // length.
  uint32_t n = packet.ulValueLen < ulCapacity ? packet.ulValueLen : ulCapacity;
  // memcpy must not get a null pointer even for zero bytes, and pDest may be null when the
  // capacity is 0.
  if (n) memcpy(pDest, packet.pValue, n);
  // The terminator is written only if a byte is left over and is not counted: a 4-byte value in a
  // 4-byte buffer gets none.
  if (bTerminate && n < ulCapacity) static_cast<char*>(pDest)[n] = '\0';
  return n;
}

uint16_t copyOne(const void* pStream, uint32_t ulLen, uint16_t usItemId, void* pDest, uint32_t ulCapacity,
                 uint32_t* pulLen, uint16_t* pusKind, bool bTake) {
  // Cleared before the checks, so each failure leaves a length of 0; *pusKind is written on
  // success only.
  if (pulLen) *pulLen = 0;
  if (ulCapacity && !pDest) return BSW_BAD_ARGUMENT;
  if (!streamIsWellFormed(pStream, ulLen)) return BSW_BAD_STREAM;
  Packet packet;
  if (!findUntaken(pStream, ulLen, usItemId, &packet)) return BSW_NOT_FOUND;
  uint32_t n = copyValue(packet, pDest, ulCapacity, false);
  if (pulLen) *pulLen = n;
  if (pusKind) *pusKind = packet.usFormat;
  // The whole packet counts as taken even if its value was cut, so the next call does not deliver
  // the rest.
  if (bTake) take(pStream, ulLen, packet);
  return BSW_OK;
}

// Each search starts at offset 0 and ignores what was taken, so two items of one id get the same
// packet.
void unpackByPointer(const void* pStream, uint32_t ulLen, uint32_t ulCount, SddsItem* pItems) {
  for (uint32_t i = 0; i < ulCount; ++i) {
    SddsItem& item = pItems[i];
    Packet packet;
    if (findPacket(pStream, ulLen, item.usItemId, 0, &packet)) {
      item.pValue = const_cast<uint8_t*>(packet.pValue);
      item.ulValueLen = packet.ulValueLen;
      item.usKind = packet.usFormat;
    } else {
      // A missing id is no error in this mode: the null pointer marks it, and usKind keeps its old
      // value.
      item.pValue = nullptr;
      item.ulValueLen = 0;
    }
  }
}

uint16_t unpackByCopy(const void* pStream, uint32_t ulLen, uint32_t ulCount, SddsItem* pItems) {
  for (uint32_t i = 0; i < ulCount; ++i)
    if (pItems[i].ulValueLen && !pItems[i].pValue) return BSW_BAD_ARGUMENT;
  // Find every item's packet first, so that a missing one takes nothing.
  // Two items of one id in one call take successive packets.
  std::vector<Packet> found(ulCount);
  // Holds the next offset per id within this call, because take runs only in the last loop. For
  // two items of one id, the second is searched from the end of the first one's packet.
  std::vector<std::pair<uint16_t, uint32_t>> resumeAt;
  for (uint32_t i = 0; i < ulCount; ++i) {
    uint16_t id = pItems[i].usItemId;
    uint32_t from = takenResumeOffset(pStream, ulLen, id);
    for (auto& r : resumeAt)
      if (r.first == id) from = r.second;
    if (!findPacket(pStream, ulLen, id, from, &found[i])) return BSW_NOT_FOUND;
    uint32_t next = found[i].ulOffset + kPacketHeaderLen + found[i].ulValueLen;
    bool known = false;
    for (auto& r : resumeAt)
      if (r.first == id) r.second = next, known = true;
    if (!known) resumeAt.emplace_back(id, next);
  }
  for (uint32_t i = 0; i < ulCount; ++i) {
    SddsItem& item = pItems[i];
    // ulValueLen goes in as the capacity of pValue and comes out as the bytes copied.
    item.ulValueLen = copyValue(found[i], item.pValue, item.ulValueLen, item.ulFlag == 1);
    item.usKind = found[i].usFormat;
    // Items are taken in array order, so the last one of an id leaves the furthest resume offset.
    take(pStream, ulLen, found[i]);
  }
  return BSW_OK;
}

}  // namespace

extern "C" uint16_t bsUnPackageSDDS(const void* pStream, uint32_t ulStreamLen, uint32_t ulCount, uint32_t ulMode,
                                    SddsItem* pItems) {
  if (ulCount && !pItems) return BSW_BAD_ARGUMENT;
  if (ulMode != BSW_MODE_POINTER && ulMode != BSW_MODE_COPY) return BSW_BAD_ARGUMENT;
  if (!streamIsWellFormed(pStream, ulStreamLen)) return BSW_BAD_STREAM;
  if (ulMode == BSW_MODE_POINTER) {
    unpackByPointer(pStream, ulStreamLen, ulCount, pItems);
    return BSW_OK;
  }
  return unpackByCopy(pStream, ulStreamLen, ulCount, pItems);
}

// Takes nothing: a repeated call finds the same packet until a copy takes it.
extern "C" void* bsFindSDDSValue(const void* pStream, uint32_t ulStreamLen, uint16_t usItemId, uint32_t* pulLen,
                                 uint16_t* pusKind) {
  if (pulLen) *pulLen = 0;
  if (!streamIsWellFormed(pStream, ulStreamLen)) return nullptr;
  Packet packet;
  if (!findUntaken(pStream, ulStreamLen, usItemId, &packet)) return nullptr;
  if (pulLen) *pulLen = packet.ulValueLen;
  if (pusKind) *pusKind = packet.usFormat;
  return const_cast<uint8_t*>(packet.pValue);
}

extern "C" uint16_t bsCopySDDSValue(const void* pStream, uint32_t ulStreamLen, uint16_t usItemId, void* pDest,
                                    uint32_t ulCapacity, uint32_t* pulLen, uint16_t* pusKind) {
  return copyOne(pStream, ulStreamLen, usItemId, pDest, ulCapacity, pulLen, pusKind, false);
}

// Repeated calls walk through the packets of an id until BSW_NOT_FOUND.
extern "C" uint16_t bsCopyNextSDDSValue(const void* pStream, uint32_t ulStreamLen, uint16_t usItemId, void* pDest,
                                        uint32_t ulCapacity, uint32_t* pulLen, uint16_t* pusKind) {
  return copyOne(pStream, ulStreamLen, usItemId, pDest, ulCapacity, pulLen, pusKind, true);
}
