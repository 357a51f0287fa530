// Reading the member list and the members' records from the server.
#define QRVN_MODULE "server_members"
#include "server_members.h"

#include <stdlib.h>
#include <string.h>

#include <list>
#include <new>

#include "ap_entries.h"
#include "aq_trace.h"
#include "member_file.h"
#include "qrvn/qrvnosw.h"
#include "row_texts.h"

// Fetches the sequence's member list and then the general record and container name of the members
// on it. aqReadServerMembers asks for the list, once more with a larger buffer if needed, and
// passes the answer through aqKeepWholeMembers, because aqForEachListedMember finds the end of a
// list only by its empty id. aqRetrieveGenAttributes walks the list held by the editor and either
// fills the vector or leaves it empty and returns an error code.
void aqKeepWholeMembers(char* pList, u32 ulSize, u32 ulBytes) {
  if (!ulSize) return;
  // At least one byte stays zero for the empty id. With a buffer of 64 bytes, an answer of 64
  // gives 63 held and 3 ids; an answer of 50 gives 2 ids and clears everything from byte 42.
  const u32 held = ulBytes < ulSize ? ulBytes : ulSize - 1;
  const u32 whole = held / AQ_LISTED_ID_SIZE;
  for (u32 i = 0; i < whole; ++i) pList[i * AQ_LISTED_ID_SIZE + AQ_LISTED_ID_SIZE - 1] = 0;
  memset(pList + whole * AQ_LISTED_ID_SIZE, 0, ulSize - whole * AQ_LISTED_ID_SIZE);
}

u16 aqReadServerMembers(const MmApiInfo* pMmApiInfo, u32 ulCount, char** ppList) {
  AQ_FUNCTION("aqReadServerMembers");
  *ppList = nullptr;
  const MmApiRequest* req = pMmApiInfo->pRequest;
  u32 size = ulCount * AQ_LISTED_ID_SIZE + 1;
  char* list = static_cast<char*>(calloc(1, size));
  if (!list) return fn.ret(AQ_READ_NO_MEMORY);
  u32 bytes = 0, count = 0;
  u16 rc = ooRtvObjectAttribute(1, req->ulConvId, req->szObjectId, ATTR_SEQUENCE_MEMBERS, size, &bytes, &count, list);
  if (rc == AQ_SRV_MORE_DATA || rc == AQ_SRV_BUFFER_TOO_SMALL) {
    free(list);
    // The server's byte count sizes the second buffer. There is no third attempt: another refusal
    // for size ends in AQ_READ_FAILED.
    size = bytes + 1;
    list = static_cast<char*>(calloc(1, size));
    if (!list) return fn.ret(AQ_READ_NO_MEMORY);
    rc = ooRtvObjectAttribute(1, req->ulConvId, req->szObjectId, ATTR_SEQUENCE_MEMBERS, size, &bytes, &count, list);
  }
  if (rc != 0) {
    fn.value(10, "member list refused", rc);
    free(list);
    return fn.ret(AQ_READ_FAILED);
  }
  aqKeepWholeMembers(list, size, bytes);
  *ppList = list;
  return fn.ret(AQ_READ_OK);
}

namespace {

struct CachedContainer {
  char szId[21];
  char szName[51];
};

// The general record of one member: 0, or the server's code.
u16 readGeneralRecord(const MmApiRequest* req, const char* memberId, ObjectAttributeRecord* record) {
  u32 bytes = 0, count = 0;
  u16 rc = ooRtvObjectAttribute(1, req->ulConvId, memberId, ATTR_GENERAL_RECORD, GENERAL_RECORD_SIZE, &bytes, &count,
                                record);
  if (rc == AQ_SRV_MORE_DATA || rc == AQ_SRV_BUFFER_TOO_SMALL) {
    // Never smaller than GENERAL_RECORD_SIZE, so the copy below has that many bytes to read. A
    // failed allocation throws to the handler in aqRetrieveGenAttributes.
    std::vector<char> larger(bytes > GENERAL_RECORD_SIZE ? bytes : GENERAL_RECORD_SIZE);
    rc = ooRtvObjectAttribute(1, req->ulConvId, memberId, ATTR_GENERAL_RECORD, static_cast<u32>(larger.size()),
                              &bytes, &count, larger.data());
    if (rc == 0) memcpy(record, larger.data(), GENERAL_RECORD_SIZE);
  }
  return rc;
}

// The name of the container that holds the member, asked once per
// container; false when the server cannot tell it. A member in the base
// container has no container name, nor has any member when the process
// lacks the attribute read of QRVNAPIW: that call is skipped.
bool containerName(const MmApiRequest* req, const char* memberId, std::list<CachedContainer>& cache, char* name) {
  name[0] = 0;
  QRVN_RTV_OBJECT_ATTRIBUTE rtv = aqRtvObjectAttributeEntry();
  if (!rtv) return true;
  char id[21] = {};
  u32 bytes = 0, count = 0;
  u16 rc = rtv(req->ulConvId, memberId, ATTR_CONTAINER, sizeof id, &bytes, &count, id);
  if (rc == AQ_SRV_IN_BASE_CONTAINER) return true;
  if (rc != 0) return false;
  id[20] = 0;
  for (const CachedContainer& c : cache) {
    if (strcmp(c.szId, id) == 0) {
      memcpy(name, c.szName, sizeof c.szName);
      return true;
    }
  }
  // The entry is cached before its name is read. If that read fails, false ends the retrieval and
  // the cache goes with it, so the unfinished entry is not used again.
  cache.push_front({});
  CachedContainer& c = cache.front();
  memcpy(c.szId, id, sizeof id);
  if (rtv(req->ulConvId, id, ATTR_NAME, sizeof c.szName, &bytes, &count, c.szName) != 0) return false;
  c.szName[50] = 0;
  memcpy(name, c.szName, sizeof c.szName);
  return true;
}

}  // namespace

u16 aqRetrieveGenAttributes(const MmApiInfo* pMmApiInfo, std::vector<AqMemberEntry>& members) {
  AQ_FUNCTION("aqRetrieveGenAttributes");
  members.clear();
  const MmSequenceEditor* ed = pMmApiInfo->pSequenceEditor;
  const MmApiRequest* req = pMmApiInfo->pRequest;
  std::list<CachedContainer> cache;
  u16 result = 0;
  try {
    aqForEachListedMember(ed->pServerMembers, [&](const char* memberId) {
      // The walk cannot be stopped from here, so after a failure the remaining ids are passed over
      // without a request.
      if (result) return;
      AqMemberEntry entry = {};
      const u16 rc = readGeneralRecord(req, memberId, &entry.general);
      if (rc == AQ_SRV_MEMBER_GONE) return;
      if (rc == AQ_SRV_NOT_AUTHORISED) {
        result = AQ_SRV_NOT_AUTHORISED;
      } else if (rc != 0 || !containerName(req, memberId, cache, entry.szContainer)) {
        // rc is 0 here when the record was read but the container name was not.
        fn.value(20, "member not readable", rc);
        result = AQ_READ_FAILED;
      } else {
        entry.general.szObjectId[20] = 0;
        members.push_back(entry);
      }
    });
  } catch (const std::bad_alloc&) {
    result = AQ_READ_NO_MEMORY;
  }
  // Drops the members gathered so far, so that a failure does not look like a shorter list.
  if (result) members.clear();
  return fn.ret(result);
}
