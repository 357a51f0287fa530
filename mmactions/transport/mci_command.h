// Every MCI command string of this library is made and sent here, and only
// here: the device's alias from the host's record is checked before it is
// put in a command, so that host data can neither add keywords to a command
// nor address another device.
//
//   acSendMciCommand(AcMciRoute::DeviceServices, hwnd, acDeviceAlias(m, second),
//                    "window %s state %s", "hide");
//
// The alias is always the first argument of the format (its first %s).
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <stddef.h>
#include <stdio.h>

#include <qrvn/mm_records.h>

extern "C" typedef MCIERROR(WINAPI* AC_MCI_SEND_STRING)(LPCSTR pszCommand, LPSTR pszReturn, UINT uReturnLength,
                                                       HWND hwndCallback);
// The system's command-string call; the test build can replace it
// (acTestSetMciSendString).
extern AC_MCI_SEND_STRING g_acMciSendString;

// The alias field of a record: its text and the width of the field, since
// the host need not have ended it within the field.
struct AcAliasField {
  const char* pszText;
  size_t cbField;
};

template <size_t N>
AcAliasField acAliasField(const char (&field)[N]) {
  return {field, N};
}

// The alias of the object's device, or of its second device.
AcAliasField acDeviceAlias(const MciInfo* pMci, bool second);

// Whether the alias may stand in a command string: one plain device name
// (letters, digits and '_'), ended within its field, and not "all", the
// name that addresses every open device.
bool acIsCommandAlias(AcAliasField alias);

// Where a command string goes: to the system's MCI without a return buffer,
// or to the media device services' command-string entry (#77).
enum class AcMciRoute { System, DeviceServices };

namespace acmci {
// The room for one command string.
constexpr size_t kCommandSize = 512;
// The refusal of a command whose alias may not stand in it: traced, and
// nothing sent.
u16 refuse();
// Sends the command that acSendMciCommand made (n is what snprintf gave).
u16 send(AcMciRoute route, HWND hwndNotify, const char* pszCommand, int n);
}  // namespace acmci

// Makes the command from the format with the alias as its first argument
// and sends it, notifying the window. 0 on success; the low word of the
// system's error or the services' code on failure; QRVN_MM_RC_STEP_FAILED
// without sending anything when the alias is refused or the command does
// not fit.
template <class... Args>
u16 acSendMciCommand(AcMciRoute route, HWND hwndNotify, AcAliasField alias, const char* pszFormat, Args... args) {
  if (!acIsCommandAlias(alias)) return acmci::refuse();
  char command[acmci::kCommandSize];
  const int n = snprintf(command, sizeof command, pszFormat, alias.pszText, args...);
  return acmci::send(route, hwndNotify, command, n);
}
