// Alias semaphores: a named mutex per alias, made or opened by its name, so
// that every process that names the alias shares one lock.
#include <windows.h>

#include <call_log.h>

#include "qrvnabw.h"

extern "C" {

// Wraps a named Win32 mutex in four calls; each logs itself, and a nonzero scripted code ends it
// before it touches the mutex. A caller creates, requests, releases and finally closes its own
// handle.
uint16_t abCreateAliasSem(const char* pszAlias, HANDLE* phSem) {
  dbl::CallLine("abCreateAliasSem").text(pszAlias);
  if (!phSem) return AB_RC_BAD_ARGUMENT;
  *phSem = nullptr;
  const uint16_t rc = dbl::answer("abCreateAliasSem", 0);
  if (rc) return rc;
  if (!pszAlias || !*pszAlias) return AB_RC_BAD_ARGUMENT;
  *phSem = CreateMutexA(nullptr, FALSE, pszAlias);
  return *phSem ? 0 : AB_RC_SYSTEM_ERROR;
}

uint16_t abRequestAliasSem(HANDLE hSem, uint32_t ulTimeoutMs) {
  dbl::CallLine("abRequestAliasSem").num(ulTimeoutMs);
  const uint16_t rc = dbl::answer("abRequestAliasSem", 0);
  if (rc) return rc;
  const DWORD w = WaitForSingleObject(hSem, ulTimeoutMs);
  // An abandoned mutex counts as acquired because the wait has already made this thread its owner,
  // which must release it in turn.
  return (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED) ? 0 : AB_RC_TIMEOUT;
}

uint16_t abReleaseAliasSem(HANDLE hSem) {
  { dbl::CallLine line("abReleaseAliasSem"); }
  const uint16_t rc = dbl::answer("abReleaseAliasSem", 0);
  if (rc) return rc;
  // ReleaseMutex fails unless the calling thread owns the mutex, so request and release belong on
  // one thread.
  return ReleaseMutex(hSem) ? 0 : AB_RC_SYSTEM_ERROR;
}

uint16_t abCloseAliasSem(HANDLE hSem) {
  { dbl::CallLine line("abCloseAliasSem"); }
  const uint16_t rc = dbl::answer("abCloseAliasSem", 0);
  if (rc) return rc;
  return CloseHandle(hSem) ? 0 : AB_RC_SYSTEM_ERROR;
}
}
