// The maintenance dialog's control state and the names of the selected
// source and target.
#define QRVN_MODULE "maintenance_controls"
#include <stdlib.h>
#include <string.h>

#include "byte_stream_kinds.h"
#include "dialog_hold.h"
#include "library_state.h"
#include "maintenance_dialog.h"
#include "messages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "window_utils.h"

// Decides which controls of the maintenance dialog are enabled and which text names the chosen
// source or target. Each list item carries its row of ByteStreamKindTable as item data;
// maListSelection reads that row back, and the row's flags and masks settle the rest. Nothing is
// cached, so maControlsMaintenanceDialog has to run again after the selection, the path text or
// the list content changes. Texts are returned as heap copies which the caller frees, or null.
char* maListItemText(HWND hwndList, int iIndex) {
  // Read with its length: a found path may be longer than MAX_PATH.
  const LRESULT length = SendMessageA(hwndList, LB_GETTEXTLEN, iIndex, 0);
  if (length < 0) return nullptr;
  auto* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
  if (!text) return nullptr;
  text[0] = 0;
  SendMessageA(hwndList, LB_GETTEXT, iIndex, reinterpret_cast<LPARAM>(text));
  // Ends the text in any case: LB_GETTEXTLEN may report more than is copied, and a failed
  // LB_GETTEXT leaves the empty string set above.
  text[length] = 0;
  return text;
}

ListSelection maListSelection(HWND hwndList) {
  const LRESULT index = SendMessageA(hwndList, LB_GETCURSEL, 0, 0);
  if (index < 0) return {-1, -1};
  const LRESULT row = SendMessageA(hwndList, LB_GETITEMDATA, index, 0);
  // Also catches LB_ERR from LB_GETITEMDATA, so a row of 0 or more is a valid table index.
  if (row < 0 || row >= BYTE_STREAM_KIND_ROWS) return {static_cast<int>(index), -1};
  return {static_cast<int>(index), static_cast<i32>(row)};
}

namespace {

const ByteStreamKindRow* rowOf(const ListSelection& s) {
  return s.iRow >= 0 ? &ByteStreamKindTable[s.iRow] : nullptr;
}

// True when the row has at least one of the given flags; false for no row, so callers need not
// test for a selection.
bool hasFlag(const ByteStreamKindRow* row, u16 flags) { return row && (row->usFlags & flags); }

// Whether the source and the target are the same PC file: the same found
// path, in any case. Both texts are read whole.
bool samePcFile(HWND dlg, const ListSelection& s, const ListSelection& t, bool* pfNoMemory) {
  char* source = maListItemText(GetDlgItem(dlg, CTL_MAINT_SOURCES), s.iIndex);
  char* target = maListItemText(GetDlgItem(dlg, CTL_MAINT_TARGETS), t.iIndex);
  *pfNoMemory = !source || !target;
  // When a text could not be read the answer is false, which does not mean different files; the
  // caller has to look at pfNoMemory as well.
  const bool same = source && target && _stricmp(source, target) == 0;
  free(source);
  free(target);
  return same;
}

}  // namespace

