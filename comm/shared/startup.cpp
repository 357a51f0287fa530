// The library entry: loads the request processor and the message texts,
// then creates or attaches the shared heap under "INITTERM".
#define QRVN_MODULE "startup"
#include "startup.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "zvknl.h"
#include "zvksv.h"

namespace {

// Three minutes, used for the wait on "INITTERM" at both attach and detach.
const DWORD kInitTermWaitMs = 180000;

// One row for each object that InitializeSerialization makes. The pointer to member says which
// field of g_process gets the handle, so a single loop can fill them all.
struct NamedObject {
  const char* name;
  bool isEvent;
  HANDLE ProcessState::*handle;
  const char* errorTag;
};

// The names are the link between processes: each process that creates an object under the same
// name gets the same object. cbReturnNewConvId also opens "hmtxConvLstName" by its literal name,
// so a change here must be made there too.
const NamedObject kSerialization[] = {
    {"hmtxConvLstName", false, &ProcessState::hmtxConvLst, "CONV_LST_SEM_ERROR"},
    {"hmtxSysLstName", false, &ProcessState::hmtxSysLst, "SYS_LST_SEM_ERROR"},
    {"hmtxAsyncRetLstName", false, &ProcessState::hmtxAsyncRetLst, "ASYNC_RET_LST_SEM_ERROR"},
    {"hmtxPartylstName", false, &ProcessState::hmtxPartyLst, "_3RD_PARTY_LST_SEM_ERROR"},
    {"hmtxAsyncWndsLstName", false, &ProcessState::hmtxAsyncWndsLst, "ASYNC_WNDS_LST_SEM_ERROR"},
    {"hmtxAsyncNamesLstName", false, &ProcessState::hmtxAsyncNamesLst, "ASYNC_NAMES_LST_SEM_ERROR"},
    {"hmtxJRVReqLstName", false, &ProcessState::hmtxJRVReqLst, "JRV_REQ_LST_SEM_ERROR"},
    {"hmtxOutstandingDQReqName", false, &ProcessState::hmtxOutstandingDQReq, "OUTSTANDING_DQ_REQ_LST_SEM_ERROR"},
    {"hevOutstandingDQReqCleanName", true, &ProcessState::hevOutstandingDQReqClean,
     "OUTSTANDING_DQ_REQ_CLEAN_SEM_ERROR"},
    {"hmtxHeapFreeLstName", false, &ProcessState::hmtxHeapFreeLst, "HEAP_FREE_LST_SEM_ERROR"},
};

const char kProcessorTail[] = "\\SHARED\\QRVNCTW.DLL";
const char kMessagesFile[] = "QRVNCMRI.DLL";

// _snprintf writes no terminator when the text fills the buffer, so the last byte is set by hand
// and a long line is cut to 599 characters.
void traceLine(const qrvn::TraceScope& fn, int32_t point, const char* a, const char* b) {
  char line[600];
  _snprintf(line, sizeof line, "%s%s", a, b);
  line[sizeof line - 1] = 0;
  fn.text(point, line);
}

// Reads "InstallPath" into a 100-byte buffer, always terminated.
void readInstallPath(char (&path)[100]) {
  // The path stays empty if the key cannot be opened; loadRequestProcessor then loads nothing.
  memset(path, 0, sizeof path);
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return;
  // Registry strings may be stored without a terminator. A value of more than 99 bytes makes the
  // query fail, which also leaves the path empty.
  DWORD size = sizeof path - 1;  // leave room for the terminator
  DWORD type = 0;
  if (RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE*>(path), &size) != ERROR_SUCCESS)
    path[0] = 0;
  path[sizeof path - 1] = 0;
  RegCloseKey(key);
}

void loadRequestProcessor(const qrvn::TraceScope& fn) {
  char install[100];
  readInstallPath(install);
  char path[sizeof install + sizeof kProcessorTail];
  size_t n = strlen(install);
  // An empty install path, or one that leaves no room for the file name,
  // names no library of ours: load nothing.
  if (n > 0 && n + strlen(kProcessorTail) < sizeof install) {
    // The tail is 19 characters long, so the longest install path that gets here has 80: together
    // 99, plus the terminator.
    memcpy(path, install, n);
    strcpy(path + n, kProcessorTail);
    g_process.hRequestProcessor = LoadLibraryA(path);
  }
  // A missing request processor does not stop the attach; pfnCrPwsRRP simply stays null.
  fn.text(1, g_process.hRequestProcessor ? "QRVNCTW.DLL Loaded" : "QRVNCTW.DLL NOT Loaded");
  if (g_process.hRequestProcessor)
    g_process.pfnCrPwsRRP =
        reinterpret_cast<CrPwsRRPFn>(GetProcAddress(g_process.hRequestProcessor, "crPwsRRP"));
  fn.text(2, g_process.pfnCrPwsRRP ? "PwsRRP Loaded" : "PwsRRP NOT Loaded");
}

void loadMessages(const qrvn::TraceScope& fn) {
  uint32_t hError = 0;
  zvkSV_CreateErrorHandle(&hError);
  // One byte more than the size passed on, and zeroed, so the text is terminated even if all 256
  // bytes are written.
  char* dir = static_cast<char*>(calloc(257, 1));
  if (!dir) return;
  zvkNL_GetMessageDirectory(hError, dir, 256);
  char path[257 + sizeof kMessagesFile];
  size_t n = strnlen(dir, 256);
  memcpy(path, dir, n);
  strcpy(path + n, kMessagesFile);
  traceLine(fn, 3, "Message library: ", path);
  g_process.hMessages = LoadLibraryA(path);
  free(dir);
  if (hError) zvkSV_DeleteErrorHandle(hError);
}

