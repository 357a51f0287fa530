// The library entry: binds the entry points of QRVNAPW, which lies in this
// library's own folder. It is loaded by its full path so that a QRVNAPW.DLL
// in the current folder (or anywhere else on the search path) is never the
// one that runs.
#include <windows.h>

#include <string.h>

#include "ap_entries.h"

AcApEntries g_acApEntries = {};
static HMODULE s_hApLibrary = nullptr;

namespace {

// "<folder of this module>\QRVNAPW.DLL"; false when the path does not fit.
bool apLibraryPath(HINSTANCE hinst, char* path, DWORD size) {
  DWORD len = GetModuleFileNameA(hinst, path, size);
  if (len == 0 || len >= size) return false;
  char* slash = strrchr(path, '\\');
  const char name[] = "QRVNAPW.DLL";
  size_t folder = slash ? static_cast<size_t>(slash - path + 1) : 0;
  if (folder + sizeof(name) > size) return false;
  memcpy(path + folder, name, sizeof(name));
  return true;
}

template <class T>
T bind(HMODULE lib, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

void attach(HINSTANCE hinst) {
  char path[MAX_PATH];
  if (!apLibraryPath(hinst, path, sizeof(path))) return;
  s_hApLibrary = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!s_hApLibrary) return;
  g_acApEntries.apShowSelectRecordMode = bind<AP_SHOW_SELECT_RECORD_MODE>(s_hApLibrary, "apShowSelectRecordMode");
  g_acApEntries.apCreateSelectRecordMode =
      bind<AP_CREATE_SELECT_RECORD_MODE>(s_hApLibrary, "apCreateSelectRecordMode");
  g_acApEntries.apCreateGranularity = bind<AP_CREATE_GRANULARITY>(s_hApLibrary, "apCreateGranularity");
  g_acApEntries.apCreateScaleImage = bind<AP_CREATE_SCALE_IMAGE>(s_hApLibrary, "apCreateScaleImage");
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    attach(hinst);
  } else if (reason == DLL_PROCESS_DETACH) {
    g_acApEntries = {};
    // At process end the loader unloads everything itself.
    if (s_hApLibrary && !reserved) FreeLibrary(s_hApLibrary);
    s_hApLibrary = nullptr;
  }
  return TRUE;
}
