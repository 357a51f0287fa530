// Running the record edit dialog and checking its fields at OK.
#define QRVN_MODULE "record_edit"
#include "record_edit.h"

#include <commctrl.h>
#include <string.h>

#include <new>
#include <string>

#include "ap_entries.h"
#include "aq_trace.h"
#include "editor_state.h"
#include "library_state.h"
#include "messages.h"
#include "palette.h"
#include "record_edit_state.h"
#include "row_texts.h"
#include "rows.h"

namespace {

struct EditState {
  HWND hwndList = nullptr;
  char szArsPath[256] = "";
  char szUmPath[256] = "";
  u16 usStatus = AQ_EDIT_ACCEPTED;
  u16 usMessageId = 0;
  bool storedAny = false;
};
// The dialog is started with a zero parameter, so its procedure finds the list and library paths
// here. aqReallocatePSZ fills them before the dialog opens and reads the outcome after it closes.
EditState s_edit;

// A string of a library given by its path, at most `size` - 1 characters.
void libraryString(const char* path, UINT id, char* text, int size) {
  // The text stays empty when the library cannot be loaded.
  text[0] = 0;
  if (HMODULE lib = LoadLibraryA(path)) {
    LoadStringA(lib, id, text, size);
    FreeLibrary(lib);
  }
}

// A column's text, at most `size` - 1 characters (the slots are short).
struct ColumnText {
  char text[16] = "";
};

ColumnText columnText(HWND lv, int row, int column, size_t size) {
  ColumnText t;
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = t.text;
  // The limit is the smaller of the column's slot and this buffer, terminator included: a slot of
  // 12 bytes gives at most 11 characters, one of 40 gives 15.
  item.cchTextMax = static_cast<int>(size < sizeof t.text ? size : sizeof t.text);
  SendMessageA(lv, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return t;
}

}  // namespace

bool aqEditText(HWND hwndDlg, int id, std::string& text) {
  try {
    HWND edit = GetDlgItem(hwndDlg, id);
    // The extra character makes room for the terminator, so an empty field still has a buffer to
    // read into. The text is then cut at its first zero, which lets it compare equal to a plain C
    // string.
    text.assign(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    GetWindowTextA(edit, &text[0], static_cast<int>(text.size()));
    text.resize(strlen(text.c_str()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void aqEditStoredField() { s_edit.storedAny = true; }

extern "C" {

// Fields are checked in table order, and the first one not accepted ends the check. Fields stored
// before it keep their new values, which is why storedAny is kept apart from the status.
void aqValidateRecordEdit(HWND hwndList, HWND hwndDlg) {
  AQ_FUNCTION("aqValidateRecordEdit");
  struct Check {
    int editId;
    int column;
    size_t slotSize;
    u16 (*validator)(HWND, HWND);
    u16 messageId;
  };
  static const Check kChecks[] = {
      {QRVN_SEQ_EDIT_START, QRVN_SEQ_COL_START, sizeof(SeqTextBlock::szStartRef), aqIsProperStartRef,
       AQ_STR_BAD_START},
      {QRVN_SEQ_EDIT_DURATION, QRVN_SEQ_COL_DURATION, sizeof(SeqTextBlock::szDuration), aqIsProperObjectDuration,
       AQ_STR_BAD_DURATION},
      {QRVN_SEQ_EDIT_POSITION, QRVN_SEQ_COL_POSITION, sizeof(SeqTextBlock::szPosition), aqIsProperPosition,
       AQ_STR_BAD_POSITION},
      {QRVN_SEQ_EDIT_SIZE, QRVN_SEQ_COL_SIZE, sizeof(SeqTextBlock::szSize), aqIsProperSize, AQ_STR_BAD_SIZE},
  };
  // This status remains when no field differs from its column, so an OK without edits does not
  // mark the sequence as modified.
  s_edit.usStatus = AQ_EDIT_UNCHANGED;
  s_edit.storedAny = false;
  const int row = aqNextSelected(hwndList);
  for (const Check& c : kChecks) {
    std::string typed;
    if (!aqEditText(hwndDlg, c.editId, typed)) {
      s_edit.usStatus = AQ_EDIT_NO_MEMORY;
      return;
    }
    // An untouched field skips its validator and leaves the status alone. With a new start
    // accepted and the other three untouched, the result is AQ_EDIT_ACCEPTED; if a new duration is
    // then refused, it is AQ_EDIT_REJECTED.
    if (typed == columnText(hwndList, row, c.column, c.slotSize).text) continue;
    s_edit.usStatus = c.validator(hwndDlg, hwndList);
    if (s_edit.usStatus != AQ_EDIT_ACCEPTED) {
      s_edit.usMessageId = c.messageId;
      return;
    }
  }
}

INT_PTR CALLBACK aqRecordEditDialogProc(HWND hwndDlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    char text[32];
    // Labels, string ids and controls run in step: i = 2 loads string 6189 into the third label.
    // The limits of 30 here and 20 for the button fit the 32-byte buffer.
    for (int i = 0; i < 4; ++i) {
      libraryString(s_edit.szArsPath, 6187 + i, text, 30);
      SetDlgItemTextA(hwndDlg, QRVN_SEQ_EDIT_LABEL_START + i, text);
    }
    libraryString(s_edit.szUmPath, 2526, text, 20);
    SetDlgItemTextA(hwndDlg, IDOK, text);
    const int row = aqNextSelected(s_edit.hwndList);
    const size_t sizes[] = {sizeof(SeqTextBlock::szStartRef), sizeof(SeqTextBlock::szDuration),
                            sizeof(SeqTextBlock::szPosition), sizeof(SeqTextBlock::szSize)};
    // The edit controls and list columns must be numbered consecutively in the order of sizes:
    // start, duration, position, size.
    for (int i = 0; i < 4; ++i)
      SetDlgItemTextA(hwndDlg, QRVN_SEQ_EDIT_START + i,
                      columnText(s_edit.hwndList, row, QRVN_SEQ_COL_START + i, sizes[i]).text);
    return TRUE;
  }
  // OK closes the dialog whatever the check found; aqReallocatePSZ shows a rejection afterwards.
  // The result 1 keeps this apart from the zero or negative result of a dialog that could not be
  // shown.
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    aqValidateRecordEdit(s_edit.hwndList, hwndDlg);
    EndDialog(hwndDlg, 1);
  }
  return FALSE;
}

void aqReallocatePSZ(MmApiInfo* pMmApiInfo, HWND hwndEditor, HWND hwndList, const char* pszArsPath,
                     const char* pszUmPath) {
  AQ_FUNCTION("aqReallocatePSZ");
  aqUpdatePalette2(pMmApiInfo, hwndEditor);
  s_edit.hwndList = hwndList;
  aqCopySlot(s_edit.szArsPath, sizeof s_edit.szArsPath, pszArsPath);
  aqCopySlot(s_edit.szUmPath, sizeof s_edit.szUmPath, pszUmPath);
  s_edit.usStatus = AQ_EDIT_ACCEPTED;
  s_edit.storedAny = false;
  // The dialog and the box after it run loops of their own, during which
  // the editor may end, and its state and MmApiInfo with it.
  const AqEditorHold hold(aqEditorOf(pMmApiInfo), hwndEditor);
  if (DialogBoxParamA(aqRecordDialogModule(), MAKEINTRESOURCEA(QRVN_SEQ_EDIT_TEMPLATE), hwndEditor,
                      aqRecordEditDialogProc, 0) <= 0) {
    fn.value(10, "record dialog not shown", GetLastError());
    s_edit.usStatus = AQ_EDIT_UNCHANGED;
    return;
  }
  // From here on the editor is taken from the hold, since the earlier pointer may be stale; null
  // means it ended with the dialog.
  MmSequenceEditor* ed = hold.editor();
  if (!ed) return;
  // The box can outlast the editor as well, so its result replaces ed and is tested again below.
  if (s_edit.usStatus == AQ_EDIT_REJECTED) ed = aqShowEditorFailure(ed, AQ_KIND_QUESTION, s_edit.usMessageId);
  // Fields stored before a rejected one changed the row too.
  if (ed && (s_edit.usStatus == AQ_EDIT_ACCEPTED || s_edit.usStatus == AQ_EDIT_NO_MEMORY || s_edit.storedAny))
    ed->ulModified = 1;
}

// The message id is set only when a validator does not accept its field and is not cleared by
// later checks, so read it only together with a rejected status.
void aqGetEditOutcome(u16* pusStatus, u16* pusMessageId, u32* pulStoredAny) {
  *pusStatus = s_edit.usStatus;
  *pusMessageId = s_edit.usMessageId;
  *pulStoredAny = s_edit.storedAny ? 1 : 0;
}
}
