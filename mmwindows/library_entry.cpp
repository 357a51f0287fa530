// The library entry: the imaging library is started when a process loads
// this library and ended when it lets it go.
#include <windows.h>

#include <imgman31.h>

#include "library_state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_ap.hModule = hinst;
    ImgInit();
  } else if (reason == DLL_PROCESS_DETACH) {
    ImgShutdown();
  }
  return TRUE;
}
