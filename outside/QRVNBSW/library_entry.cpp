// The packer's library entry: a thread that ends leaves no reading state.
#include <windows.h>

#include "taken_packets.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_THREAD_DETACH) takenForgetThread();
  return TRUE;
}
