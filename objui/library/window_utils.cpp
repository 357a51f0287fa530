// Small routines on windows and controls.
#define QRVN_MODULE "window_utils"
#include "window_utils.h"

#include <commctrl.h>
#include <string.h>

#include "qrvn/trace.h"
#include "type_tables.h"

namespace {

// Works straight on window handles: style bits, position, radio groups, and the columns and rows
// of a list view. Nothing is kept between calls; the state is read back from the controls by
// messages. A list view gets its columns from maSetContainerColumns before rows go in.
// maInsertContainerItems then makes one record per input and passes it to maInsertContainerItem,
// which ties it to a row and widens the first two columns to fit.
bool isRadioButton(HWND hwnd) {
  char cls[16];
  if (!hwnd || !GetClassNameA(hwnd, cls, sizeof cls) || _stricmp(cls, "Button") != 0) return false;
  // The low four bits hold the button's type as a number, not as flags, so they are masked out and
  // compared whole. A group box, 7, also contains the bit of BS_RADIOBUTTON, 4.
  const LONG_PTR type = GetWindowLongPtrA(hwnd, GWL_STYLE) & 0xF;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The widest of the column and the text + 12.
void widenColumn(HWND lv, int column, const char* text) {
  const int width = static_cast<int>(SendMessageA(lv, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text))) + 12;
  // Columns grow but never shrink here, so the order in which rows arrive doesn't matter.
  if (width > static_cast<int>(SendMessageA(lv, LVM_GETCOLUMNWIDTH, column, 0)))
    SendMessageA(lv, LVM_SETCOLUMNWIDTH, column, width);
}

}  // namespace

extern "C" void bdSetTabstop(HWND hwnd, u32 ulFlag) {
  LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  style = ulFlag ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  SetWindowLongPtrA(hwnd, GWL_STYLE, style);
}

extern "C" void maCenterWindow(SettingsViewBlock* pBlock) {
  QRVN_FUNCTION("MA", "maCenterWindow");
  if (!pBlock || !pBlock->hwndTop) return;
  RECT r;
  GetWindowRect(pBlock->hwndTop, &r);
  const int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
  // A window larger than the screen is cut to the screen's size. On a screen 1024 wide, a window
  // of 800 goes to x = 112, and one of 1200 becomes 1024 wide at x = 0.
  const int cx = r.right - r.left < cxScreen ? r.right - r.left : cxScreen;
  const int cy = r.bottom - r.top < cyScreen ? r.bottom - r.top : cyScreen;
  SetWindowPos(pBlock->hwndTop, nullptr, (cxScreen - cx) / 2, (cyScreen - cy) / 2, cx, cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

extern "C" i32 maBMQueryCheckIndex(HWND hwndDialog, int iControlId) {
  QRVN_FUNCTION("MA", "maBMQueryCheckIndex");
  HWND control = GetDlgItem(hwndDialog, iControlId);
  if (!isRadioButton(control)) return fn.ret<i32>(-1);
  // Back to the first control of the group, the one with WS_GROUP.
  HWND first = control;
  while (!(GetWindowLongPtrA(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    // Without any WS_GROUP before it, the group starts at the first sibling.
    if (!prev) break;
    first = prev;
  }
  i32 index = 0;
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    // The next WS_GROUP opens another group. The first control is exempt, as it normally carries
    // the style itself.
    if (w != first && (GetWindowLongPtrA(w, GWL_STYLE) & WS_GROUP)) break;
    // Other controls between the buttons take no number: with the third radio button checked the
    // result is 2, whatever stands between them.
    if (!isRadioButton(w)) continue;
    if (SendMessageA(w, BM_GETCHECK, 0, 0) > 0) return fn.ret(index);
    ++index;
  }
  return fn.ret<i32>(-1);
}

extern "C" u32 maSetContainerColumns(HWND lv, u32 ulColumnMask) {
  QRVN_FUNCTION("MA", "maSetContainerColumns");
  // Goes from the highest column down, because deleting one moves those after it to lower indexes.
  for (int column = DETAIL_COLUMN_ROWS - 1; column >= 0; --column) SendMessageA(lv, LVM_DELETECOLUMN, column, 0);
  HDC dc = GetDC(lv);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(lv, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(lv, dc);
  int inserted = 0;
  for (const DetailColumnRow& row : DetailColumnTable) {
    if (!(row.usBit & ulColumnMask)) continue;
    char empty[] = "";
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.pszText = row.pszTitle ? row.pszTitle : empty;
    // A first width from the title alone: 8 characters at an average of 6 pixels give (8 + 2) * 6
    // = 60.
    column.cx = static_cast<int>((strlen(column.pszText) + 2) * tm.tmAveCharWidth);
    // Counts the columns that were really inserted, so the indexes stay without gaps when the mask
    // leaves rows of the table out.
    column.iSubItem = inserted;
    if (SendMessageA(lv, LVM_INSERTCOLUMNA, inserted, reinterpret_cast<LPARAM>(&column)) >= 0) ++inserted;
  }
  return fn.ret<u32>(1);
}

extern "C" u32 maInsertContainerItem(ObjectRecord* pRecord, HWND lv) {
  QRVN_FUNCTION("MA", "maInsertContainerItem");
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = static_cast<int>(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = pRecord->pszName;
  // The row holds just the pointer, so the record has to live as long as the row.
  item.lParam = reinterpret_cast<LPARAM>(pRecord);
  // A sorting list view may place the row elsewhere than asked, so the returned index is used from
  // here on.
  const int index = static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (index < 0) {
    fn.text(1, "LISTVIEW_ERROR");
    return fn.ret<u32>(0);
  }
  LVITEMA sub = {};
  sub.iSubItem = 1;
  sub.pszText = pRecord->pszDescription;
  SendMessageA(lv, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&sub));
  widenColumn(lv, 0, pRecord->pszName);
  widenColumn(lv, 1, pRecord->pszDescription);
  return fn.ret<u32>(1);
}

extern "C" u32 maInsertContainerItems(const ObjectAttributeRecord* pRecords, u32 ulCount, HWND lv) {
  QRVN_FUNCTION("MA", "maInsertContainerItems");
  for (u32 i = 0; i < ulCount; ++i) {
    ObjectRecord* record = maNewObjectRecord(&pRecords[i]);
    if (!record) {
      fn.value(1, "ALLOC_ERROR at record", i);
      return fn.ret<u32>(0);
    }
    if (!maInsertContainerItem(record, lv)) {
      // No row refers to this record, so it is released here. Rows inserted before it stay in the
      // list with their records.
      maFreeRecordTree(record, 0);
      return fn.ret<u32>(0);
    }
  }
  return fn.ret<u32>(1);
}
