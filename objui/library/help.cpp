// Help: the help file lies in the client suite's language directory.
#define QRVN_MODULE "help"
#include "help.h"

#include <string.h>

#include "qrvn/trace.h"
#include "zvknl.h"

extern "C" BOOL maShowHelp(HWND hwnd, const char* pszHelpFile, UINT uCommand, ULONG_PTR ulContextId) {
  QRVN_FUNCTION("MA", "maShowHelp");
  const char* file = pszHelpFile ? pszHelpFile : HELP_FILE;
  char path[256 + MAX_PATH];
  char directory[256];
  path[0] = 0;
  // The directory ends in '\'; without one the bare file name is used.
  if (zvkNL_GetMessageDirectory(0, directory, sizeof directory) == ZVKNL_OK) {
    directory[sizeof directory - 1] = 0;
    strcpy(path, directory);
  }
  strncat(path, file, MAX_PATH - 1);
  fn.value(1, "command", uCommand);
  fn.value(2, "context", static_cast<u32>(ulContextId));
  return fn.ret(WinHelpA(hwnd, path, uCommand, ulContextId));
}
