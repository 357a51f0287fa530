/*
 * Wraps the packer for the rest of the library, turning its unpack codes into 0 or an OS_RC code
 * and its copy codes into a Copied value. A stream from packItems stays with the caller until it
 * goes to releaseStream. Items filled by unpackPointers point into the reply, so the helpers that
 * copy from them need that memory still allocated.
 */
#include "reply_stream.h"

#include <string.h>

#include "qrvn/objsvc_rc.h"
#include "qrvnbsw.h"

namespace objsvc {

namespace {
Copied copied(u16 rc) {
  if (rc == BSW_OK) return Copied::Value;
  return rc == BSW_NOT_FOUND ? Copied::None : Copied::BadStream;
}
}  // namespace

u16 packItems(SddsItem* pItems, u32 ulCount, void** ppStream, u32* pulLen) {
  return bsPackageSDDS(pItems, ulCount, ppStream, pulLen);
}

void releaseStream(void* pStream) { bsReleaseSDDS(pStream); }

void endReading() { bsReleaseSDDS(nullptr); }

u16 unpackPointers(StreamView s, SddsItem* pItems, u32 ulCount) {
  return bsUnPackageSDDS(s.p, s.len, ulCount, BSW_MODE_POINTER, pItems) ? OS_RC_NO_MEMORY : 0;
}

u16 unpackCopies(StreamView s, SddsItem* pItems, u32 ulCount) {
  u16 rc = bsUnPackageSDDS(s.p, s.len, ulCount, BSW_MODE_COPY, pItems);
  if (rc == BSW_OK) return 0;
  return rc == BSW_NOT_FOUND ? OS_RC_BAD_FORMAT : OS_RC_NO_MEMORY;
}

const void* findValue(StreamView s, u16 usId, u32* pulLen, u16* pusKind) {
  return bsFindSDDSValue(s.p, s.len, usId, pulLen, pusKind);
}

Copied copyValue(StreamView s, u16 usId, void* pDest, u32 ulRoom, u32* pulLen, u16* pusKind) {
  return copied(bsCopySDDSValue(s.p, s.len, usId, pDest, ulRoom, pulLen, pusKind));
}

Copied copyNextValue(StreamView s, u16 usId, void* pDest, u32 ulRoom, u32* pulLen, u16* pusKind) {
  return copied(bsCopyNextSDDSValue(s.p, s.len, usId, pDest, ulRoom, pulLen, pusKind));
}

void normalizeText(char* psz) { bsNormaliseText(psz); }

bool copyBoundedText(const SddsItem& item, char* pszOut, u32 ulMax) {
  // The zero byte lands at pszOut[ulValueLen]: with ulMax 8, a value of 8 characters fills 9 bytes
  // and one of 9 is refused before anything is written.
  if (!item.pValue || item.ulValueLen > ulMax) return false;
  memcpy(pszOut, item.pValue, item.ulValueLen);
  pszOut[item.ulValueLen] = 0;
  return true;
}

bool isObjectIdValue(const SddsItem& item) { return item.pValue && item.ulValueLen == OBJECT_ID_LEN; }

// Checks neither address nor length, so isObjectIdValue must have accepted the item first.
void copyObjectId(const SddsItem& item, char* pszOut) {
  memcpy(pszOut, item.pValue, OBJECT_ID_LEN);
  pszOut[OBJECT_ID_LEN] = 0;
}

}  // namespace objsvc
