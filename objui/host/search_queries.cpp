// Export #14 and the search dialog's search: the objects that meet a search
// container's stored criteria, or the dialog's; and the reading of stored
// criteria.
#define QRVN_MODULE "search_queries"
#include <stdlib.h>
#include <string.h>

#include "criteria_list.h"
#include "growing_list.h"
#include "host_exports.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "search_query.h"

namespace {

// In records, not bytes. The same number sizes the array that maGetSearchContObjects returns when
// a search container has no criteria.
constexpr u32 kRecordsAtFirst = 100;
constexpr u32 kRecordsMore = 10;

// Who shows the messages of a search, and under which name.
struct SearchMessages {
  HWND hwndOwner;
  // Null for a search started from the dialog, which has no stored object to name.
  const char* pszObjectName;
};

// The objects that meet the criteria, through the growing list; shows its
// own failures. 1 with the array and count, or 0 (count 0; the array keeps
// the buffer of a failed call, and is empty when no memory was to be had).
u32 runSearch(const SearchMessages& m, const SearchCriteriaRecord* pCriteria, u32 ulConvId, u32* pulCount,
              ObjectAttributeRecord** ppRecords) {
  QRVN_FUNCTION("MA", "runSearch");
  char rootId[21] = {};
  // The root container's id is looked up for scope 2 alone; with other scopes the query is built
  // with rootId as it was zeroed.
  if (pCriteria->usScope == 2) {
    const u16 rc = ooRtvObjectAttribute(1, ulConvId, nullptr, ATTR_ROOT_CONTAINER, sizeof rootId, nullptr, nullptr,
                                        rootId);
    if (rc != 0) {
      maDisplayKDXMessage(HostModule, m.hwndOwner, MSG_STYLE_ERROR, m.pszObjectName, STR_CAPTION_SEARCH, rc);
      // The early returns leave *pulCount alone, so both callers set it to 0 before they call.
      return fn.ret<u32>(0);
    }
    rootId[sizeof rootId - 1] = 0;
  }
  u32 length = 0;
  // The query belongs to this function. It has to stay until the growing read is over, since the
  // read may send it again with a larger buffer, and it is freed before the results are judged.
  ObjectQuery* query = maBuildObjectQuery(pCriteria, rootId, &length);
  if (!query) {
    maDisplayKDXMessage(HostModule, m.hwndOwner, MSG_STYLE_ERROR, m.pszObjectName, STR_CAPTION_SEARCH,
                        OS_RC_BAD_FORMAT);
    return fn.ret<u32>(0);
  }
  GrowingResult list = maGrowingRead(
      kRecordsAtFirst * sizeof(ObjectAttributeRecord), kRecordsMore * sizeof(ObjectAttributeRecord),
      sizeof(ObjectAttributeRecord), [&](u32 len, void* buf, u32* needed, u32* count) {
        return ooQryObjects(1, ulConvId, 1, length, query, QUERY_FORMAT_ATTRIBUTE_RECORD, len, needed, count, buf);
      });
  free(query);
  *ppRecords = static_cast<ObjectAttributeRecord*>(list.pBuffer);
  // Tested ahead of usRc so that running out of memory gets its own text and not a server message.
  if (list.fNoMemory) {
    maDisplayMessageID(HostModule, m.hwndOwner, MSG_STYLE_ERROR, nullptr, STR_CAPTION_SEARCH, STR_MSG_NO_MEMORY,
                       nullptr);
    return fn.ret<u32>(0);
  }
  if (list.usRc != 0) {
    maDisplayKDXMessage(HostModule, m.hwndOwner, MSG_STYLE_ERROR, m.pszObjectName, STR_CAPTION_SEARCH, list.usRc);
    return fn.ret<u32>(0);
  }
  *pulCount = list.ulCount;
  return fn.ret<u32>(1);
}

}  // namespace

