// The maintenance dialog's export, its message table, its start and the
// filling of its two lists.
#define QRVN_MODULE "maintenance_dialog"
#include "maintenance_dialog.h"

#include <stdlib.h>
#include <string.h>

#include "byte_stream_kinds.h"
#include "dialog_frame.h"
#include "growing_list.h"
#include "help.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/object_files.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"
#include "window_title.h"

namespace {

// Runs the maintenance dialog from its export to its release and fills its source and target
// lists. The export hands the request to maRunStreamDialog; WM_INITDIALOG then makes the block,
// initMaintenanceDialog adds the dialog's data, and maInitializeListboxes reads the found files
// and sets the controls. Commands go on to maControlsMaintenanceDialog or
// maButtonsMaintenanceDialog, and WM_DESTROY frees what was built, however far the start came. A
// message box may let the host close the dialog, so code that goes on after one must not use the
// block or its data unless a DialogHold says the dialog lives.
constexpr u32 kHelpContext = 131333;
constexpr int kTitleStringMax = 40;

MaintenanceData* dataOf(SettingsViewBlock* b) { return static_cast<MaintenanceData*>(b->pData); }

void reportNoMemory(HWND hwnd, u32 ulCaption) {
  maDisplayMessageID(HostModule, hwnd, MSG_STYLE_ERROR, nullptr, ulCaption, STR_MSG_NO_MEMORY, nullptr);
}


// Appends the text with the row as item data; false when the list refuses it.
bool append(HWND list, const char* text, u16 row) {
  const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // LB_ERR and LB_ERRSPACE are both negative.
  if (index < 0) return false;
  // maListSelection reads this row back to find the item's entry in ByteStreamKindTable.
  SendMessageA(list, LB_SETITEMDATA, index, row);
  return true;
}

// The files found, read into the dialog's buffer, which grows as the
// object services ask. false after a message.
bool readFoundFiles(HWND dlg, MaintenanceData* d) {
  QRVN_FUNCTION("MA", "readFoundFiles");
  FileInfoBlock info = {sizeof(FileInfoBlock), d->pRecord->szPCFilePath, d->pRecord->szRepositoryPath, 0};
  GrowingResult list = maGrowingRead(d->ulBufLen, MAINTENANCE_LIST_MORE, sizeof(ResolvedFileEntry),
                                     [&](u32 len, void* buf, u32* needed, u32* count) {
                                       return obResolveFilename(CurrentConversation, nullptr, &info, 1, len, needed,
                                                                count, static_cast<char*>(buf));
                                     });
  // The old buffer and its length stay in place here, still owned by the dialog's data.
  if (list.fNoMemory) {
    reportNoMemory(dlg, STR_CAPTION_STREAM_FILES);
    return false;
  }
  // The new buffer is taken over before the return code is looked at, so it is also freed with the
  // dialog when the read failed. Its length becomes the starting length of the next read.
  free(d->pBuffer);
  d->pBuffer = static_cast<char*>(list.pBuffer);
  d->ulBufLen = list.ulLength;
  if (list.usRc != 0) {
    // The dialog's data may be gone once this box closes, so nothing below it uses d.
    maDisplayKDXMessage(HostModule, dlg, MSG_STYLE_ERROR, d->pRecord->pszName, STR_CAPTION_STREAM_FILES, list.usRc);
    return false;
  }
  d->usFound = static_cast<u16>(list.ulCount);
  return true;
}

}  // namespace

