// Info headers of a thumbnail bitmap: the short 12-byte form and the long
// form, of which a bitmap carries the first 16 to 64 bytes (packed).
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

struct ThumbnailShortHeader {
  u32 ulHeaderSize;  // 12
  u16 usWidth;
  u16 usHeight;
  u16 usPlanes;
  u16 usBitCount;
};
QRVN_LAYOUT(ThumbnailShortHeader, 12);
QRVN_AT(ThumbnailShortHeader, usWidth, 4);
QRVN_AT(ThumbnailShortHeader, usPlanes, 8);

struct ThumbnailLongHeader {
  u32 ulHeaderSize;
  u32 ulWidth;
  u32 ulHeight;
  u16 usPlanes;
  u16 usBitCount;
  u32 ulCompression;
  u32 ulImageSize;
  u32 ulXResolution;
  u32 ulYResolution;
  u32 ulColorsUsed;
  u32 ulColorsImportant;
  u16 usUnits;
  u16 usReserved;
  u16 usRecording;
  u16 usRendering;
  u32 ulSize1;
  u32 ulSize2;
  u32 ulColorEncoding;
  u32 ulIdentifier;
};
QRVN_LAYOUT(ThumbnailLongHeader, 64);
QRVN_AT(ThumbnailLongHeader, usPlanes, 12);
QRVN_AT(ThumbnailLongHeader, ulCompression, 16);
QRVN_AT(ThumbnailLongHeader, usUnits, 40);
QRVN_AT(ThumbnailLongHeader, ulSize1, 48);

constexpr u32 THUMB_SHORT_HEADER_SIZE = 12;
constexpr u32 THUMB_MIN_LONG_HEADER_SIZE = 16;
constexpr u32 THUMB_MAX_HEADER_SIZE = 64;
constexpr u32 THUMB_MAX_SIZE = 0xFFFF;  // the size travels as 16 bits

#pragma pack(pop)
