// A client starts the manager program and waits for its start-up report.
#define QRVN_MODULE "manager_start"
#include "manager_start.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "manager_wait.h"
#include "manager_waits.h"
#include "qrvn/trace.h"
#include "shared_section.h"

namespace {

// Starts the manager program on behalf of a client and turns its start-up report into a return
// code. The install directory is read from the registry, extended to the program's directory and
// made into a command line. Two named events then carry the handshake: "STARTED" says that the
// manager has come up, and "RETURN" that its code stands in the shared section. Both waits also
// watch the new process, so a manager that ends early does not leave the client waiting.
// cmWaitCPMgrReturn offers the second kind of wait for an event the caller supplies.
const char kInstallKey[] = "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion";
const char kProgram[] = "QRVNCMW.EXE";
const char kArgument[] = "/API";
const size_t kInstallBufferSize = 257;
const size_t kMaxCommandLine = 127;

DWORD g_startedWaitMs = CM_STARTED_WAIT_MS;

void traceLastError(const qrvn::TraceScope& fn, int32_t point) {
  char err[256];
  btLastErrorText(err, sizeof err);
  fn.text(point, err);
}

// Reads "InstallPath" into the caller's buffer of kInstallBufferSize bytes.
u16 readInstallPath(const qrvn::TraceScope& fn, char* path) {
  HKEY key;
  LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key);
  if (rc != ERROR_SUCCESS) {
    QRVN_ERRPT("cm", "ERR_PATH");
    traceLastError(fn, 1);
    fn.value(2, "RegOpenKeyEx rc =", rc);
    return COMM_RC_SYSTEM_SERVICE;
  }
  DWORD size = kInstallBufferSize;
  DWORD type = 0;
  rc = RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  LONG closeRc = RegCloseKey(key);
  // A value that fills the whole buffer has no room for its terminator.
  if (rc == ERROR_SUCCESS && (type != REG_SZ || size >= kInstallBufferSize)) rc = ERROR_MORE_DATA;
  if (rc != ERROR_SUCCESS || closeRc != ERROR_SUCCESS) {
    QRVN_ERRPT("cm", "ERR_PATH");
    traceLastError(fn, 3);
    path[kInstallBufferSize - 1] = 0;
    fn.text(4, path);
    fn.value(5, "RegQueryValueEx rc =", rc != ERROR_SUCCESS ? rc : closeRc);
    return COMM_RC_SYSTEM_SERVICE;
  }
  // Registry text may be stored without a terminator, so one is added behind the bytes read. The
  // size is at most 256 here, which keeps the index inside the 257-byte buffer.
  path[size < kInstallBufferSize ? size : kInstallBufferSize - 1] = 0;
  return 0;
}

// Clears the caller's handle as well, so that a second call on it does nothing.
void closeEvent(HANDLE& h) {
  if (h) CloseHandle(h);
  h = nullptr;
}

}  // namespace

DWORD cmStartedWaitMs(void) { return g_startedWaitMs; }
void cmSetStartedWaitMs(DWORD ulMs) { g_startedWaitMs = ulMs; }

// Trailing blanks are dropped before the separator is chosen: "C:\APP " gives "C:\APP\SHARED\",
// and "C:\" gives "C:\SHARED\" without a doubled backslash. On failure the output is left empty,
// if it has any room.
u16 cmBuildProgramDir(const char* pszInstall, char* pszOut, u32 ulOutLen) {
  if (ulOutLen) pszOut[0] = 0;
  size_t n = strnlen(pszInstall, kInstallBufferSize);
  while (n > 0 && isspace(static_cast<unsigned char>(pszInstall[n - 1]))) --n;
  // An empty directory would start the program from wherever the client
  // happens to stand.
  if (n == 0) return COMM_RC_SYSTEM_SERVICE;
  const char* sep = (pszInstall[n - 1] == ':' || pszInstall[n - 1] == '\\') ? "" : "\\";
  int len = _snprintf(pszOut, ulOutLen, "%.*s%sSHARED\\", static_cast<int>(n), pszInstall, sep);
  // _snprintf returns a negative value when the text is too long, and exactly ulOutLen when it
  // fits without its terminator. Both count as overflow.
  if (len < 0 || static_cast<u32>(len) >= ulOutLen) {
    if (ulOutLen) pszOut[0] = 0;
    return COMM_RC_SYSTEM_SERVICE;
  }
  return 0;
}

