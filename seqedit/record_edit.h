// The record edit dialog (template 100 of QRVNAPW): the start reference,
// duration, position and size of the first selected row, each checked when
// it was changed and stored in normalised form.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// What the check of the dialog's fields found.
enum AqEditStatus : u16 {
  AQ_EDIT_ACCEPTED = 0,
  AQ_EDIT_REJECTED = 1,
  AQ_EDIT_NO_MEMORY = 2,
  AQ_EDIT_UNCHANGED = 10000,
};

extern "C" {
void aqReallocatePSZ(MmApiInfo* pMmApiInfo, HWND hwndEditor, HWND hwndList, const char* pszArsPath,
                     const char* pszUmPath);
INT_PTR CALLBACK aqRecordEditDialogProc(HWND hwndDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Sets the status and, for a rejected field, its message id.
void aqValidateRecordEdit(HWND hwndList, HWND hwndDlg);
u16 aqIsProperStartRef(HWND hwndDlg, HWND hwndList);
u16 aqIsProperObjectDuration(HWND hwndDlg, HWND hwndList);
u16 aqIsProperPosition(HWND hwndDlg, HWND hwndList);
u16 aqIsProperSize(HWND hwndDlg, HWND hwndList);
// The outcome of the last check (test build).
void aqGetEditOutcome(u16* pusStatus, u16* pusMessageId, u32* pulStoredAny);
}
