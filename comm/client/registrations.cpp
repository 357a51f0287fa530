// Termination windows, named asynchronous ids and cbGiveSharedMem.
#define QRVN_MODULE "registrations"
#include <string.h>

#include "conv_ids.h"
#include "qrvn/trace.h"
#include "registration_lists.h"
#include "shared_heap.h"
#include "shared_list.h"
#include "shared_section.h"
#include "sync.h"
#include "qrvn/wait_cursor.h"

namespace {

// Registrations are looked up and changed under the mutex of the list they belong to, so that a
// lookup and the change resting on it form one step. Termination windows hang on the system found
// through a conversation id and are known there by program id; ulTermType3Count follows the type 3
// blocks as they are added and deleted. Named ids are fetched by polling once a second, and
// fetching one also removes it.
const size_t kMaxPgmIdChars = 21;
// WM_USER: Windows keeps the message numbers below it for itself.
const u16 kFirstUserMessage = 1024;

// Takes the named block out of the list in one step under the list's
// mutex, so that one registration serves one caller only.
bool takeNamedAsync(const char* pszName, char* pszRID) {
  MutexLock lock(g_process.hmtxAsyncNamesLst);
  NamedAsyncStruct* p = cbRetNamedAsyncFromName(pszName);
  if (!p) return false;
  // The id is copied first because the block must not be touched once it is deleted. No terminator
  // is added.
  memcpy(pszRID, p->achRID, sizeof p->achRID);
  cbDeleteNamedAsyncStruct(p);
  return true;
}

}  // namespace

extern "C" u16 caRtvNamedAsyncID(const char* pszName, i32 lTries, char* pszRID) {
  QRVN_FUNCTION("CA", "caRtvNamedAsyncID");
  WaitCursor cursor;
  for (i32 waited = 0;; ++waited) {
    if (takeNamedAsync(pszName, pszRID)) return fn.ret<u16>(0);
    // -1 waits without end, and 0 or another negative value gives a single try. A positive count N
    // gives N + 1 tries with N sleeps: for 3, waited runs 0, 1, 2 with a sleep after each, and the
    // fourth try is the last.
    bool more = lTries == -1 || (lTries > 0 && waited < lTries);
    if (!more) break;
    // The mutex was released when takeNamedAsync returned, so the name can be registered during
    // the sleep.
    Sleep(1000);
  }
  if (QRVN_ERRPT("ca", "EXT_TIME_OUT"))
    fn.value(1, "Timeout occurred waiting for named async ID Timeout parm=", static_cast<u32>(lTries));
  return fn.ret<u16>(COMM_RC_TIMEOUT);
}

