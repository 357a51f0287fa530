// Filling an ObjectAttributeRecord from the items of one record in a reply.
#pragma once
#include "qrvn/object_attributes.h"
#include "reply_stream.h"

namespace objsvc {

// Packets that one record takes in a reply: 14 for attribute 17, 15 for 1905.
constexpr u32 recordPacketCount(u16 usAttrId) { return usAttrId == ATTR_ATTRIBUTE_RECORD ? 15 : 14; }

// Fills the record (its first 887 bytes for attribute 17) from the stream,
// pointer mode when the copy flag is 0, copy mode when it is 1; every item
// must be there. Paths take the PC's forms, the share's drive letter (' ':
// looked up). Returns 0, 4 (unpacking failed) or 0x614 (an item missing or
// malformed); the record is written only on success.
u16 ooRtvGeneralAttr(u32 ulConvId, StreamView stream, u16 usCopyFlag, u16 usAttrId, char chDrive,
                     ObjectAttributeRecord* pRecord);

}  // namespace objsvc
