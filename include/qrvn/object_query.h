// The search query of the object-management user interface and the stored
// search criteria of a search container (packed, little-endian).
#pragma once
#include "qrvn/layout.h"

enum QueryReturnFormat : u16 {
  QUERY_FORMAT_IDS = 1,               // 21-byte object ids
  QUERY_FORMAT_GENERAL = 2,           // 887-byte general records
  QUERY_FORMAT_ATTRIBUTE_RECORD = 9998,  // 967-byte ObjectAttributeRecords
};

enum QueryConnector : u16 {
  QUERY_CONNECTOR_AND = 0,
  QUERY_CONNECTOR_OR = 1,
  QUERY_CONNECTOR_LAST = 2,
};

#pragma pack(push, 1)

struct ObjectQueryTerm {
  u16 usAttributeId;
  u16 usOperator;
  char szValue[61];
  u16 usConnector;
};
QRVN_LAYOUT(ObjectQueryTerm, 67);
QRVN_AT(ObjectQueryTerm, usOperator, 2);
QRVN_AT(ObjectQueryTerm, szValue, 4);
QRVN_AT(ObjectQueryTerm, usConnector, 65);

// Followed by as many terms as the query's length admits: 23 + 67 x n bytes.
struct ObjectQuery {
  char szContainerId[21];
  u16 usChildFlag;  // 0 this container only, 1 with its children
  ObjectQueryTerm aTerms[1];
};
QRVN_AT(ObjectQuery, usChildFlag, 21);
QRVN_AT(ObjectQuery, aTerms, 23);
constexpr u32 OBJECT_QUERY_HEAD_SIZE = 23;

// One criterion of a stored search: the rows of the search field and
// relational operator tables, the value text, the row of the field's value
// list (65535 for fields without one) and the row of the connector table
// that joins it to the criterion before it.
struct SearchCriterion {
  u16 usField;
  u16 usOperator;
  char szValue[61];
  u16 usValueIndex;
  u16 usConnector;
};
QRVN_LAYOUT(SearchCriterion, 69);
QRVN_AT(SearchCriterion, usOperator, 2);
QRVN_AT(SearchCriterion, szValue, 4);
QRVN_AT(SearchCriterion, usValueIndex, 65);
QRVN_AT(SearchCriterion, usConnector, 67);

constexpr u32 SEARCH_CRITERIA_MAX_COUNT = 20;
constexpr u16 SEARCH_VALUE_INDEX_NONE = 65535;

// The stored criteria of a search container (server attribute 1903), kept
// in memory in this very form: 33 + 69 x count bytes are used, and its first
// word says how many. Readers always offer the whole 1413 bytes.
struct SearchCriteriaRecord {
  u32 ulLength;
  u32 ulVersion;  // 1
  u16 usScope;    // 0 the container, 1 with everything below it, 2 below the root
  char szContainerId[21];
  u16 usCount;
  SearchCriterion aCriteria[SEARCH_CRITERIA_MAX_COUNT];
};
QRVN_LAYOUT(SearchCriteriaRecord, 1413);
QRVN_AT(SearchCriteriaRecord, ulVersion, 4);
QRVN_AT(SearchCriteriaRecord, usScope, 8);
QRVN_AT(SearchCriteriaRecord, szContainerId, 10);
QRVN_AT(SearchCriteriaRecord, usCount, 31);
QRVN_AT(SearchCriteriaRecord, aCriteria, 33);
constexpr u32 SEARCH_CRITERIA_HEAD_SIZE = offsetof(SearchCriteriaRecord, aCriteria);
constexpr u32 SEARCH_CRITERIA_MAX_SIZE = sizeof(SearchCriteriaRecord);
constexpr u32 SEARCH_CRITERIA_VERSION = 1;

constexpr u32 searchCriteriaSize(u32 count) { return SEARCH_CRITERIA_HEAD_SIZE + count * sizeof(SearchCriterion); }

#pragma pack(pop)
