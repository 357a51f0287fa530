// Rows of the editor and their records.
#define QRVN_MODULE "rows"
#include "rows.h"

#include <commctrl.h>
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qrvn/object_attributes.h>

#include "ap_entries.h"
#include "aq_trace.h"
#include "library_state.h"
#include "messages.h"
#include "palette.h"
#include "row_texts.h"
#include "window_exports.h"

// Fills the editor's list view with rows and keeps a heap record behind each, reached through the
// item's lParam. aqAddRecord and aqAddDropRecord both go through makeRow, which inserts the item,
// fills the record's text slots and the columns, and attaches the record last; aqAddPasteRecord
// shows a record that exists already. A record and its text block are two allocations that
// aqFreeRecord releases together, so a row has to leave the list before its record is freed. Start
// references are kept as text and parsed again whenever rows are compared or checked for
// dependents.
bool aqIsAudioType(const char* type) { return strlen(type) >= 4 && type[1] == 'M' && type[3] == 'A'; }

namespace {

bool isKey(const char* type) { return strlen(type) >= 2 && type[1] == 'K'; }
// Members shown for a time of their own: keys, images, texts and graphics.
bool hasDefaultDuration(const char* type) {
  if (isKey(type)) return true;
  return strlen(type) >= 4 && type[1] == 'M' && (type[3] == 'I' || type[3] == 'T' || type[3] == 'G');
}

// The member's container name from the server, into its slot; a failed
// read leaves it empty.
void fetchContainerName(const MmApiInfo* info, const char* memberId, char* slot) {
  // Takes two reads: the member gives its container's id, and that id gives the name. The slot is
  // written only after both succeed.
  QRVN_RTV_OBJECT_ATTRIBUTE rtv = aqRtvObjectAttributeEntry();
  if (!rtv || !info || !info->pRequest) return;
  const u32 conv = info->pRequest->ulConvId;
  char containerId[21] = {};
  u32 bytes = 0, count = 0;
  if (rtv(conv, memberId, ATTR_CONTAINER, sizeof containerId, &bytes, &count, containerId) != 0) return;
  containerId[20] = 0;
  char name[51] = {};
  if (rtv(conv, containerId, ATTR_NAME, sizeof name, &bytes, &count, name) != 0) return;
  aqCopySlot(slot, sizeof(SeqTextBlock::szContainer), name);
}

// Borrowed pointers, needed only during the makeRow call. A null start, duration, size or
// container asks for the default, while an empty string is taken as it is; null in the other
// fields ends up as empty text.
struct RowTexts {
  const char* memberId;
  const char* name;
  const char* description;
  const char* type;
  const char* created;
  const char* changed;
  const char* start;
  const char* duration;
  const char* position;
  const char* size;
  const char* container;
};

// Appends a row; ulNumber 0 numbers it after the highest number.
bool makeRow(const MmApiInfo* info, MmSequenceEditor* ed, u32 ulNumber, const RowTexts& t) {
  HWND lv = ed->hwndListView;
  SequenceRecord* r = aqNewRecord();
  if (!r) return false;
  // pszName points at szName, so this cast holds only while szName is the first field of
  // SeqTextBlock.
  SeqTextBlock* b = reinterpret_cast<SeqTextBlock*>(r->pszName);
  const int rows = aqRowCount(lv);
  // New rows follow the highest number, so that numbers stay unique after a
  // cut or delete and a default start names a row that exists.
  const u32 highest = aqHighestNumber(lv);
  // With rows 1 and 3 in the list the new row becomes 4 and its default start names 3, although
  // the row count is 2.
  r->ulNumber = ulNumber ? ulNumber : highest + 1;
  char text[32];
  snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(r->ulNumber));
  // This call has to come first: flag 0 on the number column inserts the item, and the later calls
  // with flag 1 only set texts on it.
  aqSetColumnText(text, lv, rows, QRVN_SEQ_COL_NUMBER, 0);

  const char* type = t.type ? t.type : "";
  if (t.start) {
    aqCopySlot(b->szStartRef, sizeof b->szStartRef, t.start);
  } else if (rows > 0) {
    char suffix[16];
    aqString(AQ_STR_SUFFIX_END, suffix, sizeof suffix);
    snprintf(b->szStartRef, sizeof b->szStartRef, "%lu%s", static_cast<unsigned long>(highest), suffix);
  }
  aqSetColumnText(b->szStartRef, lv, rows, QRVN_SEQ_COL_START, 1);

  if (t.duration)
    aqCopySlot(b->szDuration, sizeof b->szDuration, t.duration);
  else if (hasDefaultDuration(type))
    aqString(AQ_STR_DEFAULT_DURATION, b->szDuration, sizeof b->szDuration);
  aqSetColumnText(b->szDuration, lv, rows, QRVN_SEQ_COL_DURATION, 1);

