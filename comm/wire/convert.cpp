// Character arrays and data packets between the PC's form (current code
// page, little-endian numbers) and the server's form (the server's
// character set, big-endian numbers).
#define QRVN_MODULE "convert"
#include "convert.h"

#include "qrvnbdw.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "byte_order.h"
#include "error_handle.h"
#include "qrvn/comm_rc.h"
#include "qrvn/dq_records.h"
#include "qrvn/trace.h"
#include "zvknl.h"
#include "zvksv.h"

namespace {

// Shared body of both character conversions; name is there so that the trace shows the entry point
// that was called. A caller may repeat a call that returned COMM_RC_NO_MEMORY with the room
// reported in *pulRoom. On COMM_RC_CONVERSION *pulRoom is left as it came in and must not be taken
// as a length.
u16 convertChars(const char* name, bool toServer, char* pTarget, const char* pSource, u32* pulRoom,
                 u32 ulSourceLen) {
  QRVN_FUNCTION("CB", name);
  // Tested before the room, so an empty source succeeds even with a target of no room.
  if (ulSourceLen == 0) {
    QRVN_ERRPT("cb", "EXT_NO_SOURCE_DATA");
    *pulRoom = 0;
    return fn.ret<u16>(0);
  }
  // The source length is the least room accepted, even if the converted text would be shorter.
  // With room for 5 and a source of 8 the call reports 8; the retry can still be told a larger
  // number further down if the text grows in conversion.
  if (*pulRoom < ulSourceLen) {
    QRVN_ERRPT("cb", "EXT_BUFFER_TOO_SMALL");
    *pulRoom = ulSourceLen;
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  // Without an error handle nothing can be converted: that is a failure,
  // not a success with an untouched target.
  ErrorHandle err;
  if (!err.ok()) {
    QRVN_ERRPT("cb", "EXT_CREATE_ERROR_HANDLE");
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }
  // Asked afresh on every call: the settings may change while we run.
  uint32_t pcCodePage = 0, serverCharSet = 0, serverCodePage = 0;
  uint32_t rc = zvkNL_GetPCCodePage(err.get(), &pcCodePage);
  // Each step runs only if the one before it succeeded, so rc keeps the first failure until it is
  // traced at the end. The server's character set has to be turned into a code page because the
  // converter takes code pages on both sides.
  if (rc == ZVKNL_OK) rc = zvkNL_GetServerCharSet(err.get(), &serverCharSet);
  if (rc == ZVKNL_OK) rc = zvkNL_GetCodePageOfCharSet(err.get(), serverCharSet, &serverCodePage);
  uint32_t errors = 0, firstError = 0, written = 0;
  if (rc == ZVKNL_OK) {
    uint32_t from = toServer ? pcCodePage : serverCodePage;
    uint32_t to = toServer ? serverCodePage : pcCodePage;
    rc = zvkNL_ConvertCodePage(err.get(), from, to, ulSourceLen, *pulRoom, pSource, pTarget, &errors,
                               &firstError, &written);
  }
  // Characters replaced by a substitute count as success, so such a text does not come back
  // unchanged when converted the other way.
  if (rc == ZVKNL_OK || rc == ZVKNL_SUBSTITUTED) {
    *pulRoom = written;
    return fn.ret<u16>(0);
  }
  if (rc == ZVKNL_TOO_SMALL) {
    QRVN_ERRPT("cb", "EXT_BUFFER_TOO_SMALL");
    fn.value(2, "room needed = ", written);
    *pulRoom = written;
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  QRVN_ERRPT("cb", "EXT_XLAT_ERROR");
  fn.value(3, "conversion errors = ", errors);
  fn.value(4, "first error at = ", firstError);
  err.traceText(fn, 5);
  return fn.ret<u16>(COMM_RC_CONVERSION);
}

// Reads the packet length in the byte order of the source.
u32 sourceLL(u32 ulDirection, const u8* p) {
  return ulDirection == CONVERT_TO_SERVER ? loadLE32(p) : loadBE32(p);
}
u16 sourceU16(u32 ulDirection, const u8* p) {
  u16 v;
  memcpy(&v, p, 2);
  return ulDirection == CONVERT_TO_SERVER ? v : swapBytes16(v);
}

}  // namespace

u16 cbAscToEbcCharArray(char* pTarget, const char* pSource, u32* pulRoom, u32 ulSourceLen) {
  return convertChars("cbAscToEbcCharArray", true, pTarget, pSource, pulRoom, ulSourceLen);
}

u16 cbEbcToAscCharArray(char* pTarget, const char* pSource, u32* pulRoom, u32 ulSourceLen) {
  return convertChars("cbEbcToAscCharArray", false, pTarget, pSource, pulRoom, ulSourceLen);
}

// Checks and turns the header first, then treats the body by its format. The source is never
// changed, so a packet refused for lack of room can be converted again from the same place. The
// length written can differ from the source's length, so callers step through the source by the
// packet's own length field and through the target by *pulRoom.
u16 csConvertPacket(u32 ulDirection, u8* pTarget, u32* pulRoom, const u8* pSource, u32 ulSourceLeft) {
  QRVN_FUNCTION("CS", "csConvertPacket");
  if (ulDirection != CONVERT_TO_SERVER && ulDirection != CONVERT_TO_PC) return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  if (ulSourceLeft < 4) {
    QRVN_ERRPT("cs", "EXT_PACKET_MISSING_LL");
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }
  u32 ll = sourceLL(ulDirection, pSource);
  if (*pulRoom < sizeof(DataPacket)) {
    QRVN_ERRPT("cs", "EXT_RET_BUF_TOO_SMALL");
    *pulRoom = ll;
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  // The length counts the header too. The lower bound keeps the body length below from wrapping
  // around and makes sure that a caller's loop moves forward; the upper bound keeps reads inside
  // the source.
  if (ll < sizeof(DataPacket) || ll > ulSourceLeft) {
    QRVN_ERRPT("cs", ulDirection == CONVERT_TO_SERVER ? "EXT_JRV_PACKET_SIZE" : "EXT_PWS_PACKET_SIZE");
    fn.value(1, "invalid packet size", ll);
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }
  // Taken from the source, in its byte order, because the switch below needs the value in the PC's
  // order whichever way the packet goes.
  u16 format = sourceU16(ulDirection, pSource + 4);
  memcpy(pTarget, pSource, sizeof(DataPacket));
  swapAt32(pTarget);
  swapAt16(pTarget + 4);
  swapAt16(pTarget + 6);
  // A packet without a body is finished here before its format is looked at, so an unknown format
  // is refused only when data follows.
  if (ll == sizeof(DataPacket)) {
    *pulRoom = ll;
    return fn.ret<u16>(0);
  }
  const u32 body = ll - sizeof(DataPacket);
  switch (format) {
    case PKT_RAW:
    case PKT_U16:
    case PKT_U32: {
      if (ll > *pulRoom) {
        *pulRoom = ll;
        // The header was already written; clearing it leaves no packet in the target that seems to
        // have a body.
        memset(pTarget, 0, sizeof(DataPacket));
        return fn.ret<u16>(COMM_RC_NO_MEMORY);
      }
      u8* out = pTarget + sizeof(DataPacket);
      memcpy(out, pSource + sizeof(DataPacket), body);
      // Only whole numbers are turned and leftover bytes stay as copied: a body of 5 bytes has two
      // 16-bit numbers turned and its last byte unchanged.
      if (format == PKT_U16)
        for (u32 i = 0; i < body / 2; ++i) swapAt16(out + 2 * i);
      if (format == PKT_U32)
        for (u32 i = 0; i < body / 4; ++i) swapAt32(out + 4 * i);
      *pulRoom = ll;
      return fn.ret<u16>(0);
    }
    case PKT_CHARS: {
      u32 room = *pulRoom - sizeof(DataPacket);
      char* out = reinterpret_cast<char*>(pTarget + sizeof(DataPacket));
      const char* in = reinterpret_cast<const char*>(pSource + sizeof(DataPacket));
      u16 rc = ulDirection == CONVERT_TO_SERVER ? cbAscToEbcCharArray(out, in, &room, body)
                                                : cbEbcToAscCharArray(out, in, &room, body);
      if (rc != 0) {
        QRVN_ERRPT("cs", "EXT_ASC_CONV");
        if (rc == COMM_RC_NO_MEMORY) {
          *pulRoom = room + sizeof(DataPacket);
          memset(pTarget, 0, sizeof(DataPacket));
        }
        return fn.ret(rc);
      }
      // Conversion can change the number of characters, so the length copied from the source
      // header is replaced: a body of 12 bytes that becomes 14 gives the header size plus 14.
      u32 written = room + sizeof(DataPacket);
      if (ulDirection == CONVERT_TO_SERVER)
        storeBE32(pTarget, written);
      else
        memcpy(pTarget, &written, 4);
      *pulRoom = written;
      return fn.ret<u16>(0);
    }
    default:
      fn.value(2, "unsupported format", format);
      memset(pTarget, 0, sizeof(DataPacket));
      return fn.ret<u16>(COMM_RC_BAD_PACKET_FORMAT);
  }
}

// Starts with a buffer as large as the source, which suffices unless character packets grow. The
// outputs are set only after the last packet, so every failure frees the buffer and leaves the
// caller a null pointer and length 0.
u16 csConvertToJRVDataBuf(u8** ppOut, u32* pulOutLen, const u8* pSource, u32 ulSourceLen) {
  QRVN_FUNCTION("CS", "csConvertToJRVDataBuf");
  *ppOut = nullptr;
  *pulOutLen = 0;
  if (ulSourceLen == 0) return fn.ret<u16>(0);
  u32 size = ulSourceLen;
  u8* buf = static_cast<u8*>(malloc(size));
  if (!buf) {
    QRVN_ERRPT("cs", "MALLOC_ERROR");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  u32 written = 0, consumed = 0;
  while (consumed < ulSourceLen) {
    u32 room = size - written;
    u16 rc = csConvertPacket(CONVERT_TO_SERVER, buf + written, &room, pSource + consumed, ulSourceLen - consumed);
    if (rc == COMM_RC_NO_MEMORY) {
      // The packet needs more room than is left: grow by what it needs.
      u32 newSize = written + room;
      // With 100 bytes written, a size of 150 and a packet needing 60, the buffer grows to 160 and
      // the same packet is tried again, as neither position has moved. A need of 40 would give
      // 140, and a retry would only meet the same answer.
      if (newSize <= size) {  // no growth would come of it: refuse, never loop
        free(buf);
        return fn.ret<u16>(COMM_RC_CONVERSION);
      }
      fn.value(1, "memory expansion required new size = ", newSize);
      // Kept in a second pointer because a failed realloc leaves the old block allocated, and it
      // must still be freed.
      u8* bigger = static_cast<u8*>(realloc(buf, newSize));
      if (!bigger) {
        QRVN_ERRPT("cs", "EXT_REALLOC_FAILED");
        free(buf);
        return fn.ret<u16>(COMM_RC_NO_MEMORY);
      }
      buf = bigger;
      size = newSize;
      continue;
    }
    if (rc != 0) {
      QRVN_ERRPT("cs", "CONVERT_PACKET_ERROR");
      free(buf);
      return fn.ret(rc);
    }
    written += room;
    consumed += loadLE32(pSource + consumed);  // checked against what is left by the packet conversion
  }
  *ppOut = buf;
  *pulOutLen = written;
  return fn.ret<u16>(0);
}

// The target cannot grow, so a lack of room ends the whole conversion. *pulLen is changed only on
// success; after an error it still holds the room passed in, while earlier packets may already be
// in the target.
u16 csConvertToPWSDataBuf(u8* pTarget, u32* pulLen, const u8* pSource, u32 ulSourceLen) {
  QRVN_FUNCTION("CS", "csConvertToPWSDataBuf");
  u32 size = *pulLen, written = 0, consumed = 0;
  while (consumed < ulSourceLen) {
    u32 room = size - written;
    u16 rc = csConvertPacket(CONVERT_TO_PC, pTarget + written, &room, pSource + consumed, ulSourceLen - consumed);
    if (rc != 0) {
      QRVN_ERRPT("cs", "CONVERT_PACKET_ERROR");
      return fn.ret(rc);
    }
    written += room;
    consumed += loadBE32(pSource + consumed);
  }
  *pulLen = written;
  return fn.ret<u16>(0);
}

namespace {
// Whether the PC's code page is double-byte: the maker's string library
// answers this from its setting.
bool pcCodePageIsDoubleByte() { return bdIsDBCS() != 0; }
}  // namespace

// Success alone does not mean that a double-byte blank was found: callers must look at the bytes,
// which stay 0 on a single-byte PC and after a failed conversion.
u16 cpGetDBSpaceValues(u8* pbFirst, u8* pbSecond) {
  QRVN_FUNCTION("CP", "cpGetDBSpaceValues");
  *pbFirst = 0;
  *pbSecond = 0;
  if (!pcCodePageIsDoubleByte()) {
    QRVN_ERRPT("cp", "EXT_NOT_DBCS");
    return fn.ret<u16>(0);
  }
  // Shift-out, the server's double-byte blank, shift-in.
  const char server[4] = {0x0E, 0x40, 0x40, 0x0F};
  // Only the first two bytes are used, but the target needs room for at least the four source
  // bytes, or the conversion refuses it.
  char pc[5] = {};
  u32 room = sizeof pc;
  u16 rc = cbEbcToAscCharArray(pc, server, &room, sizeof server);
  if (rc != 0) {
    QRVN_ERRPT("cp", "EXT_CONV_ERROR");
    return fn.ret(rc);
  }
  *pbFirst = static_cast<u8>(pc[0]);
  *pbSecond = static_cast<u8>(pc[1]);
  return fn.ret<u16>(0);
}
