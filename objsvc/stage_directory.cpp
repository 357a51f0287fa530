// The stage directory's auto-delete and the directory search it reads the
// stage with.
#define QRVN_MODULE "stage_directory"
#include "stage_directory.h"

#include <stdlib.h>
#include <string.h>

#include "file_utilities.h"
#include "qrvn/trace.h"

namespace {

constexpr u32 FIRST_TABLE_ROWS = 50;
constexpr u32 MAX_MIN_FREE_KB = 0x400000;  // 4096 MB

// Seconds since 1970 of a file time, as the standard library counts them.
u32 unixSeconds(const FILETIME& ft) {
  unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  constexpr unsigned long long EPOCH_DIFF = 116444736000000000ULL;  // 1601 to 1970 in 100 ns
  if (t < EPOCH_DIFF) return 0;
  return static_cast<u32>((t - EPOCH_DIFF) / 10000000ULL);
}

// The room a file takes on its volume: its size rounded up to whole
// clusters, which is what deleting it gives back.
u32 bytesUsed(const WIN32_FIND_DATAA& fd, u32 ulClusterSize) {
  unsigned long long size = (static_cast<unsigned long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  if (ulClusterSize > 1) size = (size + ulClusterSize - 1) / ulClusterSize * ulClusterSize;
  return size > 0xFFFFFFFFULL ? 0xFFFFFFFFu : static_cast<u32>(size);
}

// Fills the row (all but its state) from the entry found; false when its
// name cannot be taken.
bool fillRow(const qrvn::TraceScope& fn, const StageSearch& s, StageFileRow* pRow) {
  char* pszName = nullptr;
  u32 ulLen = 0;
  if (ogPathToFilename(1, const_cast<char*>(s.found.cFileName), &ulLen, &pszName) != 0) return false;
  bool fits = ulLen < sizeof pRow->szName;
  if (fits) strcpy(pRow->szName, pszName);
  free(pszName);
  if (!fits) return false;
  pRow->ulBytesUsed = bytesUsed(s.found, 0);
  pRow->ulCreated = unixSeconds(s.found.ftCreationTime);
  fn.value(10, "BytesUsed", pRow->ulBytesUsed);
  fn.value(11, "Date", pRow->ulCreated / 86400);
  fn.value(12, "Time", pRow->ulCreated % 86400);
  fn.text(13, pRow->szName);
  pRow->ulBytesUsed = bytesUsed(s.found, s.ulClusterSize);
  fn.value(14, "BytesUsed (adjusted)", pRow->ulBytesUsed);
  return true;
}

// A directory and a name joined into a buffer of MAX_PATH bytes; false when
// they reach 260 characters.
bool joinPath(char* pszOut, const char* pszDir, const char* pszName) {
  size_t n = strlen(pszDir) + strlen(pszName);
  if (n >= MAX_PATH) return false;
  strcpy(pszOut, pszDir);
  strcat(pszOut, pszName);
  return true;
}

// The table of stage files; it grows by doubling.
class StageTable {
 public:
  ~StageTable() { free(rows_); }
  bool reserve() {
    rows_ = static_cast<StageFileRow*>(malloc(FIRST_TABLE_ROWS * sizeof(StageFileRow)));
    room_ = rows_ ? FIRST_TABLE_ROWS : 0;
    return rows_ != nullptr;
  }
  StageFileRow* append() {
    if (count_ == room_) {
      if (room_ > 0xFFFFFFFFu / 2 / sizeof(StageFileRow)) return nullptr;
      auto* p = static_cast<StageFileRow*>(realloc(rows_, room_ * 2 * sizeof(StageFileRow)));
      if (!p) return nullptr;
      rows_ = p;
      room_ *= 2;
    }
    return &rows_[count_++];
  }
  StageFileRow* rows() { return rows_; }
  u32 count() const { return count_; }

 private:
  StageFileRow* rows_ = nullptr;
  u32 room_ = 0;
  u32 count_ = 0;
};

}  // namespace

extern "C" u16 ogFindFirst(StageSearch* pSearch, const char* pszPattern, StageFileRow* pRow) {
  QRVN_FUNCTION("OG", "ogFindFirst");
  pSearch->hSearch = FindFirstFileA(pszPattern, &pSearch->found);
  if (pSearch->hSearch == INVALID_HANDLE_VALUE) {
    QRVN_ERRPT("og", "EXC_FINDFIRST_FAILED");
    return fn.ret<u16>(0x60D);
  }
  // The cluster size of the volume that holds the searched directory.
  char root[MAX_PATH];
  DWORD secPerClus = 0, bytesPerSec = 0, freeClus = 0, totalClus = 0;
  if (!GetVolumePathNameA(pszPattern, root, sizeof root) ||
      !GetDiskFreeSpaceA(root, &secPerClus, &bytesPerSec, &freeClus, &totalClus)) {
    QRVN_ERRPT("og", "EXC_FSQUERY_FAILED");
    FindClose(pSearch->hSearch);
    pSearch->hSearch = INVALID_HANDLE_VALUE;
    return fn.ret<u16>(0x60D);
  }
  pSearch->ulClusterSize = secPerClus * bytesPerSec;
  if (!fillRow(fn, *pSearch, pRow)) {
    QRVN_ERRPT("og", "EXC_BAD_FOUNDFILE");
    FindClose(pSearch->hSearch);
    pSearch->hSearch = INVALID_HANDLE_VALUE;
    return fn.ret<u16>(0x60D);
  }
  return fn.ret<u16>(0);
}

extern "C" u16 ogFindNext(StageSearch* pSearch, StageFileRow* pRow) {
  QRVN_FUNCTION("OG", "ogFindNext");
  if (!FindNextFileA(pSearch->hSearch, &pSearch->found) || !fillRow(fn, *pSearch, pRow))
    return fn.ret<u16>(0x60D);  // the end of the directory, or a failure
  return fn.ret<u16>(0);
}

extern "C" u16 ogFindClose(StageSearch* pSearch) {
  QRVN_FUNCTION("OG", "ogFindClose");
  if (pSearch->hSearch != INVALID_HANDLE_VALUE) FindClose(pSearch->hSearch);
  pSearch->hSearch = INVALID_HANDLE_VALUE;
  return fn.ret<u16>(0);
}

extern "C" int ogDelFileCompare(const void* pRow1, const void* pRow2) {
  auto* a = static_cast<const StageFileRow*>(pRow1);
  auto* b = static_cast<const StageFileRow*>(pRow2);
  if (a->ulCreated != b->ulCreated) return a->ulCreated < b->ulCreated ? -1 : 1;
  if (a->ulBytesUsed != b->ulBytesUsed) return a->ulBytesUsed < b->ulBytesUsed ? -1 : 1;
  return 0;
}

extern "C" u16 ogAutoDeleteStage(const char* pszStageDir, const char* pszIncoming, const char* pszTarget,
                                 u32 ulMinFreeMB, u16 usOverwrite) {
  QRVN_FUNCTION("OG", "ogAutoDeleteStage");
  StageTable table;
  if (!table.reserve()) {
    QRVN_ERRPT("og", "EXC_MEMORY_ERR");
    return fn.ret<u16>(4);
  }
  char* pszName = nullptr;
  if (!pszStageDir || !pszIncoming || !pszTarget ||
      ogPathToFilename(1, const_cast<char*>(pszTarget), nullptr, &pszName) != 0) {
    QRVN_ERRPT("og", "EXC_INV_SOURCE");
    return fn.ret<u16>(0x608);
  }
  char targetName[MAX_PATH];
  bool nameFits = strlen(pszName) < sizeof targetName;
  if (nameFits) strcpy(targetName, pszName);
  free(pszName);
  char path[MAX_PATH];
  if (!nameFits || !joinPath(path, pszStageDir, targetName)) {
    QRVN_ERRPT("og", "EXC_STAGEDIR_TOO_LONG");
    return fn.ret<u16>(0x608);
  }

  // Row 0: the stage's file of the target's name, when there is one.
  StageSearch search{};
  bool haveSameNamed = false;
  StageFileRow row{};
  if (ogFindFirst(&search, path, &row) == 0) {
    ogFindClose(&search);
    row.ucState = STAGE_FOUND;
    *table.append() = row;
    haveSameNamed = true;
  }
  if (haveSameNamed && !usOverwrite) {
    QRVN_ERRPT("og", "EXC_COPY_WILL_FAIL");
    return fn.ret<u16>(0x60F);
  }

  // Every other entry of the stage directory. Subdirectories and the
  // directory's own entries are rows too: they cannot be opened as files,
  // so they count as in use below.
  if (!joinPath(path, pszStageDir, "*.*")) {
    QRVN_ERRPT("og", "EXC_STAGEDIR_TOO_LONG");
    return fn.ret<u16>(0x608);
  }
  if (ogFindFirst(&search, path, &row) != 0) {
    QRVN_ERRPT("og", "EXC_FINDFIRST_FAILED");
    return fn.ret<u16>(0x608);
  }
  bool grown = true;
  do {
    if (haveSameNamed && _stricmp(row.szName, table.rows()[0].szName) == 0) continue;
    StageFileRow* pNew = table.append();
    if (!pNew) {
      grown = false;
      break;
    }
    row.ucState = STAGE_FOUND;
    *pNew = row;
  } while (ogFindNext(&search, &row) == 0);
  ogFindClose(&search);
  if (!grown) {
    QRVN_ERRPT("og", "EXC_MEMORY_ERR");
    return fn.ret<u16>(4);
  }
  fn.value(20, "Found", table.count());

  // Oldest first; the file of the target's name stays first.
  u32 ulFirstSorted = haveSameNamed ? 1 : 0;
  qsort(table.rows() + ulFirstSorted, table.count() - ulFirstSorted, sizeof(StageFileRow), ogDelFileCompare);

  u32 ulMinKB = ulMinFreeMB > (MAX_MIN_FREE_KB >> 10) ? MAX_MIN_FREE_KB : ulMinFreeMB << 10;
  uint64_t ullFileSize = 0;
  if (ogQueryFileSize(pszIncoming, &ullFileSize) != 0) {
    QRVN_ERRPT("og", "EXC_FILE_SIZE_ERR");
    return fn.ret<u16>(0x608);
  }
  const uint64_t ullFileKB = (ullFileSize + 1024) >> 10;
  fn.value(21, "FileSize", ullFileKB > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(ullFileKB));
  fn.value(22, "ulMinFree", ulMinKB);

  // A file that can be opened exclusively is open nowhere else. The
  // incoming file itself, when it lies in the stage, is what the copy reads:
  // it is never deleted.
  unsigned long long ullDeletable = 0;
  for (u32 i = 0; i < table.count(); ++i) {
    StageFileRow& r = table.rows()[i];
    if (!joinPath(path, pszStageDir, r.szName)) {
      QRVN_ERRPT("og", "EXC_STAGEDIR_TOO_LONG");
      return fn.ret<u16>(0x608);
    }
    if (objsvc::isSameFile(path, pszIncoming)) {
      r.ucState = STAGE_IN_USE;
      continue;
    }
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      r.ucState = STAGE_DELETABLE;
      ullDeletable += r.ulBytesUsed;
    } else {
      r.ucState = STAGE_IN_USE;
    }
  }