// Reads into a buffer of its own and touches the record only when both reads have succeeded, so
// after a failure the record still has its earlier criteria. Failures are shown here, and callers
// need not report them again.
extern "C" u32 maGetCriteria(HWND hwnd, ObjectRecord* pRecord) {
  QRVN_FUNCTION("MA", "maGetCriteria");
  // A temporary search is turned away without a message.
  if (pRecord->usFlags & OR_TEMPORARY_SEARCH) return fn.ret<u32>(0);
  auto* criteria = static_cast<SearchCriteriaRecord*>(malloc(sizeof(SearchCriteriaRecord)));
  if (!criteria) {
    maDisplayMessageID(HostModule, hwnd, MSG_STYLE_ERROR, pRecord->pszName, STR_CAPTION_READ_SETTINGS,
                       STR_MSG_NO_MEMORY, nullptr);
    return fn.ret<u32>(0);
  }
  memset(criteria, 0, sizeof *criteria);
  u32 returned = 0;
  u16 rc = ooRtvObjectAttribute(1, CurrentConversation, pRecord->pszObjectId, ATTR_SEARCH_CRITERIA, sizeof *criteria,
                                &returned, nullptr, criteria);
  // A successful read of no bytes means that nothing has been stored yet. That is not an error,
  // and the record gets empty criteria.
  if (rc == 0 && returned == 0) {
    maSetEmptyCriteria(criteria);
  } else if (rc == 0 && !maCheckCriteriaRecord(criteria, returned)) {
    // A record that is not whole, or names rows no table has, is not read.
    fn.value(1, "stored criteria refused, bytes", returned);
    rc = OS_RC_BAD_FORMAT;
  }
  if (rc == 0) {
    // The container is read separately and replaces whatever id the stored criteria carried.
    rc = ooRtvObjectAttribute(1, CurrentConversation, pRecord->pszObjectId, ATTR_CONTAINER,
                              sizeof criteria->szContainerId, nullptr, nullptr, criteria->szContainerId);
    criteria->szContainerId[sizeof criteria->szContainerId - 1] = 0;
  }
  if (rc != 0) {
    free(criteria);
    maDisplayKDXMessage(HostModule, hwnd, MSG_STYLE_ERROR, pRecord->pszName, STR_CAPTION_READ_SETTINGS, rc);
    return fn.ret<u32>(0);
  }
  // An existing criteria block is overwritten in place, so pointers to it stay valid, and the new
  // buffer is freed. Without one, the record takes over the buffer.
  if (pRecord->pCriteria) {
    memcpy(pRecord->pCriteria, criteria, sizeof *criteria);
    free(criteria);
  } else {
    pRecord->pCriteria = criteria;
  }
  return fn.ret<u32>(1);
}

// Builds a temporary record for the search container, reads its criteria into it and searches with
// them. *ppRecords is not set when the record or its criteria cannot be had, so the caller should
// initialise it.
extern "C" u32 maGetSearchContObjects(HWND hwnd, u32* pulCount, ObjectAttributeRecord* pSearchContainer,
                                      ObjectAttributeRecord** ppRecords, u32 ulConvId, HINSTANCE hModule) {
  QRVN_FUNCTION("MA", "maGetSearchContObjects");
  // maGetCriteria takes the conversation and the module from these globals, and runSearch the
  // module, so both are set before either is called.
  CurrentConversation = ulConvId;
  HostModule = hModule;
  *pulCount = 0;
  const HWND owner = GetParent(hwnd);
  ObjectRecord* record = maNewObjectRecord(pSearchContainer);
  if (!record) {
    maDisplayMessageID(hModule, owner, MSG_STYLE_ERROR, nullptr, STR_CAPTION_SEARCH, STR_MSG_NO_MEMORY, nullptr);
    return fn.ret<u32>(0);
  }
  u32 result = 0;
  if (maGetCriteria(owner, record)) {
    const SearchMessages m = {owner, record->pszName};
    // No criteria counts as success: the user sees a notice, the count stays 0 and the caller gets
    // an array to free. Its records are not filled in.
    if (record->pCriteria->usCount == 0) {
      *ppRecords = static_cast<ObjectAttributeRecord*>(malloc(kRecordsAtFirst * sizeof(ObjectAttributeRecord)));
      if (!*ppRecords) {
        maDisplayMessageID(hModule, owner, MSG_STYLE_ERROR, nullptr, STR_CAPTION_SEARCH, STR_MSG_NO_MEMORY, nullptr);
      } else {
        maDisplayMessageID(hModule, owner, MSG_STYLE_NOTICE, record->pszName, STR_CAPTION_SEARCH, STR_MSG_NO_CRITERIA,
                           nullptr);
        result = 1;
      }
    } else {
      result = runSearch(m, record->pCriteria, ulConvId, pulCount, ppRecords);
    }
  }
  // Comes last because the messages of the search use the record's name and the query is built
  // from its criteria.
  maFreeRecordTree(record, 0);
  return fn.ret(result);
}

// The conversation is taken from the argument, but messages use HostModule, which must have been
// set by then. The criteria are read from the caller's record and stay the caller's.
extern "C" u32 maGetCriteriaObjects(HWND hwndDialog, const SearchCriteriaRecord* pCriteria, u32* pulCount,
                                    ObjectAttributeRecord** ppRecords, u32 ulConvId) {
  QRVN_FUNCTION("MA", "maGetCriteriaObjects");
  *pulCount = 0;
  const SearchMessages m = {GetParent(hwndDialog), nullptr};
  return fn.ret(runSearch(m, pCriteria, ulConvId, pulCount, ppRecords));
}
