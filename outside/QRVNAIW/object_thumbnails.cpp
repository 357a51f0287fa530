// Thumbnails left in an ObjectInfo: made from the object (as #13 makes
// them) or from the bitmap on the clipboard; always a malloc'd DIB with a
// 40-byte information header.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include <call_log.h>

#include "host_objects.h"
#include "qrvnaiw.h"

namespace {

// Bytes of a packed DIB with a 40-byte header, or 0 when the block is not
// one (or is shorter than its header says).
size_t dibLength(const void* block, size_t available) {
  BITMAPINFOHEADER h;
  if (available < sizeof h) return 0;
  memcpy(&h, block, sizeof h);
  if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 || h.biCompression != BI_RGB ||
      h.biBitCount == 0 || h.biBitCount > 32 || h.biWidth > 65535 || h.biHeight > 65535 || h.biHeight < -65535)
    return 0;
  const size_t colours = h.biClrUsed ? h.biClrUsed : h.biBitCount <= 8 ? (size_t{1} << h.biBitCount) : 0;
  const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  const size_t length = sizeof h + colours * sizeof(RGBQUAD) + stride * rows;
  return length <= available ? length : 0;
}

void store(ObjectInfo* object, void* dib, size_t length) {
  free(object->pThumbnailBuffer);
  object->pThumbnailBuffer = dib;
  object->ulThumbnailSize = static_cast<uint32_t>(length);
}

}  // namespace

extern "C" uint16_t aiMakeObjectThumbnail(uint16_t, uint16_t usOwnerKind, uint32_t ulConvId, ObjectInfo* pObject,
                                          uint16_t usKind, const char* pszObjectId, uint32_t, uint32_t) {
  dbl::CallLine("aiMakeObjectThumbnail").num(usOwnerKind).num(ulConvId).num(usKind).text(pszObjectId);
  if (!pObject) return AI_RC_NOT_KNOWN;
  void* dib = nullptr;
  const uint16_t rc = aiCreateThumbnail(1, 0, ulConvId, pszObjectId, 0, &dib);
  if (rc) return rc;
  store(pObject, dib, dibLength(dib, SIZE_MAX));
  return dbl::answer("aiMakeObjectThumbnail", 0);
}

extern "C" uint16_t aiMakeClipboardThumbnail(uint16_t, uint16_t usOwnerKind, uint32_t ulConvId,
                                             const char* pszObjectId, uint32_t, uint32_t) {
  dbl::CallLine("aiMakeClipboardThumbnail").num(usOwnerKind).num(ulConvId).text(pszObjectId);
  ObjectInfo* object = aiRecordedObject(pszObjectId);
  if (!object || !OpenClipboard(nullptr)) return AI_RC_NOT_KNOWN;
  uint16_t rc = AI_RC_NOT_KNOWN;
  if (HGLOBAL data = GetClipboardData(CF_DIB)) {
    const void* src = GlobalLock(data);
    const size_t length = src ? dibLength(src, GlobalSize(data)) : 0;
    if (length) {
      void* dib = malloc(length);
      if (dib) {
        memcpy(dib, src, length);
        store(object, dib, length);
        rc = 0;
      } else {
        rc = AI_RC_NO_MEMORY;
      }
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
  return rc ? rc : dbl::answer("aiMakeClipboardThumbnail", 0);
}
