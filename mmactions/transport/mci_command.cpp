// Judges whether a device alias may stand in an MCI command and sends the finished command by one
// of two routes. acSendMciCommand asks acIsCommandAlias first and ends in refuse on a bad alias;
// otherwise send checks the length and picks the route. The shared function pointer serves the
// System route.
#define QRVN_MODULE "mci_command"
#include "mci_command.h"

#include <stdio.h>
#include <string.h>

#include <qrvnamw.h>

#include "ac_trace.h"

AC_MCI_SEND_STRING g_acMciSendString = mciSendStringA;

namespace {

bool isPlainNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "all" in any case.
bool namesEveryDevice(const char* alias) {
  const char all[] = "all";
  // The loop takes in the terminator, so just the whole word matches: "allx" differs at index 3.
  for (size_t i = 0; i < sizeof all; ++i) {
    const char c = alias[i] >= 'A' && alias[i] <= 'Z' ? static_cast<char>(alias[i] - 'A' + 'a') : alias[i];
    if (c != all[i]) return false;
  }
  return true;
}

}  // namespace

AcAliasField acDeviceAlias(const MciInfo* pMci, bool second) {
  return second ? acAliasField(pMci->szSecondAlias) : acAliasField(pMci->szAlias);
}

bool acIsCommandAlias(AcAliasField alias) {
  if (!alias.pszText || alias.cbField == 0) return false;
  const size_t length = strnlen(alias.pszText, alias.cbField);
  // A length equal to the field's width means no terminator, and %s would then read past the
  // field.
  if (length == 0 || length == alias.cbField) return false;
  for (size_t i = 0; i < length; ++i)
    if (!isPlainNameCharacter(alias.pszText[i])) return false;
  return !namesEveryDevice(alias.pszText);
}

u16 acmci::refuse() {
  AC_FUNCTION("acSendMciCommand");
  fn.text(1, "The device alias cannot go into an MCI command.");
  return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
}

u16 acmci::send(AcMciRoute route, HWND hwndNotify, const char* pszCommand, int n) {
  AC_FUNCTION("acSendMciCommand");
  // snprintf counts the text without its terminator, so 511 characters fit and 512 were cut.
  if (n < 0 || static_cast<size_t>(n) >= kCommandSize) {
    fn.text(2, "The MCI command does not fit.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  if (route == AcMciRoute::DeviceServices) return fn.ret(amwSendString(pszCommand, hwndNotify, 0));
  return fn.ret<u16>(LOWORD(g_acMciSendString(pszCommand, nullptr, 0, hwndNotify)));
}
