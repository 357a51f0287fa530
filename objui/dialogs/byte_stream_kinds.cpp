// The byte-stream kinds and their labels.
#define QRVN_MODULE "byte_stream_kinds"
#include "byte_stream_kinds.h"

#include <stdlib.h>

#include "dialog_frame.h"
#include "library_state.h"
#include "qrvn/object_data.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"

// Holds the rules for each place a byte stream can lie in and runs a dialog while the labels of
// those places are loaded. Row numbers serve as indexes elsewhere, so the order must match
// ByteStreamRow. The masks are sums of own bits: the first row has copy mask 27 = 1 + 2 + 8 + 16
// and move mask 19 = 1 + 2 + 16, so a found PC file can be copied to the stage (8) but not moved
// there.
ByteStreamKindRow ByteStreamKindTable[BYTE_STREAM_KIND_ROWS] = {
    {nullptr, BS_LISTED_BY_PATH | BS_DELETABLE | BS_GENERATES_STAGE_NAME, BS_ENTRY_KIND_PC_FILE, DATA_LOC_PC_PATH, 0,
     1, 27, 19, STR_STREAM_FOUND_PC_FILE},
    {nullptr, BS_DELETABLE | BS_GENERATES_STAGE_NAME, 3, DATA_LOC_REPOSITORY, 0, 2, 29, 21, STR_STREAM_REPOSITORY},
    {nullptr, BS_SOURCE_NAME_FROM_PATH | BS_TARGET_NAME_FROM_PATH | BS_BROWSE, 100, DATA_LOC_PC_PATH, 259, 16, 3, 3,
     STR_STREAM_PC_FILE},
    {nullptr, BS_DELETABLE | BS_TARGET_NAME_AS_TYPED, 5, DATA_LOC_STAGE, 259, 8, 3, 3, STR_STREAM_STAGE},
    {nullptr, BS_TARGET_NAME_FROM_PATH | BS_DELETABLE, 4, DATA_LOC_OPTICAL, 298, 4, 2, 2, STR_STREAM_OPTICAL},
};

void maLoadByteStreamLabels(HINSTANCE hModule) {
  for (ByteStreamKindRow& row : ByteStreamKindTable) {
    // Releases a label left from an earlier load; the rows start with null, which free ignores.
    free(row.pszLabel);
    row.pszLabel = maLoadString(hModule, row.usLabelId);
  }
}

void maFreeByteStreamLabels() {
  for (ByteStreamKindRow& row : ByteStreamKindTable) {
    free(row.pszLabel);
    // With null here, maByteStreamLabel falls back to "" and the next load does not free the same
    // label twice.
    row.pszLabel = nullptr;
  }
}

const char* maByteStreamLabel(u16 usRow) {
  const char* label = usRow < BYTE_STREAM_KIND_ROWS ? ByteStreamKindTable[usRow].pszLabel : nullptr;
  return label ? label : "";
}

extern "C" i32 maFindBSIndex(u16 usEntryKind) {
  QRVN_FUNCTION("MA", "maFindBSIndex");
  for (u16 row = 0; row < BYTE_STREAM_KIND_ROWS; ++row)
    if (ByteStreamKindTable[row].usEntryKind == usEntryKind) return fn.ret<i32>(row);
  return fn.ret<i32>(-1);
}

u32 maRunStreamDialog(const char* pszTemplate, DLGPROC pfnProc, void* pRequest, HINSTANCE hModule, u32 ulConvId,
                      HWND hwndOwner, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maRunStreamDialog");
  ExportFrame frame(hModule, ulConvId, pszTitleSuffix);
  // A dialog may need the labels as early as WM_INITDIALOG, so they are loaded before the modal
  // call and freed after it.
  maLoadByteStreamLabels(hModule);
  if (DialogBoxParamA(hModule, pszTemplate, hwndOwner, pfnProc, reinterpret_cast<LPARAM>(pRequest)) == -1)
    fn.value(1, "dialog not shown", GetLastError());
  maFreeByteStreamLabels();
  // The value given to EndDialog is not passed on.
  return fn.ret(DialogResult);
}
