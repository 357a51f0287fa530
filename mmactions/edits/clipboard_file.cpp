// The private clipboard file: "qrvn!#cb" in the work directory, with the
// extension of the presented object's own file.
#define QRVN_MODULE "clipboard_file"
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qrvnaiw.h>

#include "ac_trace.h"
#include "object_attributes.h"

namespace {

const char kStem[] = "qrvn!#cb";
// The extension with its dot may have at most this many characters.
constexpr size_t kMaxExtension = 7;

}  // namespace

u16 acCheckMMAPIClipboardFile(MmApiInfo* pInfo, u16 usBufferSize, char* pszName, u32* pulExists) {
  AC_FUNCTION("acCheckMMAPIClipboardFile");
  if (pulExists) *pulExists = 0;
  char* folder = nullptr;
  u16 rc = aiGetWorkDirectory(&folder);
  if (rc || !folder) {
    free(folder);
    return fn.ret<u16>(rc ? rc : static_cast<u16>(QRVN_MM_RC_STEP_FAILED));
  }
  const size_t folderLen = strlen(folder);
  const char* separator = folderLen && folder[folderLen - 1] == '\\' ? "" : "\\";
  char drive[_MAX_DRIVE], dir[_MAX_DIR], stem[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath(pInfo->pObjectInfo->szLocalFile, drive, dir, stem, ext);
  const size_t need = folderLen + strlen(separator) + sizeof kStem - 1 + strlen(ext) + 1;
  if (strlen(ext) > kMaxExtension || need > usBufferSize) {
    free(folder);
    fn.text(1, "Clipboard file name does not fit.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  snprintf(pszName, usBufferSize, "%s%s%s%s", folder, separator, kStem, ext);
  free(folder);
  if (pulExists) *pulExists = _access(pszName, 0) == 0 ? 1 : 0;
  return fn.ret<u16>(0);
}
