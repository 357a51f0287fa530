// The sort and columns dialogs: the rows a details view may sort by or
// show, the chosen ones in order in one list and the others in a second,
// moved between the lists by the user and written back on OK.
#define QRVN_MODULE "sort_columns_dialog"
#include <string.h>

#include "dialog_frame.h"
#include "object_exports.h"
#include "library_state.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "window_title.h"

namespace {

// Lets the user choose and order the rows that a view sorts by or shows. One dialog procedure
// serves both dialogs: a SortColumnsForm supplies the control ids and the few differences, and
// travels in the block's pData beside the request in pContext. At the start the request's row
// numbers are split between two list boxes and kept there as item data, the buttons move entries
// across, and OK writes the chosen list back. Until then this code stores nothing in the request.
struct SortColumnsForm {
  const char* pszTemplate;
  bool columns;  // word 1 is the first column: kept first, never shown
  int chosen, available, addAfter, addBefore, remove, ok, cancel, help;
  u32 helpContext;
  const int* popups;
  size_t popupCount;
  int popupAlias, popupAliasOf;  // a control that shows another one's popup
};

const int kSortPopups[] = {CTL_SORT_HELP,   CTL_SORT_REMOVE,     CTL_SORT_AVAILABLE,     CTL_SORT_CHOSEN,
                           CTL_SORT_AVAILABLE_LABEL, CTL_SORT_ADD_AFTER, CTL_SORT_ADD_BEFORE, CTL_SORT_CANCEL,
                           CTL_SORT_OK,     CTL_SORT_CHOSEN_LABEL};
// CTL_COLUMNS_ADD_BEFORE is absent here; kColumns names it as the alias that shows the popup of
// CTL_COLUMNS_ADD_AFTER.
const int kColumnsPopups[] = {CTL_COLUMNS_AVAILABLE_LABEL, CTL_COLUMNS_CHOSEN_LABEL, CTL_COLUMNS_ADD_AFTER,
                              CTL_COLUMNS_REMOVE,          CTL_COLUMNS_AVAILABLE,    CTL_COLUMNS_CHOSEN,
                              CTL_COLUMNS_HELP,            CTL_COLUMNS_CANCEL,       CTL_COLUMNS_OK};

const SortColumnsForm kSort = {DLG_SORT,        false,           CTL_SORT_CHOSEN,   CTL_SORT_AVAILABLE,
                               CTL_SORT_ADD_AFTER, CTL_SORT_ADD_BEFORE, CTL_SORT_REMOVE, CTL_SORT_OK,
                               CTL_SORT_CANCEL, CTL_SORT_HELP,   131348,            kSortPopups,
                               sizeof kSortPopups / sizeof kSortPopups[0], 0, 0};
const SortColumnsForm kColumns = {DLG_COLUMNS,        true,           CTL_COLUMNS_CHOSEN,   CTL_COLUMNS_AVAILABLE,
                                  CTL_COLUMNS_ADD_AFTER, CTL_COLUMNS_ADD_BEFORE, CTL_COLUMNS_REMOVE, CTL_COLUMNS_OK,
                                  CTL_COLUMNS_CANCEL, CTL_COLUMNS_HELP, 131338,               kColumnsPopups,
                                  sizeof kColumnsPopups / sizeof kColumnsPopups[0], CTL_COLUMNS_ADD_BEFORE,
                                  CTL_COLUMNS_ADD_AFTER};

constexpr int kCaptionMax = 19;
// Rows never offered for adding.
bool neverOffered(u32 row) { return row == 3 || row == 5; }

struct DialogStart {
  const SortColumnsForm* form;
  SortColumnsRequest* request;
};

// The words of the request that the chosen rows take: from word 1, or from
// word 2 behind the first column.
u32 firstWord(const SortColumnsForm* form) { return form->columns ? 1 : 0; }

// A row without a label still gets an entry, with empty text, so it can be moved like the others.
const char* label(const SortColumnsRequest* request, u32 row) {
  const char* text = request->pRows[row].pszLabel;
  return text ? text : "";
}

void addEntry(HWND list, int at, const char* text, u32 row) {
  // A negative position adds through LB_ADDSTRING, any other inserts exactly there. The row number
  // is attached as item data because confirm needs it and the text need not be unique.
  const LRESULT index = at < 0 ? SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))
                               : SendMessageA(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text));
  // A full or failing list returns a negative code; there is then no item to attach the row to.
  if (index >= 0) SendMessageA(list, LB_SETITEMDATA, index, row);
}

// A button is disabled when its source list is empty and the other is not. With 0 available and 4
// chosen, both add buttons are off and remove is on; with both lists empty all three stay on.
void updateButtons(HWND dialog, const SortColumnsForm* form) {
  const bool available = SendDlgItemMessageA(dialog, form->available, LB_GETCOUNT, 0, 0) > 0;
  const bool chosen = SendDlgItemMessageA(dialog, form->chosen, LB_GETCOUNT, 0, 0) > 0;
  EnableWindow(GetDlgItem(dialog, form->addAfter), available || !chosen);
  EnableWindow(GetDlgItem(dialog, form->addBefore), available || !chosen);
  EnableWindow(GetDlgItem(dialog, form->remove), chosen || !available);
}

