// The places in which an object's data file is looked for: the search list
// made from "KDXPATH", the directories already answered, and the tests of
// drives and files.
#pragma once
#include "qrvn/object_files.h"

constexpr u32 SEARCH_LIST_SIZE = 2054;
constexpr char REPOSITORY_MARKER[] = "<1>";
constexpr char STAGE_MARKER[] = "<2>";

#ifdef __cplusplus
extern "C" {
#endif

// Makes the search list (one malloc'd block of SEARCH_LIST_SIZE bytes of
// zero-terminated elements, closed by an empty one) from a "KDXPATH" value,
// which is split in place. 0, or 4 when the list cannot be allocated.
u16 obBuildKDXPath(char* pszKdxPath, const char* pszRepoPath, const StageSettings* pStage, char** ppszList,
                   u32* pulRepoFirst, u32* pulStageInList);

// 1 when the directory of the path (the path itself when ulIsDirectory is
// set) is already among the seen keys, else 0 after adding its key. The seen
// text holds at most ulSeenRoom bytes; a key that cannot be added answers 1.
u32 obInPathList(const char* pszPath, u32 ulIsDirectory, char* pszSeen, u32 ulSeenRoom);

// The standard library's access test: 0 when the file exists (mode 0).
int obFileExist(const char* pszPath, u32 ulMode);

// Non-zero when the drive of the path is ready.
u32 obDriveReady(const char* pszPath);

#ifdef __cplusplus
}
#endif

namespace objsvc {

// A path expanded to a full path of at most 259 characters, when its drive
// is ready; false otherwise.
bool expandPath(const char* pszPath, char* pszFull /* 260 bytes */);

// Room of a seen-directory text for n candidate directories.
constexpr u32 seenRoomFor(u32 n) { return n * (260 + 1) + 1; }

}  // namespace objsvc
