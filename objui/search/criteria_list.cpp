// The owner-drawn criteria list: four cells per criterion, the connector
// to the one before, the field, the operator and the value.
#define QRVN_MODULE "criteria_list"
#include "criteria_list.h"

#include <string.h>

#include "library_state.h"
#include "object_record.h"
#include "qrvn/trace.h"
#include "qrvnbdw.h"
#include "search_tables.h"
#include "strings.h"

namespace {

// The widest label of each column in pixels, measured at each drawing.
struct ColumnWidths {
  int connector, field, op;
};
// Shared by every list drawn here. maCalculateColumnWidths writes it and maDrawCriteriaListbox
// reads it in the same call, so a second list with another font doesn't draw with the widths of
// the first.
ColumnWidths g_widths;

// pszCell must have room for CRITERIA_LABEL_SIZE bytes, because that constant is passed on and not
// the real size of the buffer.
void label(u16 usId, char* pszCell) { maLoadStringInto(HostModule, usId, pszCell, CRITERIA_LABEL_SIZE); }

// Measures with whatever font is selected in dc, so the caller selects the list's font first. With
// n of 0 the width is 0.
int widestLabel(HDC dc, const u16* ids, size_t n) {
  int widest = 0;
  for (size_t i = 0; i < n; ++i) {
    char text[CRITERIA_LABEL_SIZE];
    label(ids[i], text);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    if (size.cx > widest) widest = size.cx;
  }
  return widest;
}

// ETO_OPAQUE fills the whole rectangle with the background colour, which erases the old text and
// joins the cells into one unbroken selection bar. ETO_CLIPPED stops a long text from running into
// the next cell.
void drawCell(HDC dc, RECT cell, const char* text) {
  ExtTextOutA(dc, cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, text, static_cast<UINT>(strlen(text)),
              nullptr);
}

}  // namespace

// Clears all four cells first, so every early return leaves empty strings and not stray bytes. Row
// numbers in the criterion index the tables directly; each is compared with its table's row count
// before use, and one out of range just leaves its cell empty. A null criterion gives four empty
// cells.
extern "C" void maCriterionCellTexts(const SearchCriterion* c, u32 ulItemIndex, CriteriaCells* cells) {
  QRVN_FUNCTION("MA", "maCriterionCellTexts");
  memset(cells, 0, sizeof *cells);
  if (!c) return;
  if (ulItemIndex > 0 && c->usConnector < CONNECTOR_ROWS) label(ConnectorTable[c->usConnector].usLabelId, cells->szConnector);
  if (c->usOperator < RELATIONAL_OPERATOR_ROWS) label(RelationalOperatorTable[c->usOperator].usLabelId, cells->szOperator);
  // Without a field row the form of the value can't be told, so the value cell stays empty too,
  // even though the operator may already be set.
  if (c->usField >= SEARCH_FIELD_ROWS) return;
  const SearchFieldRow& field = SearchFieldTable[c->usField];
  label(field.usLabelId, cells->szField);
  // The stored value may fill its array without a terminating zero. The copy is cut at its last
  // byte, so the string calls below stay inside it and the criterion itself is not changed.
  char value[sizeof c->szValue];
  memcpy(value, c->szValue, sizeof value);
  value[sizeof value - 1] = 0;
  switch (searchValueForm(field)) {
    case ValueForm::List:
      // An index past the end of the list leaves the switch, and the stored text is shown in place
      // of a label.
      if (c->usValueIndex < valueListRows(field.pValueList)) {
        label(field.pValueList[c->usValueIndex].usLabelId, cells->szValue);
        return;
      }
      break;
    case ValueForm::Date: {
      CtrDate date = {};
      mgStrDateTime2CtrDateTime(value, 0, &date, nullptr);
      char text[BD_DATE_TEXT_SIZE];
      // Shows the date in the form QRVNBDW makes of it. When that fails, the stored text is shown
      // unchanged by the last line.
      if (bdGetDateString(date.ucDay, date.ucMonth, date.usYear, text) == BD_OK) {
        strcpy(cells->szValue, text);
        return;
      }
      break;
    }
    case ValueForm::Text:
      break;
  }
  strcpy(cells->szValue, value);
}

