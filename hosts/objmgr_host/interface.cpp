// Loading the object-management interface and the host's resource module,
// and what the host knows of the object types.
#include <string.h>

#include "host_state.h"

namespace objmgr {
namespace {

// Gives the folder of the running program with its closing backslash, so a file name can be
// appended directly: "C:\Host\app.exe" gives "C:\Host\".
std::string programFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  char* slash = strrchr(path, '\\');
  if (slash) slash[1] = 0;
  return path;
}

// Stores the export's address in out, cast to the field's own function type. Since that type is
// taken from the field, a wrong pairing of ordinal and field still compiles. The text in why is
// written on failure only.
template <class F>
bool find(HMODULE mdw, int ordinal, F& out, std::string& why) {
  out = reinterpret_cast<F>(GetProcAddress(mdw, MAKEINTRESOURCEA(ordinal)));
  if (!out) why = "QRVNMDW.DLL has no export #" + std::to_string(ordinal);
  return out != nullptr;
}

// Compares all eight places with the blanks that pad the code, so "UMD     " does not match "UMDA
// ". A code passed here must be padded to eight characters.
bool sameType(const ObjectAttributeRecord& r, const char* code) { return !strncmp(r.szType, code, 8); }

}  // namespace

// Both libraries are loaded by full path, so the usual search for a DLL by name does not come into
// play. After a failure the handles already obtained stay in mdw and resources; nothing is freed
// here.
bool loadInterface(HMODULE& mdw, HMODULE& resources, MdwExports& x, std::string& why) {
  const std::string folder = programFolder();
  mdw = LoadLibraryA((folder + "QRVNMDW.DLL").c_str());
  resources = LoadLibraryA((folder + "OMHOSTRS.DLL").c_str());
  if (!mdw || !resources) {
    why = !mdw ? "QRVNMDW.DLL cannot be loaded" : "OMHOSTRS.DLL cannot be loaded";
    return false;
  }
  // The chain stops at the first export that is missing, so why names that one and the fields
  // after it keep their earlier values.
  return find(mdw, MDW_DISPLAY_OBJECT, x.display, why) && find(mdw, MDW_COPY, x.copy, why) &&
         find(mdw, MDW_REGISTER_INFO, x.registerInfo, why) && find(mdw, MDW_MAINTENANCE, x.maintenance, why) &&
         find(mdw, MDW_DELETE, x.deleteObjects, why) && find(mdw, MDW_MOVE, x.move, why) &&
         find(mdw, MDW_CREATE_SHADOW, x.createShadow, why) && find(mdw, MDW_CREATE_ANOTHER, x.createAnother, why) &&
         find(mdw, MDW_NOTEBOOK, x.notebook, why) && find(mdw, MDW_SEARCH, x.search, why) &&
         find(mdw, MDW_GET_CONTAINER_OBJECTS, x.containerObjects, why) &&
         find(mdw, MDW_GET_CONTAINER_ID, x.containerId, why) && find(mdw, MDW_INITIALIZE, x.initialize, why) &&
         find(mdw, MDW_GET_SEARCH_CONT_OBJECTS, x.searchObjects, why) &&
         find(mdw, MDW_GET_KEY_OBJECTS, x.keyObjects, why) && find(mdw, MDW_END_APPLICATION, x.endApplication, why) &&
         find(mdw, MDW_COLUMNS, x.columns, why) && find(mdw, MDW_SORT, x.sort, why) &&
         find(mdw, MDW_COPY_DROPPED, x.copyDropped, why) && find(mdw, MDW_MOVE_DROPPED, x.moveDropped, why);
}

ContainerKind containerKind(const ObjectAttributeRecord& r) {
  if (sameType(r, "UGC     ")) return ContainerKind::Folder;
  if (sameType(r, "UK      ")) return ContainerKind::Key;
  if (sameType(r, "UGR     ")) return ContainerKind::Search;
  return ContainerKind::None;
}

// The codes are compared whole, so the order of the table does not matter.
u32 objectTypeNumber(const ObjectAttributeRecord& r) {
  static const struct {
    const char* code;
    u32 number;
  } kTypes[] = {{"UD      ", 11}, {"UGC     ", 1}, {"UGR     ", 12}, {"UK      ", 2},  {"UMD     ", 4},
                {"UMDA    ", 6},  {"UMDG    ", 9}, {"UMDI    ", 7},  {"UMDS    ", 10}, {"UMDT    ", 8},
                {"UMDV    ", 5},  {"UMS     ", 3}, {"US      ", 13}};
  for (const auto& t : kTypes)
    if (sameType(r, t.code)) return t.number;
  return 0;
}

}  // namespace objmgr
