// Helpers for tests under Wine: child programs with a time limit, the
// trace log, and the program folder.
#pragma once
#include <windows.h>

#include <string>

namespace qrvntest {

// Folder of the running program, with a trailing '\'.
inline std::string programDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

struct ProcessResult {
  DWORD exitCode = 0xFFFFFFFF;
  bool timedOut = false;
  std::string output;  // what the program wrote to its standard output
};

// Runs "<program folder><exe> <args>" and waits at most timeoutMs for it;
// a program still running then is ended and reported as timed out.
inline ProcessResult runProgram(const std::string& exe, const std::string& args, DWORD timeoutMs = 30000) {
  ProcessResult r;
  char tmpDir[MAX_PATH], tmpFile[MAX_PATH];
  GetTempPathA(sizeof tmpDir, tmpDir);
  GetTempFileNameA(tmpDir, "qp", 0, tmpFile);
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE hOut = CreateFileA(tmpFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = hOut;
  si.hStdError = hOut;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::string app = programDir() + exe;
  std::string cmd = "\"" + app + "\" " + args;
  if (CreateProcessA(app.c_str(), &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_TIMEOUT) {
      r.timedOut = true;
      TerminateProcess(pi.hProcess, 0xDEAD);
      WaitForSingleObject(pi.hProcess, 5000);
    }
    GetExitCodeProcess(pi.hProcess, &r.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(hOut);
  HANDLE hIn = CreateFileA(tmpFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
  if (hIn != INVALID_HANDLE_VALUE) {
    char buf[4096];
    DWORD got;
    while (ReadFile(hIn, buf, sizeof buf, &got, nullptr) && got) r.output.append(buf, got);
    CloseHandle(hIn);
  }
  DeleteFileA(tmpFile);
  return r;
}

// The whole trace log of this test (all processes write to it).
inline std::string readTraceLog() {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("QRVN_TRACE_LOG", path, sizeof path);
  if (n == 0 || n >= sizeof path) return {};
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  std::string s;
  if (h == INVALID_HANDLE_VALUE) return s;
  char buf[65536];
  DWORD got;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) s.append(buf, got);
  CloseHandle(h);
  return s;
}

// Lines of the trace log written by one process.
inline std::string traceOfProcess(DWORD pid) {
  std::string all = readTraceLog(), out, prefix = std::to_string(pid) + " ";
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    if (all.compare(pos, prefix.size(), prefix) == 0) out.append(all, pos, end - pos + 1);
    pos = end + 1;
  }
  return out;
}

}  // namespace qrvntest
