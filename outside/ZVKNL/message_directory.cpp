// The message directory is the folder this library was installed in.
#include <windows.h>
#include <string.h>
#include "zvknl.h"
#include "zvksv.h"

namespace {
// Gives the folder of this library's own file: DllMain keeps the module handle at process attach,
// because a null handle would make GetModuleFileNameA name the process's executable.
HINSTANCE g_module;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = h;
  return TRUE;
}

extern "C" uint32_t zvkNL_GetMessageDirectory(uint32_t hError, char* pszDir, uint32_t ulSize) {
  if (!pszDir || ulSize == 0) return ZVKNL_BAD_ARGUMENT;
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(g_module, path, sizeof path);
  // A result equal to the buffer's size means a path cut short.
  if (n == 0 || n >= sizeof path) return ZVKNL_BAD_ARGUMENT;
  char* slash = strrchr(path, '\\');
  if (slash) slash[1] = 0;
  if (strlen(path) + 1 > ulSize) {
    zvkSV_SetErrorText(hError, "message directory does not fit");
    pszDir[0] = 0;
    return ZVKNL_TOO_SMALL;
  }
  strcpy(pszDir, path);
  return ZVKNL_OK;
}
