// Disk and file sizes, path parts, stripping of texts, and whether two
// paths name one file.
#define QRVN_MODULE "file_utilities"
#include "file_utilities.h"

#include <windows.h>
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/trace.h"

namespace objsvc {

namespace {

// Copies [p, p + n) with a zero byte into a buffer of room bytes; false when
// it does not fit.
bool copyPart(char* pOut, size_t room, const char* p, size_t n) {
  // Equality fails too, because the zero byte needs a place: 3 bytes hold the drive "C:" and no
  // more.
  if (n >= room) return false;
  memcpy(pOut, p, n);
  pOut[n] = '\0';
  return true;
}

// The file's identity (volume and index), when it can be opened.
bool fileIdentity(const char* pszPath, BY_HANDLE_FILE_INFORMATION* pInfo) {
  // Access 0 asks for attributes only, and the full sharing flags let the open succeed beside
  // other users of the file. The backup flag is what lets a directory be opened.
  HANDLE h = CreateFileA(pszPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(h, pInfo) != 0;
  CloseHandle(h);
  return ok;
}

}  // namespace

bool splitPath(const char* pszPath, PathParts* p) {
  // As the standard splitter cuts a path: "X:" drive, directory up to the
  // last separator, extension from the last dot of the rest. Every part is
  // bounded by its buffer; a part that does not fit fails the split.
  const char* s = pszPath;
  // Only the second character is tested, so any character before a colon counts as the drive.
  size_t nDrive = (s[0] && s[1] == ':') ? 2 : 0;
  const char* pDir = s + nDrive;
  const char* pName = pDir;
  for (const char* q = pDir; *q; ++q)
    if (*q == '\\' || *q == '/') pName = q + 1;
  const char* pEnd = pName + strlen(pName);
  const char* pExt = pEnd;
  // The search starts at the name, so a dot in a directory is not taken for an extension:
  // "C:\a.b\c" has none. "x.tar.gz" splits into "x.tar" and ".gz", and ".cfg" is all extension
  // with an empty name.
  for (const char* q = pName; *q; ++q)
    if (*q == '.') pExt = q;
  return copyPart(p->drive, sizeof p->drive, s, nDrive) &&
         copyPart(p->dir, sizeof p->dir, pDir, static_cast<size_t>(pName - pDir)) &&
         copyPart(p->name, sizeof p->name, pName, static_cast<size_t>(pExt - pName)) &&
         copyPart(p->ext, sizeof p->ext, pExt, static_cast<size_t>(pEnd - pExt));
}

bool isSameFile(const char* pszPath1, const char* pszPath2) {
  char full1[MAX_PATH * 2], full2[MAX_PATH * 2];
  DWORD n1 = GetFullPathNameA(pszPath1, sizeof full1, full1, nullptr);
  DWORD n2 = GetFullPathNameA(pszPath2, sizeof full2, full2, nullptr);
  // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so
  // both must be ruled out before the texts are compared. Equal names match even when no such file
  // exists yet.
  if (n1 && n2 && n1 < sizeof full1 && n2 < sizeof full2 && _stricmp(full1, full2) == 0) return true;
  BY_HANDLE_FILE_INFORMATION a, b;
  // Different names can still reach one file, through a hard link for instance. If either cannot
  // be opened, the two count as different.
  if (!fileIdentity(pszPath1, &a) || !fileIdentity(pszPath2, &b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool endsInBackslash(const char* psz) {
  size_t n = strlen(psz);
  return n > 0 && psz[n - 1] == '\\';
}

}  // namespace objsvc

namespace {

bool isStripped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// KB of ulClusters clusters of ulClusterSize bytes, 0xFFFFFFFF when they do
// not fit in 32 bits.
u32 clustersToKB(u32 ulClusters, u32 ulClusterSize) {
  if (ulClusterSize == 0) return 0;
  // The most clusters whose byte count still fits in 32 bits: 1048575 for clusters of 4096 bytes.
  u32 ulMaxClusters = 0xFFFFFFFFu / ulClusterSize;
  // Up to 1024 bytes a cluster, the KB never exceed the cluster count and always fit. Above that,
  // they overflow once the clusters pass 1024 times the limit.
  if (ulClusterSize > 1024 && (static_cast<unsigned long long>(ulMaxClusters) << 10) < ulClusters) return 0xFFFFFFFFu;
  // The byte count would overflow, so the division comes first, at the cost of up to 1023
  // clusters: 2000000 clusters of 4096 bytes give 1953 * 4096 = 7999488 KB instead of 8000000.
  if (ulMaxClusters < ulClusters) return (ulClusters >> 10) * ulClusterSize;
  return (ulClusters * ulClusterSize) >> 10;
}

}  // namespace

// Strips both ends in place and returns the pointer it was given, so an allocated text can still
// be freed through it. A text of blanks only becomes empty; null comes back as null.
extern "C" char* ogStrStrip(char* pszText) {
  if (!pszText) return pszText;
  char* pStart = pszText;
  while (*pStart && isStripped(*pStart)) ++pStart;
  char* pEnd = pStart + strlen(pStart);
  while (pEnd > pStart && isStripped(pEnd[-1])) --pEnd;
  size_t n = static_cast<size_t>(pEnd - pStart);
  // The two ranges overlap when leading blanks are dropped, hence memmove.
  memmove(pszText, pStart, n);
  pszText[n] = '\0';
  return pszText;
}

// Joins up to three parts of the path. For "C:\docs\a.txt", part 1 is "a.txt", 3 is "C:\docs\", 4
// is "C:\docs\a" and 6 is "\docs\a". The length excludes the zero byte, and either output may be
// null. A failure writes neither.
extern "C" u16 ogPathToFilename(u16 usPart, char* pszPath, u32* pulLength, char** ppszText) {
  QRVN_FUNCTION("OG", "ogPathToFilename");
  if (!pszPath) return fn.ret<u16>(0x606);
  objsvc::PathParts parts;
  if (!objsvc::splitPath(pszPath, &parts)) {
    QRVN_ERRPT("og", "EXC_BAD_PATH");
    return fn.ret<u16>(0x606);
  }
  const char* first = "";
  const char* second = "";
  const char* third = "";
  switch (usPart) {
    case 1: first = parts.name; second = parts.ext; break;
    case 2: first = parts.ext; break;
    case 3: first = parts.drive; second = parts.dir; break;
    case 4: first = parts.drive; second = parts.dir; third = parts.name; break;
    case 5: first = parts.name; break;
    case 6: first = parts.dir; second = parts.name; break;
    default:
      QRVN_ERRPT("og", "FLAG_ERR");
      return fn.ret<u16>(0x614);
  }
  size_t len = strlen(first) + strlen(second) + strlen(third);
  if (ppszText) {
    if (len > objsvc::MAX_PC_PATH) {
      QRVN_ERRPT("og", "EXC_BAD_PATH");
      return fn.ret<u16>(0x606);
    }
    // Allocated with malloc and handed over to the caller, who must free it.
    char* psz = static_cast<char*>(malloc(len + 1));
    if (!psz) {
      QRVN_ERRPT("og", "EXC_MEMORY_ERR");
      return fn.ret<u16>(4);
    }
    strcpy(psz, first);
    strcat(psz, second);
    strcat(psz, third);
    *ppszText = psz;
  }
  if (pulLength) *pulLength = static_cast<u32>(len);
  return fn.ret<u16>(0);
}

extern "C" u16 ogQueryFreeDiskSpace(const char* pszPath, u32* pulFreeKB, u32* pulTotalKB) {
  QRVN_FUNCTION("OG", "ogQueryFreeDiskSpace");
  // Only a path that starts with two backslashes is refused here as a network path; a mapped drive
  // letter passes on to the volume query.
  if (!pszPath || (pszPath[0] == '\\' && pszPath[1] == '\\')) {
    QRVN_ERRPT("og", "EXC_NETWORK_DRIVE");
    return fn.ret<u16>(0x605);
  }
  // The letter is checked only when a colon follows, so a path without a drive goes through.
  if (pszPath[0] && pszPath[1] == ':' && !isalpha(static_cast<unsigned char>(pszPath[0]))) {
    QRVN_ERRPT("og", "EXC_INVALID_DRIVE");
    return fn.ret<u16>(0x605);
  }
  // The volume that holds the path: its mount point, which for a drive is
  // the drive's root.
  char root[MAX_PATH];
  DWORD secPerClus = 0, bytesPerSec = 0, freeClus = 0, totalClus = 0;
  if (!GetVolumePathNameA(pszPath, root, sizeof root) ||
      !GetDiskFreeSpaceA(root, &secPerClus, &bytesPerSec, &freeClus, &totalClus)) {
    QRVN_ERRPT("og", "EXC_FSQUERY_FAILED");
    return fn.ret<u16>(0x605);
  }
  fn.value(10, "ClustSize", secPerClus);
  fn.value(11, "SectSize", bytesPerSec);
  fn.value(12, "ClustersAvail", freeClus);
  fn.value(13, "ClustersTotal", totalClus);
  // Bytes in one cluster: 8 sectors of 512 bytes make 4096.
  u32 ulClusterSize = bytesPerSec * secPerClus;
  if (pulFreeKB) {
    *pulFreeKB = clustersToKB(freeClus, ulClusterSize);
    fn.value(20, "Free", *pulFreeKB);
  }
  if (pulTotalKB) {
    *pulTotalKB = clustersToKB(totalClus, ulClusterSize);
    fn.value(21, "Total", *pulTotalKB);
  }
  return fn.ret<u16>(0);
}

// A null path is treated as a failed open and gives 5. The size is written only on success.
extern "C" u16 ogQueryFileSize(const char* pszPath, uint64_t* pullSize) {
  QRVN_FUNCTION("OG", "ogQueryFileSize");
  HANDLE h = pszPath ? CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                     : INVALID_HANDLE_VALUE;
  if (h == INVALID_HANDLE_VALUE) {
    QRVN_ERRPT("og", "EXC_OPEN_FAILED");
    return fn.ret<u16>(pszPath && GetLastError() == ERROR_ACCESS_DENIED ? 0x604 : 5);
  }
  LARGE_INTEGER size;
  const bool sized = GetFileSizeEx(h, &size) != 0;
  // Closed before the result is tested, so the failure return does not leak the handle.
  CloseHandle(h);
  if (!sized) {
    QRVN_ERRPT("og", "EXC_QFILEINFO_FAILED");
    return fn.ret<u16>(0x604);
  }
  if (pullSize) *pullSize = static_cast<uint64_t>(size.QuadPart);
  return fn.ret<u16>(0);
}
