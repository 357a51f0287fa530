// The search list of "KDXPATH", the seen-directory keys, and the drive and
// file tests.
#define QRVN_MODULE "search_list"
#include "search_list.h"

#include <windows.h>
#include <ctype.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

#include "file_utilities.h"
#include "qrvn/trace.h"

namespace {

// Appends elements to the search list; an element that would leave no room
// for the closing empty element is dropped, so the list is never overrun.
class ListWriter {
 public:
  explicit ListWriter(char* p) : p_(p) {}
  bool add(const char* pszA, const char* pszB = "") {
    size_t n = strlen(pszA) + strlen(pszB) + 1;
    // n includes the element's own zero byte; the further 1 reserves the byte that close() writes.
    if (used_ + n + 1 > SEARCH_LIST_SIZE) return false;
    strcpy(p_ + used_, pszA);
    strcat(p_ + used_, pszB);
    used_ += n;
    return true;
  }
  // Readers stop at an empty element, so a list to which nothing was added is a single zero byte.
  void close() { p_[used_] = '\0'; }

 private:
  char* p_;
  size_t used_ = 0;
};

// The next token of the value (cut in place at blanks and ';'), or null.
char* nextToken(char*& pCursor) {
  if (!pCursor) return nullptr;
  while (*pCursor == ' ' || *pCursor == ';') ++pCursor;
  if (!*pCursor) return nullptr;
  char* pToken = pCursor;
  while (*pCursor && *pCursor != ' ' && *pCursor != ';') ++pCursor;
  // Steps past the separator just overwritten. At the end of the text the cursor stays on the zero
  // byte, so the next call returns null.
  if (*pCursor) *pCursor++ = '\0';
  return pToken;
}

}  // namespace

namespace objsvc {

bool expandPath(const char* pszPath, char* pszFull) {
  if (!obDriveReady(pszPath)) return false;
  // On success the result is the length without the zero byte; when the buffer is too small it is
  // the size required, so MAX_PATH or more means no usable path. pszFull must have MAX_PATH bytes.
  DWORD n = GetFullPathNameA(pszPath, MAX_PATH, pszFull, nullptr);
  return n > 0 && n < MAX_PATH;
}

}  // namespace objsvc

// Tests a drive by searching its root for a first entry, as in "C:\*.*". A path without a drive
// letter tests the root of the current drive.
extern "C" u32 obDriveReady(const char* pszPath) {
  QRVN_FUNCTION("OB", "obDriveReady");
  char pattern[8];
  if (pszPath && pszPath[0] && pszPath[1] == ':') {
    pattern[0] = pszPath[0];
    strcpy(pattern + 1, ":\\*.*");
  } else {
    strcpy(pattern, "\\*.*");
  }
  // Keeps Windows from showing a dialog for a drive with no medium. The mode belongs to the
  // process, so the previous one is restored right after the search.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern, &fd);
  SetErrorMode(previous);
  if (h == INVALID_HANDLE_VALUE) return fn.ret<u32>(0);
  FindClose(h);
  return fn.ret<u32>(1);
}

// 0 when the access is granted, else -1. Mode 0 tests existence alone, and a directory passes too.
extern "C" int obFileExist(const char* pszPath, u32 ulMode) { return _access(pszPath, static_cast<int>(ulMode)); }

// Returns 0 for a new directory, which it also records, and 1 for one already seen. A file is
// keyed by its directory, so a second file from there counts as seen. A path that gives no key
// also returns 1, which makes the search pass over it.
extern "C" u32 obInPathList(const char* pszPath, u32 ulIsDirectory, char* pszSeen, u32 ulSeenRoom) {
  char key[MAX_PATH + 1];
  if (ulIsDirectory) {
    if (strlen(pszPath) >= MAX_PATH) return 1;
    strcpy(key, pszPath);
  } else {
    char* pszDir = nullptr;
    if (ogPathToFilename(3, const_cast<char*>(pszPath), nullptr, &pszDir) != 0) return 1;
    strcpy(key, pszDir);  // at most 259 characters
    free(pszDir);
  }
  for (char* p = key; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  // The directory "c:\data\" gives the key "C:\DATA\;". At most 259 characters, the ';' and the
  // zero byte fit the 261 bytes of key.
  strcat(key, ";");
  // Whole keys only: a key matches at the start of the text or after ';'.
  size_t keyLen = strlen(key);
  for (const char* p = pszSeen; *p;) {
    if (strncmp(p, key, keyLen) == 0) return 1;
    const char* pNext = strchr(p, ';');
    if (!pNext) break;
    p = pNext + 1;
  }
  // A key that no longer fits is reported as seen instead of overrunning the buffer.
  if (strlen(pszSeen) + keyLen + 1 > ulSeenRoom) return 1;
  strcat(pszSeen, key);
  return 0;
}

// Turns the setting into elements that each end in a zero byte, closed by an empty one. The
// setting is cut up in place, so the caller's text is changed; the list is malloc'd and the caller
// frees it.
extern "C" u16 obBuildKDXPath(char* pszKdxPath, const char* pszRepoPath, const StageSettings* pStage,
                              char** ppszList, u32* pulRepoFirst, u32* pulStageInList) {
  QRVN_FUNCTION("OB", "obBuildKDXPath");
  *ppszList = nullptr;
  *pulRepoFirst = 0;
  *pulStageInList = 0;
  char* pList = static_cast<char*>(malloc(SEARCH_LIST_SIZE));
  if (!pList) {
    QRVN_ERRPT("ob", "EXC_MEMORY_ERR");
    return fn.ret<u16>(4);
  }
  ListWriter list(pList);
  char defaultPath[] = "<1>";
  char* pCursor = pszKdxPath;
  char* pToken = nextToken(pCursor);
  if (!pToken) {
    QRVN_ERRPT("ob", "EXC_KDXPATH_EMPTY");
    pCursor = defaultPath;
    pToken = nextToken(pCursor);
  }
  bool haveRepo = pszRepoPath && *pszRepoPath;
  bool haveStage = pStage && pStage->szDirectory[0];
  if (haveRepo && strcmp(pToken, REPOSITORY_MARKER) == 0) *pulRepoFirst = 1;
  bool repoSeen = false, stageSeen = false;
  for (; pToken; pToken = nextToken(pCursor)) {
    if (strcmp(pToken, REPOSITORY_MARKER) == 0) {
      // Marker and path form one element, so a reader recognises the marker and skips its length
      // to reach the path. Later repeats are ignored.
      if (!repoSeen && haveRepo) list.add(REPOSITORY_MARKER, pszRepoPath);
      repoSeen = true;
    } else if (strcmp(pToken, STAGE_MARKER) == 0) {
      // The flag is set only if the element was really added, because runSearch looks at the stage
      // separately when it is 0.
      if (!stageSeen && haveStage && list.add(pStage->szDirectory)) *pulStageInList = 1;
      stageSeen = true;
    } else {
      char full[MAX_PATH];
      if (!objsvc::expandPath(pToken, full)) continue;  // a drive that does not answer
      if (!objsvc::endsInBackslash(full)) {
        // Leaves at most 258 characters, so the backslash and the zero byte still fit in 260.
        if (strlen(full) + 1 >= MAX_PATH) continue;
        strcat(full, "\\");
      }
      list.add(full);
    }
  }
  list.close();
  *ppszList = pList;
  return fn.ret<u16>(0);
}
