// The tables that give the rows of a stored search their meaning, and the
// filling of the field and operator lists from them.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"
#include "type_tables.h"

enum SearchValueKind : u16 {
  VALUE_EXACT_LENGTH = 1,  // typed text of exactly the maximum length
  VALUE_DATE = 2,
  VALUE_UPPER_CASE = 4,  // typed text in upper case, exact length with operator 0
  VALUE_FROM_LIST = 8,
};

struct SearchFieldRow {
  u32 ulOperatorMask;  // bit i allows RelationalOperatorTable row i
  u16 usLabelId;
  u16 usAttributeId;
  u16 usMaxLength;
  u16 usValueKind;
  const ValueListRow* pValueList;  // ended by a row with string id 0
};
constexpr u16 SEARCH_FIELD_ROWS = 15;
constexpr u16 SEARCH_FIELD_NOT_OFFERED = 6;  // the shadow flag: shown when stored, never offered
extern const SearchFieldRow SearchFieldTable[SEARCH_FIELD_ROWS];

struct RelationalOperatorRow {
  u32 ulMask;
  u16 usLabelId;
  u16 usCode;
};
constexpr u16 RELATIONAL_OPERATOR_ROWS = 10;
extern const RelationalOperatorRow RelationalOperatorTable[RELATIONAL_OPERATOR_ROWS];

struct ConnectorRow {
  u16 usLabelId;
  u16 usCode;
};
constexpr u16 CONNECTOR_ROWS = 2;
extern const ConnectorRow ConnectorTable[CONNECTOR_ROWS];

extern const ValueListRow TypeCodeList[];
extern const ValueListRow ShadowFlagList[];

// The kind of a field's value: chosen from a list, a date, or typed text.
enum class ValueForm { List, Date, Text };
ValueForm searchValueForm(const SearchFieldRow& row);
// The rows of a value list before its end row.
u16 valueListRows(const ValueListRow* pList);

// The caption and the object's name of the message shown when a list box
// refuses a row (no name: null).
struct ListRefusalMessage {
  u32 ulCaption;
  const char* pszObjectName;
};
// maFillSearchFieldList and maFillSearchRelopList with the message their
// caller's window shows on a refused row.
u32 maFillFieldRows(HWND hwnd, int iListId, u16 usFirstRow, u16 usLastRow, const ListRefusalMessage& refusal);
u32 maFillOperatorRows(HWND hwnd, int iListId, u32 ulOperatorMask, const ListRefusalMessage& refusal);

#ifdef __cplusplus
extern "C" {
#endif

u32 maFillSearchFieldList(HWND hwnd, int iListId, u16 usFirstRow, u16 usLastRow);
u32 maFillSearchRelopList(HWND hwnd, int iListId, u32 ulOperatorMask);
void maSetLBVScroll(HWND hwndList, u32 ulMargin, u32 ulCharacters, u32 ulWide);

#ifdef __cplusplus
}
#endif
