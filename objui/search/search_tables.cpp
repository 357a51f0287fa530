// Search field, operator and connector tables, the value lists, and the
// field and operator lists filled from them.
#define QRVN_MODULE "search_tables"
#include "search_tables.h"

#include <stdlib.h>

#include "library_state.h"
#include "messages.h"
#include "qrvn/object_attributes.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"

namespace {
// Bit n in these masks allows row n of RelationalOperatorTable; this one allows rows 0 and 9,
// 0x201.
constexpr u32 kIsOrContains = (1u << 0) | (1u << 9);
constexpr u32 kIs = 1u << 0;
constexpr u32 kIsOrIsNot = (1u << 0) | (1u << 1);
constexpr u32 kComparisons = 0xFF;  // rows 0 to 7
}  // namespace

// A row's position is what a criterion keeps in usValueIndex, so moving rows changes the label
// shown for existing criteria. The codes are padded with blanks to eight characters, the length
// given for this field below. The row with label 0 ends the list.
const ValueListRow TypeCodeList[] = {
    {4, "UMD     "},  {5, "UMDV    "}, {6, "UMDA    "}, {7, "UMDI    "},  {8, "UMDT    "},
    {9, "UMDG    "},  {10, "UMDS    "}, {3, "UMS     "}, {STR_TYPE_KEY_LABEL, "UK      "},
    {11, "UD      "}, {1, "UGC     "}, {12, "UGR     "}, {STR_TYPE_SHADOW, "US      "},
    {0, ""},
};

const ValueListRow ShadowFlagList[] = {{STR_SHADOW_YES, "1"}, {STR_SHADOW_NO, "0"}, {0, ""}};

// The columns are the operators allowed, the label, the attribute, the value's length, its kind
// and its list. Criteria store the row number in usField and the query looks the attribute up by
// it, so rows must keep their places.
const SearchFieldRow SearchFieldTable[SEARCH_FIELD_ROWS] = {
    {kIsOrContains, STR_FIELD_NAME + 0, ATTR_NAME, 50, 0, nullptr},
    {kIsOrContains, STR_FIELD_NAME + 1, ATTR_DESCRIPTION, 50, 0, nullptr},
    {kIs, STR_FIELD_NAME + 2, ATTR_TYPE, 8, VALUE_FROM_LIST, TypeCodeList},
    {kComparisons, STR_FIELD_NAME + 3, ATTR_CHANGED, 8, VALUE_DATE | VALUE_EXACT_LENGTH, nullptr},
    {kComparisons, STR_FIELD_NAME + 4, ATTR_CREATED, 8, VALUE_DATE | VALUE_EXACT_LENGTH, nullptr},
    {kIsOrContains, STR_FIELD_NAME + 5, ATTR_KEYWORDS, 50, 0, nullptr},
    {kIsOrIsNot, STR_FIELD_NAME + 6, ATTR_SHADOW_FLAG, 1, VALUE_FROM_LIST, ShadowFlagList},
    {kIsOrContains, STR_FIELD_NAME + 7, ATTR_TEXT, 54, 0, nullptr},
    {kIs, STR_FIELD_NAME + 8, ATTR_LANGUAGES, 3, VALUE_FROM_LIST, LanguageCodeTable},
    {kIsOrContains, STR_FIELD_NAME + 9, ATTR_SELECTION_TEXTS, 50, 0, nullptr},
    {kIsOrContains, STR_FIELD_NAME + 10, 22, 20, VALUE_UPPER_CASE, nullptr},
    {kIsOrContains, STR_FIELD_NAME + 11, ATTR_KEY_MEMBERS, 20, VALUE_UPPER_CASE, nullptr},
    {kIsOrContains, STR_FIELD_NAME + 12, ATTR_DEVICE, 36, 0, nullptr},
    {kIs, STR_FIELD_NAME + 13, ATTR_SHADOW_TARGET, 20, VALUE_UPPER_CASE | VALUE_EXACT_LENGTH, nullptr},
    {kIsOrContains, STR_FIELD_NAME + 14, 21, 20, VALUE_UPPER_CASE, nullptr},
};

// Mask, label and code all follow the row number. maFillOperatorRows tests the mask, a criterion
// stores the row, and the query gets the code.
const RelationalOperatorRow RelationalOperatorTable[RELATIONAL_OPERATOR_ROWS] = {
    {1u << 0, STR_OPERATOR_FIRST + 0, 0}, {1u << 1, STR_OPERATOR_FIRST + 1, 1}, {1u << 2, STR_OPERATOR_FIRST + 2, 2},
    {1u << 3, STR_OPERATOR_FIRST + 3, 3}, {1u << 4, STR_OPERATOR_FIRST + 4, 4}, {1u << 5, STR_OPERATOR_FIRST + 5, 5},
    {1u << 6, STR_OPERATOR_FIRST + 6, 6}, {1u << 7, STR_OPERATOR_FIRST + 7, 7}, {1u << 8, STR_OPERATOR_FIRST + 8, 8},
    {1u << 9, STR_OPERATOR_FIRST + 9, 9},
};

