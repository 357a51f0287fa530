/*
 * Asks the communications library for the name of a conversation's system, without ever loading
 * that library itself; a non-zero code from the library goes back unchanged, and the caller's
 * string is set only on success.
 */
#include "system_of_conversation.h"

#include <windows.h>

#include "qrvngsw.h"

namespace {

typedef uint16_t (*RtvCommInfoFn)(uint32_t ulConvId, uint16_t usInfoId, char* pszOut, uint32_t ulUnused);
constexpr uint16_t kInfoSystemName = 3;

}  // namespace

uint16_t systemOfConversation(uint32_t ulConvId, std::string* pSystem) {
  HMODULE comm = GetModuleHandleA("QRVNCSW.DLL");
  if (!comm) return GSW_NO_SYSTEM;
  auto rtvInfo = reinterpret_cast<RtvCommInfoFn>(GetProcAddress(comm, "caRtvKDXCommInfo"));
  if (!rtvInfo) return GSW_NO_SYSTEM;
  char name[257] = {};
  if (uint16_t rc = rtvInfo(ulConvId, kInfoSystemName, name, 0)) return rc;
  name[256] = '\0';
  if (!name[0]) return GSW_NO_SYSTEM;
  *pSystem = name;
  return GSW_OK;
}
