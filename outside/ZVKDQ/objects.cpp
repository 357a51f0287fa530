// Attribute and data objects: plain settings kept until a call uses them.
#include <string.h>

#include "dq_objects.h"
#include "zvkdq.h"
#include "zvksv.h"

// The table is built on first use, which C++ makes thread-safe, and is the one instance that the
// calls in queue_calls.cpp share.
HandleTable<DqAttributes>& attributeTable() {
  static HandleTable<DqAttributes> t;
  return t;
}
HandleTable<DqData>& dataTable() {
  static HandleTable<DqData> t;
  return t;
}
HandleTable<DqQueue>& queueTable() {
  static HandleTable<DqQueue> t;
  return t;
}
HandleTable<DqRead>& readTable() {
  static HandleTable<DqRead> t;
  return t;
}

void reportError(uint32_t hError, const std::string& text) {
  if (hError) zvkSV_SetErrorText(hError, text.c_str());
}

namespace {

// Runs change on the object behind the handle. The shared pointer keeps the object alive until
// change returns, even if another thread deletes the handle meanwhile.
template <typename F>
uint32_t withAttributes(uint32_t hAttr, F change) {
  auto a = attributeTable().find(hAttr);
  if (!a) return DQ_BAD_HANDLE;
  return change(*a);
}

template <typename F>
uint32_t withData(uint32_t hData, F change) {
  auto d = dataTable().find(hData);
  if (!d) return DQ_BAD_HANDLE;
  return change(*d);
}

}  // namespace

extern "C" uint32_t zvkDQ_CreateAttr(void) { return attributeTable().add(std::make_shared<DqAttributes>()); }

extern "C" uint32_t zvkDQ_DeleteAttr(uint32_t hAttr) { return attributeTable().take(hAttr) ? 0u : uint32_t(DQ_BAD_HANDLE); }

extern "C" uint32_t zvkDQ_SetMaxRecLen(uint32_t hAttr, uint32_t ulMaxRecLen) {
  return withAttributes(hAttr, [&](DqAttributes& a) { return ulMaxRecLen ? (a.maxRecLen = ulMaxRecLen, 0u) : uint32_t(DQ_BAD_ARGUMENT); });
}

// The order is kept unchecked; zvkDQ_Create sends it to the server.
extern "C" uint32_t zvkDQ_SetOrder(uint32_t hAttr, uint32_t ulOrder) {
  return withAttributes(hAttr, [&](DqAttributes& a) { return a.order = ulOrder, 0u; });
}

// Accepts 1 to 256: 256 is kept, while 0 or 257 is refused and leaves the earlier size in place.
extern "C" uint32_t zvkDQ_SetKeySize(uint32_t hAttr, uint32_t ulKeySize) {
  return withAttributes(hAttr, [&](DqAttributes& a) {
    return ulKeySize >= 1 && ulKeySize <= 256 ? (a.keySize = ulKeySize, 0u) : uint32_t(DQ_BAD_ARGUMENT);
  });
}

extern "C" uint32_t zvkDQ_SetAuthority(uint32_t hAttr, uint32_t ulAuthority) {
  return withAttributes(hAttr, [&](DqAttributes& a) {
    return ulAuthority == 1 || ulAuthority == 2 ? (a.authority = ulAuthority, 0u) : uint32_t(DQ_BAD_ARGUMENT);
  });
}

extern "C" uint32_t zvkDQ_SetForceToStorage(uint32_t hAttr, uint32_t ulForce) {
  return withAttributes(hAttr, [&](DqAttributes& a) { return a.forceToStorage = ulForce, 0u; });
}

extern "C" uint32_t zvkDQ_SetSenderID(uint32_t hAttr, uint32_t ulSenderID) {
  return withAttributes(hAttr, [&](DqAttributes& a) { return a.senderId = ulSenderID, 0u; });
}

extern "C" uint32_t zvkDQ_CreateData(void) { return dataTable().add(std::make_shared<DqData>()); }

// A read still pending on this object is not ended; when its entry arrives, zvkDQ_CheckData no
// longer finds the object and answers DQ_BAD_HANDLE.
extern "C" uint32_t zvkDQ_DeleteData(uint32_t hData) { return dataTable().take(hData) ? 0u : uint32_t(DQ_BAD_HANDLE); }

// Only the address is kept, so the caller's buffer must stay valid until the write returns or the
// read has finished. A read also remembers the length it started with: begun with 100 bytes and
// then set to 50, it refuses an entry of 80.
extern "C" uint32_t zvkDQ_SetDataAddr(uint32_t hData, void* pBuffer, uint32_t ulLength) {
  return withData(hData, [&](DqData& d) {
    // The cast is needed because the lambda's return type is deduced, and each return must then
    // have the same type.
    if (!pBuffer && ulLength) return uint32_t(DQ_BAD_ARGUMENT);
    d.buffer = pBuffer;
    d.length = ulLength;
    return 0u;
  });
}

extern "C" uint32_t zvkDQ_SetConvert(uint32_t hData, uint32_t ulConvert) {
  // Keys and records always pass as raw bytes; conversion is not kept.
  return withData(hData, [&](DqData&) { return ulConvert == 0 ? 0u : uint32_t(DQ_UNSUPPORTED); });
}

// The key is copied by length, so it may hold zero bytes and the caller can reuse its memory at
// once. Writes and reads refuse an object whose key was never set.
extern "C" uint32_t zvkDQ_SetKey(uint32_t hData, const void* pKey, uint32_t ulKeyLen) {
  return withData(hData, [&](DqData& d) {
    if (!pKey || ulKeyLen == 0 || ulKeyLen > 256) return uint32_t(DQ_BAD_ARGUMENT);
    d.key.assign(static_cast<const char*>(pKey), ulKeyLen);
    return 0u;
  });
}

extern "C" uint32_t zvkDQ_SetSearchOrder(uint32_t hData, uint16_t usSearchOrder) {
  return withData(hData, [&](DqData& d) { return d.searchOrder = usSearchOrder, 0u; });
}

extern "C" uint32_t zvkDQ_GetRetKey(uint32_t hData, void* pKey12) {
  return withData(hData, [&](DqData& d) {
    if (!pKey12) return uint32_t(DQ_BAD_ARGUMENT);
    // The caller must provide 12 bytes whatever the key's size: a returned key of 4 bytes is
    // followed by 8 zeros, and one of 20 is cut to its first 12.
    memset(pKey12, 0, 12);
    memcpy(pKey12, d.returnedKey.data(), d.returnedKey.size() < 12 ? d.returnedKey.size() : 12);
    return 0u;
  });
}

// Gives the length of the last entry received, 0 before the first; a failed read leaves the
// earlier value.
extern "C" uint32_t zvkDQ_GetDataLen(uint32_t hData, uint32_t* pulLength) {
  return withData(hData, [&](DqData& d) {
    if (!pulLength) return uint32_t(DQ_BAD_ARGUMENT);
    *pulLength = d.returnedLength;
    return 0u;
  });
}
