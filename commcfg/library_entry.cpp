// Library entry: binds the communications library by its plain name, so
// that the control panel uses the copy every other process loads, and the
// communications' message library from the client suite's message folder.
#include <windows.h>
#include <string.h>

#include "library_state.h"
#include "zvknl.h"
#include "zvksv.h"

CommCfgState g_commCfg;

bool isAcceptableSystemName(const char* pszName) { return pszName && strnlen(pszName, 256) < 256; }

bool isStorableSystemName(const char* pszName) { return isAcceptableSystemName(pszName) && !strchr(pszName, ','); }

namespace {

constexpr char kMessageLibrary[] = "QRVNCMRI.DLL";

HMODULE loadMessageLibrary() {
  uint32_t hError = 0;
  if (zvkSV_CreateErrorHandle(&hError)) return nullptr;
  char path[256];
  HMODULE h = nullptr;
  // A folder that leaves no room for the file name loads nothing.
  if (zvkNL_GetMessageDirectory(hError, path, sizeof path) == ZVKNL_OK &&
      strlen(path) + sizeof kMessageLibrary <= sizeof path) {
    strcat(path, kMessageLibrary);
    h = LoadLibraryA(path);
  }
  zvkSV_DeleteErrorHandle(hError);
  return h;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID pvReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    g_commCfg.hComm = LoadLibraryA("QRVNCSW.DLL");
    if (g_commCfg.hComm) g_commCfg.hMessages = loadMessageLibrary();
  } else if (dwReason == DLL_PROCESS_DETACH && !pvReserved) {
    // Only when the library is unloaded; at the end of the process the
    // communications library runs its own clean-up.
    if (g_commCfg.hMessages) FreeLibrary(g_commCfg.hMessages);
    if (g_commCfg.hComm) FreeLibrary(g_commCfg.hComm);
    g_commCfg.hMessages = g_commCfg.hComm = nullptr;
  }
  return TRUE;
}
