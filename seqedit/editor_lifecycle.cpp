// The editor's start and end: its state, the member-info file, the rows,
// its title and its window placement in the settings.
#define QRVN_MODULE "editor_lifecycle"
#include <windows.h>

#include <commctrl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qrvn/wait_cursor.h>

#include "aq_trace.h"
#include "editor_lifecycle.h"
#include "editor_state.h"
#include "file_save.h"
#include "fill_rows.h"
#include "library_state.h"
#include "member_file.h"
#include "messages.h"
#include "qrvn/qrvnosw.h"
#include "qrvngsw.h"
#include "row_texts.h"
#include "rows.h"

namespace {

const char kSection[] = "SEQUENCE EDITOR";
const char kX[] = "WIN X POSITION";
const char kY[] = "WIN Y POSITION";
const char kWidth[] = "WIN WIDTH";
const char kHeight[] = "WIN HEIGHT";

// A number of the settings; false when the key is not set or empty.
bool readSetting(const char* key, int* value) {
  char* text = nullptr;
  const bool present = gsCapReadKey(kSection, key, &text) == 0 && text && text[0];
  if (present) *value = atoi(text);
  free(text);
  return present;
}

void writeSetting(const char* key, long value) {
  char text[24];
  _ltoa(value, text, 10);
  gsCapWriteKey(kSection, key, text);
}

void placeEditor(HWND editor) {
  int x = 0, y = 0, width = 0, height = 0;
  const bool position = readSetting(kX, &x) && readSetting(kY, &y);
  const bool size = readSetting(kWidth, &width) && readSetting(kHeight, &height);
  if (position) {
    if (x >= GetSystemMetrics(SM_CXSCREEN)) x = GetSystemMetrics(SM_CXSCREEN) - width;
    if (y > GetSystemMetrics(SM_CYSCREEN)) y = GetSystemMetrics(SM_CYSCREEN) - height;
    SetWindowPos(editor, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (size) SetWindowPos(editor, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void keepPlacement(HWND editor) {
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  RECT r;
  if (!GetWindowPlacement(editor, &wp) || wp.showCmd == SW_SHOWMINIMIZED || IsIconic(editor) ||
      !GetWindowRect(editor, &r))
    return;
  writeSetting(kX, r.left);
  writeSetting(kY, r.top);
  writeSetting(kWidth, r.right - r.left);
  writeSetting(kHeight, r.bottom - r.top);
}

void setTitle(const MmApiInfo* info, HWND editor) {
  char sep[64], name[128], title[256];
  aqString(AQ_STR_TITLE_SEP, sep, sizeof sep);
  aqString(AQ_STR_TITLE_NAME, name, sizeof name);
  snprintf(title, sizeof title, "%.*s%s%s", static_cast<int>(sizeof info->pObjectInfo->szTitle),
           info->pObjectInfo->szTitle, sep, name);
  SetWindowTextA(editor, title);
}

// The code the host is told when the editor cannot start.
u16 startCode(u16 step) {
  switch (step) {
    case AQ_READ_NO_MEMORY: return QRVN_MM_RC_NO_MEMORY;
    case AQ_READ_IN_USE: return QRVN_MM_RC_MEMBER_FILE_IN_USE;
    case 0x860A: return 0x860A;
    default: return QRVN_MM_RC_STEP_FAILED;
  }
}

// Posts the end of the panel and the editor.
void closeWindows(const MmApiInfo* info, HWND editor) {
  if (info && info->pControlPanelInfo && info->pControlPanelInfo->hwndPanel)
    PostMessageA(info->pControlPanelInfo->hwndPanel, WM_CLOSE, 0, 0);
  PostMessageA(editor, WM_GUIDESTROY, 0, 0);
}

// Frees the records of every row and empties the list.
void freeRows(HWND lv) {
  for (int i = 0, n = aqRowCount(lv); i < n; ++i) {
    aqFreeRecord(aqGetRowRecord(lv, i));
    aqSetRowRecord(lv, nullptr, i);
  }
  SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0);
}

u16 startEditor(GuiParms* g) {
  MmApiInfo* info = g->pMmApiInfo;
  g_aqDragMessage = RegisterWindowMessageA("QRVNDragMessage");
  if (!g_aqDragMessage) return AQ_READ_FAILED;
  MmSequenceEditor* ed = aqNewEditorState();
  if (!ed) return AQ_READ_NO_MEMORY;
  info->pSequenceEditor = ed;
  ed->hwndEditor = ed->hwndOwner = g->hwnd;
  ed->hwndListView = GetDlgItem(g->hwnd, QRVN_SEQ_LIST_VIEW);
  ed->hMenu = GetMenu(g->hwnd);
  u16 rc = aqReadSeqMembersInfo(info);
  if (rc) return rc;
  setTitle(info, g->hwnd);
  std::vector<AqMemberEntry> members;
  if (ed->pServerMembers && (rc = aqRetrieveGenAttributes(info, members))) return rc;
  // The notice of members left out is a box: the editor may have ended
  // while it was up, and nothing of it is touched then.
  if ((rc = aqFillContainer(g, ed, members))) return rc;
  placeEditor(g->hwnd);
  return 0;
}

// The end itself, once nothing is asked any more.
void endEditor(MmApiInfo* info, MmSequenceEditor* ed) {
  freeRows(ed->hwndListView);
  if (ed->hwndPresSpace) PostMessageA(ed->hwndPresSpace, WM_GUIDESTROY, 0, 0);
  if (ed->hwndMemberInfo) PostMessageA(ed->hwndMemberInfo, WM_GUIDESTROY, 0, 0);
  free(ed->pFileImage);
  free(ed->pServerMembers);
  if (ed->iMemberFile) _close(ed->iMemberFile);
  if (ed->ulSavedSinceOpened)
    ooSetObjectAttribute(1, info->pRequest->ulConvId, info->pRequest->szObjectId, ATTR_SEQUENCE_SAVED, 3, nullptr,
                         nullptr);
  keepPlacement(ed->hwndEditor);
  const HWND editor = ed->hwndEditor;
  aqReleaseEditorState(ed);
  info->pSequenceEditor = nullptr;
  closeWindows(info, editor);
}

// After a box of the close: false when the close has nothing more to do.
// The editor may have ended while the box was up, and nothing of it is
// touched then; or the host destroyed the editor's window, which took the
// box down with it: the editor then ends without a save, so that its state
// and its member-info file do not outlive its window.
bool editorStays(const AqEditorHold& hold, MmApiInfo* info, MmSequenceEditor* ed) {
  if (hold.ended()) return false;
  if (!hold.windowGone()) return true;
  endEditor(info, ed);
  return false;
}

}  // namespace

extern "C" void aqInitSeqEditor(GuiParms* pGuiParms) {
  AQ_FUNCTION("aqInitSeqEditor");
  WaitCursor wait;
  const u16 rc = startEditor(pGuiParms);
  if (rc == AQ_EDITOR_GONE) return;
  if (rc) {
    fn.value(10, "editor not started", rc);
    if (ControlPanelInfo* panel = pGuiParms->pMmApiInfo->pControlPanelInfo) panel->usStoredCode = startCode(rc);
    PostMessageA(pGuiParms->hwnd, WM_CLOSE, 0, 0);
  }
}

extern "C" void aqTermSeqEditor(GuiParms* pGuiParms) {
  AQ_FUNCTION("aqTermSeqEditor");
  WaitCursor wait;
  MmApiInfo* info = pGuiParms->pMmApiInfo;
  MmSequenceEditor* ed = aqEditorOf(info);
  // An editor that could not even make its state still closes.
  if (!ed) {
    closeWindows(info, pGuiParms->hwnd);
    return;
  }
  if (ed->ulModified) {
    // A close that comes while this one asks (the host's, say) is refused:
    // this one ends the editor, or keeps it open, once it is answered.
    const qrvn::CloseQuestion asking(ed->hwndEditor);
    if (!asking.first()) {
      fn.text(11, "close refused: its question is up");
      return;
    }
    // After the question nothing of the host's block is touched: the host
    // may have released it meanwhile.
    const AqEditorHold hold(ed);
    u16 button = 0;
    const bool shown =
        !aqShowMessage(ed->hwndEditor, AQ_KIND_QUESTION, AQ_STR_SAVE_CAPTION, AQ_STR_SAVE_QUESTION, MB_YESNO, &button);
    if (!editorStays(hold, info, ed)) return;
    // A question that could not be shown, or was taken down unanswered, was
    // not asked: nothing is saved and the editor stays open.
    if (!shown || (button != IDYES && button != IDNO)) return;
    if (button == IDYES) {
      const bool saved = aqSaveEditor(info, ed) != 0;
      if (!editorStays(hold, info, ed)) return;
      // A save that failed (and said so) keeps the editor open with its rows.
      if (!saved) return;
    }
  }
  endEditor(info, ed);
}
