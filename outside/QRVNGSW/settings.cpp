// The exports of the settings service.
#include <stdlib.h>
#include <string.h>

#include "qrvngsw.h"
#include "settings_file.h"
#include "store.h"
#include "system_of_conversation.h"

namespace {

// Answers each call from a store read afresh, and keeps no settings between calls. Arguments are
// checked first, then a failure asked for by the environment, and only then is the store opened.
// Reads parse it into a SettingsFile and hand out malloc'd copies that the caller frees; writes
// pass an edit of the SettingsFile to changeStore.
char* copyText(const std::string& s) {
  char* p = static_cast<char*>(malloc(s.size() + 1));
  if (p) memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// The first entry of the key wins when it occurs several times. A missing section leaves the list
// empty, so it ends in the same GSW_NOT_SET as a missing key.
uint16_t readKey(const std::string& section, const char* pszKey, char** ppszValue) {
  if (uint16_t rc = requestedReadFailure()) return rc;
  SettingsFile file;
  if (uint16_t rc = loadStore(&file)) return rc;
  SettingsEntries entries;
  file.readSection(section, &entries);
  for (const auto& e : entries)
    if (e.first == pszKey) {
      *ppszValue = copyText(e.second);
      return *ppszValue ? GSW_OK : GSW_NO_MEMORY;
    }
  return GSW_NOT_SET;
}

// One block: the array, then every text.
GsCapField* entriesBlock(const SettingsEntries& entries) {
  size_t size = entries.size() * sizeof(GsCapField);
  // The 2 is for the terminating zeros of key and value. With fields of 8 bytes, the entries A=1
  // and BC= need 16 + 4 + 4 = 24 bytes.
  for (const auto& e : entries) size += e.first.size() + e.second.size() + 2;
  GsCapField* fields = static_cast<GsCapField*>(malloc(size));
  if (!fields) return nullptr;
  char* text = reinterpret_cast<char*>(fields + entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    fields[i].pszKey = text;
    memcpy(text, entries[i].first.c_str(), entries[i].first.size() + 1);
    text += entries[i].first.size() + 1;
    fields[i].pszValue = text;
    memcpy(text, entries[i].second.c_str(), entries[i].second.size() + 1);
    text += entries[i].second.size() + 1;
  }
  return fields;
}

}  // namespace

extern "C" uint16_t gsCapReadKey(const char* pszSection, const char* pszKey, char** ppszValue) {
  if (!ppszValue) return GSW_BAD_ARGUMENT;
  *ppszValue = nullptr;
  // The output is already null here, so a refused call leaves no stale pointer that the caller
  // might free.
  if (!isValidSectionName(pszSection) || !isValidKey(pszKey)) return GSW_BAD_ARGUMENT;
  return readKey(pszSection, pszKey, ppszValue);
}

extern "C" uint16_t gsCapReadSysKey(uint32_t ulConvId, const char* pszSection, const char* pszKey,
                                    char** ppszValue) {
  if (!ppszValue) return GSW_BAD_ARGUMENT;
  *ppszValue = nullptr;
  if (!isValidSectionName(pszSection) || !isValidKey(pszKey)) return GSW_BAD_ARGUMENT;
  // Asked before the system is looked up, so a requested failure is answered even for a
  // conversation that is not known.
  if (uint16_t rc = requestedReadFailure()) return rc;
  std::string system;
  if (uint16_t rc = systemOfConversation(ulConvId, &system)) return rc;
  return readKey(system + "\\" + pszSection, pszKey, ppszValue);
}

extern "C" uint16_t gsCapSetConvSystem(uint32_t ulConvId) {
  std::string system;
  // Any failure code becomes GSW_NO_SYSTEM here, whereas gsCapReadSysKey passes the code on.
  return systemOfConversation(ulConvId, &system) ? GSW_NO_SYSTEM : GSW_OK;
}

extern "C" uint16_t gsCapReadSection(const char* pszSection, GsCapField** ppFields, uint32_t* pulCount) {
  if (!ppFields || !pulCount) return GSW_BAD_ARGUMENT;
  *ppFields = nullptr;
  *pulCount = 0;
  if (!isValidSectionName(pszSection)) return GSW_BAD_ARGUMENT;
  if (uint16_t rc = requestedReadFailure()) return rc;
  SettingsFile file;
  if (uint16_t rc = loadStore(&file)) return rc;
  SettingsEntries entries;
  if (!file.readSection(pszSection, &entries)) return GSW_NOT_SET;
  // An empty section is a success with null and 0, told apart from a missing one by the return
  // code alone.
  if (entries.empty()) return GSW_OK;
  *ppFields = entriesBlock(entries);
  if (!*ppFields) return GSW_NO_MEMORY;
  *pulCount = static_cast<uint32_t>(entries.size());
  return GSW_OK;
}

extern "C" uint16_t gsCapWriteSection(const char* pszSection, const GsCapField* pFields, uint32_t ulCount) {
  if (!isValidSectionName(pszSection) || (ulCount && !pFields)) return GSW_BAD_ARGUMENT;
  SettingsEntries entries;
  for (uint32_t i = 0; i < ulCount; ++i) {
    // Every pair is checked before the store is touched, so one bad pair refuses the whole call
    // and the old section stays.
    if (!isValidKey(pFields[i].pszKey) || !isValidValue(pFields[i].pszValue)) return GSW_BAD_ARGUMENT;
    entries.emplace_back(pFields[i].pszKey, pFields[i].pszValue);
  }
  if (uint16_t rc = requestedWriteFailure()) return rc;
  return changeStore([&](SettingsFile& file) { file.replaceSection(pszSection, entries); });
}

extern "C" uint16_t gsCapWriteKey(const char* pszSection, const char* pszKey, const char* pszValue) {
  if (!isValidSectionName(pszSection) || !isValidKey(pszKey) || !isValidValue(pszValue)) return GSW_BAD_ARGUMENT;
  if (uint16_t rc = requestedWriteFailure()) return rc;
  return changeStore([&](SettingsFile& file) { file.setKey(pszSection, pszKey, pszValue); });
}