  // Audio ignores any position and size that the caller passed.
  if (aqIsAudioType(type)) {
    aqString(AQ_STR_NOT_APPLICABLE, b->szPosition, sizeof b->szPosition);
    aqString(AQ_STR_NOT_APPLICABLE, b->szSize, sizeof b->szSize);
  } else {
    aqCopySlot(b->szPosition, sizeof b->szPosition, t.position);
    if (t.size)
      aqCopySlot(b->szSize, sizeof b->szSize, t.size);
    else if (!isKey(type))
      aqString(AQ_STR_DEFAULT_SIZE, b->szSize, sizeof b->szSize);
  }
  aqSetColumnText(b->szPosition, lv, rows, QRVN_SEQ_COL_POSITION, 1);
  aqSetColumnText(b->szSize, lv, rows, QRVN_SEQ_COL_SIZE, 1);

  if (t.container)
    aqCopySlot(b->szContainer, sizeof b->szContainer, t.container);
  else if (t.memberId)
    fetchContainerName(info, t.memberId, b->szContainer);

  aqCopySlot(b->szDescription, sizeof b->szDescription, t.description);
  aqCopySlot(b->szChanged, sizeof b->szChanged, t.changed);
  aqCopySlot(b->szMemberId, sizeof b->szMemberId, t.memberId);
  aqCopySlot(b->szCreated, sizeof b->szCreated, t.created);
  aqCopySlot(b->szName, sizeof b->szName, t.name);
  aqCopySlot(b->szType, sizeof b->szType, type);
  aqSetColumnText(b->szName, lv, rows, QRVN_SEQ_COL_NAME, 1);
  aqTypeText(type, b->szTypeText, sizeof b->szTypeText);
  aqSetColumnText(b->szTypeText, lv, rows, QRVN_SEQ_COL_TYPE, 1);
  // Until here the item's lParam is 0, so aqGetRowRecord gives null for this row and the searches
  // over the rows pass it by.
  aqSetRowRecord(lv, r, rows);
  return true;
}

}  // namespace

SequenceRecord* aqNewRecord() {
  auto* r = static_cast<SequenceRecord*>(calloc(1, sizeof(SequenceRecord)));
  // aqInitObjDataBlock has already shown its message when it returns -1, so this path frees the
  // record quietly; the message below is for a record that could not be allocated.
  if (r && aqInitObjDataBlock(r) == -1) {
    free(r);
    return nullptr;
  }
  if (!r) aqShowFailure(GetActiveWindow(), AQ_KIND_FAILURE, AQ_STR_NO_MEMORY);
  return r;
}

void aqFreeRecord(SequenceRecord* pRecord) {
  if (!pRecord) return;
  // The text block was allocated as one piece and pszName holds its start, so this releases all
  // the texts at once.
  free(pRecord->pszName);
  free(pRecord);
}

u32 aqRemoveSelectedRows(MmSequenceEditor* ed, u32 ulMost) {
  HWND lv = ed->hwndListView;
  u32 removed = 0;
  // Searches from the top each time, because a deletion moves the later rows up by one.
  for (int row = aqNextSelected(lv); row >= 0 && removed < ulMost; row = aqNextSelected(lv)) {
    // The pointer must be fetched before the delete, after which the item can no longer be asked
    // for it. The record itself is freed last, since aqForgetPresSpaceRecord is still handed it.
    SequenceRecord* r = aqGetRowRecord(lv, row);
    // A row that the list keeps keeps its record.
    if (!SendMessageA(lv, LVM_DELETEITEM, static_cast<WPARAM>(row), 0)) break;
    aqForgetPresSpaceRecord(ed, r);
    aqFreeRecord(r);
    ++removed;
  }
  return removed;
}

int aqRowCount(HWND hwndList) { return static_cast<int>(SendMessageA(hwndList, LVM_GETITEMCOUNT, 0, 0)); }

u32 aqHighestNumber(HWND hwndList) {
  u32 highest = 0;
  for (int i = 0, n = aqRowCount(hwndList); i < n; ++i)
    if (SequenceRecord* r = aqGetRowRecord(hwndList, i))
      if (r->ulNumber > highest) highest = r->ulNumber;
  return highest;
}

int aqFindNumber(HWND hwndList, u32 ulNumber) {
  for (int i = 0, n = aqRowCount(hwndList); i < n; ++i)
    if (SequenceRecord* r = aqGetRowRecord(hwndList, i))
      if (r->ulNumber == ulNumber) return i;
  return -1;
}

