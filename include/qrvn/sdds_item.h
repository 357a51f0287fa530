// The parameter item: the unit that the object services hand to the packer
// of parameter streams, and that the packer fills when it reads a stream.
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

// Value kinds of an item; they become the packet format in the stream.
enum : u16 {
  SDDS_KIND_RAW = 0,
  SDDS_KIND_TEXT = 1,  // converted to the server's character set on the way
  SDDS_KIND_U16 = 2,   // array of 16-bit numbers
  SDDS_KIND_U32 = 3,   // array of 32-bit numbers
};

struct SddsItem {
  // Packing: address of the value. Pointer-mode reading: set to the value
  // inside the stream, or null when the stream lacks the item. Copy-mode
  // reading: the destination.
  void* pValue;
  // Packing: length of the value in bytes (texts without a zero byte).
  // Reading: the length of the value found; copy mode takes the
  // destination's capacity here and answers the bytes copied.
  u32 ulValueLen;
  u16 usKind;
  u16 usItemId;
  // 1 on fixed-width texts (object ids, names, users): packing pads such a
  // text with blanks to ulValueLen; copy-mode reading ends it with a zero
  // byte when the destination has room after the value.
  u32 ulFlag;
};
QRVN_LAYOUT_P(SddsItem, 16, 1);
QRVN_AT_P(SddsItem, pValue, 0, 0);
QRVN_AT_P(SddsItem, ulValueLen, 4, 1);
QRVN_AT_P(SddsItem, usKind, 8, 1);
QRVN_AT_P(SddsItem, usItemId, 10, 1);
QRVN_AT_P(SddsItem, ulFlag, 12, 1);

#pragma pack(pop)
