// The maintenance dialog's buttons: Browse, Copy, Move, Delete, Present,
// Close.
#define QRVN_MODULE "maintenance_operations"
#include <windows.h>

#include <commdlg.h>
#include <stdlib.h>
#include <string.h>

#include "byte_stream_kinds.h"
#include "dialog_hold.h"
#include "host_exports.h"
#include "library_state.h"
#include "maintenance_dialog.h"
#include "messages.h"
#include "open_file_dialog.h"
#include "qrvn/object_data.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "strings.h"

namespace {

// Carries out the button presses of the maintenance dialog. maButtonsMaintenanceDialog picks a
// handler by control id. Copy, move and delete resolve the selected list items into Place values,
// pass location kind and name to the object-data service, and hand its return code to finish,
// which shows a failure or reads the record again and refills the lists. Browse only fills the
// path field, and present shows the object itself.
MaintenanceData* dataOf(SettingsViewBlock* b) { return static_cast<MaintenanceData*>(b->pData); }

// The name of a selected place and its row; the name is freed with it.
struct Place {
  // Owned, from malloc. A Place is handed on by pointer, since a copy would free the same name
  // twice.
  char* pszName = nullptr;
  // row() indexes the table without a check, so it may be called only after selectedPlace returned
  // true, which rules out -1.
  i32 iRow = -1;
  ~Place() { free(pszName); }
  const ByteStreamKindRow& row() const { return ByteStreamKindTable[iRow]; }
};

// The selected place of the list; false when there is none or no memory
// for its name (reported).
bool selectedPlace(SettingsViewBlock* b, int iListId, u16 usPathFlags, Place* p) {
  HWND dlg = b->hwndTop;
  ObjectRecord* r = dataOf(b)->pRecord;
  p->pszName = mbGetSelectionText(0, r, GetDlgItem(dlg, iListId), GetDlgItem(dlg, CTL_MAINT_PATH), r->pszObjectId,
                                  usPathFlags, BS_LISTED_BY_PATH, &p->iRow);
  // The row is tested before the name because both outcomes can leave the name null: -1 means no
  // selection and ends quietly, while a null name beside a real row means that memory ran out.
  if (p->iRow < 0) return false;
  if (!p->pszName) {
    maDisplayMessageID(HostModule, dlg, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_STREAM_FILES, STR_MSG_NO_MEMORY,
                       nullptr);
    return false;
  }
  return true;
}

bool source(SettingsViewBlock* b, Place* p) { return selectedPlace(b, CTL_MAINT_SOURCES, BS_SOURCE_NAME_FROM_PATH, p); }
// The mask has two flags here; a target row that has either one takes its name from the path field
// instead of the list.
bool target(SettingsViewBlock* b, Place* p) {
  return selectedPlace(b, CTL_MAINT_TARGETS, BS_TARGET_NAME_FROM_PATH | BS_TARGET_NAME_AS_TYPED, p);
}

// After an operation: its failure shown, or the object read again and the
// lists filled anew.
void finish(SettingsViewBlock* b, u16 rc, u32 ulCaption) {
  HWND dlg = b->hwndTop;
  ObjectRecord* r = dataOf(b)->pRecord;
  // A failure returns before the record is read again, so the lists and their selections stay as
  // they were.
  if (rc != 0) {
    maDisplayKDXMessage(HostModule, dlg, MSG_STYLE_ERROR, r->pszName, ulCaption, rc);
    return;
  }
  // The record is read again with a box on failure, during which the host
  // may close the dialog and release its data.
  const DialogHold hold = maHoldDialog(dlg);
  maUpdateRecord(dlg, r->pszObjectId, r);
  if (hold.lives()) maInitializeListboxes(b);
}

void browse(HWND dlg) {
  QRVN_FUNCTION("MA", "maBrowseByteStream");
  // The first byte must be zero, because GetOpenFileNameA reads this buffer as the initial file
  // name.
  char file[MAX_PATH] = "";
  char title[256];
  maLoadStringInto(HostModule, STR_CHOOSE_FILE, title, sizeof title);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dlg;
  // One pair of display text and pattern. The filter must end in two zeros; the literal's own
  // terminator is the second.
  ofn.lpstrFilter = " \0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_FILEMUSTEXIST;
  ofn.lpstrDefExt = "*";
  // The file dialog runs its own message loop, so dlg may be gone when it returns.
  if (maGetOpenFileName(&ofn) && qrvn::windowLives(dlg)) SetDlgItemTextA(dlg, CTL_MAINT_PATH, file);
}

void present(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maPresentByteStream");
  HWND dlg = b->hwndTop;
  // The selection is only a condition: what is presented comes from the record, whichever item is
  // selected. LB_ERR is -1.
  if (SendDlgItemMessageA(dlg, CTL_MAINT_SOURCES, LB_GETCURSEL, 0, 0) < 0) {
    fn.text(1, "No selection in listbox");
    return;
  }
  auto* record = static_cast<ObjectAttributeRecord*>(calloc(1, sizeof(ObjectAttributeRecord)));
  if (!record) {
    maDisplayMessageID(HostModule, dlg, MSG_STYLE_ERROR, dataOf(b)->pRecord->pszName, STR_CAPTION_STREAM_FILES,
                       STR_MSG_NO_MEMORY, nullptr);
    return;
  }
  // Disabled so that no button of this dialog can be pressed while the object is being presented.
  EnableWindow(dlg, FALSE);
  maFillGeneralFromObject(dataOf(b)->pRecord, record);
  // The presentation service reports its own failures.
  maDisplayObject(dlg, record->szObjectId, 1, CurrentConversation, 1, HostModule);
  free(record);
  if (qrvn::windowLives(dlg)) EnableWindow(dlg, TRUE);
}

}  // namespace

