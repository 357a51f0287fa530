// A large file that takes no room: its length is set without writing any
// data, which the file system keeps as a hole.
#pragma once
#include <windows.h>

#include <stdint.h>

#include <string>

// False where the file cannot be made (then the test has nothing to try).
inline bool makeSparseFile(const std::string& path, uint64_t size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  if (!ok) DeleteFileA(path.c_str());
  return ok;
}
