// The stand-in's log file.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "manager.h"

// Appends one formatted line to the file named by QRVNCMW_LOG, and writes nothing while that
// variable is unset or empty.
void logLine(const char* fmt, ...) {
  static CRITICAL_SECTION cs;
  static LONG ready = 0;
  if (InterlockedExchange(&ready, 1) == 0) InitializeCriticalSection(&cs);
  const char* path = getenv("QRVNCMW_LOG");
  if (!path || !*path) return;
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = _vsnprintf(line, sizeof line - 2, fmt, ap);
  va_end(ap);
  // A text cut short gives a negative count, so n becomes 1022 and the newline still fits at index
  // 1022 of the 1024 bytes.
  if (n < 0 || n > static_cast<int>(sizeof line - 2)) n = sizeof line - 2;
  line[n++] = '\n';
  EnterCriticalSection(&cs);
  HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    DWORD put;
    WriteFile(h, line, n, &put, nullptr);
    CloseHandle(h);
  }
  LeaveCriticalSection(&cs);
}
