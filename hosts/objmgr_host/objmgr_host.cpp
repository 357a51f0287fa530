// The sample object-management host: objmgr_host [system name]; without a
// name it works with the client suite's default system.
#include <windows.h>

#include "objmgr_window.h"

int main(int argc, char** argv) {
  HWND host = objmgr::createHostWindow(GetModuleHandleA(nullptr), argc > 1 ? argv[1] : nullptr, true);
  if (!host) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
