// The configured systems: one registry key per system under the client
// suite's Systems key, walked in the order of the key names. A key may hold
// the value "SystemName" for a name that a key name cannot hold (longer
// than 255 characters); otherwise the key's name is the system's name.
#include "tolvane_link.h"

#include <windows.h>
#include <string.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zvkco.h"
#include "zvksv.h"

namespace {

struct SystemList {
  std::vector<std::string> names;
  size_t next = 0;
};

std::mutex g_lock;
std::map<uint32_t, std::shared_ptr<SystemList>> g_lists;
uint32_t g_nextHandle = 1;

uint32_t fail(uint32_t hError, uint32_t code, const std::string& text) {
  if (hError) zvkSV_SetErrorText(hError, text.c_str());
  return code;
}

// Copies a terminated name into the caller's buffer, or tells how much room it needs.
uint32_t giveName(const std::string& name, char* pszName, uint32_t ulSize, uint32_t* pulNeeded) {
  const uint32_t needed = static_cast<uint32_t>(name.size() + 1);
  if (pulNeeded) *pulNeeded = needed;
  if (ulSize < needed) return ZVKCO_BUFFER_TOO_SMALL;
  memcpy(pszName, name.c_str(), needed);
  return 0;
}

bool readText(HKEY key, const char* value, std::string& out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  std::vector<char> buf(size + 1, '\0');
  if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) != ERROR_SUCCESS)
    return false;
  out = buf.data();
  return true;
}

bool configuredSystems(std::vector<std::string>& names) {
  HKEY systems;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, tolvane::SYSTEMS_KEY, 0, KEY_READ, &systems) != ERROR_SUCCESS) return false;
  std::map<std::string, std::string> byKey;   // sorted by key name
  char keyName[256];
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof keyName;
    if (RegEnumKeyExA(systems, i, keyName, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    std::string name = keyName;
    HKEY sys;
    if (RegOpenKeyExA(systems, keyName, 0, KEY_READ, &sys) == ERROR_SUCCESS) {
      std::string full;
      if (readText(sys, "SystemName", full) && !full.empty()) name = full;
      RegCloseKey(sys);
    }
    byKey[keyName] = name;
  }
  RegCloseKey(systems);
  for (const auto& k : byKey) names.push_back(k.second);
  return true;
}

}  // namespace

extern "C" uint32_t zvkCO_GetDefaultSystemName(char* pszName, uint32_t ulSize, uint32_t* pulNeeded,
                                               uint32_t hError) {
  if (!pszName || ulSize == 0) return fail(hError, ZVKCO_BAD_ARGUMENT, "no buffer for the system name");
  std::string name;
  HKEY systems;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, tolvane::SYSTEMS_KEY, 0, KEY_READ, &systems) == ERROR_SUCCESS) {
    readText(systems, "DefaultSystem", name);
    RegCloseKey(systems);
  }
  uint32_t rc = giveName(name, pszName, ulSize, pulNeeded);
  return rc ? fail(hError, rc, "the buffer is too small for the default system's name") : 0;
}

extern "C" uint32_t zvkCO_OpenSystemList(uint32_t* phList, uint32_t hError) {
  if (!phList) return fail(hError, ZVKCO_BAD_ARGUMENT, "no place for the list handle");
  *phList = 0;
  auto list = std::make_shared<SystemList>();
  if (!configuredSystems(list->names))
    return fail(hError, ZVKCO_CONFIG_ERROR, "the client suite's system configuration cannot be read");
  std::lock_guard<std::mutex> g(g_lock);
  *phList = g_nextHandle++;
  if (g_nextHandle == 0) g_nextHandle = 1;
  g_lists[*phList] = list;
  return 0;
}

extern "C" uint32_t zvkCO_GetNextSystemName(uint32_t hList, char* pszName, uint32_t ulSize, uint32_t* pulNeeded) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = g_lists.find(hList);
  if (it == g_lists.end()) return ZVKCO_BAD_HANDLE;
  SystemList& list = *it->second;
  // Keys that would give an empty name are passed over, never handed out.
  while (list.next < list.names.size() && list.names[list.next].empty()) ++list.next;
  if (list.next >= list.names.size()) return ZVKCO_END_OF_LIST;
  if (!pszName) return ZVKCO_BAD_ARGUMENT;
  uint32_t rc = giveName(list.names[list.next], pszName, ulSize, pulNeeded);
  if (rc == 0) ++list.next;
  return rc;
}

extern "C" uint32_t zvkCO_CloseSystemList(uint32_t hList) {
  std::lock_guard<std::mutex> g(g_lock);
  return g_lists.erase(hList) ? 0u : uint32_t(ZVKCO_BAD_HANDLE);
}