bool start(HWND dialog, const DialogStart* begin) {
  maAddContextHelp(dialog);
  if (!begin || !begin->request || !begin->request->pRows) return false;
  const SortColumnsForm* form = begin->form;
  SortColumnsRequest* request = begin->request;
  // The request becomes pContext and the form pData, the places from which sortColumnsProc reads
  // them back.
  if (!maNewDialogBlock(dialog, request, const_cast<SortColumnsForm*>(form))) return false;
  char caption[kCaptionMax + 1];
  // The buffer holds 19 characters and a terminator, so a longer caption is cut before
  // maSetDialogTitle runs.
  GetWindowTextA(dialog, caption, sizeof caption);
  SetWindowTextA(dialog, caption);
  if (!maSetDialogTitle(dialog, request->pszTitle)) return false;

  // Rows of 12 or more and rows named twice are not rows of the view.
  bool used[SORT_COLUMNS_ROWS] = {};
  const u32 count = request->ulCount < SORT_COLUMNS_ROWS ? request->ulCount : SORT_COLUMNS_ROWS;
  // The first column is marked as used without being listed, so a later word that repeats it is
  // skipped and it is not offered either.
  if (form->columns && count >= 1 && request->aulChosen[0] < SORT_COLUMNS_ROWS) used[request->aulChosen[0]] = true;
  HWND chosen = GetDlgItem(dialog, form->chosen), available = GetDlgItem(dialog, form->available);
  // Example for columns with ulCount 4 and words 0, 2, 2, 7: word 0 is the kept column, the second
  // 2 is a duplicate, and the chosen list gets rows 2 and 7.
  for (u32 word = firstWord(form); word < count; ++word) {
    const u32 row = request->aulChosen[word];
    if (row >= SORT_COLUMNS_ROWS || used[row]) continue;
    used[row] = true;
    addEntry(chosen, -1, label(request, row), row);
  }
  // Columns never offer row 0, even when the request names another first column. In the example
  // above the available list gets rows 1, 4, 6, 8, 9, 10 and 11. Rows 3 and 5 can appear in the
  // dialog only when the request already names them.
  for (u32 row = form->columns ? 1 : 0; row < SORT_COLUMNS_ROWS; ++row)
    if (!used[row] && !neverOffered(row)) addEntry(available, -1, label(request, row), row);
  SendMessageA(chosen, LB_SETCURSEL, 0, 0);
  SendMessageA(available, LB_SETCURSEL, 0, 0);
  updateButtons(dialog, form);
  return true;
}

// Takes the selected entry out of a list: its text and row; false when
// nothing is selected.
bool takeSelected(HWND list, char* text, u32* row) {
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // Callers pass 256 bytes and the length excludes the terminator, so 255 characters still fit. A
  // longer entry stays in its list.
  if (at < 0 || SendMessageA(list, LB_GETTEXTLEN, at, 0) >= 256) return false;
  SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(text));
  *row = static_cast<u32>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  // Deleted last, since afterwards the same index means the following entry.
  SendMessageA(list, LB_DELETESTRING, at, 0);
  return true;
}

void add(HWND dialog, const SortColumnsForm* form, bool after) {
  HWND chosen = GetDlgItem(dialog, form->chosen), available = GetDlgItem(dialog, form->available);
  char text[256];
  u32 row = 0;
  if (!takeSelected(available, text, &row)) return;
  const LRESULT selected = SendMessageA(chosen, LB_GETCURSEL, 0, 0);
  // With entry 2 selected, "after" inserts at 3 and "before" at 2, which pushes the selected entry
  // down to 3. Without a selection the new entry goes to the top.
  const int at = selected < 0 ? 0 : static_cast<int>(after ? selected + 1 : selected);
  addEntry(chosen, at, text, row);
  SendMessageA(available, LB_SETCURSEL, 0, 0);
  // The new entry becomes the selected one, so repeated "add after" builds the list in the order
  // of the clicks.
  SendMessageA(chosen, LB_SETCURSEL, at, 0);
}

void remove(HWND dialog, const SortColumnsForm* form) {
  HWND chosen = GetDlgItem(dialog, form->chosen), available = GetDlgItem(dialog, form->available);
  char text[256];
  u32 row = 0;
  if (!takeSelected(chosen, text, &row)) return;
  // neverOffered is not asked here: a chosen row 3 or 5 that is removed can be added again while
  // the dialog is open.
  addEntry(available, -1, text, row);
  SendMessageA(chosen, LB_SETCURSEL, 0, 0);
  // The last entry is selected, found as the count less one; the add handler takes its entry from
  // this selection.
  SendMessageA(available, LB_SETCURSEL, SendMessageA(available, LB_GETCOUNT, 0, 0) - 1, 0);
}

