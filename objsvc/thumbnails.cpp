// Thumbnails: a small bitmap kept by the server. Its info header travels
// taken apart into integer items, the colour table and bits as one raw
// item; on the way back the header is put together again in the form in
// which it was stored.
#define QRVN_MODULE "thumbnails"
#include <string.h>

#include "path_forms.h"
#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {

u32 headerSizeOf(const void* pBitmap) {
  u32 size;
  memcpy(&size, pBitmap, 4);
  return size;
}

bool isHeaderSize(u32 ulSize) {
  return ulSize == THUMB_SHORT_HEADER_SIZE || (ulSize >= THUMB_MIN_LONG_HEADER_SIZE && ulSize <= THUMB_MAX_HEADER_SIZE);
}

// Reply items of a fetched thumbnail and the lengths each must have.
struct Piece {
  u16 usId;
  u32 ulOffset;  // in the long header
  u32 ulLen;
};
constexpr Piece kPieces[] = {
    {510, offsetof(ThumbnailLongHeader, ulHeaderSize), 12},   // header size, width, height as u32
    {520, offsetof(ThumbnailLongHeader, usPlanes), 4},        // planes, bits per pixel
    {530, offsetof(ThumbnailLongHeader, ulCompression), 24},  // compression .. colours important
    {540, offsetof(ThumbnailLongHeader, usUnits), 8},         // units .. rendering
    {550, offsetof(ThumbnailLongHeader, ulSize1), 16},        // size 1 .. identifier
};
constexpr u32 kPieceCount = sizeof kPieces / sizeof kPieces[0];

}  // namespace

extern "C" u16 ooSetObjectThumbnail(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAction,
                                    u32 ulBitmapLen, const void* pBitmap) {
  QRVN_FUNCTION("OO", "ooSetObjectThumbnail");
  fn.value(1, "action", usAction);
  fn.value(2, "bitmap length", ulBitmapLen);
  if (usAction != 0 && usAction != 3) {
    QRVN_ERRPT("oo", "EXC_INV_ACTION");
    return fn.ret<u16>(OS_RC_INV_ACTION);
  }
  const bool store = usAction == 0;
  u32 headerSize = 0;
  if (store) {
    if (ulBitmapLen < THUMB_SHORT_HEADER_SIZE) {
      QRVN_ERRPT("oo", "EXC_INV_THUMB_LEN");
      return fn.ret<u16>(OS_RC_INV_THUMB_LEN);
    }
    if (!pBitmap) {
      QRVN_ERRPT("oo", "EXC_INV_THUMB_BUFFER");
      return fn.ret<u16>(OS_RC_INV_THUMB_BUFFER);
    }
    headerSize = headerSizeOf(pBitmap);
    // The size comes back as 16 bits: a larger bitmap could not be fetched whole.
    if (headerSize > ulBitmapLen || !isHeaderSize(headerSize) || ulBitmapLen > THUMB_MAX_SIZE) {
      fn.value(3, "header size", headerSize);
      QRVN_ERRPT("oo", "EXC_INV_THUMB_LEN");
      return fn.ret<u16>(OS_RC_INV_THUMB_LEN);
    }
  }
  if (!pszObjectId) {
    QRVN_ERRPT("oo", "EXC_BAD_OBJECTID");
    return fn.ret<u16>(OS_RC_OBJECT_ID_MISSING);
  }
  ObjectIdText id(pszObjectId);
  const char action = store ? '0' : '3';
  const u8* bitmap = static_cast<const u8*>(pBitmap);
  // The long header with the fields beyond its given size as zeros.
  ThumbnailLongHeader header;
  memset(&header, 0, sizeof header);
  RequestItems items(usVariant);
  items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  items.addText(120, &action, 1);
  if (store) {
    items.add(130, KIND_U32, bitmap, 4);
    items.add(140, KIND_RAW, bitmap + headerSize, ulBitmapLen - headerSize);
    if (headerSize == THUMB_SHORT_HEADER_SIZE) {
      items.add(150, KIND_U16, bitmap + offsetof(ThumbnailShortHeader, usWidth), 8);
    } else {
      memcpy(&header, bitmap, headerSize);
      const u8* h = reinterpret_cast<const u8*>(&header);
      items.add(160, KIND_U32, h + offsetof(ThumbnailLongHeader, ulWidth), 8);
      items.add(170, KIND_U16, h + offsetof(ThumbnailLongHeader, usPlanes), 4);
      items.add(180, KIND_U32, h + offsetof(ThumbnailLongHeader, ulCompression), 24);
      items.add(190, KIND_U16, h + offsetof(ThumbnailLongHeader, usUnits), 8);
      items.add(200, KIND_U32, h + offsetof(ThumbnailLongHeader, ulSize1), 16);
    }
  }
  ServiceRequest req(fn, ulConvId, FN_SET_THUMBNAIL);
  u16 rc = req.send(&items);
  if (rc == 0) rc = req.requireDataVersion();
  return fn.ret(rc);
}

