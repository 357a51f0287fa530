/*
 * Formats MCI commands into a fixed buffer and sends them through the replaceable pointer; sending
 * does not run the alias check itself.
 */
#include "mci_command.h"

#include <mmsystem.h>
#include <stdarg.h>
#include <stdio.h>

AC_MCI_SEND_STRING g_acMciSendString = mciSendStringA;

bool acIsSafeMciAlias(const char* pszAlias) {
  if (!pszAlias || !*pszAlias) return false;
  for (const char* p = pszAlias; *p; ++p) {
    const char c = *p;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

MCIERROR acSendMciCommand(HWND hwndCallback, const char* pszFormat, ...) {
  char command[512];
  va_list args;
  va_start(args, pszFormat);
  const int n = vsnprintf(command, sizeof command, pszFormat, args);
  va_end(args);
  // n leaves out the terminating null, so 511 characters are the longest command that is sent.
  if (n < 0 || static_cast<size_t>(n) >= sizeof command) return MCIERR_UNRECOGNIZED_COMMAND;
  return g_acMciSendString(command, nullptr, 0, hwndCallback);
}
