// Helpers for tests that start the manager stand-in through the library.
#pragma once
#include <windows.h>

#include <string>

#include "manager_test_exports.h"
#include "qrvncmw.h"
#include "test_process.h"

namespace qrvntest {

inline std::string managerLogPath(const std::string& tag) {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  return std::string(tmp) + "qrvncmw_" + tag + "_" + std::to_string(GetCurrentProcessId()) + ".log";
}

inline std::string readFile(const std::string& path) {
  std::string s;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return s;
  char buf[8192];
  DWORD got;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) s.append(buf, got);
  CloseHandle(h);
  return s;
}

inline size_t countOf(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Waits (bounded) until the file holds the text at least n times.
inline bool waitForLog(const std::string& path, const std::string& what, size_t n = 1, DWORD ms = 10000) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    if (countOf(readFile(path), what) >= n) return true;
    Sleep(20);
  }
  return false;
}

inline void setInstallPath(const char* value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(key);
}

// The stand-in as the next start will see it: its log and its report.
struct ManagerSetup {
  std::string log;
  explicit ManagerSetup(const std::string& tag, const char* report = "0") : log(managerLogPath(tag)) {
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("QRVNCMW_LOG", log.c_str());
    SetEnvironmentVariableA("QRVNCMW_REPORT", report);
    SetEnvironmentVariableA("QRVNCMW_FAKE_COMM", "1");
  }
  std::string text() const { return readFile(log); }
};

// Ends the manager that the anchor records and waits (bounded) for its
// process to end.
inline bool endManager(DWORD ms = 20000) {
  KDXAnchorCB* a = GetKDXAnchorCB();
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, a->ulCPMgrPid);
  if (!h) return true;
  PostMessageA(reinterpret_cast<HWND>(a->hwndCPMgr), QRVNCMW_MSG_END, 0, 0);
  bool ended = WaitForSingleObject(h, ms) == WAIT_OBJECT_0;
  CloseHandle(h);
  return ended;
}

}  // namespace qrvntest
