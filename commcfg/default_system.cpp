// The default system: the key "DEFHOST" of "CPM SYSTEMS"; its text up to
// the first comma names the system.
#include <string.h>

#include <string>

#include "cap_section.h"
#include "library_state.h"
#include "qrvn/qrvncaw.h"
#include "qrvn/trace.h"

namespace {

constexpr char kDefHostKey[] = "DEFHOST";
constexpr size_t kCallerBufferLen = 255;  // what callers of the export give
constexpr size_t kNameBufferLen = 256;    // a name of 255 characters and its zero byte

// The name of the last DEFHOST entry that is not empty; false with none.
bool defaultSystem(std::string* pName) {
  CapSection section(kCpmSystems);
  bool found = false;
  for (u32 i = 0; i < section.count(); ++i) {
    const GsCapField& f = section.fields()[i];
    if (strcmp(f.pszKey, kDefHostKey) || !f.pszValue[0]) continue;
    pName->assign(f.pszValue, strcspn(f.pszValue, ","));
    found = true;
  }
  return found;
}

// Copies the default into a buffer of ulLen bytes when it fits; otherwise
// the buffer stays as it is.
void copyDefaultSystem(char* pszBuffer, size_t ulLen) {
  std::string name;
  if (defaultSystem(&name) && name.size() < ulLen) memcpy(pszBuffer, name.c_str(), name.size() + 1);
}

bool isDefault(const char* pszSystem) {
  char current[kNameBufferLen] = {};
  copyDefaultSystem(current, sizeof current);
  return strcmp(current, pszSystem) == 0;
}

}  // namespace

extern "C" {

u16 QRVNGetDefaultSystem(char** ppszBuffer) {
  QRVN_FUNCTION("CF", "QRVNGetDefaultSystem");
  if (ppszBuffer && *ppszBuffer) copyDefaultSystem(*ppszBuffer, kCallerBufferLen);
  return fn.ret<u16>(0);
}

u16 QRVNIsSystemDefault(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNIsSystemDefault");
  return fn.ret<u16>(isAcceptableSystemName(pszSystem) && isDefault(pszSystem) ? 1 : 0);
}

u16 QRVNSetDefaultSystem(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNSetDefaultSystem");
  if (!isStorableSystemName(pszSystem)) return fn.ret<u16>(GSW_BAD_ARGUMENT);
  return fn.ret(gsCapWriteKey(kCpmSystems, kDefHostKey, pszSystem));
}

u16 QRVNUncheckDefaultSystem(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNUncheckDefaultSystem");
  if (!isAcceptableSystemName(pszSystem) || !isDefault(pszSystem)) return fn.ret<u16>(0);
  return fn.ret(gsCapWriteKey(kCpmSystems, kDefHostKey, ""));
}

}  // extern "C"
