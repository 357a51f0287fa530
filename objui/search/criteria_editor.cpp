// The criteria editor.
#define QRVN_MODULE "criteria_editor"
#include "criteria_editor.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "library_state.h"
#include "messages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "qrvnbdw.h"
#include "search_dates.h"
#include "search_tables.h"
#include "strings.h"
#include "window_utils.h"

// The values go by position in CriteriaEditorIds. Or takes the tab stop while And is off; the null
// pfnMayEdit makes the criteria always editable, and the null pfnObjectName leaves the captions
// without an object name.
const CriteriaEditorIds SearchDialogEditor = {
    CTL_SEARCH_CRITERIA, CTL_SEARCH_REMOVE, CTL_SEARCH_AND,    CTL_SEARCH_OR,         CTL_SEARCH_FIELD,
    CTL_SEARCH_OPERATOR, CTL_SEARCH_VALUE,  CTL_SEARCH_VALUE_LIST, CTL_SEARCH_SEARCH, CTL_SEARCH_CANCEL,
    CTL_SEARCH_OR, STR_ADD_FIRST_CRITERION, STR_SEARCH_AND, STR_CAPTION_SEARCH, STR_MSG_CRITERION_NOT_ADDED, nullptr,
    STR_CAPTION_SEARCH, nullptr,
};

