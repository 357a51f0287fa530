// The member-info dialog: run for the editor, filled from the first
// selected row.
#include <windows.h>

#include <stdio.h>

#include "ap_entries.h"
#include "editor_state.h"
#include "window_exports.h"
#include "library_state.h"
#include "palette.h"
#include "qrvnbdw.h"
#include "rows.h"

namespace {

enum MemberInfoFields {
  AQ_INFO_CONTAINER = 2244,
  AQ_INFO_NAME = 2246,
  AQ_INFO_TYPE = 2248,
  AQ_INFO_CHANGED = 2250,
  AQ_INFO_DESCRIPTION = 2252,
  AQ_INFO_CREATED = 2254,
};

// The time text, three blanks and the date text of a stored date.
void setDate(HWND dialog, int id, const char* stored) {
  SeqDate date;
  SeqTime time;
  aqStrDateTime2CtrDateTime(stored, &date, &time);
  char timeText[BD_TIME_TEXT_SIZE] = {}, dateText[BD_DATE_TEXT_SIZE] = {};
  bdGetTimeString(time.ucHours, time.ucMinutes, time.ucSeconds, timeText);
  bdGetDateString(date.ucDay, date.ucMonth, date.usYear, dateText);
  char text[BD_TIME_TEXT_SIZE + 3 + BD_DATE_TEXT_SIZE];
  snprintf(text, sizeof text, "%s   %s", timeText, dateText);
  SetDlgItemTextA(dialog, id, text);
}

}  // namespace

extern "C" {

void aqOptionsMemberInfoDlg(GuiParms* pGuiParms) {
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  const AP_CREATE_MEMBER_INFO create = aqApEntries().apCreateMemberInfo;
  if (!ed || !create) return;
  // The editor may end while the dialog runs, and the caller's block with
  // it: nothing of it is touched then.
  const AqEditorHold hold(ed);
  create(pGuiParms->pMmApiInfo, ed->hwndEditor);
  if ((ed = hold.editor())) ed->hwndMemberInfo = nullptr;
}

void aqEditMemberInfoDialog(GuiParms* pGuiParms) {
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  HWND dialog = pGuiParms->hwnd;
  ed->hwndMemberInfo = dialog;
  const int row = aqNextSelected(ed->hwndListView);
  if (const SequenceRecord* r = row < 0 ? nullptr : aqGetRowRecord(ed->hwndListView, row)) {
    SetDlgItemTextA(dialog, AQ_INFO_NAME, r->pszName);
    SetDlgItemTextA(dialog, AQ_INFO_CONTAINER, r->pszContainer);
    SetDlgItemTextA(dialog, AQ_INFO_TYPE, r->pszTypeText);
    SetDlgItemTextA(dialog, AQ_INFO_DESCRIPTION, r->pszDescription);
    setDate(dialog, AQ_INFO_CREATED, r->pszCreated);
    setDate(dialog, AQ_INFO_CHANGED, r->pszChanged);
  }
  aqRefreshPalette(ed);
}
}
