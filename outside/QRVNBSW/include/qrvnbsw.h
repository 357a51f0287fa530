// QRVNBSW: packs parameter items into one parameter stream and reads items
// back out of a stream.
//
// A stream is a run of packets in PC form, one per item, without gaps:
//   u32 ulLL (packet length including this 8-byte header), u16 format (the
//   item's kind), u16 code point (the item's id), then the value.
// All numbers little-endian. Every call returns 0 on success and one of the
// BSW_* codes otherwise. A stream whose packets do not exactly fill the
// given length is refused by every reading call (BSW_BAD_STREAM).
//
// Reading keeps, for each stream (its address and length) and each item id,
// which packets a copy has taken. Copy-mode unpacking (mode 3) and "copy
// next value" take the packets they copy, so the next such call for the same
// id on the same stream gets the id's next packet in stream order. "Find
// value" and "copy value" answer the first packet not yet taken and take
// nothing; pointer-mode unpacking (mode 1) ignores what is taken. A call
// with another address (a moving position inside a reply) is another
// stream and starts from its own first packet. This memory is per thread
// and is forgotten by bsReleaseSDDS (any call, null included): every reader
// of a reply calls it once its reading is done, before the reply memory can
// be reused for another stream.
//
// Copies never write more than the capacity given; they answer the bytes
// copied. In copy-mode unpacking an item whose ulFlag is 1 (a text) gets a
// zero byte after its value when the capacity leaves room for one.
// The length given with a stream counts from the address given: a reader
// at a moving position passes the bytes that remain from there.
#pragma once
#include <stdint.h>

#include "qrvn/sdds_item.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BSW_OK = 0,
  BSW_NO_MEMORY = 4,
  BSW_BAD_ARGUMENT = 0x0B01,  // null pointer, unknown mode or kind, bad length
  BSW_BAD_STREAM = 0x0B02,    // a packet length below 8 or past the stream's end
  BSW_NOT_FOUND = 0x0B03,     // no (further) packet of the id
};

// Unpack modes of bsUnPackageSDDS.
enum { BSW_MODE_POINTER = 1, BSW_MODE_COPY = 3 };

// #3: frees a stream made by bsPackageSDDS; null is allowed. Also ends the
// calling thread's reading of every stream (see above).
uint16_t bsReleaseSDDS(void* pStream);

// #5: copies the value of the first packet of the id not yet taken into
// pDest (at most ulCapacity bytes); *pulLen receives the bytes copied and
// *pusKind the packet's format (either may be null). Takes nothing.
uint16_t bsCopySDDSValue(const void* pStream, uint32_t ulStreamLen, uint16_t usItemId, void* pDest,
                         uint32_t ulCapacity, uint32_t* pulLen, uint16_t* pusKind);

// #6: as #5, and takes the packet copied, so that the next call for the id
// on the same stream gets the id's next packet.
uint16_t bsCopyNextSDDSValue(const void* pStream, uint32_t ulStreamLen, uint16_t usItemId, void* pDest,
                             uint32_t ulCapacity, uint32_t* pulLen, uint16_t* pusKind);

// #7: address (inside the stream) of the value of the first packet of the
// id not yet taken, with its length and format; null when there is none or
// the stream is malformed. Takes nothing.
void* bsFindSDDSValue(const void* pStream, uint32_t ulStreamLen, uint16_t usItemId, uint32_t* pulLen,
                      uint16_t* pusKind);

// #8: packs ulCount items in array order into one stream allocated with
// malloc; the caller releases it with bsReleaseSDDS. With no items the
// stream is null and its length 0. A text item with ulFlag 1 is a
// fixed-width text: its value is read up to ulValueLen bytes or its zero
// byte, whichever comes first, and padded with blanks to ulValueLen.
uint16_t bsPackageSDDS(const SddsItem* pItems, uint32_t ulCount, void** ppStream, uint32_t* pulStreamLen);

// #9: reads ulCount items; the caller sets each item's usItemId.
// BSW_MODE_POINTER: pValue/ulValueLen/usKind of each item are set to the
//   first packet of its id (pValue null and ulValueLen 0 when there is none).
// BSW_MODE_COPY: the caller also sets pValue (destination) and ulValueLen
//   (capacity) and ulFlag; each item takes its id's next packet not yet
//   taken (two items of one id in one call take two packets). ulValueLen
//   becomes the bytes copied, usKind the format. When any item finds no
//   packet, nothing is copied or taken and BSW_NOT_FOUND is answered.
uint16_t bsUnPackageSDDS(const void* pStream, uint32_t ulStreamLen, uint32_t ulCount, uint32_t ulMode,
                         SddsItem* pItems);

// #10: drops, in place, the blanks that pad a fixed-width server text at
// its end. Never lengthens the text; null is allowed.
uint16_t bsNormaliseText(char* pszText);

#ifdef __cplusplus
}
#endif