namespace {

constexpr int kLabelSize = 101;  // labels of the value lists: 100 characters at most
// Characters, without the terminator: a criterion's szValue must have room for 61 bytes.
constexpr int kValueMax = 60;

// The selected item's data of a list box, or -1.
LRESULT selectedData(HWND hwnd, int iId) {
  const LRESULT index = SendDlgItemMessageA(hwnd, iId, LB_GETCURSEL, 0, 0);
  return index < 0 ? -1 : SendDlgItemMessageA(hwnd, iId, LB_GETITEMDATA, index, 0);
}

// Null when nothing is selected or the item data is no row of the table. The result points into
// SearchFieldTable itself, and maAddCriterion relies on that to compute the row number.
const SearchFieldRow* selectedField(HWND hwnd, const CriteriaEditorIds& ids) {
  const LRESULT row = selectedData(hwnd, ids.iField);
  return row >= 0 && row < SEARCH_FIELD_ROWS ? &SearchFieldTable[row] : nullptr;
}

void show(HWND hwnd, int iId, bool fShow) { ShowWindow(GetDlgItem(hwnd, iId), fShow ? SW_SHOW : SW_HIDE); }

const char* objectName(HWND hwnd, const CriteriaEditorIds& ids) {
  return ids.pfnObjectName ? ids.pfnObjectName(hwnd) : nullptr;
}

// A message of the editor with its caption and the object's name.
void showMessage(HWND hwnd, const CriteriaEditorIds& ids, u32 ulCaption, u32 ulMessage) {
  maDisplayMessageID(HostModule, hwnd, MSG_STYLE_ERROR, objectName(hwnd, ids), ulCaption, ulMessage, nullptr);
}

ListRefusalMessage listRefusal(HWND hwnd, const CriteriaEditorIds& ids) {
  return {ids.usShowCaption, objectName(hwnd, ids)};
}

void fillValueList(HWND hwnd, const CriteriaEditorIds& ids, const ValueListRow* pList) {
  HWND combo = GetDlgItem(hwnd, ids.iValueList);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (u16 row = 0; row < valueListRows(pList); ++row) {
    char label[kLabelSize];
    // A label that cannot be loaded ends the filling; the entries added so far stay usable.
    if (!maLoadStringInto(HostModule, pList[row].usLabelId, label, sizeof label)) break;
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    if (index < 0) {
      showMessage(hwnd, ids, ids.usCaption, STR_MSG_LIST_FAILED);
      break;
    }
    // The row is kept as item data because an entry's position need not equal its row, for
    // instance in a sorted combo box. readValue goes by this number.
    SendMessageA(combo, CB_SETITEMDATA, index, row);
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void showValueControls(HWND hwnd, const CriteriaEditorIds& ids, ValueForm form) {
  show(hwnd, ids.iValueList, form == ValueForm::List);
  show(hwnd, ids.iValue, form == ValueForm::Text);
  const DateControls& c = DateControlIds;
  for (int id : {c.iDayText, c.iDaySpin, c.iMonthText, c.iMonthSpin, c.iYearText, c.iYearSpin})
    show(hwnd, id, form == ValueForm::Date);
}

// Decides whether And and Or may be enabled. A list value passes without a look at the selection;
// a date is judged from its own controls.
bool valueIsValid(HWND hwnd, const CriteriaEditorIds& ids, const SearchFieldRow& field) {
  switch (searchValueForm(field)) {
    case ValueForm::List: return true;
    case ValueForm::Date: return maDateIsValid(hwnd);
    case ValueForm::Text: break;
  }
  const int length = GetWindowTextLengthA(GetDlgItem(hwnd, ids.iValue));
  // An upper-case field needs its full length only with operator row 0; VALUE_EXACT_LENGTH asks
  // for it with every operator. If usMaxLength is 20, such a value of 19 characters is refused,
  // while otherwise one character is enough.
  const bool exact = (field.usValueKind & VALUE_EXACT_LENGTH) ||
                     ((field.usValueKind & VALUE_UPPER_CASE) && selectedData(hwnd, ids.iOperator) == 0);
  return exact ? length == field.usMaxLength : length > 0;
}

void enable(HWND hwnd, int iId, bool fOn) {
  // An id of 0 means that the editor has no such button, as iSearch and iCancel may be.
  if (iId) EnableWindow(GetDlgItem(hwnd, iId), fOn);
}

void tabStop(HWND hwnd, int iId, bool fOn) {
  if (iId) bdSetTabstop(GetDlgItem(hwnd, iId), fOn);
}

// The value of the new criterion from the value controls.
void readValue(HWND hwnd, const CriteriaEditorIds& ids, const SearchFieldRow& field, SearchCriterion* c) {
  // Stays so for typed texts and dates, and for a list without a selection, whose szValue then
  // remains as the caller zeroed it.
  c->usValueIndex = SEARCH_VALUE_INDEX_NONE;
  switch (searchValueForm(field)) {
    case ValueForm::List: {
      const LRESULT index = SendDlgItemMessageA(hwnd, ids.iValueList, CB_GETCURSEL, 0, 0);
      const LRESULT row = index < 0 ? -1 : SendDlgItemMessageA(hwnd, ids.iValueList, CB_GETITEMDATA, index, 0);
      if (row >= 0 && row < valueListRows(field.pValueList)) {
        // A code has at most 8 characters, so it fits the value.
        strcpy(c->szValue, field.pValueList[row].szCode);
        c->usValueIndex = static_cast<u16>(row);
      }
      break;
    }
    case ValueForm::Date: {
      // maGetCriteriaDate takes a settings block; a zeroed one with just the window set stands in,
      // as the editor has none at this point.
      SettingsViewBlock at = {};
      at.hwndCurrent = hwnd;
      const DateControls& d = DateControlIds;
      maGetCriteriaDate(&at, d.iYearSpin, d.iMonthSpin, d.iDaySpin, c->szValue);
      break;
    }
    case ValueForm::Text:
      // The size passed includes the terminator, so longer text is cut to 60 characters.
      GetDlgItemTextA(hwnd, ids.iValue, c->szValue, kValueMax + 1);
      if (field.usValueKind & VALUE_UPPER_CASE) bdStrUpper(c->szValue);
      break;
  }
}

}  // namespace

void maFillEditorFields(HWND hwnd, const CriteriaEditorIds& ids) {
  maFillFieldRows(hwnd, ids.iField, 0, SEARCH_FIELD_ROWS - 1, listRefusal(hwnd, ids));
}

void maSetEditorState(HWND hwnd, const CriteriaEditorIds& ids, bool fRefill, bool fRelabel) {
  QRVN_FUNCTION("MA", "maSetEditorState");
  // Where editing is not allowed, this returns before the lists, the labels and the tab stops are
  // touched.
  if (ids.pfnMayEdit && !ids.pfnMayEdit(hwnd)) {
    showValueControls(hwnd, ids, ValueForm::Text);
    for (int id : {ids.iRemove, ids.iAnd, ids.iOr}) enable(hwnd, id, false);
    return;
  }
  const SearchFieldRow* field = selectedField(hwnd, ids);
  bool valid = false;
  if (field) {
    const ValueForm form = searchValueForm(*field);
    // The refill has to come before the validity check, which reads the operator and the value
    // that are set here.
    if (fRefill) {
      maFillOperatorRows(hwnd, ids.iOperator, field->ulOperatorMask, listRefusal(hwnd, ids));
      // Setting the text makes an edit control send EN_CHANGE, which can bring maEditorCommand
      // back into this function. That inner call asks for no refill, so it does not repeat itself.
      if (form == ValueForm::Text) SetDlgItemTextA(hwnd, ids.iValue, "");
      if (form == ValueForm::List) fillValueList(hwnd, ids, field->pValueList);
      showValueControls(hwnd, ids, form);
    }
    valid = valueIsValid(hwnd, ids, *field);
    if (form == ValueForm::Date) maShowDateParts(hwnd);
  }
  const LRESULT n = SendDlgItemMessageA(hwnd, ids.iList, LB_GETCOUNT, 0, 0);
  // A failed count is negative and leaves no room, so And and Or go off with it.
  const bool room = n >= 0 && n < static_cast<LRESULT>(SEARCH_CRITERIA_MAX_COUNT);
  const bool andOn = valid && room;
  const bool searchOn = n >= 1;
  enable(hwnd, ids.iAnd, andOn);
  // Or needs a criterion to join to, whereas And also adds the first one.
  enable(hwnd, ids.iOr, valid && room && n >= 1);
  enable(hwnd, ids.iRemove, SendDlgItemMessageA(hwnd, ids.iList, LB_GETCURSEL, 0, 0) >= 0);
  enable(hwnd, ids.iSearch, searchOn);
  if (fRelabel) {
    char label[256];
    maLoadStringInto(HostModule, n == 0 ? ids.usAndEmptyLabel : ids.usAndLabel, label, sizeof label);
    SetDlgItemTextA(hwnd, ids.iAnd, label);
  }
  tabStop(hwnd, ids.iCancel, !searchOn);
  tabStop(hwnd, ids.iStopWhenAndOff, !andOn);
}

bool maAddCriterion(HWND hwnd, const CriteriaEditorIds& ids, u16 usConnector) {
  QRVN_FUNCTION("MA", "maAddCriterion");
  const SearchFieldRow* field = selectedField(hwnd, ids);
  const LRESULT op = selectedData(hwnd, ids.iOperator);
  if (!field || op < 0 || op >= RELATIONAL_OPERATOR_ROWS) {
    fn.text(1, "no field or operator selected");
    return false;
  }
  // The block belongs to the list once it is inserted; until then this function has to free it.
  auto* c = static_cast<SearchCriterion*>(calloc(1, sizeof(SearchCriterion)));
  if (!c) {
    showMessage(hwnd, ids, ids.usCaption, STR_MSG_NO_MEMORY);
    return false;
  }
  c->usField = static_cast<u16>(field - SearchFieldTable);
  c->usOperator = static_cast<u16>(op);
  readValue(hwnd, ids, *field, c);
  HWND list = GetDlgItem(hwnd, ids.iList);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  SearchCriterion* before = selected >= 0 ? reinterpret_cast<SearchCriterion*>(
                                                SendMessageA(list, LB_GETITEMDATA, selected, 0))
                                          : nullptr;
  // A connector joins a criterion to the one above it. Take A and B (and) with B selected, and add
  // C by Or: C takes B's "and" and goes before B, B becomes "or", and the list reads A, and C, or
  // B.
  c->usConnector = before ? before->usConnector : usConnector;
  // Painting is held back because the selected criterion's connector changes after the insertion;
  // the whole list is then drawn once.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Position -1 appends at the end.
  const LRESULT index = SendMessageA(list, LB_INSERTSTRING, before ? selected : -1, reinterpret_cast<LPARAM>(c));
  // Changed after the insertion has succeeded, so a refused criterion leaves the list as it was.
  if (index >= 0 && before) before->usConnector = usConnector;
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  if (index < 0) {
    free(c);
    showMessage(hwnd, ids, ids.usCaption, ids.usNotAddedMessage);
    return false;
  }
  // No refill, so the operator and the value stay for the next criterion; the relabel is needed as
  // the list may have just left its empty state.
  maSetEditorState(hwnd, ids, false, true);
  return true;
}

void maRemoveCriterion(HWND hwnd, const CriteriaEditorIds& ids) {
  QRVN_FUNCTION("MA", "maRemoveCriterion");
  HWND list = GetDlgItem(hwnd, ids.iList);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected >= 0) {
    // The block goes before its item, since deleting the item loses the pointer to it.
    free(reinterpret_cast<SearchCriterion*>(SendMessageA(list, LB_GETITEMDATA, selected, 0)));
    SendMessageA(list, LB_DELETESTRING, selected, 0);
  }
  // The focus leaves the Remove button first: the state set next may disable it, and a disabled
  // button that holds the focus would take the keyboard with it.
  SetFocus(list);
  maSetEditorState(hwnd, ids, false, true);
}

void maFreeCriteriaItems(HWND hwndList) {
  const LRESULT n = SendMessageA(hwndList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    free(reinterpret_cast<SearchCriterion*>(SendMessageA(hwndList, LB_GETITEMDATA, i, 0)));
    // The items stay in the list, so their data is cleared: a second call then frees null, and
    // maCopyCriteria skips them.
    SendMessageA(hwndList, LB_SETITEMDATA, i, 0);
  }
}

// The target must have room for SEARCH_CRITERIA_MAX_COUNT entries. Structures are copied, so the
// list keeps its own blocks; if the count fails, the result is 0.
u16 maCopyCriteria(HWND hwndList, SearchCriterion* pCriteria) {
  const LRESULT n = SendMessageA(hwndList, LB_GETCOUNT, 0, 0);
  u16 copied = 0;
  for (LRESULT i = 0; i < n && copied < SEARCH_CRITERIA_MAX_COUNT; ++i) {
    const auto* c = reinterpret_cast<const SearchCriterion*>(SendMessageA(hwndList, LB_GETITEMDATA, i, 0));
    if (c) pCriteria[copied++] = *c;
  }
  return copied;
}

bool maShowCriteria(HWND hwnd, const CriteriaEditorIds& ids, const SearchCriterion* pCriteria, u16 usCount) {
  HWND list = GetDlgItem(hwnd, ids.iList);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Must come before the reset, which drops the item data and with it the last pointers to the
  // blocks.
  maFreeCriteriaItems(list);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  bool ok = true;
  for (u16 i = 0; i < usCount && ok; ++i) {
    auto* c = static_cast<SearchCriterion*>(malloc(sizeof(SearchCriterion)));
    // Chosen before the attempt, because afterwards a failed allocation and a refusal by the list
    // both show as ok being false.
    const u32 message = c ? STR_MSG_LIST_FAILED : STR_MSG_NO_MEMORY;
    if (c) *c = pCriteria[i];
    ok = c && SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c)) >= 0;
    if (!ok) {
      free(c);
      showMessage(hwnd, ids, ids.usShowCaption, message);
    }
  }
  SendMessageA(list, LB_SETTOPINDEX, 0, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return ok;
}

