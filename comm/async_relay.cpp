// Asynchronous answers reach windows of other processes in the same layout
// as in the manager: the manager hands the block over to a message-only
// window of the receiving process (WM_COPYDATA), which makes its own global
// memory copy there, sets the data address for its own copy and posts the
// answer's message to the window the request named.
#define QRVN_MODULE "async_relay"
#include <stdio.h>
#include <string.h>

#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "transport.h"
#include "transport_waits.h"

namespace {

const char kRelayClass[] = "QRVNAsyncRelay";
const ULONG_PTR kRelayMagic = 0x51524131;  // "QRA1"

#pragma pack(push, 1)
struct RelayHead {
  uptr hwnd;
  u32 uMsg;
  uptr wParam;
};
#pragma pack(pop)

HWND g_relay = nullptr;

void relayTitle(DWORD pid, char* out, size_t n) {
  _snprintf(out, n, "%s %lu", kRelayClass, static_cast<unsigned long>(pid));
  out[n - 1] = 0;
}

LRESULT CALLBACK relayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_COPYDATA) return DefWindowProcA(hwnd, msg, wp, lp);
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  if (!cds || cds->dwData != kRelayMagic || cds->cbData < sizeof(RelayHead)) return FALSE;
  RelayHead head;
  memcpy(&head, cds->lpData, sizeof head);
  const u32 len = cds->cbData - sizeof head;
  // An answer (wParam 0) brings its head at least, an error answer its
  // shorter block.
  if (len < (head.wParam == 0 ? sizeof(AsyncReturnBlock) : sizeof(AsyncErrorReturnBlock))) return FALSE;
  u8* block = static_cast<u8*>(GlobalAlloc(GPTR | GMEM_SHARE, len));
  if (!block) return FALSE;
  memcpy(block, static_cast<const u8*>(cds->lpData) + sizeof head, len);
  if (head.wParam == 0) {
    // The data lies behind the head in this copy; a length that does not
    // fit the copy is cut to what it holds.
    auto* arb = reinterpret_cast<AsyncReturnBlock*>(block);
    if (arb->ulDataLen > len - sizeof *arb) arb->ulDataLen = len - sizeof *arb;
    arb->pData = arb->ulDataLen ? block + sizeof *arb : nullptr;
  }
  HWND target = reinterpret_cast<HWND>(head.hwnd);
  if (!PostMessageA(target, head.uMsg, head.wParam, reinterpret_cast<LPARAM>(block))) {
    GlobalFree(block);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" u16 cdInitAsyncRelay(void) {
  QRVN_FUNCTION("CD", "cdInitAsyncRelay");
  if (g_relay && IsWindow(g_relay)) return fn.ret<u16>(0);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = relayProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kRelayClass;
  RegisterClassA(&wc);  // already registered: fine
  char title[64];
  relayTitle(GetCurrentProcessId(), title, sizeof title);
  g_relay = CreateWindowExA(0, kRelayClass, title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return fn.ret<u16>(g_relay ? 0 : COMM_RC_SYSTEM_SERVICE);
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
  u8* payload = static_cast<u8*>(malloc(sizeof(RelayHead) + ulLen));
  if (!payload) return false;
  RelayHead head = {reinterpret_cast<uptr>(hwnd), uMsg, static_cast<uptr>(wParam)};
  memcpy(payload, &head, sizeof head);
  memcpy(payload + sizeof head, pBlock, ulLen);
  COPYDATASTRUCT cds = {kRelayMagic, static_cast<DWORD>(sizeof head + ulLen), payload};
  DWORD_PTR result = 0;
  LRESULT sent = SendMessageTimeoutA(relay, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds),
                                     SMTO_ABORTIFHUNG | SMTO_BLOCK, WAIT_RELAY_MS, &result);
  free(payload);
  if (!sent || result != TRUE) return false;
  GlobalFree(pBlock);  // the receiving process has its own copy now
  return true;
}
