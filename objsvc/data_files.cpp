// One data file copied or moved on the PC, with the Windows file services'
// errors turned into the object services' codes.
#define QRVN_MODULE "data_files"
#include "data_files.h"

#include <windows.h>
#include <string.h>

#include <string>

#include "file_utilities.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/trace.h"

namespace objsvc {
namespace {

// A failed copy or move, by the system's last error.
u16 fileErrorCode(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NOT_DOS_DISK:
    case ERROR_FILENAME_EXCED_RANGE:
      return OS_RC_FILE_NOT_FOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED:
    case ERROR_DRIVE_LOCKED:
      return OS_RC_ACCESS_DENIED;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return OS_RC_DISK_FULL;
    default:
      return OS_RC_FILE_OP_FAILED;
  }
}

// The directory part of a path ("." when it has none), for the temporary file.
std::string directoryOf(const char* pszPath) {
  const char* pLast = nullptr;
  for (const char* p = pszPath; *p; ++p)
    if (*p == '\\' || *p == '/' || (*p == ':' && p == pszPath + 1)) pLast = p;
  if (!pLast) return ".";
  std::string dir(pszPath, static_cast<size_t>(pLast - pszPath + 1));
  return dir;
}

// Copies through a temporary file in the target's directory. 0, or the
// system error of the step that failed; the temporary file never stays.
DWORD copyThroughTemporary(const qrvn::TraceScope& fn, const char* pszSource, const char* pszTarget, bool replace) {
  char temp[MAX_PATH];
  if (!GetTempFileNameA(directoryOf(pszTarget).c_str(), "QCP", 0, temp)) {
    DWORD err = GetLastError();
    fn.value(20, "temporary file error", err);
    return err;
  }
  if (!CopyFileA(pszSource, temp, FALSE)) {
    DWORD err = GetLastError();
    fn.value(21, "copy error", err);
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temp);
    return err;
  }
  if (!MoveFileExA(temp, pszTarget, replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    DWORD err = GetLastError();
    fn.value(22, "replace error", err);
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temp);
    return err;
  }
  return 0;
}

}  // namespace

u16 obTargetFree(const char* pszPath) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(pszPath, &found);
  DWORD err = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  if (h != INVALID_HANDLE_VALUE || err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) {
    QRVN_ERRPT("ob", "EXC_FILE_EXISTS");
    return OS_RC_FILE_EXISTS;
  }
  if (err == ERROR_NOT_READY) {
    QRVN_ERRPT("ob", "EXC_TGT_NOT_READY");
    return OS_RC_BAD_TARGET;
  }
  return 0;
}

u16 obCopyFile(const char* pszSource, const char* pszTarget, u32 ulOverwrite) {
  QRVN_FUNCTION("OB", "obCopyFile");
  DWORD attrs = GetFileAttributesA(pszSource);
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    DWORD err = GetLastError();
    QRVN_ERRPT("ob", "EXC_QRYPATHINFO_FAILED");
    fn.value(1, "error", err);
    if (err == ERROR_SHARING_VIOLATION) return fn.ret<u16>(OS_RC_ACCESS_DENIED);
    if (err == ERROR_BUFFER_OVERFLOW || err == ERROR_INVALID_LEVEL || err == 254 || err == 255)
      return fn.ret<u16>(OS_RC_FILE_OP_FAILED);
    return fn.ret<u16>(OS_RC_FILE_NOT_FOUND);
  }
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
    QRVN_ERRPT("ob", "EXC_NOT_A_FILE");
    return fn.ret<u16>(OS_RC_BAD_SOURCE);
  }
  if (isSameFile(pszSource, pszTarget)) {
    QRVN_ERRPT("ob", "EXC_TARGET_IS_SOURCE");
    return fn.ret<u16>(OS_RC_BAD_TARGET);
  }
  if (!ulOverwrite) {
    u16 rc = obTargetFree(pszTarget);
    if (rc != 0) return fn.ret(rc);
  }
  DWORD err = copyThroughTemporary(fn, pszSource, pszTarget, ulOverwrite != 0);
  if (err == 0) return fn.ret<u16>(0);
  QRVN_ERRPT("ob", "EXC_COPY_FAILED");
  // Another process made the target between the look and the copy.
  if (!ulOverwrite && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)) return fn.ret<u16>(OS_RC_FILE_EXISTS);
  return fn.ret(fileErrorCode(err));
}

u16 obMoveFile(const char* pszSource, const char* pszTarget) {
  QRVN_FUNCTION("OB", "obMoveFile");
  if (isSameFile(pszSource, pszTarget)) {
    QRVN_ERRPT("ob", "EXC_TARGET_IS_SOURCE");
    return fn.ret<u16>(OS_RC_BAD_TARGET);
  }
  // A rename only, which never replaces a file of the target's name; across
  // devices the copy below is made, which never leaves a partial file under
  // the target's name.
  if (MoveFileExA(pszSource, pszTarget, 0)) return fn.ret<u16>(0);
  DWORD err = GetLastError();
  fn.value(1, "move error", err);
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) {
    QRVN_ERRPT("ob", "EXC_FILE_EXISTS");
    return fn.ret<u16>(OS_RC_FILE_EXISTS);
  }
  if (err != ERROR_NOT_SAME_DEVICE) {
    QRVN_ERRPT("ob", "EXC_MOVE_FAILED");
    return fn.ret(fileErrorCode(err));
  }
  // Another device: copy without replacing anything, then delete the source
  // once the copy is whole. The full name is made without opening anything.
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(pszSource, sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) {
    QRVN_ERRPT("ob", "EXC_ACCESS_DENIED");
    return fn.ret<u16>(OS_RC_ACCESS_DENIED);
  }
  u16 rc = obCopyFile(full, pszTarget, 0);
  if (rc != 0) return fn.ret(rc);
  rc = obDeleteFile(full);
  if (rc == 0) return fn.ret<u16>(0);
  // The source stays (read-only, say, or open elsewhere): the move fails
  // whole and its copy goes again, so that the data lies in one place, the
  // one that the records still name. The copy took the source's attributes.
  fn.text(2, "source not deleted, copy removed");
  SetFileAttributesA(pszTarget, FILE_ATTRIBUTE_NORMAL);
  if (!DeleteFileA(pszTarget)) fn.value(3, "copy not removed, error", GetLastError());
  return fn.ret(rc);
}

}  // namespace objsvc