// The chosen rows in list order, never past the last word of the request.
void confirm(HWND dialog, const SortColumnsForm* form, SortColumnsRequest* request) {
  HWND chosen = GetDlgItem(dialog, form->chosen);
  const LRESULT entries = SendMessageA(chosen, LB_GETCOUNT, 0, 0);
  // On a list error the dialog stays open and the request keeps its contents.
  if (entries < 0) return;
  const u32 first = firstWord(form);
  const u32 room = SORT_COLUMNS_ROWS - first;
  // Sort has room for all SORT_COLUMNS_ROWS words, columns for one fewer because word 0 is kept.
  const u32 n = static_cast<u32>(entries) < room ? static_cast<u32>(entries) : room;
  for (u32 i = 0; i < n; ++i) request->aulChosen[first + i] = static_cast<u32>(SendMessageA(chosen, LB_GETITEMDATA, i, 0));
  // The count includes the kept first column: three entries in the columns dialog fill words 1 to
  // 3 and give 4.
  request->ulCount = n + first;
  EndDialog(dialog, 1);
}

void help(HWND dialog, const SortColumnsForm* form, LPARAM lParam) {
  // Changed in a copy, so the structure that came with WM_HELP stays as it was.
  HELPINFO info = *reinterpret_cast<const HELPINFO*>(lParam);
  // An alias of 0, as in kSort, means that there is none.
  if (form->popupAlias && info.iCtrlId == form->popupAlias) info.iCtrlId = form->popupAliasOf;
  maControlHelp(dialog, reinterpret_cast<LPARAM>(&info), form->popups, form->popupCount);
}

INT_PTR CALLBACK sortColumnsProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    if (!start(dialog, reinterpret_cast<const DialogStart*>(lParam))) EndDialog(dialog, 0);
    return TRUE;
  }
  SettingsViewBlock* block = maDialogBlock(dialog, wParam, lParam);
  // Messages such as WM_SETFONT reach a dialog before WM_INITDIALOG, when start has not made the
  // block yet.
  if (!block) return FALSE;
  const auto* form = static_cast<const SortColumnsForm*>(block->pData);
  auto* request = static_cast<SortColumnsRequest*>(block->pContext);
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // An if chain rather than a switch, because the ids come from the form and are not
      // constants.
      if (id == form->addAfter || id == form->addBefore) {
        if (maIsClick(wParam)) add(dialog, form, id == form->addAfter);
      } else if (id == form->remove) {
        if (maIsClick(wParam)) remove(dialog, form);
      } else if (id == form->ok || id == IDOK) {
        if (maIsClick(wParam)) confirm(dialog, form, request);
      } else if (id == form->cancel || id == IDCANCEL) {
        EndDialog(dialog, 0);
      } else if (id == form->help) {
        if (maIsClick(wParam)) maDialogHelp(dialog, form->helpContext);
      } else {
        return FALSE;
      }
      // Also runs after EndDialog, which only marks the dialog to end; its controls exist until
      // the procedure has returned.
      updateButtons(dialog, form);
      return TRUE;
    }
    case WM_HELP: help(dialog, form, lParam); return TRUE;
    // Only the block is released: the form is a static table and the request belongs to the
    // caller.
    case WM_DESTROY: maFreeDialogBlock(dialog); return FALSE;
  }
  return FALSE;
}

u32 runSortColumns(const SortColumnsForm& form, SortColumnsRequest* request, HINSTANCE module, HWND owner,
                   const char* suffix) {
  maSetTitleSuffix(suffix);
  DialogResult = 0;
  // A local is enough, since DialogBoxParamA returns only after the dialog has ended.
  DialogStart begin = {&form, request};
  // Only the 1 from confirm counts as OK. Cancel, a failed start and the -1 of a dialog that could
  // not be created all give 0.
  return DialogBoxParamA(module, form.pszTemplate, owner, sortColumnsProc, reinterpret_cast<LPARAM>(&begin)) == 1 ? 1
                                                                                                                   : 0;
}

}  // namespace

extern "C" u32 maCreateNsetNpSort(SortColumnsRequest* pRequest, HINSTANCE hModule, u32, HWND hwndOwner,
                                  const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateNsetNpSort");
  return fn.ret(runSortColumns(kSort, pRequest, hModule, hwndOwner, pszTitleSuffix));
}

extern "C" u32 maCreateNsetNpColumns(SortColumnsRequest* pRequest, HINSTANCE hModule, u32, HWND hwndOwner,
                                     const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateNsetNpColumns");
  return fn.ret(runSortColumns(kColumns, pRequest, hModule, hwndOwner, pszTitleSuffix));
}
