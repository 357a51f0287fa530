// Asynchronous answers reach windows of other processes in the same layout
// as in the manager. Each client process has one relay: a thread of its
// own with a message-only window and a message loop, made on its first
// asynchronous request, so that its answers never wait for the threads of
// its windows. The manager puts an answer into a section of its own, gives
// the section's handle to the window's process and posts it to the relay:
// nothing on the manager's side waits for the client. The relay makes the
// process's own global memory block from it, sets the data address for
// that copy, and posts it to the window the request named; an answer whose
// window has gone is freed.
#define QRVN_MODULE "async_relay"
#include <stdio.h>
#include <string.h>

#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "transport.h"

namespace {

const char kRelayClass[] = "QRVNAsyncRelay";
const UINT kRelayMsg = WM_USER + 1;  // wParam: the section's handle in the relay's process
const DWORD kRelayStartWaitMs = 30000;

HWND g_relay = nullptr;
CRITICAL_SECTION g_relayLock;
struct LockInit {
  LockInit() { InitializeCriticalSection(&g_relayLock); }
} g_lockInit;

void relayTitle(DWORD pid, char* out, size_t n) {
  _snprintf(out, n, "%s %lu", kRelayClass, static_cast<unsigned long>(pid));
  out[n - 1] = 0;
}

// The relay's side: the answer of the section, as this process's own block,
// to the window it is meant for.
void deliver(HANDLE hSection) {
  QRVN_FUNCTION("CD", "cdRelayAsyncAnswer");
  const auto* view = static_cast<const u8*>(MapViewOfFile(hSection, FILE_MAP_READ, 0, 0, 0));
  CloseHandle(hSection);
  if (!view) {
    fn.value(1, "answer's section not mapped, error =", GetLastError());
    return;
  }
  AsyncRelayHead head;
  memcpy(&head, view, sizeof head);
  u8* block = static_cast<u8*>(GlobalAlloc(GPTR | GMEM_SHARE, head.ulBlockLen ? head.ulBlockLen : 1));
  if (block) memcpy(block, view + sizeof head, head.ulBlockLen);
  UnmapViewOfFile(view);
  if (!block) {
    fn.text(2, "no memory for the answer");
    return;
  }
  if (head.wParam == 0 && head.ulBlockLen >= sizeof(AsyncReturnBlock)) {
    // The data lies behind the head in this copy; a length that does not
    // fit the copy is cut to what it holds.
    auto* arb = reinterpret_cast<AsyncReturnBlock*>(block);
    const u32 room = head.ulBlockLen - static_cast<u32>(sizeof *arb);
    if (arb->ulDataLen > room) arb->ulDataLen = room;
    arb->pData = arb->ulDataLen ? block + sizeof *arb : nullptr;
  }
  HWND target = reinterpret_cast<HWND>(head.hwnd);
  if (!IsWindow(target) || !PostMessageA(target, head.ulMsg, head.wParam, reinterpret_cast<LPARAM>(block))) {
    fn.text(3, "window gone, answer freed");
    GlobalFree(block);
  }
}

LRESULT CALLBACK relayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != kRelayMsg) return DefWindowProcA(hwnd, msg, wp, lp);
  deliver(reinterpret_cast<HANDLE>(wp));
  return 0;
}

struct RelayStart {
  HANDLE hReady;
  HWND hwnd;
};

DWORD WINAPI relayThread(void* pv) {
  auto* start = static_cast<RelayStart*>(pv);
  // The library stays loaded while its relay runs.
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCSTR>(&relayProc), &self);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = relayProc;
  wc.hInstance = self;
  wc.lpszClassName = kRelayClass;
  RegisterClassA(&wc);  // already registered: fine
  char title[64];
  relayTitle(GetCurrentProcessId(), title, sizeof title);
  start->hwnd = CreateWindowExA(0, kRelayClass, title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, self, nullptr);
  HWND hwnd = start->hwnd;
  SetEvent(start->hReady);  // start is the starter's and may be gone from here on
  if (!hwnd) return 1;
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  return 0;
}

// The section's handle, given to the process pid, or null.
HANDLE giveSection(HANDLE hSection, DWORD pid, HANDLE* phProcess) {
  *phProcess = OpenProcess(PROCESS_DUP_HANDLE, FALSE, pid);
  HANDLE remote = nullptr;
  if (!*phProcess ||
      !DuplicateHandle(GetCurrentProcess(), hSection, *phProcess, &remote, 0, FALSE, DUPLICATE_SAME_ACCESS))
    remote = nullptr;
  return remote;
}

}  // namespace

extern "C" u16 cdInitAsyncRelay(void) {
  QRVN_FUNCTION("CD", "cdInitAsyncRelay");
  EnterCriticalSection(&g_relayLock);
  if (!g_relay || !IsWindow(g_relay)) {
    // A relay that does not come up in time may still write its start block
    // later: the block is then left to it.
    auto* start = new RelayStart{CreateEventA(nullptr, TRUE, FALSE, nullptr), nullptr};
    HANDLE h = start->hReady ? CreateThread(nullptr, 0, relayThread, start, 0, nullptr) : nullptr;
    bool ready = h && WaitForSingleObject(start->hReady, kRelayStartWaitMs) == WAIT_OBJECT_0;
    if (ready) g_relay = start->hwnd;
    if (h) CloseHandle(h);
    if (ready || !h) {
      if (start->hReady) CloseHandle(start->hReady);
      delete start;
    }
  }
  u16 rc = g_relay ? 0 : COMM_RC_SYSTEM_SERVICE;
  LeaveCriticalSection(&g_relayLock);
  return fn.ret(rc);
}

extern "C" bool cdPostAsyncBlock(HWND hwnd, UINT uMsg, WPARAM wParam, void* pBlock, u32 ulLen) {
  QRVN_FUNCTION("CD", "cdPostAsyncBlock");
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == 0 || pid == GetCurrentProcessId())
    return PostMessageA(hwnd, uMsg, wParam, reinterpret_cast<LPARAM>(pBlock)) != 0;
  char title[64];
  relayTitle(pid, title, sizeof title);
  HWND relay = FindWindowExA(HWND_MESSAGE, nullptr, kRelayClass, title);
  if (!relay) {
    fn.value(1, "no relay window in process ", pid);
    return false;
  }
  const AsyncRelayHead head = {reinterpret_cast<uptr>(hwnd), uMsg, static_cast<uptr>(wParam), ulLen};
  HANDLE hSection = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       static_cast<DWORD>(sizeof head + ulLen), nullptr);
  u8* view = hSection ? static_cast<u8*>(MapViewOfFile(hSection, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
  if (!view) {
    fn.value(2, "no section for the answer, error =", GetLastError());
    if (hSection) CloseHandle(hSection);
    return false;
  }
  memcpy(view, &head, sizeof head);
  memcpy(view + sizeof head, pBlock, ulLen);
  UnmapViewOfFile(view);
  HANDLE hProcess = nullptr;
  HANDLE remote = giveSection(hSection, pid, &hProcess);
  CloseHandle(hSection);
  bool posted = remote && PostMessageA(relay, kRelayMsg, reinterpret_cast<WPARAM>(remote), 0);
  if (remote && !posted)  // the relay will never close it
    DuplicateHandle(hProcess, remote, nullptr, nullptr, 0, FALSE, DUPLICATE_CLOSE_SOURCE);
  if (hProcess) CloseHandle(hProcess);
  if (!posted) {
    fn.value(3, "answer not handed to the relay of process ", pid);
    return false;
  }
  GlobalFree(pBlock);  // the receiving process makes its own copy
  return true;
}
