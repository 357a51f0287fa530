// Keeping room in the stage directory: a search that yields one row per file
// and the auto-delete of the oldest files that nobody has open.
#pragma once
#include <windows.h>

#include "qrvn/object_files.h"

#pragma pack(push, 1)

enum StageFileState : u8 { STAGE_FOUND = 0, STAGE_IN_USE = 1, STAGE_DELETABLE = 2, STAGE_DELETED = 3 };

// One file of the stage directory.
struct StageFileRow {
  u8 ucState;            // StageFileState
  u32 ulBytesUsed;       // size rounded up to whole clusters of its volume
  u32 ulCreated;         // creation time, seconds since 1970 (low word first)
  char szName[256];      // name and extension
};
QRVN_LAYOUT(StageFileRow, 265);
QRVN_AT(StageFileRow, ulBytesUsed, 1);
QRVN_AT(StageFileRow, ulCreated, 5);
QRVN_AT(StageFileRow, szName, 9);

#pragma pack(pop)

// State of one directory search.
struct StageSearch {
  u32 ulClusterSize;
  WIN32_FIND_DATAA found;
  HANDLE hSearch;
};

#ifdef __cplusplus
extern "C" {
#endif

u16 ogFindFirst(StageSearch* pSearch, const char* pszPattern, StageFileRow* pRow);
u16 ogFindNext(StageSearch* pSearch, StageFileRow* pRow);
u16 ogFindClose(StageSearch* pSearch);
int ogDelFileCompare(const void* pRow1, const void* pRow2);

// Deletes the oldest unused files of the stage directory (ending in '\')
// until its disk has room for the incoming file plus the minimum free MB.
// pszTarget is the path that the incoming file is to have in the stage: a
// stage file of its name is the one that the copy replaces, and goes first.
// The incoming file itself is never deleted, also when it lies in the stage.
// 0x608: the room cannot be made; 0x60F: a file of the target's name is
// there and may not be overwritten; 4: no memory.
u16 ogAutoDeleteStage(const char* pszStageDir, const char* pszIncoming, const char* pszTarget, u32 ulMinFreeMB,
                      u16 usOverwrite);

#ifdef __cplusplus
}
#endif
