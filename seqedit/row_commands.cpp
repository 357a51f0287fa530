// Delete, sort, renumber and drop.
#define QRVN_MODULE "row_commands"
#include "row_commands.h"

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

#include "aq_trace.h"
#include "editor_state.h"
#include "library_state.h"
#include "messages.h"
#include "palette.h"
#include "row_texts.h"
#include "rows.h"

bool aqSelectedRowsAreNamed(GuiParms* pGuiParms) {
  HWND lv = aqEditorOf(pGuiParms)->hwndListView;
  // The search goes on after the given row and ends at a negative index; with nothing selected the
  // answer is false.
  for (int row = aqNextSelected(lv); row >= 0; row = aqNextSelected(lv, row))
    if (aqCheckDependencies(aqGetRowRecord(lv, row), pGuiParms)) return true;
  return false;
}

extern "C" {

void aqDeleteFunc(GuiParms* pGuiParms) {
  AQ_FUNCTION("aqDeleteFunc");
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  HWND lv = ed->hwndListView;
  // One selected row that is still referred to refuses the whole deletion, so no part of the
  // selection is removed.
  if (aqSelectedRowsAreNamed(pGuiParms)) {
    ed = aqShowEditorFailure(ed, AQ_KIND_QUESTION, AQ_STR_DEPENDENT);
  } else if (aqRemoveSelectedRows(ed, static_cast<u32>(aqRowCount(lv)))) {
    ed->ulModified = 1;
  }
  aqRefreshPalette(ed);
}

void aqSortRecords(GuiParms* pGuiParms) {
  AQ_FUNCTION("aqSortRecords");
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  HWND lv = ed->hwndListView;
  const int rows = aqRowCount(lv);
  // Exchange sort: after pass i, row i holds the lowest of the rows from i on. Keys 3, 1, 2 become
  // 1, 3, 2 in the first pass and 1, 2, 3 in the second. Both records are fetched anew for each
  // comparison because an exchange changes what the rows hold.
  for (int i = 0; i + 1 < rows; ++i) {
    for (int j = i + 1; j < rows; ++j) {
      SequenceRecord* a = aqGetRowRecord(lv, i);
      SequenceRecord* b = aqGetRowRecord(lv, j);
      if (aqRecordComparison(a, b, nullptr) > 0) {
        aqAddPasteRecord(b, i, lv, 1);
        aqAddPasteRecord(a, j, lv, 1);
      }
    }
  }
  ed->ulModified = 1;
  aqRefreshPalette(ed);
}

void aqRenumberRecords(GuiParms* pGuiParms) {
  AQ_FUNCTION("aqRenumberRecords");
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  HWND lv = ed->hwndListView;
  struct Renumbered {
    u32 ulOld, ulNew;
  };
  std::vector<Renumbered> map;
  const int rows = aqRowCount(lv);
  try {
    // All memory is taken before any number changes, so a shortage leaves the rows untouched and
    // the push_back calls below need no more.
    map.reserve(static_cast<size_t>(rows));
  } catch (const std::bad_alloc&) {
    aqRefreshPalette(aqShowEditorFailure(ed, AQ_KIND_FAILURE, AQ_STR_NO_MEMORY));
    return;
  }
  for (int i = 0; i < rows; ++i) {
    SequenceRecord* r = aqGetRowRecord(lv, i);
    map.push_back({r->ulNumber, static_cast<u32>(i + 1)});
    r->ulNumber = static_cast<u32>(i + 1);
  }
  // References are rewritten in a second pass because they may name later rows, whose new numbers
  // must be known first. With rows 10, 20, 30, a reference of 20 followed by one character becomes
  // 2 followed by that character.
  for (int i = 0; i < rows; ++i) {
    SequenceRecord* r = aqGetRowRecord(lv, i);
    const char* end = nullptr;
    const i32 ref = aqReadSigned(r->pszStartRef, &end);
    for (const Renumbered& m : map) {
      // An empty reference stays empty and one that names no row is kept. If old numbers repeat,
      // the first such row wins, and the break keeps a rewritten reference from being matched
      // again.
      if (r->pszStartRef[0] && static_cast<i32>(m.ulOld) == ref) {
        snprintf(r->pszStartRef, sizeof(SeqTextBlock::szStartRef), "%ld%c", static_cast<long>(m.ulNew), *end);
        break;
      }
    }
    aqAddPasteRecord(r, i, lv, 1);
  }
  ed->ulModified = 1;
  aqRefreshPalette(ed);
}

void aqSeqEditorUserMessage(ObjectAttributeRecord* pRecords, u32 ulCount, MmApiInfo* pMmApiInfo, HWND hwndEditor) {
  AQ_FUNCTION("aqSeqEditorUserMessage");
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  if (!wait) {
    aqShowFailure(hwndEditor, AQ_KIND_FAILURE, AQ_STR_FAILED);
    return;
  }
  HCURSOR previous = SetCursor(wait);
  // A row without memory shows a box, during which the editor may end.
  const AqEditorHold hold(aqEditorOf(pMmApiInfo), hwndEditor);
  // The hold is asked before each record, so an editor that ended during a box stops the loop
  // before pMmApiInfo is used again.
  for (u32 i = 0; i < ulCount && hold.editor(); ++i) {
    const ObjectAttributeRecord& o = pRecords[i];
    aqAddDropRecord(pMmApiInfo, hwndEditor, 1, o.szObjectId, o.szName, o.szDescription, o.szType, o.szCreated,
                    o.szChanged, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  // The window may have gone with the editor, but the previous cursor is put back in either case.
  if (qrvn::windowLives(hwndEditor)) SetForegroundWindow(hwndEditor);
  SetCursor(previous);
}
}
