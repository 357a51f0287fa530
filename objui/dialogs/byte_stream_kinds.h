// The places where an object's byte stream can lie or go, as the
// maintenance dialog offers them.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

enum ByteStreamFlag : u16 {
  BS_SOURCE_NAME_FROM_PATH = 1,    // as source, the name is the path field's text
  BS_TARGET_NAME_FROM_PATH = 2,    // as target, likewise, and the path field is enabled
  BS_BROWSE = 4,                   // Browse is enabled when the row is source or target
  BS_LISTED_BY_PATH = 8,           // a found file is listed by its path, which is its name
  BS_DELETABLE = 16,               // the source may be deleted
  BS_TARGET_NAME_AS_TYPED = 64,    // as target, the path field's text as it stands, not enabled
  BS_GENERATES_STAGE_NAME = 128,   // may give a stage target a generated name
};

enum ByteStreamRow : u16 {
  BS_ROW_FOUND_PC_FILE = 0,
  BS_ROW_REPOSITORY = 1,
  BS_ROW_PC_FILE = 2,
  BS_ROW_STAGE = 3,
  BS_ROW_OPTICAL = 4,
};
constexpr u16 BYTE_STREAM_KIND_ROWS = 5;
constexpr u16 BS_ENTRY_KIND_PC_FILE = 2;

struct ByteStreamKindRow {
  char* pszLabel;  // loaded while a dialog export runs
  u16 usFlags;
  u16 usEntryKind;     // the kind obResolveFilename gives a file it finds
  u16 usLocationKind;  // the DataLocationKind of the copy, move and delete
  u16 usMaxPath;       // characters; 0 = not typed
  u16 usOwnBit;
  u16 usCopyMask;  // own bits of the rows it may be copied to
  u16 usMoveMask;
  u16 usLabelId;
};
extern ByteStreamKindRow ByteStreamKindTable[BYTE_STREAM_KIND_ROWS];

void maLoadByteStreamLabels(HINSTANCE hModule);
void maFreeByteStreamLabels();
// The row's label, or "" when it could not be loaded.
const char* maByteStreamLabel(u16 usRow);

// A dialog export whose dialog names the byte-stream kinds: the export
// frame, the labels loaded while the dialog of the host's module runs with
// the request as its creation parameter; DialogResult.
u32 maRunStreamDialog(const char* pszTemplate, DLGPROC pfnProc, void* pRequest, HINSTANCE hModule, u32 ulConvId,
                      HWND hwndOwner, const char* pszTitleSuffix);

#ifdef __cplusplus
extern "C" {
#endif

// The first row whose entry kind is the one given, or -1.
i32 maFindBSIndex(u16 usEntryKind);

#ifdef __cplusplus
}
#endif
