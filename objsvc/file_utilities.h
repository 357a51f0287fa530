// File utilities of the object services: disk and file sizes, path parts,
// text stripping, whether two paths name one file.
#pragma once
#include "qrvn/object_files.h"

#ifdef __cplusplus
extern "C" {
#endif

// Free and total KB of the volume that holds the path (either output may be
// null); KB that do not fit in 32 bits give 0xFFFFFFFF. 0x605 for a network
// path, a bad drive or a failed query.
u16 ogQueryFreeDiskSpace(const char* pszPath, u32* pulFreeKB, u32* pulTotalKB);

// Size of a file in bytes, as a 64-bit value (files of 4 GB and more have
// sizes too): 0x604 when access is denied, 5 when it cannot be opened
// otherwise.
u16 ogQueryFileSize(const char* pszPath, uint64_t* pullSize);

// Deletes one file: 0x604 when permission is denied, 0x60D otherwise.
u16 obDeleteFile(const char* pszPath);

#ifdef __cplusplus
}
#endif

namespace objsvc {

// The longest path the object services handle, without its zero byte.
constexpr u32 MAX_PC_PATH = 259;

// Drive, directory, name and extension of a path, each bounded by the
// buffers the standard splitter writes. False when a part does not fit.
struct PathParts {
  char drive[3];
  char dir[256];
  char name[260];
  char ext[256];
};
bool splitPath(const char* pszPath, PathParts* pParts);

// True when the text ends in '\' (its last backslash is its last character).
bool endsInBackslash(const char* psz);

// True when both paths name one file: the same full name, or one file
// reached by two names.
bool isSameFile(const char* pszPath1, const char* pszPath2);

}  // namespace objsvc
