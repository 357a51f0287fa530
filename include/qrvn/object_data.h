// Copy, move and delete of an object's data file between a PC path, the
// repository, the stage directory and optical storage. Exports of
// QRVNOSW.DLL.
#pragma once
#include "qrvn/layout.h"

// What a source or target text names.
enum DataLocationKind : u16 {
  DATA_LOC_OBJECT_FILE = 1,  // object id: the object's data file wherever it is found
  DATA_LOC_PC_PATH = 2,      // a PC path, at most 259 characters
  DATA_LOC_REPOSITORY = 3,   // object id: its repository file
  DATA_LOC_OPTICAL = 4,      // passed to the server unchanged
  DATA_LOC_STAGE = 5,        // source: object id; target: a file name or null
  DATA_LOC_SERVER_PATH = 6,  // a path in the server's folder share ('/'); server requests only
};

// Bit 15 of a copy's force: the object's PC file path is left alone.
constexpr u16 DATA_FORCE_KEEP_PC_PATH = 0x8000;

#ifdef __cplusplus
extern "C" {
#endif

// Object id texts of kinds 1, 3 and 5 must be writable 21-byte buffers: a key
// object's best digital member is written over them when it takes the key's
// place.
u16 obCopyObjectData(u32 ulConvId, u16 usSourceKind, char* pszSource, u16 usTargetKind, char* pszTarget,
                     u16 usForce);
u16 obMoveObjectData(u32 ulConvId, u16 usSourceKind, char* pszSource, u16 usTargetKind, char* pszTarget);
u16 obDeleteObjectData(u32 ulConvId, u16 usKind, char* pszText);

#ifdef __cplusplus
}
#endif