int aqNextSelected(HWND hwndList, int iAfter) {
  // The search begins after iAfter and does not test that row itself; -1 begins with row 0.
  return static_cast<int>(SendMessageA(hwndList, LVM_GETNEXTITEM, static_cast<WPARAM>(iAfter), LVNI_SELECTED));
}

void aqTypeText(const char* pszType, char* pszText, size_t size) {
  pszText[0] = 0;
  const size_t n = strlen(pszType);
  unsigned id = 0;
  // A K in second place decides before the fourth character is looked at, so such a code never
  // reaches the switch. A code that is too short or has another letter leaves the text empty.
  if (n >= 2 && pszType[1] == 'K') {
    id = 6290;
  } else if (n >= 4) {
    switch (pszType[3]) {
      case 'A': id = 6284; break;
      case 'G': id = 6286; break;
      case 'I': id = 6285; break;
      case 'S': id = 6288; break;
      case 'T': id = 6287; break;
      case 'V': id = 6283; break;
    }
  }
  if (id) aqString(id, pszText, static_cast<int>(size));
}

extern "C" {

SequenceRecord* aqGetRowRecord(HWND hwndList, int iRow) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = iRow;
  if (!SendMessageA(hwndList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<SequenceRecord*>(item.lParam);
}

void aqSetRowRecord(HWND hwndList, SequenceRecord* pRecord, int iRow) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = iRow;
  item.lParam = reinterpret_cast<LPARAM>(pRecord);
  SendMessageA(hwndList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void aqSetColumnText(const char* pszText, HWND hwndList, int iRow, int iColumn, int fUpdate) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = iRow;
  item.iSubItem = iColumn;
  item.pszText = const_cast<char*>(pszText);
  if (iColumn == 0 && !fUpdate) {
    item.mask |= LVIF_PARAM;
    SendMessageA(hwndList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  } else {
    SendMessageA(hwndList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  const LRESULT textWidth = SendMessageA(hwndList, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(pszText));
  const LRESULT columnWidth = SendMessageA(hwndList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(iColumn), 0);
  // Columns only grow here: a width of 80 with a text of 95 becomes 95, and a shorter text changes
  // nothing.
  if (columnWidth < textWidth)
    SendMessageA(hwndList, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(iColumn), MAKELPARAM(textWidth, 0));
}

int aqInitObjDataBlock(SequenceRecord* pRecord) {
  auto* b = static_cast<SeqTextBlock*>(calloc(1, sizeof(SeqTextBlock)));
  if (!b) {
    aqShowFailure(GetActiveWindow(), AQ_KIND_FAILURE, AQ_STR_NO_MEMORY);
    return -1;
  }
  pRecord->pszName = b->szName;
  pRecord->pszType = b->szType;
  pRecord->pszStartRef = b->szStartRef;
  pRecord->pszDuration = b->szDuration;
  pRecord->pszPosition = b->szPosition;
  pRecord->pszSize = b->szSize;
  pRecord->pszContainer = b->szContainer;
  pRecord->pszDescription = b->szDescription;
  pRecord->pszChanged = b->szChanged;
  pRecord->pszMemberId = b->szMemberId;
  pRecord->pszTypeText = b->szTypeText;
  pRecord->pszCreated = b->szCreated;
  return static_cast<int>(sizeof(SeqTextBlock));
}

void aqAddRecord(GuiParms* pGuiParms, u32 ulModified, const char* pszMemberId, const char* pszName,
                 const char* pszDescription, const char* pszType, const char* pszCreated, const char* pszChanged,
                 u32 ulNumber, const char* pszStart, const char* pszDuration, const char* pszPosition,
                 const char* pszSize, const char* pszContainer) {
  AQ_FUNCTION("aqAddRecord");
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  const RowTexts t{pszMemberId, pszName, pszDescription, pszType, pszCreated, pszChanged,
                   pszStart,    pszDuration, pszPosition, pszSize, pszContainer};
  if (!makeRow(pGuiParms->pMmApiInfo, ed, ulNumber, t)) return;
  // Set only once the row exists. The value replaces the old one, so passing 0 clears it.
  ed->ulModified = ulModified;
  aqRefreshPalette(ed);
}

void aqAddDropRecord(MmApiInfo* pMmApiInfo, HWND, u32 ulModified, const char* pszMemberId, const char* pszName,
                     const char* pszDescription, const char* pszType, const char* pszCreated,
                     const char* pszChanged, u32, const char* pszStart, const char* pszDuration,
                     const char* pszPosition, const char* pszSize, const char* pszContainer) {
  AQ_FUNCTION("aqAddDropRecord");
  MmSequenceEditor* ed = aqEditorOf(pMmApiInfo);
  if (!ed) return;
  const RowTexts t{pszMemberId, pszName, pszDescription, pszType, pszCreated, pszChanged,
                   pszStart,    pszDuration, pszPosition, pszSize, pszContainer};
  // The number argument is ignored: 0 makes makeRow count on from the highest number.
  if (!makeRow(pMmApiInfo, ed, 0, t)) return;
  ed->ulModified = ulModified;
  aqRefreshPalette(ed);
}

void aqAddPasteRecord(SequenceRecord* pRecord, int iRow, HWND hwndList, int fUpdate) {
  char number[32];
  snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(pRecord->ulNumber));
  // fUpdate 0 inserts a new item at iRow, any other value overwrites the texts of the item there.
  // The list then holds pRecord itself, not a copy, so it must not be freed while the row exists.
  aqSetColumnText(number, hwndList, iRow, QRVN_SEQ_COL_NUMBER, fUpdate);
  aqSetColumnText(pRecord->pszStartRef, hwndList, iRow, QRVN_SEQ_COL_START, 1);
  aqSetColumnText(pRecord->pszDuration, hwndList, iRow, QRVN_SEQ_COL_DURATION, 1);
  aqSetColumnText(pRecord->pszPosition, hwndList, iRow, QRVN_SEQ_COL_POSITION, 1);
  aqSetColumnText(pRecord->pszSize, hwndList, iRow, QRVN_SEQ_COL_SIZE, 1);
  aqSetColumnText(pRecord->pszName, hwndList, iRow, QRVN_SEQ_COL_NAME, 1);
  aqSetColumnText(pRecord->pszTypeText, hwndList, iRow, QRVN_SEQ_COL_TYPE, 1);
  aqSetRowRecord(hwndList, pRecord, iRow);
}

int aqCheckDependencies(SequenceRecord* pRecord, GuiParms* pGuiParms) {
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed || !pRecord) return 0;
  HWND lv = ed->hwndListView;
  const int rows = aqRowCount(lv);
  // When every row is selected, no row would be left behind to depend on this one, so the answer
  // is 0.
  if (static_cast<int>(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0)) == rows) return 0;
  for (int i = 0; i < rows; ++i) {
    SequenceRecord* r = aqGetRowRecord(lv, i);
    // Reads only the leading number, so 12 followed by a suffix matches record 12. A selected row
    // counts as a dependent too.
    if (r && aqReadUnsigned(r->pszStartRef) == pRecord->ulNumber) return 1;
  }
  return 0;
}

int aqRecordComparison(SequenceRecord* pFirst, SequenceRecord* pSecond, void*) {
  const char* end = nullptr;
  const i32 a = aqReadSigned(pFirst->pszStartRef, &end);
  const i32 b = aqReadSigned(pSecond->pszStartRef);
  if (a != b) {
    // The difference, kept within an int (start numbers fit one each).
    const long long d = static_cast<long long>(a) - b;
    // 5 against 3 gives 2; 2147483647 against -1 would give 2147483648 and is held at 2147483647.
    return d > INT_MAX ? INT_MAX : d < -INT_MAX ? -INT_MAX : static_cast<int>(d);
  }
  char suffix[16];
  aqString(AQ_STR_SUFFIX_END, suffix, sizeof suffix);
  // For equal numbers the rest of the first text decides: exactly the end suffix gives 1, anything
  // else -1.
  return strcmp(end, suffix) == 0 ? 1 : -1;
}

void aqRemoveWhiteSpace(char* pszTarget, const char* pszSource) {
  // The write position never passes the read position, so target and source may be the same
  // buffer; otherwise the target needs room for the whole source and its NUL.
  char* out = pszTarget;
  for (const char* p = pszSource; *p; ++p)
    if (!isspace(static_cast<unsigned char>(*p))) *out++ = *p;
  *out = 0;
}

void aqStrDateTime2CtrDateTime(const char* pszDateTime, SeqDate* pDate, SeqTime* pTime) {
  char text[32] = {};
  aqCopySlot(text, 13, pszDateTime);
  // Cut from the end: minutes, hours, day, month, year.
  auto take = [&text](size_t at) {
    // atoi reads on to the end of the digits, so each field must be cut off before the one in
    // front of it is read. A field beyond the end of a short text gives 0.
    int v = strlen(text) > at ? atoi(text + at) : 0;
    text[at < sizeof text ? at : sizeof text - 1] = 0;
    return v;
  };
  // The order matters: 000102030405 yields minutes 5, hours 4, day 3, month 2 and year 1, and
  // taking the year first would leave nothing for the others.
  const int minutes = take(10), hours = take(8), day = take(6), month = take(4), year = take(0);
  *pTime = {static_cast<u8>(hours), static_cast<u8>(minutes), 0, 0};
  *pDate = {static_cast<u8>(day), static_cast<u8>(month), static_cast<u16>(year)};
}
}
