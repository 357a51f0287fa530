/*
 * Walks a stream header by header, checking each packet length against the bytes that remain,
 * either to the end to validate the whole or up to the first packet that matches an id.
 */
#include "packets.h"

#include <string.h>

namespace {

bool readPacket(const uint8_t* p, uint32_t ulLen, uint32_t ulOffset, Packet* pOut, uint32_t* pulPacketLen) {
  // Both callers keep the offset below ulLen, so this cannot wrap.
  uint32_t remaining = ulLen - ulOffset;
  if (remaining < kPacketHeaderLen) return false;
  uint32_t ll;
  memcpy(&ll, p + ulOffset, 4);
  // The lower bound keeps the walks moving, as a length of 0 would loop forever.
  if (ll < kPacketHeaderLen || ll > remaining) return false;
  pOut->ulOffset = ulOffset;
  memcpy(&pOut->usFormat, p + ulOffset + 4, 2);
  memcpy(&pOut->usItemId, p + ulOffset + 6, 2);
  pOut->pValue = p + ulOffset + kPacketHeaderLen;
  pOut->ulValueLen = ll - kPacketHeaderLen;
  *pulPacketLen = ll;
  return true;
}

}  // namespace

bool streamIsWellFormed(const void* pStream, uint32_t ulLen) {
  if (!pStream) return ulLen == 0;
  const uint8_t* p = static_cast<const uint8_t*>(pStream);
  uint32_t offset = 0;
  while (offset < ulLen) {
    Packet packet;
    uint32_t ll;
    if (!readPacket(p, ulLen, offset, &packet, &ll)) return false;
    offset += ll;
  }
  return true;
}

bool findPacket(const void* pStream, uint32_t ulLen, uint16_t usItemId, uint32_t ulFromOffset, Packet* pOut) {
  if (!pStream) return false;
  const uint8_t* p = static_cast<const uint8_t*>(pStream);
  uint32_t offset = 0;
  while (offset < ulLen) {
    uint32_t ll;
    if (!readPacket(p, ulLen, offset, pOut, &ll)) return false;
    // The walk starts at 0 even for a later ulFromOffset. Packets passed over also overwrite pOut,
    // so it counts only on true.
    if (offset >= ulFromOffset && pOut->usItemId == usItemId) return true;
    offset += ll;
  }
  return false;
}
