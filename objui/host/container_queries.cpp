// Exports #11, #12 and #15: a container's objects, the root container, a
// key's members, all as attribute records.
#define QRVN_MODULE "container_queries"
#include <stdlib.h>
#include <string.h>

#include "growing_list.h"
#include "host_exports.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"

namespace {

// Counted in records, and turned into bytes where the read is started; the sizes for member ids
// below are bytes already.
constexpr u32 kRecordsAtFirst = 100;
constexpr u32 kRecordsMore = 10;
constexpr u32 kMemberIdSize = 21;
// Both byte sizes are multiples of the 21-byte id: 2100 holds 100 ids and 210 holds 10 more. Keep
// them so when the id size changes.
constexpr u32 kMemberIdsAtFirst = 2100;
constexpr u32 kMemberIdsMore = 210;

}  // namespace

// Returns 1 with the array and its count, or 0 with count 0. The caller has to take over the
// pointer in either case, unlike in maGetKeyObjects, which hands out nothing when it fails.
extern "C" u32 maGetContainerObjects(u32 ulConvId, const char* pszContainerId, u32* pulCount,
                                     ObjectAttributeRecord** ppRecords) {
  QRVN_FUNCTION("MA", "maGetContainerObjects");
  *pulCount = 0;
  GrowingResult list = maGrowingRead(
      kRecordsAtFirst * sizeof(ObjectAttributeRecord), kRecordsMore * sizeof(ObjectAttributeRecord),
      sizeof(ObjectAttributeRecord), [&](u32 len, void* buf, u32* needed, u32* count) {
        return ooQryObjectsByAttribute(1, ulConvId, 0, pszContainerId, 0, QUERY_FORMAT_ATTRIBUTE_RECORD, len, needed,
                                       count, buf);
      });
  // The array stays the caller's also after a failed call.
  *ppRecords = static_cast<ObjectAttributeRecord*>(list.pBuffer);
  if (list.usRc != 0) {
    fn.value(1, "query failed", list.usRc);
    return fn.ret<u32>(0);
  }
  *pulCount = list.ulCount;
  return fn.ret<u32>(1);
}

// Works in two steps: the root's id is read without naming an object, then its record by that id.
// There is no return value, so a failed first step shows as an empty pszRootId; if the second step
// fails, the id is still delivered.
extern "C" void maGetContainerID(u32 ulConvId, char* pszRootId, ObjectAttributeRecord* pRoot) {
  QRVN_FUNCTION("MA", "maGetContainerID");
  // pszRootId needs room for as many bytes as szObjectId has.
  char id[sizeof pRoot->szObjectId] = {};
  u16 rc = ooRtvObjectAttribute(1, ulConvId, nullptr, ATTR_ROOT_CONTAINER, sizeof id, nullptr, nullptr, id);
  if (rc == 0) {
    id[sizeof id - 1] = 0;
    rc = ooRtvObjectAttribute(1, ulConvId, id, ATTR_ATTRIBUTE_RECORD, sizeof *pRoot, nullptr, nullptr, pRoot);
    if (rc != 0) fn.value(1, "root record not read", rc);
  } else {
    // A failed read may have left part of an id behind.
    id[0] = 0;
    fn.value(2, "root id not read", rc);
  }
  strcpy(pszRootId, id);
}

// Reads the member ids first and then one record for each. It is all or nothing: the outputs are
// set after the last record has been read, and one failed member discards the whole result.
extern "C" u32 maGetKeyObjects(u32 ulConvId, const char* pszKeyId, u32* pulCount, ObjectAttributeRecord** ppRecords) {
  QRVN_FUNCTION("MA", "maGetKeyObjects");
  *pulCount = 0;
  *ppRecords = nullptr;
  GrowingResult ids = maGrowingRead(kMemberIdsAtFirst, kMemberIdsMore, kMemberIdSize,
                                    [&](u32 len, void* buf, u32* needed, u32* count) {
                                      return ooRtvObjectAttribute(1, ulConvId, pszKeyId, ATTR_KEY_MEMBERS, len, needed,
                                                                  count, buf);
                                    });
  if (ids.usRc != 0) {
    fn.value(1, "members not read", ids.usRc);
    free(ids.pBuffer);
    return fn.ret<u32>(0);
  }
  const u32 members = ids.ulCount;
  // Room for at least 100 records is taken, so a key without members still yields an array that
  // the caller can free.
  auto* records = static_cast<ObjectAttributeRecord*>(
      malloc((members > kRecordsAtFirst ? members : kRecordsAtFirst) * sizeof(ObjectAttributeRecord)));
  if (!records) {
    fn.text(2, "ALLOC_ERROR");
    free(ids.pBuffer);
    return fn.ret<u32>(0);
  }
  const char* idText = static_cast<const char*>(ids.pBuffer);
  for (u32 i = 0; i < members; ++i) {
    char id[kMemberIdSize];
    // The ids lie side by side, 21 bytes apart, so the third one starts at byte 42. Each is copied
    // out so that it can be terminated without touching the buffer.
    memcpy(id, idText + i * kMemberIdSize, kMemberIdSize);
    id[kMemberIdSize - 1] = 0;
    const u16 rc = ooRtvObjectAttribute(1, ulConvId, id, ATTR_ATTRIBUTE_RECORD, sizeof records[i], nullptr, nullptr,
                                        &records[i]);
    if (rc != 0) {
      // The traced value is the member's position, not the return code.
      fn.value(3, "member record not read", i);
      free(records);
      free(ids.pBuffer);
      return fn.ret<u32>(0);
    }
  }
  free(ids.pBuffer);
  *ppRecords = records;
  *pulCount = members;
  return fn.ret<u32>(1);
}
