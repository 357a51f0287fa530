// Object data files: the byte-stream file of an object found on the PC, in
// the search directories, in the stage directory and in the repository; the
// stage directory's settings and its auto-delete; file utilities; the
// ranking of a key object's members. Exports of QRVNOSW.DLL.
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

// A file pair that a caller gives instead of an object id.
struct FileInfoBlock {
  u16 usSize;              // 12
  char* pszPCFilePath;     // the object's PC file path, or null
  char* pszRepoPath;       // repository path in PC form (X:\...), or null
  u16 usReserved;          // 0
};
QRVN_LAYOUT_P(FileInfoBlock, 12, 2);
QRVN_AT_P(FileInfoBlock, pszPCFilePath, 2, 0);
QRVN_AT_P(FileInfoBlock, pszRepoPath, 6, 1);
QRVN_AT_P(FileInfoBlock, usReserved, 10, 2);

// Kinds of place in which a data file was found.
enum ResolvedFileKind : u16 { RESOLVED_PC_FILE = 2, RESOLVED_REPOSITORY = 3, RESOLVED_STAGE = 5 };

// One name of obResolveFilename's answer.
struct ResolvedFileEntry {
  char szPath[299];
  u16 usKind;  // ResolvedFileKind
};
QRVN_LAYOUT(ResolvedFileEntry, 301);
QRVN_AT(ResolvedFileEntry, usKind, 299);

// The parsed "KDXSTAGE" setting.
struct StageSettings {
  u32 ulEnabled;
  char szDirectory[260];  // ends in '\'; empty when not set
  u16 usMinFreeMB;
  u32 ulAutoDelete;
};
QRVN_LAYOUT(StageSettings, 270);
QRVN_AT(StageSettings, szDirectory, 4);
QRVN_AT(StageSettings, usMinFreeMB, 264);
QRVN_AT(StageSettings, ulAutoDelete, 266);

// Optional selection of okResolveKeyObject.
struct KeySelectionCriteria {
  u16 usKind;                 // must be 6
  const char* pszSelection;   // at most 50 characters, or null
};
QRVN_LAYOUT_P(KeySelectionCriteria, 6, 1);
QRVN_AT_P(KeySelectionCriteria, pszSelection, 2, 0);

// One member of a key object in the caller's order of preference.
struct KeyMemberEntry {
  char szMemberId[21];
  u32 ulPriority;  // 1 for the best members; members ranked alike share it
};
QRVN_LAYOUT(KeyMemberEntry, 25);
QRVN_AT(KeyMemberEntry, ulPriority, 21);

#pragma pack(pop)

#ifdef __cplusplus
extern "C" {
#endif

// #4: where the object's data file can be read, best first. Exactly one of
// pszObjectId and pFileInfo. Format 1. pulBytesNeeded gets 301 per file
// found, pulNamesReturned the entries written (both written on every path).
u16 obResolveFilename(u32 ulConvId, char* pszObjectId, FileInfoBlock* pFileInfo, u16 usFormat, u32 ulBufLen,
                      u32* pulBytesNeeded, u32* pulNamesReturned, char* pBuffer);

// #6: parses a "KDXSTAGE" value; never fails. The minimum free is parsed
// only when ulParseMin is set.
u16 obParseKDXStage(char* pszValue, u32 ulParseMin, StageSettings* pStage);

// #10: one part (1-6) of a path: 1 name.ext, 2 .ext, 3 drive and directory,
// 4 path without extension, 5 name, 6 directory and name. *ppszText is
// malloc'd (the caller frees it).
u16 ogPathToFilename(u16 usPart, char* pszPath, u32* pulLength, char** ppszText);

// #26: removes blanks, tabs, line feeds and carriage returns at both ends,
// in place; returns the text.
char* ogStrStrip(char* pszText);

// #21: the members of a key object in the user's order of preference.
u16 okResolveKeyObject(u16 usVariant, u32 ulConvId, const char* pszKeyId, KeySelectionCriteria* pCriteria,
                       u16 usFormat, u32 ulBufLen, u32* pulBytesNeeded, u32* pulRows, KeyMemberEntry* pBuffer);

#ifdef __cplusplus
}
#endif