// The row is what a criterion's usConnector holds; the code goes into the query.
const ConnectorRow ConnectorTable[CONNECTOR_ROWS] = {{STR_CONNECTOR_AND, 0}, {STR_CONNECTOR_OR, 1}};

// The list flag is tested first, so it would win over the date flag in a row with both. The
// remaining flags don't affect the form: a date row with VALUE_EXACT_LENGTH is still a Date.
ValueForm searchValueForm(const SearchFieldRow& row) {
  if (row.usValueKind & VALUE_FROM_LIST) return ValueForm::List;
  if (row.usValueKind & VALUE_DATE) return ValueForm::Date;
  return ValueForm::Text;
}

// Counts up to the row with label 0, so a list without that row would be read past its end.
// ShadowFlagList gives 2. A null list gives 0, which makes every index out of range.
u16 valueListRows(const ValueListRow* pList) {
  u16 n = 0;
  while (pList && pList[n].usLabelId) ++n;
  return n;
}

namespace {

// Adds the row's label with the row as item data. false when the label is
// missing (the filling ends there) or the list refuses it (reported).
bool addRow(HWND hwnd, HWND list, u16 usLabelId, u16 usRow, const ListRefusalMessage& refusal) {
  char* label = maLoadString(HostModule, usLabelId);
  if (!label) return false;
  const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
  // The text is freed right after adding, so the list must be of a kind that keeps its own copy of
  // strings.
  free(label);
  // LB_ERR and LB_ERRSPACE are both negative; 0 is a good index.
  if (index < 0) {
    maDisplayMessageID(HostModule, hwnd, MSG_STYLE_ERROR, refusal.pszObjectName, refusal.ulCaption,
                       STR_MSG_LIST_FAILED, nullptr);
    return false;
  }
  // The position in the list need not equal the table row, as rows can be left out, so the row
  // travels as item data.
  SendMessageA(list, LB_SETITEMDATA, index, usRow);
  return true;
}

constexpr ListRefusalMessage kShowSettings = {STR_CAPTION_SHOW_SETTINGS, nullptr};

}  // namespace

u32 maFillFieldRows(HWND hwnd, int iListId, u16 usFirstRow, u16 usLastRow, const ListRefusalMessage& refusal) {
  HWND list = GetDlgItem(hwnd, iListId);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  u32 ok = 1;
  // usLastRow is included. The second test stops at the end of the table, so a last row that is
  // too large means all the remaining rows.
  for (u16 row = usFirstRow; row <= usLastRow && row < SEARCH_FIELD_ROWS; ++row) {
    // The rows after this one stand one position higher in the list than their number suggests.
    if (row == SEARCH_FIELD_NOT_OFFERED) continue;
    if (!addRow(hwnd, list, SearchFieldTable[row].usLabelId, row, refusal)) {
      ok = 0;
      break;
    }
  }
  // Done after a failure as well: the rows added so far stay, the first is selected, and only the
  // result of 0 tells that the list is incomplete.
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  SendMessageA(list, LB_SETTOPINDEX, 0, 0);
  return ok;
}

u32 maFillOperatorRows(HWND hwnd, int iListId, u32 ulOperatorMask, const ListRefusalMessage& refusal) {
  HWND list = GetDlgItem(hwnd, iListId);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  u32 ok = 1;
  for (u16 row = 0; row < RELATIONAL_OPERATOR_ROWS; ++row) {
    // Keeps the operators that the field allows. Mask 0x201 lists rows 0 and 9 as items 0 and 1,
    // with the row numbers as item data.
    if (!(RelationalOperatorTable[row].ulMask & ulOperatorMask)) continue;
    if (!addRow(hwnd, list, RelationalOperatorTable[row].usLabelId, row, refusal)) {
      ok = 0;
      break;
    }
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  return ok;
}

extern "C" u32 maFillSearchFieldList(HWND hwnd, int iListId, u16 usFirstRow, u16 usLastRow) {
  QRVN_FUNCTION("MA", "maFillSearchFieldList");
  return fn.ret(maFillFieldRows(hwnd, iListId, usFirstRow, usLastRow, kShowSettings));
}

extern "C" u32 maFillSearchRelopList(HWND hwnd, int iListId, u32 ulOperatorMask) {
  QRVN_FUNCTION("MA", "maFillSearchRelopList");
  return fn.ret(maFillOperatorRows(hwnd, iListId, ulOperatorMask, kShowSettings));
}

// Sets how far the list scrolls sideways, in pixels, despite the V in the name. The widths come
// from the list's own font, so the font must be set before this is called.
extern "C" void maSetLBVScroll(HWND hwndList, u32 ulMargin, u32 ulCharacters, u32 ulWide) {
  QRVN_FUNCTION("MA", "maSetLBVScroll");
  HDC dc = GetDC(hwndList);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwndList, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwndList, dc);
  // The widest character suits texts of wide letters, the average one ordinary text. With 50
  // characters of 7 pixels and a margin of 10 the extent is 360.
  const u32 width = static_cast<u32>(ulWide ? tm.tmMaxCharWidth : tm.tmAveCharWidth);
  SendMessageA(hwndList, LB_SETHORIZONTALEXTENT, ulCharacters * width + ulMargin, 0);
}