u16 cmStartCPMgr(void) {
  QRVN_FUNCTION("CM", "cmStartCPMgr");
  // Both events must exist before the process does: the manager only opens them by name, and gives
  // up its start-up if "STARTED" is not there.
  HANDLE hReturn = CreateEventA(nullptr, TRUE, FALSE, "RETURN");
  if (!hReturn) {
    QRVN_ERRPT("cm", "CREATE_RET_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  HANDLE hStarted = CreateEventA(nullptr, TRUE, FALSE, "STARTED");
  if (!hStarted) {
    QRVN_ERRPT("cm", "CREATE_STARTED_SEM_ERROR");
    closeEvent(hReturn);
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  // The events may outlive an earlier start through another process's
  // handle: this start begins with both of them clear.
  ResetEvent(hReturn);
  ResetEvent(hStarted);

  char* install = static_cast<char*>(calloc(kInstallBufferSize, 1));
  // Room for the longest case: 256 characters of path, the 8 of "\SHARED\" and a terminator make
  // 265.
  char dir[kInstallBufferSize + 8];
  char app[sizeof dir + sizeof kProgram];
  char cmd[kMaxCommandLine + 1];
  u16 rc = install ? readInstallPath(fn, install) : static_cast<u16>(COMM_RC_NO_MEMORY);
  if (rc == 0 && cmBuildProgramDir(install, dir, sizeof dir) != 0) {
    QRVN_ERRPT("cm", "ERR_PATH");
    fn.text(6, install);
    rc = COMM_RC_SYSTEM_SERVICE;
  }
  free(install);
  if (rc == 0) {
    _snprintf(app, sizeof app, "%s%s", dir, kProgram);
    app[sizeof app - 1] = 0;
    // The path is quoted: a directory with blanks must not split into a
    // program name and arguments.
    int len = _snprintf(cmd, sizeof cmd, "\"%s\" %s", app, kArgument);
    // The quotes, the blank and "/API" take 7 of the 127 characters, so the program's full path
    // may have up to 120.
    if (len < 0 || static_cast<size_t>(len) > kMaxCommandLine) {
      QRVN_ERRPT("cm", "ERR_PATH");
      fn.text(7, app);
      rc = COMM_RC_SYSTEM_SERVICE;
    }
  }
  if (rc != 0) {
    closeEvent(hStarted);
    closeEvent(hReturn);
    return fn.ret(rc);
  }

  STARTUPINFOA si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  memset(&pi, 0, sizeof pi);
  // The client's handles stay in the client.
  if (!CreateProcessA(app, cmd, nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &si, &pi)) {
    QRVN_ERRPT("cm", "EXEC_CPM_ERROR");
    fn.text(8, cmd);
    traceLastError(fn, 9);
    closeEvent(hStarted);
    closeEvent(hReturn);
    return fn.ret<u16>(COMM_RC_MANAGER_START);
  }
  // The thread handle has no use here. The process handle is kept until both waits are over, as
  // they need it to notice the manager's end.
  CloseHandle(pi.hThread);

  ManagerWait w = cmWaitOnManager(hStarted, pi.hProcess, cmStartedWaitMs());
  if (w != MANAGER_WAIT_ANSWERED) {
    QRVN_ERRPT("cm", "WAIT_STARTED_SEM_ERROR");
    rc = COMM_RC_MANAGER_START;
  } else if (!CloseHandle(hStarted)) {
    hStarted = nullptr;
    QRVN_ERRPT("cm", "CLOSE_STARTED_SEM_ERROR");
    rc = COMM_RC_SYSTEM_SERVICE;
  } else {
    // Cleared so that the common clean-up at the end does not close the handle a second time.
    hStarted = nullptr;
    // No time limit, since initialising may take long; the wait still finishes if the manager
    // process ends, and that case gets its own code.
    w = cmWaitOnManager(hReturn, pi.hProcess, INFINITE);
    if (w != MANAGER_WAIT_ANSWERED) {
      QRVN_ERRPT("cm", "WAIT_RET_SEM_ERROR");
      rc = (w == MANAGER_WAIT_ENDED) ? COMM_RC_MANAGER_ENDING : COMM_RC_SYSTEM_SERVICE;
    } else if (g_shared.anchor.usCPMgrRC != 0) {
      rc = g_shared.anchor.usCPMgrRC;
      QRVN_ERRPT("cm", "RETURN_ERROR");
      fn.value(10, "ERROR from starting CPMgr .exe pgm ", rc);
    } else if (!CloseHandle(hReturn)) {
      hReturn = nullptr;
      QRVN_ERRPT("cm", "CLOSE_RET_SEM_ERROR");
      rc = COMM_RC_SYSTEM_SERVICE;
    } else {
      hReturn = nullptr;
    }
  }
  // Closing the handle only gives up this client's hold on the process; the manager runs on.
  CloseHandle(pi.hProcess);
  closeEvent(hStarted);
  closeEvent(hReturn);
  return fn.ret(rc);
}

// Passes no process handle, unlike cmStartCPMgr. An ended manager is reported by its own code and
// not traced as an error; only a failed wait is.
extern "C" u16 cmWaitCPMgrReturn(HANDLE hEvent) {
  QRVN_FUNCTION("CM", "cmWaitCPMgrReturn");
  switch (cmWaitOnManager(hEvent, nullptr, INFINITE)) {
    case MANAGER_WAIT_ANSWERED:
      return fn.ret<u16>(0);
    case MANAGER_WAIT_ENDED:
      return fn.ret<u16>(COMM_RC_MANAGER_ENDING);
    default:
      QRVN_ERRPT("cm", "WAIT_MUXWAIT_SEM_ERROR");
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
}