extern "C" void maCalculateColumnWidths(HWND hwnd) {
  QRVN_FUNCTION("MA", "maCalculateColumnWidths");
  HDC dc = GetDC(hwnd);
  // A DC from GetDC starts with the system font, so the list's own font is selected; otherwise the
  // widths would not fit the text drawn later.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
  // One array serves all three tables. It is sized by the field table, the longest of them with 15
  // rows against 10 operators and 2 connectors; an operator table that outgrew it would need a
  // larger array.
  u16 ids[SEARCH_FIELD_ROWS];
  for (u16 i = 0; i < CONNECTOR_ROWS; ++i) ids[i] = ConnectorTable[i].usLabelId;
  g_widths.connector = widestLabel(dc, ids, CONNECTOR_ROWS);
  for (u16 i = 0; i < RELATIONAL_OPERATOR_ROWS; ++i) ids[i] = RelationalOperatorTable[i].usLabelId;
  g_widths.op = widestLabel(dc, ids, RELATIONAL_OPERATOR_ROWS);
  for (u16 i = 0; i < SEARCH_FIELD_ROWS; ++i) ids[i] = SearchFieldTable[i].usLabelId;
  g_widths.field = widestLabel(dc, ids, SEARCH_FIELD_ROWS);
  // The list's font must be out of the DC before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
}

extern "C" void maDrawCriteriaListbox(SettingsViewBlock* pBlock) {
  QRVN_FUNCTION("MA", "maDrawCriteriaListbox");
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(pBlock->lParam);
  // Without an item nothing is drawn and the result flag is left as it was.
  if (!item) return;
  maCalculateColumnWidths(item->hwndItem);
  HDC dc = item->hDC;
  // DrawFocusRect inverts pixels, so the same call shows the rectangle when the focus comes and
  // removes it when the focus goes. The texts need no redrawing. An itemID of -1 means an empty
  // list and draws no cells.
  if (item->itemAction == ODA_FOCUS) {
    DrawFocusRect(dc, &item->rcItem);
  } else if (item->itemID != static_cast<UINT>(-1)) {
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    const int gap = tm.tmAveCharWidth;
    CriteriaCells cells;
    maCriterionCellTexts(reinterpret_cast<const SearchCriterion*>(item->itemData), item->itemID, &cells);
    RECT cell = item->rcItem;
    const char* texts[] = {cells.szConnector, cells.szField, cells.szOperator};
    const int widths[] = {g_widths.connector, g_widths.field, g_widths.op};
    // Each cell starts where the one before ended. With widths 30, 80 and 60 and a gap of 6, a row
    // starting at 0 has its cells at 0, 36 and 122, and the value starts at 188.
    for (int i = 0; i < 3; ++i) {
      cell.right = cell.left + widths[i] + gap;
      drawCell(dc, cell, texts[i]);
      cell.left = cell.right;
    }
    // The value takes the rest of the row, which also fills the background up to the right edge.
    cell.right = item->rcItem.right;
    drawCell(dc, cell, cells.szValue);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // The opaque cells have just painted over any earlier rectangle, so it is drawn again, last.
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
  }
  pBlock->ulResult = TRUE;
}

extern "C" u32 maCheckCriteriaRecord(const SearchCriteriaRecord* r, u32 ulBytesReturned) {
  QRVN_FUNCTION("MA", "maCheckCriteriaRecord");
  // The order matters: the byte count is compared before any head field is read, and the count is
  // limited before a size is worked out from it. A strnlen equal to the array size means that no
  // terminator was found.
  if (!r || ulBytesReturned < SEARCH_CRITERIA_HEAD_SIZE || r->ulVersion != SEARCH_CRITERIA_VERSION ||
      r->usCount > SEARCH_CRITERIA_MAX_COUNT || r->ulLength != searchCriteriaSize(r->usCount) ||
      r->ulLength > ulBytesReturned || r->usScope > 2 ||
      strnlen(r->szContainerId, sizeof r->szContainerId) == sizeof r->szContainerId) {
    fn.text(1, "criteria record head not valid");
    return fn.ret<u32>(0);
  }
  // The head check has shown that the bytes returned cover usCount criteria, so the loop stays
  // inside the record.
  for (u16 i = 0; i < r->usCount; ++i) {
    const SearchCriterion& c = r->aCriteria[i];
    // The first criterion joins nothing: its connector is not read.
    if (c.usField >= SEARCH_FIELD_ROWS || c.usOperator >= RELATIONAL_OPERATOR_ROWS ||
        (i > 0 && c.usConnector >= CONNECTOR_ROWS) || strnlen(c.szValue, sizeof c.szValue) == sizeof c.szValue) {
      fn.value(2, "criterion not valid", i);
      return fn.ret<u32>(0);
    }
  }
  return fn.ret<u32>(1);
}

extern "C" void maSetEmptyCriteria(SearchCriteriaRecord* r) {
  // The zeroes also give a count of 0 and an empty container id, so the length is that of the head
  // alone.
  memset(r, 0, sizeof *r);
  r->ulLength = SEARCH_CRITERIA_HEAD_SIZE;
  r->ulVersion = SEARCH_CRITERIA_VERSION;
  r->usScope = 2;
}