namespace {

// The found files, the optical copy and the places to go into the two
// lists; false after a message, the lists as far as they were filled.
bool fillLists(SettingsViewBlock* b, const qrvn::TraceScope& fn) {
  HWND dlg = b->hwndTop;
  MaintenanceData* d = dataOf(b);
  HWND sources = GetDlgItem(dlg, CTL_MAINT_SOURCES), targets = GetDlgItem(dlg, CTL_MAINT_TARGETS);
  SendMessageA(sources, LB_RESETCONTENT, 0, 0);
  SendMessageA(targets, LB_RESETCONTENT, 0, 0);
  // Zeroed before the read, so that after a failed one no item counts as a found file.
  d->usFound = 0;
  bool present[BYTE_STREAM_KIND_ROWS] = {};
  if (!readFoundFiles(dlg, d)) return false;
  // Ends the fill at once: after the box neither the lists nor d may be used.
  auto refused = [&]() {
    maDisplayMessageID(HostModule, dlg, MSG_STYLE_ERROR, d->pRecord->pszName, STR_CAPTION_STREAM_FILES,
                       STR_MSG_LIST_FAILED, nullptr);
    return false;
  };
  for (u16 i = 0; i < d->usFound; ++i) {
    ResolvedFileEntry entry;
    // The buffer is plain bytes, so each entry is copied into an aligned local and its path
    // terminated before use.
    memcpy(&entry, d->pBuffer + i * sizeof entry, sizeof entry);
    entry.szPath[sizeof entry.szPath - 1] = 0;
    const i32 row = maFindBSIndex(entry.usKind);
    if (row < 0) {
      fn.value(1, "Invalid type", entry.usKind);
      // An entry kind without a table row ends the fill with a trace and no box. usFound is cut to
      // the entries already listed: if the third of five is unknown, i is 2 and two found files
      // remain.
      d->usFound = i;
      return false;
    }
    const u16 r = static_cast<u16>(row);
    const char* text = (ByteStreamKindTable[r].usFlags & BS_LISTED_BY_PATH) ? entry.szPath : maByteStreamLabel(r);
    if (!append(sources, text, r) || !append(targets, text, r)) return refused();
    present[r] = true;
  }
  // With a path text in the record, the optical copy exists and is offered both as source and as
  // target.
  if (d->pRecord->szPathText[0]) {
    if (!append(sources, maByteStreamLabel(BS_ROW_OPTICAL), BS_ROW_OPTICAL) ||
        !append(targets, maByteStreamLabel(BS_ROW_OPTICAL), BS_ROW_OPTICAL))
      return refused();
    present[BS_ROW_OPTICAL] = true;
  }
  // Places that hold no copy yet are still possible targets. A found PC file is left out, since it
  // is listed only by its own path. With one PC file found and no optical copy, the targets are
  // that path, repository, PC file, stage and optical.
  for (u16 r = 0; r < BYTE_STREAM_KIND_ROWS; ++r)
    if (!present[r] && ByteStreamKindTable[r].usEntryKind != BS_ENTRY_KIND_PC_FILE &&
        !append(targets, maByteStreamLabel(r), r))
      return refused();
  // The PC file named in the path field can be a source at any time. It comes after the found
  // files, whose indexes have to stay below usFound.
  if (!append(sources, maByteStreamLabel(BS_ROW_PC_FILE), BS_ROW_PC_FILE)) return refused();
  SendMessageA(sources, LB_SETTOPINDEX, 0, 0);
  SendMessageA(targets, LB_SETTOPINDEX, 0, 0);
  return true;
}

}  // namespace

extern "C" u32 maInitializeListboxes(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitializeListboxes");
  // A failed fill shows a box, during which the host may close the dialog.
  const DialogHold hold = maHoldDialog(b->hwndTop);
  const bool filled = fillLists(b, fn);
  // The block was released with the dialog, so b is not touched; 0 also tells the caller not to go
  // on.
  if (!hold.lives()) return fn.ret<u32>(0);
  // Also after a failed fill: a button stays on only for what the lists
  // hold now.
  maControlsMaintenanceDialog(b);
  return fn.ret<u32>(filled ? 1 : 0);
}

namespace {

// false when the dialog is to end.
bool initMaintenanceDialog(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitMaintenanceDialog");
  HWND dlg = b->hwndTop;
  const auto* request = static_cast<const ActionDialogRequest*>(b->pContext);
  // Without an object the dialog ends with a trace only.
  if (!request || !request->pObjects) {
    fn.text(1, "No info");
    return false;
  }
  auto* d = static_cast<MaintenanceData*>(calloc(1, sizeof(MaintenanceData)));
  // Stored at once, so that releaseDialog finds and frees the data even when a later step fails;
  // calloc leaves the pointers not yet filled null.
  b->pData = d;
  if (d) d->pRecord = maNewObjectRecord(request->pObjects);
  if (d && d->pRecord) {
    d->ulBufLen = MAINTENANCE_LIST_AT_FIRST;
    d->pBuffer = static_cast<char*>(malloc(d->ulBufLen));
  }
  if (!d || !d->pRecord || !d->pBuffer) {
    reportNoMemory(dlg, STR_CAPTION_TITLE);
    return false;
  }
  char caption[kTitleStringMax + 1];
  maLoadStringInto(HostModule, STR_STREAM_TITLE, caption, sizeof caption);
  SetWindowTextA(dlg, caption);
  if (!maSetDialogTitle(dlg, d->pRecord->pszName)) return false;
  // At the start, lists that cannot be filled end the dialog.
  return maInitializeListboxes(b) != 0;
}

void releaseDialog(HWND hwnd) {
  SettingsViewBlock* b = maDialogBlock(hwnd, 0, 0);
  if (!b) return;
  // The data is reachable only through the block, so it goes first. It is null when its allocation
  // failed.
  if (MaintenanceData* d = dataOf(b)) {
    free(d->pBuffer);
    maFreeRecordTree(d->pRecord, 0);
    free(d);
  }
  maFreeDialogBlock(hwnd);
}

}  // namespace

