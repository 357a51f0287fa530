/*
 * Finds a system's host and port in the registry. findSystemAddress checks the name, lets
 * openSystemKey find the key and reads both values through readValue, which turns strings and
 * numbers alike into text, so the port has a single parse. The result is filled only when both are
 * usable; otherwise why tells the reason.
 */
#include "tolvane_link.h"

#include <windows.h>
#include <stdlib.h>

namespace tolvane {

const char* const SYSTEMS_KEY = "SOFTWARE\\Kestrom\\Tolvane\\Systems";

namespace {

// A value of the system's key as text; REG_EXPAND_SZ is expanded and
// REG_DWORD written in decimal.
bool readValue(HKEY key, const char* name, std::string& out) {
  char buf[512];
  // Keeps one byte back for the NUL set below, as a registry string may be stored without one.
  DWORD type = 0, size = sizeof buf - 1;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return false;
  if (type == REG_DWORD && size == 4) {
    DWORD v;
    memcpy(&v, buf, 4);
    out = std::to_string(v);
    return true;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  buf[size] = 0;
  out = buf;
  if (type == REG_EXPAND_SZ) {
    char expanded[512];
    DWORD n = ExpandEnvironmentStringsA(buf, expanded, sizeof expanded);
    // The returned count includes the NUL; one above the buffer size means that the text did not
    // fit.
    if (n == 0 || n > sizeof expanded) return false;
    out = expanded;
  }
  return true;
}

// The system's key: the key of that name, or the key whose "SystemName"
// value names it (for names longer than a key name can be).
bool openSystemKey(const std::string& system, HKEY& out) {
  HKEY systems;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SYSTEMS_KEY, 0, KEY_READ, &systems) != ERROR_SUCCESS) return false;
  bool found = system.size() < 256 && RegOpenKeyExA(systems, system.c_str(), 0, KEY_READ, &out) == ERROR_SUCCESS;
  char keyName[256];
  for (DWORD i = 0; !found; ++i) {
    // The call overwrites n with the length of the name, so it is set again for each key.
    DWORD n = sizeof keyName;
    if (RegEnumKeyExA(systems, i, keyName, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sys;
    if (RegOpenKeyExA(systems, keyName, 0, KEY_READ, &sys) != ERROR_SUCCESS) continue;
    std::string full;
    if (readValue(sys, "SystemName", full) && full == system) {
      // This key stays open and passes to the caller, which closes it.
      out = sys;
      found = true;
    } else {
      RegCloseKey(sys);
    }
  }
  RegCloseKey(systems);
  return found;
}

}  // namespace

bool findSystemAddress(const std::string& system, SystemAddress& out, std::string& why) {
  // An empty name would open the Systems key itself, and a backslash would reach into a subkey.
  if (system.empty() || system.find('\\') != std::string::npos) {
    why = "no such system name";
    return false;
  }
  HKEY key;
  if (!openSystemKey(system, key)) {
    why = "system " + system + " is not configured";
    return false;
  }
  std::string host, port;
  bool haveHost = readValue(key, "Host", host), havePort = readValue(key, "Port", port);
  RegCloseKey(key);
  char* end = nullptr;
  unsigned long p = havePort ? strtoul(port.c_str(), &end, 10) : 0;
  // *end refuses trailing characters: "80x" stops at the x, as does a variable left unexpanded at
  // its "%". 0 and 70000 are out of range.
  if (!haveHost || host.empty() || !havePort || port.empty() || !end || *end || p == 0 || p > 65535) {
    why = "system " + system + " has no usable Host and Port (port '" + port + "')";
    return false;
  }
  out.host = host;
  out.port = static_cast<uint16_t>(p);
  return true;
}

}  // namespace tolvane
