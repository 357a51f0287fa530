// The multimedia host's calls: the start and end of a presentation, the
// events and options it is asked for. What the host answers is set by name.
#include <windows.h>

#include <call_log.h>
#include <qrvn/mm_records.h>

#include <map>
#include <string.h>
#include <string>

#include "host_objects.h"
#include "qrvnaiw.h"

namespace {
// Keeps what the host is set to answer in variables shared by the whole process: the setters fill
// them, the calls read them and aiResetHost empties them. Starting a control panel records an
// ObjectInfo under its object id, aiRecordedObject finds it again, and releasing the MmApiInfo
// forgets it. The ObjectInfo pointers are borrowed and are not freed here.
AI_RELEASE_FN g_release = nullptr;
void* g_owner = nullptr;
std::map<uint32_t, uint32_t> g_options;
std::map<std::string, ObjectInfo*> g_objects;
}  // namespace

ObjectInfo* aiRecordedObject(const char* pszObjectId) {
  auto it = g_objects.find(pszObjectId ? pszObjectId : "");
  return it == g_objects.end() ? nullptr : it->second;
}

extern "C" {

uint16_t aiStartControlPanel(GuiParms* pBlock) {
  dbl::CallLine line("aiStartControlPanel");
  const MmApiInfo* info = pBlock ? pBlock->pMmApiInfo : nullptr;
  if (info && info->pRequest && info->pObjectInfo) {
    // One byte longer than the field and zero-filled, so an id that fills the whole field still
    // ends in a terminator.
    char id[sizeof info->pRequest->szObjectId + 1] = {};
    memcpy(id, info->pRequest->szObjectId, sizeof info->pRequest->szObjectId);
    // Starting the same id again replaces the earlier pointer.
    g_objects[id] = info->pObjectInfo;
    line.text(id);
  }
  return dbl::answer("aiStartControlPanel", 0);
}

uint16_t aiReleaseMmApiInfo(MmApiInfo* pInfo) {
  dbl::CallLine("aiReleaseMmApiInfo").num(pInfo ? 1 : 0);
  // Entries go before the callback runs, so the callback may free the ObjectInfo without leaving
  // its pointer in the map. An object recorded under several ids loses them all.
  for (auto it = g_objects.begin(); it != g_objects.end();)
    it = pInfo && it->second == pInfo->pObjectInfo ? g_objects.erase(it) : std::next(it);
  if (g_release) g_release(pInfo);
  return dbl::answer("aiReleaseMmApiInfo", 0);
}

uint16_t aiReportSelectionEvent(MmApiInfo*, uint32_t ulEvent) {
  dbl::CallLine("aiReportSelectionEvent").num(ulEvent);
  return dbl::answer("aiReportSelectionEvent", 0);
}

void* aiGetOwnerWindow(void) {
  dbl::CallLine("aiGetOwnerWindow");
  return g_owner;
}

uint32_t aiGetOptionWord(MmApiInfo*, uint32_t ulWord) {
  dbl::CallLine("aiGetOptionWord").num(ulWord);
  // find, unlike the index operator, adds no entry for a word that was only asked for.
  auto it = g_options.find(ulWord);
  return it == g_options.end() ? 0 : it->second;
}

void aiSetReleaseCallback(AI_RELEASE_FN pfnRelease) { g_release = pfnRelease; }
void aiSetOwnerWindow(void* hwndOwner) { g_owner = hwndOwner; }
void aiSetOptionWord(uint32_t ulWord, uint32_t ulValue) { g_options[ulWord] = ulValue; }

void aiResetHost(void) {
  g_release = nullptr;
  g_owner = nullptr;
  g_options.clear();
  g_objects.clear();
}
}
