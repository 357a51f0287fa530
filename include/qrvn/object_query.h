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

// Handled as raw bytes; its first u32 is the whole record's length.
struct SearchCriteriaRecord {
  u32 ulLength;
};
QRVN_LAYOUT(SearchCriteriaRecord, 4);
constexpr u32 SEARCH_CRITERIA_MAX_SIZE = 1413;  // 20 criteria

#pragma pack(pop)
