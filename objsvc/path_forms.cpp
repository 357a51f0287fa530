// Converts path text in place by swapping separators and, for share paths, putting a drive in
// front.
#define QRVN_MODULE "path_forms"
#include "path_forms.h"

#include <string.h>

#include "client_road.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/trace.h"

namespace objsvc {

namespace {
void replaceAll(char* psz, char from, char to) {
  for (; *psz; ++psz)
    if (*psz == from) *psz = to;
}
}  // namespace

u16 ooDLStoPWSPaths(u32 ulConvId, char* pszPath, char chDrive, u16 usForm) {
  QRVN_FUNCTION("OO", "ooDLStoPWSPaths");
  replaceAll(pszPath, '/', '\\');
  // An empty share path stays empty and gets no drive.
  if (usForm != PATH_FORM_SHARE || !*pszPath) return fn.ret<u16>(0);
  size_t len = strlen(pszPath);
  if (len > SHARE_PATH_WIDTH) {
    QRVN_ERRPT("oo", "EXC_BAD_FORMAT");
    return fn.ret<u16>(OS_RC_BAD_FORMAT);
  }
  if (chDrive == ' ') {
    u16 rc = shareDriveLetter(ulConvId, &chDrive);
    if (rc != 0) {
      QRVN_ERRPT("oo", "EXC_NO_DRIVE_FOUND");
      return fn.ret(rc);
    }
  }
  // The regions overlap, hence memmove; len + 1 takes the zero byte along. A path of 76 characters
  // ends up filling 3 + 76 + 1 = 80 bytes.
  memmove(pszPath + 3, pszPath, len + 1);
  pszPath[0] = chDrive;
  pszPath[1] = ':';
  pszPath[2] = '\\';
  return fn.ret<u16>(0);
}

u16 ooPWStoDLSPaths(char* pszPath, u16 usForm) {
  // Other forms, the share form included, pass through unchanged.
  if (usForm == PATH_FORM_PC_FILE || usForm == PATH_FORM_TEXT) replaceAll(pszPath, '\\', '/');
  return 0;
}

}  // namespace objsvc