extern "C" u16 ooRtvObjectThumbnail(u16 usVariant, u32 ulConvId, const char* pszIdOrPath, u32 ulBufLen,
                                    u32* pulBytesNeeded, void* pBuffer) {
  QRVN_FUNCTION("OO", "ooRtvObjectThumbnail");
  fn.value(1, "buffer length", ulBufLen);
  if (ulBufLen && !pBuffer) {
    QRVN_ERRPT("oo", "EXC_INV_RTN_BUF");
    return fn.ret<u16>(OS_RC_INV_THUMB_OUTPUT);
  }
  ObjectIdText id(pszIdOrPath);
  RequestItems items(usVariant);
  if (pszIdOrPath) {
    if (usVariant == 0)
      items.addText(100, id.ach, OBJECT_ID_LEN, 1);
    else
      items.addText(100, pszIdOrPath, static_cast<u32>(strlen(pszIdOrPath)), 1);
  }
  items.addU32(120, ulBufLen);

  ServiceRequest req(fn, ulConvId, FN_RTV_THUMBNAIL);
  u16 rc = req.send(&items, {OS_RC_BUFFER_TOO_SMALL});
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);

  SddsItem reply[kPieceCount + 2] = {};
  reply[0].usItemId = 500;
  for (u32 i = 0; i < kPieceCount; ++i) reply[1 + i].usItemId = kPieces[i].usId;
  SddsItem& bits = reply[kPieceCount + 1];
  bits.usItemId = 560;
  if (unpackPointers(StreamView{req.data(), req.length()}, reply, kPieceCount + 2) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return fn.ret<u16>(OS_RC_NO_MEMORY);
  }
  if (!reply[0].pValue || reply[0].ulValueLen < 2) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return fn.ret<u16>(OS_RC_BAD_FORMAT);
  }
  u16 size;
  memcpy(&size, reply[0].pValue, 2);
  fn.value(20, "thumbnail size", size);
  if (size == 0 || req.serverCode() == OS_RC_BUFFER_TOO_SMALL) {
    if (size == 0) fn.text(21, "EXC_NO_THUMBNAIL");
    if (pulBytesNeeded) *pulBytesNeeded = size;
    return fn.ret(req.serverCode());
  }

  // The header is put together aside, then written in its own form: the
  // stored bitmap comes back as it was stored, and only within the buffer.
  ThumbnailLongHeader header;
  u8* h = reinterpret_cast<u8*>(&header);
  for (u32 i = 0; i < kPieceCount; ++i) {
    const SddsItem& piece = reply[1 + i];
    if (!piece.pValue || piece.ulValueLen != kPieces[i].ulLen) {
      fn.value(22, "thumbnail item missing or malformed", kPieces[i].usId);
      QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
      return fn.ret<u16>(OS_RC_BAD_FORMAT);
    }
    memcpy(h + kPieces[i].ulOffset, piece.pValue, kPieces[i].ulLen);
  }
  const u32 headerSize = header.ulHeaderSize;
  if (!bits.pValue || !isHeaderSize(headerSize) || headerSize + bits.ulValueLen != size) {
    QRVN_ERRPT("oo", "EXC_BAD_FORMAT");
    return fn.ret<u16>(OS_RC_BAD_FORMAT);
  }
  u8 assembled[THUMB_MAX_HEADER_SIZE];
  if (headerSize == THUMB_SHORT_HEADER_SIZE) {
    if (header.ulWidth > 0xFFFF || header.ulHeight > 0xFFFF) {
      QRVN_ERRPT("oo", "EXC_BAD_FORMAT");
      return fn.ret<u16>(OS_RC_BAD_FORMAT);
    }
    ThumbnailShortHeader shortHeader;
    shortHeader.ulHeaderSize = THUMB_SHORT_HEADER_SIZE;
    shortHeader.usWidth = static_cast<u16>(header.ulWidth);
    shortHeader.usHeight = static_cast<u16>(header.ulHeight);
    shortHeader.usPlanes = header.usPlanes;
    shortHeader.usBitCount = header.usBitCount;
    memcpy(assembled, &shortHeader, sizeof shortHeader);
  } else {
    memcpy(assembled, &header, headerSize);
  }
  if (pulBytesNeeded) *pulBytesNeeded = size;
  if (size > ulBufLen) {
    // The server should have answered 0x8633; the bitmap is not cut.
    QRVN_ERRPT("oo", "EXC_BUFFER_TOO_SMALL");
    return fn.ret<u16>(OS_RC_BUFFER_TOO_SMALL);
  }
  u8* out = static_cast<u8*>(pBuffer);
  memcpy(out, assembled, headerSize);
  memcpy(out + headerSize, bits.pValue, bits.ulValueLen);
  return fn.ret<u16>(0);
}

extern "C" u16 ogRtvThumbnail(u32 ulConvId, char* pszPCPath, u32 ulUnused, u32 ulBufLen, u32* pulBytesNeeded,
                              void* pBuffer) {
  QRVN_FUNCTION("OG", "ogRtvThumbnail");
  fn.value(1, "unused", ulUnused);
  // "X:\" of the folder-share drive, then the path inside the share.
  if (!pszPCPath || strnlen(pszPCPath, 3) < 3) {
    QRVN_ERRPT("og", "EXC_BAD_PATH");
    return fn.ret<u16>(OS_RC_BAD_PATH);
  }
  char* folderPath = pszPCPath + 3;
  ooPWStoDLSPaths(folderPath, PATH_FORM_PC_FILE);
  return fn.ret(ooRtvObjectThumbnail(1, ulConvId, folderPath, ulBufLen, pulBytesNeeded, pBuffer));
}