void maMatchValueRows(SearchCriteriaRecord* c) {
  for (u16 i = 0; i < c->usCount && i < SEARCH_CRITERIA_MAX_COUNT; ++i) {
    SearchCriterion& one = c->aCriteria[i];
    // Typed and date criteria have no value list and keep the index they hold; a field number past
    // the table is skipped before it is used as an index.
    if (one.usField >= SEARCH_FIELD_ROWS || !SearchFieldTable[one.usField].pValueList) continue;
    const ValueListRow* list = SearchFieldTable[one.usField].pValueList;
    // Row 0 stands if no code matches, but szValue is left alone, so the index and the stored code
    // can then disagree.
    one.usValueIndex = 0;
    for (u16 row = 0; row < valueListRows(list); ++row)
      if (strcmp(list[row].szCode, one.szValue) == 0) {
        one.usValueIndex = row;
        break;
      }
  }
}

// True means that the id belongs to the editor, even if the notification code called for nothing.
bool maEditorCommand(SettingsViewBlock* pBlock, const CriteriaEditorIds& ids, int iControlId, int iCode) {
  HWND hwnd = pBlock->hwndCurrent;
  if (iControlId == ids.iField) {
    // A new field changes the permitted operators and the kind of value, so this is the one
    // command that asks for a refill.
    if (iCode == LBN_SELCHANGE) maSetEditorState(hwnd, ids, true, false);
  } else if (iControlId == ids.iOperator || iControlId == ids.iList) {
    if (iCode == LBN_SELCHANGE) maSetEditorState(hwnd, ids, false, false);
  } else if (iControlId == ids.iValue) {
    if (iCode == EN_CHANGE) maSetEditorState(hwnd, ids, false, false);
  } else if (iControlId == ids.iAnd || iControlId == ids.iOr) {
    // The second of two quick clicks can arrive as BN_DOUBLECLICKED; it is taken as a click of its
    // own, so it adds another criterion.
    if (iCode == BN_CLICKED || iCode == BN_DOUBLECLICKED) maAddCriterion(hwnd, ids, iControlId == ids.iOr ? 1 : 0);
  } else if (iControlId == ids.iRemove) {
    if (iCode == BN_CLICKED || iCode == BN_DOUBLECLICKED) maRemoveCriterion(hwnd, ids);
  } else if (maIsDateSpin(iControlId) || maIsDateText(iControlId)) {
    // The texts change as the parts are shown: only their own request to
    // take a part again counts.
    if (maIsDateText(iControlId) && iCode != DATE_TEXT_CHANGED) return true;
    // The date part is stepped first, so that the state set next judges the new date.
    maStepDatePart(pBlock, iControlId, iCode);
    maSetEditorState(hwnd, ids, false, false);
  } else {
    // Search and Cancel end up here too: the editor enables them, but what they do is left to the
    // caller.
    return false;
  }
  return true;
}
