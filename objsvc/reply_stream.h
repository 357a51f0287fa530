// Packing requests and reading replies through the parameter-stream packer.
#pragma once
#include "qrvn/sdds_item.h"

namespace objsvc {

u16 packItems(SddsItem* pItems, u32 ulCount, void** ppStream, u32* pulLen);
void releaseStream(void* pStream);

// The reply data.
struct StreamView {
  const u8* p;
  u32 len;
};

// Pointer mode: each item (its id set) gets the address and length of its
// value in the stream, or a null address. 0, else 4.
u16 unpackPointers(StreamView s, SddsItem* pItems, u32 ulCount);
// Copy mode: each item's value is copied to its destination (pValue, room
// ulValueLen; ulValueLen becomes the bytes copied); successive calls take
// the ids' successive packets. 0; 0x614 when an item has no packet (then
// nothing is copied); 4 when the packer refuses the stream.
u16 unpackCopies(StreamView s, SddsItem* pItems, u32 ulCount);
// The value of the first packet of the id not yet taken, or null.
const void* findValue(StreamView s, u16 usId, u32* pulLen, u16* pusKind);
// Copies (at most ulRoom bytes of) the value of the id's first packet not
// yet taken (copyValue) or its next packet, which it takes (copyNextValue).
enum class Copied { Value, None, BadStream };
Copied copyValue(StreamView s, u16 usId, void* pDest, u32 ulRoom, u32* pulLen, u16* pusKind);
Copied copyNextValue(StreamView s, u16 usId, void* pDest, u32 ulRoom, u32* pulLen, u16* pusKind);
// Ends this thread's reading of every reply (what the packer remembers of
// the packets taken); called before a reply's memory is freed.
void endReading();
// Drops the blanks that pad a fixed-width server text at its end.
void normalizeText(char* psz);

// A text value of at most ulMax characters, copied with a zero byte into a
// buffer of ulMax + 1 bytes; false when it is longer.
bool copyBoundedText(const SddsItem& item, char* pszOut, u32 ulMax);

// A reply's object id: exactly 20 characters. Copied with a zero byte into
// a 21-byte buffer.
constexpr u32 OBJECT_ID_LEN = 20;
bool isObjectIdValue(const SddsItem& item);
void copyObjectId(const SddsItem& item, char* pszOut);

}  // namespace objsvc
