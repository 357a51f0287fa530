// Binding the entry points of QRVNAPW and QRVNAPIW by name.
#include "ap_entries.h"

namespace {

AqApEntries s_entries = {};
// Tells that QRVNAPW was found or a table was set, not that every entry is filled; callers still
// check each one for null.
bool s_apBound = false;
QRVN_RTV_OBJECT_ATTRIBUTE s_rtvObjectAttribute = nullptr;
bool s_rtvSet = false;      // fixed by a test: never looked up again
HINSTANCE s_dialogModule = nullptr;

template <class T>
T bind(HMODULE lib, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

void bindAp() {
  // Finds the module only if it is already loaded, and takes no reference that would keep it
  // loaded.
  HMODULE ap = GetModuleHandleA("QRVNAPW.DLL");
  if (!ap) return;
  s_entries.apCreateMemberInfo = bind<AP_CREATE_MEMBER_INFO>(ap, "apCreateMemberInfo");
  s_entries.apShowSequencePalette = bind<AP_SHOW_WINDOW>(ap, "apShowSequencePalette");
  s_entries.apCreateSequencePalette = bind<AP_CREATE_WINDOW>(ap, "apCreateSequencePalette");
  s_entries.apCreatePresentationSpace = bind<AP_CREATE_WINDOW>(ap, "apCreatePresentationSpace");
  s_entries.apShowPresSpaceObjects = bind<AP_SHOW_WINDOW>(ap, "apShowPresSpaceObjects");
  s_entries.apCreatePresSpaceObjects = bind<AP_CREATE_PRES_SPACE_OBJECTS>(ap, "apCreatePresSpaceObjects");
  s_apBound = true;
}

void bindApiw() {
  // Keeps a test's choice, including a deliberately empty entry, when aqBindEntries runs again.
  if (s_rtvSet) return;
  if (HMODULE apiw = GetModuleHandleA("QRVNAPIW.DLL"))
    s_rtvObjectAttribute = bind<QRVN_RTV_OBJECT_ATTRIBUTE>(apiw, "qrvnRtvObjectAttribute");
}

}  // namespace

void aqBindEntries() {
  bindAp();
  bindApiw();
}

const AqApEntries& aqApEntries() {
  if (!s_apBound) bindAp();
  return s_entries;
}

const AqApEntries& aqApEntriesAsBound() { return s_entries; }

QRVN_RTV_OBJECT_ATTRIBUTE aqRtvObjectAttributeEntry() {
  // Looks again on each call while the entry is empty, whereas aqApEntries stops once the module
  // was found.
  if (!s_rtvObjectAttribute) bindApiw();
  return s_rtvObjectAttribute;
}

HINSTANCE aqRecordDialogModule() { return s_dialogModule ? s_dialogModule : GetModuleHandleA("qrvnapw.dll"); }

void aqSetApEntries(const AqApEntries& entries) {
  s_entries = entries;
  // Keeps aqApEntries from looking up the entries over the given table.
  s_apBound = true;
}

void aqSetRtvObjectAttributeEntry(QRVN_RTV_OBJECT_ATTRIBUTE pfn) {
  s_rtvObjectAttribute = pfn;
  // A null pfn returns the entry to the normal lookup; aqUnbindRtvObjectAttributeEntry instead
  // fixes it as empty.
  s_rtvSet = pfn != nullptr;
}

void aqUnbindRtvObjectAttributeEntry() {
  s_rtvObjectAttribute = nullptr;
  s_rtvSet = true;
}

// Null brings back the lookup of the loaded qrvnapw.dll.
void aqSetRecordDialogModule(HINSTANCE module) { s_dialogModule = module; }