// The first attempt passes 0 as its last argument. Only OS_RC_FILE_EXISTS leads to the question,
// and a Yes repeats the call with 1; other codes go straight to finish. Any other answer leaves
// without refilling the lists.
void maCopyByteStream(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maCopyByteStream");
  WaitCursor wait;
  Place s, t;
  if (!source(b, &s) || !target(b, &t)) return;
  u16 rc = obCopyObjectData(CurrentConversation, s.row().usLocationKind, s.pszName, t.row().usLocationKind,
                            t.pszName, 0);
  if (rc == OS_RC_FILE_EXISTS) {
    if (maDisplayMessageID(HostModule, b->hwndTop, MSG_STYLE_YESNO, dataOf(b)->pRecord->pszName, STR_CAPTION_COPY,
                           STR_MSG_TARGET_EXISTS, nullptr) != MSG_ANSWER_YES)
      return;
    rc = obCopyObjectData(CurrentConversation, s.row().usLocationKind, s.pszName, t.row().usLocationKind, t.pszName,
                          1);
  }
  finish(b, rc, STR_CAPTION_COPY_STREAM);
}

// Unlike the copy, a move asks no question about an existing target: OS_RC_FILE_EXISTS is shown by
// finish like any other failure.
void maMoveByteStream(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maMoveByteStream");
  WaitCursor wait;
  Place s, t;
  if (!source(b, &s) || !target(b, &t)) return;
  finish(b, obMoveObjectData(CurrentConversation, s.row().usLocationKind, s.pszName, t.row().usLocationKind, t.pszName),
         STR_CAPTION_MOVE_STREAM);
}

void maDeleteByteStream(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maDeleteByteStream");
  WaitCursor wait;
  Place s;
  if (!source(b, &s)) return;
  finish(b, obDeleteObjectData(CurrentConversation, s.row().usLocationKind, s.pszName), STR_CAPTION_DELETE_STREAM);
}

extern "C" void maButtonsMaintenanceDialog(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maButtonsMaintenanceDialog");
  switch (b->ulControlId) {
    case CTL_MAINT_BROWSE: browse(b->hwndTop); break;
    case CTL_MAINT_COPY: maCopyByteStream(b); break;
    case CTL_MAINT_MOVE: maMoveByteStream(b); break;
    case CTL_MAINT_DELETE: maDeleteByteStream(b); break;
    case CTL_MAINT_PRESENT: present(b); break;
    case CTL_MAINT_CLOSE:
    // IDCANCEL also arrives when the user presses Esc.
    case IDCANCEL: EndDialog(b->hwndTop, 0); break;
    default: fn.value(1, "Invalid Command", b->ulControlId);
  }
}