extern "C" u16 caRegisterTermWnd(u32 ulConvId, u16 usTermType, void* hwnd, u16 usMsg, const char* pszPgmID) {
  QRVN_FUNCTION("CA", "caRegisterTermWnd");
  if (!pszPgmID) {
    if (QRVN_ERRPT("ca", "EXT_NULL_PGM_ID")) fn.text(1, "Null pszPgmID pointer parm");
    return fn.ret<u16>(COMM_RC_BAD_PROGRAM_ID);
  }
  // Reading stops after 22 characters, which is enough to tell a valid 21 from anything longer.
  size_t len = strnlen(pszPgmID, kMaxPgmIdChars + 1);
  if (len > kMaxPgmIdChars) {
    if (QRVN_ERRPT("ca", "EXT_PGM_ID_TOO_LONG")) fn.value(2, "pszPgmID parm too long", static_cast<u32>(strlen(pszPgmID)));
    return fn.ret<u16>(COMM_RC_BAD_PROGRAM_ID);
  }
  if (!hwnd) {
    if (QRVN_ERRPT("ca", "EXT_INVALID_HWND")) fn.text(3, "invalid hwnd parm");
    return fn.ret<u16>(COMM_RC_BAD_WINDOW);
  }
  if (usMsg < kFirstUserMessage) {
    if (QRVN_ERRPT("ca", "EXT_INVALID_MSG_ID")) fn.text(4, "invalid msgid parm");
    return fn.ret<u16>(COMM_RC_BAD_MESSAGE);
  }
  if (usTermType < 1 || usTermType > 3) {
    if (QRVN_ERRPT("ca", "EXT_TERM_TYPE")) fn.text(5, "invalid Term Type parm");
    return fn.ret<u16>(COMM_RC_BAD_TERM_TYPE);
  }
  // The system is looked up only after the arguments have passed, so a bad argument's code wins
  // over that of a bad conversation id.
  JRVSysStruct* pSys = nullptr;
  u16 rc = cbRetSysFromConvId(ulConvId, &pSys);
  if (rc != 0) {
    if (QRVN_ERRPT("ca", "EXT_SYS_NOT_FOUND")) fn.value(6, "cbRetSysFromConvId() error rc=", rc);
    return fn.ret(rc);
  }
  // The check and the insert are one step under the list's mutex, so that
  // one program cannot be registered twice with a system.
  MutexLock lock(g_process.hmtxSysLst);
  if (cbRetTermWndFromPgmID(pSys, pszPgmID)) {
    if (QRVN_ERRPT("ca", "EXT_ALREADY_REG")) fn.text(7, "pszPgmID already registered");
    return fn.ret<u16>(COMM_RC_PGM_REGISTERED);
  }
  TermWndStruct* pBlock = nullptr;
  rc = cbInitTermWndStruct(&pBlock);
  if (rc != 0) {
    if (QRVN_ERRPT("ca", "EXT_INIT_STRUCT")) fn.value(8, "cbInitTermWndStruct() error rc=", rc);
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  // len + 1 takes the terminator along: 22 bytes for the longest id.
  memcpy(pBlock->szPgmID, pszPgmID, len + 1);
  pBlock->usTermType = usTermType;
  pBlock->hwnd = reinterpret_cast<uptr>(hwnd);
  pBlock->usMsg = usMsg;
  rc = cbAddTermWndStruct(pSys, pBlock, usTermType);
  if (rc != 0) {
    if (QRVN_ERRPT("ca", "EXT_ADD_STRUCT")) fn.value(9, "cbAddTermWndStruct() error rc=", rc);
    return fn.ret(rc);
  }
  // Counted only once the block is in the list, so a failed add leaves the count alone.
  if (usTermType == 3) pSys->ulTermType3Count += 1;
  return fn.ret<u16>(0);
}

extern "C" u16 caUnRegisterTermWnd(u32 ulConvId, const char* pszPgmID) {
  QRVN_FUNCTION("CA", "caUnRegisterTermWnd");
  if (!pszPgmID) {
    QRVN_ERRPT("ca", "EXT_NULL_PGM_ID");
    return fn.ret<u16>(COMM_RC_BAD_PROGRAM_ID);
  }
  JRVSysStruct* pSys = nullptr;
  u16 rc = cbRetSysFromConvId(ulConvId, &pSys);
  if (rc != 0) {
    QRVN_ERRPT("ca", "EXT_SYS_NOT_FOUND");
    return fn.ret(rc);
  }
  MutexLock lock(g_process.hmtxSysLst);
  TermWndStruct* pBlock = cbRetTermWndFromPgmID(pSys, pszPgmID);
  if (!pBlock) {
    if (QRVN_ERRPT("ca", "EXT_TERMWND_NOT_FOUND")) fn.text(1, "pszPgmID not currently Registered\n");
    return fn.ret<u16>(COMM_RC_PGM_NOT_REGISTERED);
  }
  // The type has to be read before the block is deleted. The test for zero keeps the unsigned
  // count from wrapping round.
  if (pBlock->usTermType == 3 && pSys->ulTermType3Count > 0) pSys->ulTermType3Count -= 1;
  cbDeleteTermWndStruct(pSys, pBlock);
  return fn.ret<u16>(0);
}

extern "C" u16 cbGiveSharedMem(void* pvHwnd) {
  HWND hwnd = static_cast<HWND>(pvHwnd);
  QRVN_FUNCTION("CB", "cbGiveSharedMem");
  DWORD pid = 0;
  // For a handle that is no window the thread id returned is 0. The window is only checked:
  // nothing is recorded for its process.
  if (!hwnd || !GetWindowThreadProcessId(hwnd, &pid) || pid == 0) {
    if (QRVN_ERRPT("cb", "EXT_INVALID_HWND")) fn.text(1, "WinQueryWindowProcess() error");
    return fn.ret<u16>(COMM_RC_BAD_WINDOW);
  }
  // The shared heap is visible to every process already.
  return fn.ret<u16>(0);
}
