// The work folder: one per user, under the user's local application data,
// so that no other user can place files in it.
#include <windows.h>
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>

#include <call_log.h>

#include "qrvnaiw.h"

namespace {
// The folder a test named in place of the user's own (empty: none).
char g_workFolder[MAX_PATH];
}  // namespace

extern "C" void aiSetWorkDirectory(const char* pszFolder) {
  g_workFolder[0] = '\0';
  if (pszFolder && strlen(pszFolder) < sizeof g_workFolder) strcpy(g_workFolder, pszFolder);
}

extern "C" uint16_t aiGetWorkDirectory(char** ppszFolder) {
  dbl::CallLine("aiGetWorkDirectory");
  if (!ppszFolder) return AI_RC_NOT_KNOWN;
  *ppszFolder = nullptr;
  if (g_workFolder[0]) {
    *ppszFolder = static_cast<char*>(malloc(strlen(g_workFolder) + 1));
    if (!*ppszFolder) return AI_RC_NO_MEMORY;
    strcpy(*ppszFolder, g_workFolder);
    return dbl::answer("aiGetWorkDirectory", 0);
  }
  char path[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path)))
    return AI_RC_NOT_KNOWN;
  for (const char* part : {"\\Kestrom", "\\Kestrom\\Work"}) {
    char folder[MAX_PATH];
    if (strlen(path) + strlen(part) >= sizeof folder) return AI_RC_NOT_KNOWN;
    strcpy(folder, path);
    strcat(folder, part);
    if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return AI_RC_NOT_KNOWN;
  }
  strcat(path, "\\Kestrom\\Work");
  *ppszFolder = static_cast<char*>(malloc(strlen(path) + 1));
  if (!*ppszFolder) return AI_RC_NO_MEMORY;
  strcpy(*ppszFolder, path);
  return dbl::answer("aiGetWorkDirectory", 0);
}