extern "C" void maControlsMaintenanceDialog(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maControlsMaintenanceDialog");
  HWND dlg = b->hwndTop;
  const auto* d = static_cast<const MaintenanceData*>(b->pData);
  const ListSelection s = maListSelection(GetDlgItem(dlg, CTL_MAINT_SOURCES));
  const ListSelection t = maListSelection(GetDlgItem(dlg, CTL_MAINT_TARGETS));
  const ByteStreamKindRow* src = rowOf(s);
  const ByteStreamKindRow* tgt = rowOf(t);
  // The target's own bit is looked up in the source's masks. From the repository (copy 29, move
  // 21) to the stage (8), 29 & 8 is 8 and 21 & 8 is 0: Copy is enabled, Move is not.
  bool copy = src && tgt && (tgt->usOwnBit & src->usCopyMask);
  bool move = src && tgt && (tgt->usOwnBit & src->usMoveMask);
  if (src && tgt && src->usEntryKind == BS_ENTRY_KIND_PC_FILE && tgt->usEntryKind == BS_ENTRY_KIND_PC_FILE) {
    bool noMemory = false;
    if (samePcFile(dlg, s, t, &noMemory)) copy = move = false;
    if (noMemory) {
      copy = move = false;
      // Taken before the box opens, because the host may close the dialog meanwhile; then b and d
      // are released and must not be touched below.
      const DialogHold hold = maHoldDialog(dlg);
      maDisplayMessageID(HostModule, dlg, MSG_STYLE_ERROR, d->pRecord->pszName, STR_CAPTION_STREAM_FILES,
                         STR_MSG_NO_MEMORY, nullptr);
      if (!hold.lives()) return;
    }
  }
  const bool path = hasFlag(src, BS_SOURCE_NAME_FROM_PATH) || hasFlag(tgt, BS_TARGET_NAME_FROM_PATH);
  // A place named by the path field cannot be used while the field is empty.
  if (path && GetWindowTextLengthA(GetDlgItem(dlg, CTL_MAINT_PATH)) == 0) copy = move = false;
  EnableWindow(GetDlgItem(dlg, CTL_MAINT_COPY), copy);
  EnableWindow(GetDlgItem(dlg, CTL_MAINT_MOVE), move);
  EnableWindow(GetDlgItem(dlg, CTL_MAINT_PATH_LABEL), path);
  EnableWindow(GetDlgItem(dlg, CTL_MAINT_PATH), path);
  EnableWindow(GetDlgItem(dlg, CTL_MAINT_BROWSE), hasFlag(src, BS_BROWSE) || hasFlag(tgt, BS_BROWSE));
  EnableWindow(GetDlgItem(dlg, CTL_MAINT_DELETE), hasFlag(src, BS_DELETABLE));
  // The found files are the first usFound items of the source list, so a smaller index means a
  // found file. Items placed ahead of them would break this test.
  EnableWindow(GetDlgItem(dlg, CTL_MAINT_PRESENT), s.iIndex >= 0 && s.iIndex < d->usFound);
  // One tab stop among the buttons: the first enabled one, else Close.
  const int order[] = {CTL_MAINT_COPY, CTL_MAINT_MOVE, CTL_MAINT_DELETE, CTL_MAINT_PRESENT, CTL_MAINT_CLOSE};
  bool placed = false;
  for (int id : order) {
    HWND button = GetDlgItem(dlg, id);
    // Close counts without being tested, so one button gets the stop even when all the others are
    // disabled. This runs after the EnableWindow calls, whose results it reads.
    const bool stop = !placed && (id == CTL_MAINT_CLOSE || IsWindowEnabled(button));
    bdSetTabstop(button, stop);
    placed = placed || stop;
  }
}

extern "C" char* mbGetSelectionText(u32, ObjectRecord*, HWND hwndList, HWND hwndPath, const char* pszObjectId,
                                    u16 usPathFlags, u16 usListFlags, i32* piRow) {
  QRVN_FUNCTION("MB", "mbGetSelectionText");
  const ListSelection sel = maListSelection(hwndList);
  *piRow = sel.iRow;
  // Null with a row of -1 means no usable selection; null with a valid row means the text could
  // not be obtained.
  if (sel.iRow < 0) return nullptr;
  const ByteStreamKindRow& row = ByteStreamKindTable[sel.iRow];
  if (row.usFlags & usPathFlags) {
    // The text as typed, whole: a path longer than the place allows is the
    // object services' to refuse, not ours to cut into another name.
    const int length = GetWindowTextLengthA(hwndPath);
    auto* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (text) {
      text[0] = 0;
      GetWindowTextA(hwndPath, text, length + 1);
    }
    return text;
  }
  if (row.usFlags & usListFlags) return maListItemText(hwndList, sel.iIndex);
  // For other rows the object ID is the name, at most 20 characters; the zeroed 21 bytes keep it
  // terminated.
  auto* id = static_cast<char*>(calloc(1, 21));
  if (id && pszObjectId) strncpy(id, pszObjectId, 20);
  return id;
}
