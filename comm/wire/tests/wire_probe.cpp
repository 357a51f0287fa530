// A second process for the wire-format tests:
//   wire_probe rids <system name> <count>   prints "rid <id>" per request id
//   wire_probe asyncwin   a window "WireAsyncTarget" that waits for one
//                         asynchronous answer and prints what it read
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/qrvncsw.h"
#include "records.h"
#include "transport.h"

namespace {

int asyncWindow() {
  HWND hwnd = CreateWindowExA(0, "STATIC", "WireAsyncTarget", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!hwnd || cdInitAsyncRelay() != 0) return 3;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, "WireAsyncChildReady");
  if (ready) SetEvent(ready);
  DWORD t0 = GetTickCount();
  MSG m;
  while (GetTickCount() - t0 < 15000) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_USER + 9) {
        auto* arb = reinterpret_cast<AsyncReturnBlock*>(m.lParam);
        bool inside = arb->pData == reinterpret_cast<u8*>(arb) + sizeof(AsyncReturnBlock);
        printf("got %.11s rc %u len %u data %.*s%s\n", arb->achRID, arb->ulRC, arb->ulDataLen, (int)arb->ulDataLen,
               reinterpret_cast<char*>(arb->pData), inside ? "" : " (data not behind the head)");
        bool freed = GlobalFree(reinterpret_cast<HGLOBAL>(m.lParam)) == nullptr;
        return freed && inside ? 0 : 4;
      }
      DispatchMessageA(&m);
    } else {
      Sleep(5);
    }
  }
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "rids") == 0) {
    JRVSysStruct* sys = nullptr;
    if (cbFindJRVSysByName(argv[2], &sys) != 0) return 2;
    int count = atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
      char rid[12] = {};
      cbCreateRID(sys, 'S', rid);
      printf("rid %s\n", rid);
    }
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "asyncwin") == 0) return asyncWindow();
  return 1;
}
