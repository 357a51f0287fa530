#define QRVN_MODULE "search_query"
#include "search_query.h"

#include <stdlib.h>
#include <string.h>

#include "qrvn/trace.h"
#include "search_tables.h"

ObjectQuery* maBuildObjectQuery(const SearchCriteriaRecord* pCriteria, const char* pszRootId, u32* pulLength) {
  QRVN_FUNCTION("MA", "maBuildObjectQuery");
  const u16 n = pCriteria->usCount;
  if (n == 0 || n > SEARCH_CRITERIA_MAX_COUNT) return nullptr;
  for (u16 i = 0; i < n; ++i) {
    const SearchCriterion& c = pCriteria->aCriteria[i];
    // The first criterion's connector joins nothing and is not read.
    if (c.usField >= SEARCH_FIELD_ROWS || c.usOperator >= RELATIONAL_OPERATOR_ROWS ||
        (i > 0 && c.usConnector >= CONNECTOR_ROWS))
      return nullptr;
  }
  const u32 length = OBJECT_QUERY_HEAD_SIZE + n * static_cast<u32>(sizeof(ObjectQueryTerm));
  auto* q = static_cast<ObjectQuery*>(calloc(1, length));
  if (!q) return nullptr;
  const char* container = pCriteria->usScope == 2 && pszRootId ? pszRootId : pCriteria->szContainerId;
  memcpy(q->szContainerId, container, strnlen(container, sizeof q->szContainerId - 1));
  q->usChildFlag = pCriteria->usScope == 0 ? 0 : 1;
  for (u16 i = 0; i < n; ++i) {
    const SearchCriterion& c = pCriteria->aCriteria[i];
    ObjectQueryTerm& t = q->aTerms[i];
    t.usAttributeId = SearchFieldTable[c.usField].usAttributeId;
    t.usOperator = RelationalOperatorTable[c.usOperator].usCode;
    memcpy(t.szValue, c.szValue, sizeof t.szValue);
    t.szValue[sizeof t.szValue - 1] = 0;
    // A term's connector joins it to the next one: it is the connector the
    // next criterion names; the last term ends the query.
    t.usConnector = i + 1 < n ? ConnectorTable[pCriteria->aCriteria[i + 1].usConnector].usCode
                              : static_cast<u16>(QUERY_CONNECTOR_LAST);
  }
  *pulLength = length;
  return q;
}