extern "C" INT_PTR CALLBACK maMaintenanceDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SettingsViewBlock* b = maNewDialogBlock(hwnd, reinterpret_cast<void*>(lParam), nullptr);
    if (b) maAddContextHelp(hwnd);
    if (!b) reportNoMemory(hwnd, STR_CAPTION_TITLE);
    // The dialog is still destroyed through WM_DESTROY, which frees whatever was set up.
    if (!b || !initMaintenanceDialog(b)) EndDialog(hwnd, 0);
    return TRUE;
  }
  if (msg == WM_DESTROY) {
    releaseDialog(hwnd);
    return FALSE;
  }
  SettingsViewBlock* b = maDialogBlock(hwnd, wParam, lParam);
  // Messages can arrive before WM_INITDIALOG, such as WM_SETFONT, and after the release; neither
  // has a block.
  if (!b || !b->pData) return FALSE;
  if (msg == WM_HELP) {
    // The target list has no popup of its own.
    maControlHelp(hwnd, lParam,
                  {CTL_MAINT_SOURCE_LABEL, CTL_MAINT_SOURCES, CTL_MAINT_TARGET_LABEL, CTL_MAINT_PATH_LABEL, CTL_MAINT_PATH,
                   CTL_MAINT_BROWSE, CTL_MAINT_COPY, CTL_MAINT_MOVE, CTL_MAINT_DELETE, CTL_MAINT_CLOSE, CTL_MAINT_HELP,
                   CTL_MAINT_PRESENT});
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  // maButtonsMaintenanceDialog is given only the block, so the control and its notification are
  // kept there.
  b->ulControlId = LOWORD(wParam);
  b->ulNotifyCode = HIWORD(wParam);
  switch (LOWORD(wParam)) {
    case CTL_MAINT_SOURCES:
    case CTL_MAINT_TARGETS:
      if (HIWORD(wParam) == LBN_SELCHANGE) maControlsMaintenanceDialog(b);
      break;
    case CTL_MAINT_PATH:
      // Copy and Move depend on whether the path field is empty, so each edit sets the controls
      // anew.
      if (HIWORD(wParam) == EN_CHANGE) maControlsMaintenanceDialog(b);
      break;
    case CTL_MAINT_BROWSE:
    case CTL_MAINT_PRESENT:
      if (maIsClick(wParam)) maButtonsMaintenanceDialog(b);
      break;
    case CTL_MAINT_COPY:
    case CTL_MAINT_MOVE:
    case CTL_MAINT_DELETE:
      if (maIsClick(wParam)) {
        maButtonsMaintenanceDialog(b);
        // Set on the click itself, whatever the operation came to. It does not touch b, which may
        // have been released during the call.
        DialogResult = 1;
      }
      break;
    case CTL_MAINT_CLOSE:
    // Escape and the title bar's close button arrive as IDCANCEL and take the same way as Close.
    case IDCANCEL:
      maButtonsMaintenanceDialog(b);
      break;
    case CTL_MAINT_HELP:
      if (maIsClick(wParam)) maDialogHelp(hwnd, kHelpContext);
      break;
    default:
      return FALSE;
  }
  return TRUE;
}

extern "C" u32 maCreateCxxxSDMaintenance(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId,
                                         HWND hwndOwner, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDMaintenance");
  return fn.ret(maRunStreamDialog(DLG_MAINTENANCE, maMaintenanceDialogProc, pRequest, hModule, ulConvId, hwndOwner,
                                  pszTitleSuffix));
}
