// The trace log: one line per call, appended by every process.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "qrvnbtw.h"

namespace {

// Opened by the first line written and then kept; logHandle reads and sets it while writeLine
// holds g_lock.
HANDLE g_hLog = INVALID_HANDLE_VALUE;
CRITICAL_SECTION g_lock;
bool g_lockReady = false;

// A trace is written only when one was asked for: QRVN_TRACE_LOG names
// its file. Without it every trace call returns at once.
bool tracing() {
  // Asked once per process, so a later change of the variable does not switch the trace on or off.
  static const bool asked = [] {
    // Two bytes are enough, as only presence counts: for a longer value the call returns the size
    // it needs, which is not 0 either.
    char probe[2];
    return GetEnvironmentVariableA("QRVN_TRACE_LOG", probe, sizeof probe) != 0;
  }();
  return asked;
}

HANDLE logHandle() {
  if (g_hLog != INVALID_HANDLE_VALUE) return g_hLog;
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("QRVN_TRACE_LOG", path, sizeof path);
  // A result of sizeof path or more is the size needed, and path then holds no usable name.
  if (n == 0 || n >= sizeof path) return INVALID_HANDLE_VALUE;
  // Append access without general write access puts each write at the current end of the file, so
  // processes sharing the log do not overwrite each other's lines. A failed open leaves the
  // invalid handle, and the next line tries again.
  g_hLog = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return g_hLog;
}

void writeLine(const char* comp, const char* body) {
  if (!g_lockReady) return;
  char line[1200];
  int n = _snprintf(line, sizeof line - 2, "%lu %lu %s %s", GetCurrentProcessId(), GetCurrentThreadId(),
                    comp ? comp : "--", body);
  if (n < 0 || n > (int)sizeof line - 2) n = (int)strlen(line);
  line[n++] = '\n';
  // The line is already built on the stack, so the lock covers only the opening and the single
  // write that keeps text and newline together.
  EnterCriticalSection(&g_lock);
  HANDLE h = logHandle();
  if (h != INVALID_HANDLE_VALUE) {
    DWORD written;
    WriteFile(h, line, n, &written, nullptr);
  }
  LeaveCriticalSection(&g_lock);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitializeCriticalSection(&g_lock);
    g_lockReady = true;
  }
  return TRUE;
}

extern "C" void btTraceEntry(const char* comp, const char* fn) {
  if (!tracing()) return;
  char body[300];
  _snprintf(body, sizeof body, "ENTRY %s", fn ? fn : "");
  // _snprintf leaves out the terminator when the text fills the buffer, so the last byte is set by
  // hand here and in the other trace calls.
  body[sizeof body - 1] = 0;
  writeLine(comp, body);
}

extern "C" void btTraceExit(const char* comp, const char* fn, uint32_t rc) {
  if (!tracing()) return;
  char body[300];
  _snprintf(body, sizeof body, "EXIT %s rc=%lu", fn ? fn : "", (unsigned long)rc);
  body[sizeof body - 1] = 0;
  writeLine(comp, body);
}

extern "C" void btTraceText(const char* comp, int32_t point, const char* text) {
  if (!tracing()) return;
  char body[1100];
  _snprintf(body, sizeof body, "TRACE %ld %s", (long)point, text ? text : "");
  body[sizeof body - 1] = 0;
  writeLine(comp, body);
}

extern "C" void btTraceValue(const char* comp, int32_t point, const char* text, uint32_t value) {
  if (!tracing()) return;
  char body[1100];
  _snprintf(body, sizeof body, "TRACE %ld %s =%lu", (long)point, text ? text : "", (unsigned long)value);
  body[sizeof body - 1] = 0;
  writeLine(comp, body);
}

extern "C" void btTraceHex(const char* comp, int32_t point, const char* text, const void* data, uint32_t len) {
  if (!tracing()) return;
  char body[1100];
  int n = _snprintf(body, sizeof body, "TRACE %ld %s ", (long)point, text ? text : "");
  if (n < 0) n = 0;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  // Each byte needs two digits and a terminator. The last one may start at 1096 and puts its
  // terminator at 1098, inside the 1100 bytes; further data is dropped. Null data gives no digits.
  for (uint32_t i = 0; p && i < len && n + 3 < (int)sizeof body; ++i) n += sprintf(body + n, "%02X", p[i]);
  body[sizeof body - 1] = 0;
  writeLine(comp, body);
}

namespace {

// Tags that a test lets pass: QRVN_ERRPT_PASS lists them, separated by
// commas or blanks; their error points answer 0 (the failure is ignored).
bool tagPasses(const char* tag) {
  // Read anew on each call, unlike the answer of tracing(), so a test can change the list while it
  // runs.
  char list[1024];
  DWORD n = GetEnvironmentVariableA("QRVN_ERRPT_PASS", list, sizeof list);
  // A list of 1024 characters or more does not fit and lets no tag pass.
  if (!tag || n == 0 || n >= sizeof list) return false;
  size_t len = strlen(tag);
  for (const char* p = list; *p;) {
    while (*p == ',' || *p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ',' && *end != ' ') ++end;
    // Lengths must agree, so SET_ERRO (8) does not match SET_ERROR (9). The test of len keeps an
    // empty tag from matching the empty piece behind a trailing separator.
    if (static_cast<size_t>(end - p) == len && len && strncmp(p, tag, len) == 0) return true;
    p = end;
  }
  return false;
}

}  // namespace

extern "C" uint16_t btErrorPoint(const char* unit, uint32_t line, const char* tag, const char* module) {
  if (tracing()) {
    char body[400];
    _snprintf(body, sizeof body, "ERRPT %s %lu %s %s", unit ? unit : "", (unsigned long)line, tag ? tag : "",
              module ? module : "");
    body[sizeof body - 1] = 0;
    writeLine(unit, body);
  }
  // The decision is the same with or without a trace.
  return tagPasses(tag) ? 0 : 1;
}

extern "C" uint32_t btStartThread(BT_THREAD_FN fn, uint32_t stack, void* arg) {
  DWORD tid = 0;
  HANDLE h = CreateThread(nullptr, stack, reinterpret_cast<LPTHREAD_START_ROUTINE>(fn), arg, 0, &tid);
  if (!h) return 0;
  // Closing the handle does not end the thread; the caller keeps only its id.
  CloseHandle(h);
  return tid;
}

extern "C" void btLastErrorText(char* buf, uint32_t len) {
  if (!buf || len == 0) return;
  // Fetched before any other system call can replace it, and set again at the end so that the
  // caller can still read it.
  DWORD err = GetLastError();
  // Inserts such as %1 stay in the text, since there are no arguments to fill them.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, buf, len, nullptr);
  if (n == 0) _snprintf(buf, len, "system error %lu", err);
  buf[len - 1] = 0;
  // System texts usually end in a line break, which is stripped from the back; p > buf ends the
  // loop on an empty text.
  for (char* p = buf + strlen(buf); p > buf && (p[-1] == '\n' || p[-1] == '\r'); --p) p[-1] = 0;
  SetLastError(err);
}
