// Walking the packets of a stream in PC form.
#pragma once
#include <stdint.h>

struct Packet {
  uint32_t ulOffset;  // of the packet header from the stream's start
  uint16_t usFormat;
  uint16_t usItemId;
  const uint8_t* pValue;
  uint32_t ulValueLen;
};

constexpr uint32_t kPacketHeaderLen = 8;

// True when the packets exactly fill ulLen bytes, each at least a header
// long. A null stream is well formed only with length 0.
bool streamIsWellFormed(const void* pStream, uint32_t ulLen);

// The first packet of the id whose header lies at or after ulFromOffset.
// The stream must be well formed.
bool findPacket(const void* pStream, uint32_t ulLen, uint16_t usItemId, uint32_t ulFromOffset, Packet* pOut);