  u32 ulFreeKB = 0;
  if (ogQueryFreeDiskSpace(pszStageDir, &ulFreeKB, nullptr) != 0) {
    QRVN_ERRPT("og", "EXC_DISK_FREE_ERR");
    return fn.ret<u16>(0x608);
  }
  fn.value(23, "FreeSpace", ulFreeKB);
  fn.value(24, "BytesDeletable", static_cast<u32>(ullDeletable > 0xFFFFFFFFULL ? 0xFFFFFFFFu : ullDeletable));

  const uint64_t ullNeedKB = ulMinKB + ullFileKB;
  if ((ullDeletable >> 10) + ulFreeKB < ullNeedKB) {
    QRVN_ERRPT("og", "EXC_NO_FREE_SPACE");
    return fn.ret<u16>(0x608);
  }

  for (u32 i = 0; i < table.count() && ulFreeKB < ullNeedKB; ++i) {
    StageFileRow& r = table.rows()[i];
    if (r.ucState != STAGE_DELETABLE) continue;
    joinPath(path, pszStageDir, r.szName);  // fitted above
    if (obDeleteFile(path) == 0) {
      r.ucState = STAGE_DELETED;
      if (ogQueryFreeDiskSpace(pszStageDir, &ulFreeKB, nullptr) != 0) {
        QRVN_ERRPT("og", "EXC_DISK_FREE_ERR");
        return fn.ret<u16>(0x608);
      }
      continue;
    }
    // The file was opened meanwhile: go on only when the later deletable
    // files can still make the room.
    unsigned long long ullRest = 0;
    for (u32 j = i + 1; j < table.count() && (ullRest >> 10) + ulFreeKB < ullNeedKB; ++j)
      if (table.rows()[j].ucState == STAGE_DELETABLE) ullRest += table.rows()[j].ulBytesUsed;
    if ((ullRest >> 10) + ulFreeKB < ullNeedKB) {
      QRVN_ERRPT("og", "EXC_NO_FREE_SPACE");
      return fn.ret<u16>(0x608);
    }
  }
  return fn.ret<u16>(0);
}
