// The client suite's default system name.
#define QRVN_MODULE "default_system"
#include "default_system.h"

#include <string.h>

#include "qrvn/trace.h"
#include "zvkco.h"
#include "zvksv.h"

namespace {

const u32 kNameBufferSize = 265;

// The client suite's default system name into a buffer of 265 bytes.
u32 getDefaultSystemName(u32 hError, char* pszBuffer, u32 ulSize) {
  u32 needed = 0;
  return zvkCO_GetDefaultSystemName(pszBuffer, ulSize, &needed, hError);
}

}  // namespace

u16 cmCopyDefaultSysName(const char* pszGot, char* pszOut) {
  size_t n = strnlen(pszGot, kNameBufferSize);
  if (n == 0) {
    QRVN_ERRPT("cm", "EXT_NO_DEF_SYS_DEFINED");
    return COMM_RC_NO_DEFAULT_SYSTEM;
  }
  // Dots are legal in system names: such a name is used as it is.
  if (n > 255) {
    QRVN_ERRPT("cm", "ERR_BUFFER_OVERFLOW");
    return COMM_RC_CLIENT_SUITE;
  }
  memcpy(pszOut, pszGot, n + 1);
  return 0;
}

extern "C" u16 cmRetDefaultRouterSys(char* pszOut) {
  QRVN_FUNCTION("CM", "cmRetDefaultRouterSys");
  u32 hError = 0;
  if (zvkSV_CreateErrorHandle(&hError) != 0) {
    QRVN_ERRPT("cm", "EXT_CREATE_ERROR_HANDLE");
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  char name[kNameBufferSize];
  memset(name, 0, sizeof name);
  u16 rc;
  if (getDefaultSystemName(hError, name, sizeof name) != 0) {
    char text[256];
    zvkSV_GetErrorText(hError, text, sizeof text);
    text[sizeof text - 1] = 0;
    fn.text(1, text);
    QRVN_ERRPT("cm", "EXT_GET_DEF_SYS_NAME");
    rc = COMM_RC_CLIENT_SUITE;
  } else {
    name[sizeof name - 1] = 0;
    rc = cmCopyDefaultSysName(name, pszOut);
  }
  zvkSV_DeleteErrorHandle(hError);
  return fn.ret(rc);
}