// Loads the two helper libraries, then creates or joins the shared heap while holding "INITTERM".
// Without that mutex two processes starting together could both find a count of 0 and both
// initialise the heap.
BOOL processAttach() {
  QRVN_FUNCTION("CS", "DllMain attach");
  loadRequestProcessor(fn);
  loadMessages(fn);

  HANDLE hInitTerm = nullptr;
  csCreateOrOpenMutex("INITTERM", &hInitTerm);
  DWORD w = hInitTerm ? WaitForSingleObject(hInitTerm, kInitTermWaitMs) : WAIT_FAILED;
  // An abandoned mutex counts as owned: its former owner ended without releasing it, and this
  // thread now has to.
  bool owned = (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED);
  if (!owned) fn.text(4, "INITTERM not owned, going on");

  u16 rc = 0;
  // The count lies in the shared section. The first process finds 0 and creates the heap, which
  // raises it to 1; the next one finds 1 and attaches.
  if (g_shared.ulAttachCount == 0) {
    rc = cbInitCtrlBlks();
    if (rc != 0 && QRVN_ERRPT("cs", "EXT_INITCTRL_ERROR"))
      fn.value(5, "Error Initializing Ctrl. Blks., rc=", rc);
  } else {
    cbAttachCtrlBlk();
  }
  if (owned) ReleaseMutex(hInitTerm);
  if (hInitTerm) CloseHandle(hInitTerm);
  // FALSE makes the system fail the load of the library.
  return fn.ret(rc == 0 ? TRUE : FALSE);
}

// Closes this process's mapping handle under "INITTERM", so that it does not overlap with another
// process's attach, and frees the helper libraries last.
void processDetach() {
  QRVN_FUNCTION("CS", "DllMain detach");
  HANDLE hInitTerm = nullptr;
  if (csCreateOrOpenMutex("INITTERM", &hInitTerm) != 0 && QRVN_ERRPT("cs", "EXT_INIT_SEM")) return;
  if (csWaitMutex(hInitTerm, kInitTermWaitMs) != 0 && QRVN_ERRPT("cs", "EXT_CTRL_SEM")) return;
  cbDestroyCtrlBlks();
  if (csReleaseMutex(hInitTerm) != 0 && QRVN_ERRPT("cs", "EXT_RELEASE_SEM")) return;
  if (csCloseHandle(hInitTerm) != 0 && QRVN_ERRPT("cs", "EXT_CLOSE_SEM")) return;
  if (g_process.hRequestProcessor) FreeLibrary(g_process.hRequestProcessor);
  if (g_process.hMessages) FreeLibrary(g_process.hMessages);
}

}  // namespace

u16 InitializeSerialization(void) {
  QRVN_FUNCTION("CS", "InitializeSerialization");
  for (size_t i = 0; i < sizeof kSerialization / sizeof kSerialization[0]; ++i) {
    const NamedObject& o = kSerialization[i];
    // Creating an object whose name exists opens the existing one, so the first process and later
    // ones run the same code. The mutexes start unowned; the event is manual-reset and starts
    // unsignalled.
    HANDLE h = o.isEvent ? CreateEventA(nullptr, TRUE, FALSE, o.name) : CreateMutexA(nullptr, FALSE, o.name);
    if (!h) {
      QRVN_ERRPT("cs", o.errorTag);
      // All or nothing: one failure closes the handles made so far and leaves every slot null.
      for (const NamedObject& c : kSerialization) {
        HANDLE& slot = g_process.*(c.handle);
        if (slot) CloseHandle(slot);
        slot = nullptr;
      }
      return fn.ret<u16>(0);
    }
    g_process.*(o.handle) = h;
  }
  return fn.ret<u16>(0);
}

u16 csCreateOrOpenMutex(const char* pszName, HANDLE* phMutex) {
  QRVN_FUNCTION("CS", "csCreateOrOpenMutex");
  *phMutex = CreateMutexA(nullptr, FALSE, pszName);
  if (!*phMutex && QRVN_ERRPT("cs", "CREATE_SEM_ERROR")) {
    char err[256];
    btLastErrorText(err, sizeof err);
    fn.text(1, err);
    return fn.ret<u16>(1026);
  }
  // Tests the handle again, so a null one gives 1026 even when the branch above was not entered.
  return fn.ret<u16>(*phMutex ? 0 : 1026);
}

u16 csWaitMutex(HANDLE hMutex, DWORD ulMs) {
  DWORD w = WaitForSingleObject(hMutex, ulMs);
  // An abandoned mutex also gives 0, since the wait made this thread its owner.
  if (w == WAIT_FAILED) {
    QRVN_ERRPT("cs", "FAILED_SEM_ERROR");
    return 1026;
  }
  return 0;  // a time-out counts as success
}

u16 csReleaseMutex(HANDLE hMutex) {
  QRVN_FUNCTION("CS", "csReleaseMutex");
  if (!ReleaseMutex(hMutex) && QRVN_ERRPT("cs", "EXT_REL_SEM")) {
    char err[256];
    btLastErrorText(err, sizeof err);
    fn.text(1, err);
    return fn.ret<u16>(1026);
  }
  return fn.ret<u16>(0);
}

u16 csCloseHandle(HANDLE h) {
  if (h) CloseHandle(h);
  return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return processAttach();
    case DLL_PROCESS_DETACH:
      // An unload by FreeLibrary leaves everything of this process alone;
      // only the end of the process releases it.
      if (reserved) processDetach();
      return TRUE;
    // Threads that start or end need no work here, as the library's state is kept per process or
    // shared.
    default:
      return TRUE;
  }
}
