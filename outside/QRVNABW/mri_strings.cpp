// Strings of the message-resource library: the qrvnars.dll that lies beside
// this library, loaded as data, so that the strings are there also in a
// process that has not loaded qrvnars itself.
#include <windows.h>

#include <string.h>

#include <call_log.h>

#include "qrvnabw.h"

namespace {

HINSTANCE g_module;
HMODULE g_mri;

HMODULE mriBesideUs() {
  if (g_mri) return g_mri;
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(g_module, path, sizeof path);
  if (n == 0 || n >= sizeof path) return nullptr;
  char* slash = strrchr(path, '\\');
  const char name[] = "qrvnars.dll";
  const size_t folder = slash ? static_cast<size_t>(slash - path + 1) : 0;
  if (folder + sizeof name > sizeof path) return nullptr;
  memcpy(path + folder, name, sizeof name);
  g_mri = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return g_mri;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) g_module = hinst;
  if (reason == DLL_PROCESS_DETACH && g_mri && !reserved) FreeLibrary(g_mri);
  return TRUE;
}

extern "C" uint16_t abLoadMRIString(uint32_t ulStringId, char* pszBuffer, uint32_t ulSize) {
  dbl::CallLine("abLoadMRIString").num(ulStringId).num(ulSize);
  if (!pszBuffer || ulSize == 0 || ulSize > 0x7FFFFFFF) return AB_RC_BAD_ARGUMENT;
  pszBuffer[0] = 0;
  const uint16_t rc = dbl::answer("abLoadMRIString", 0);
  if (rc) return rc;
  HMODULE mri = mriBesideUs();
  if (!mri) return AB_RC_NO_STRING;
  return LoadStringA(mri, ulStringId, pszBuffer, static_cast<int>(ulSize)) > 0 ? 0 : AB_RC_NO_STRING;
}
