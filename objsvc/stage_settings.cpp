// The "KDXSTAGE" setting: enabled;directory;minimum free MB;auto-delete.
#define QRVN_MODULE "stage_settings"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "file_utilities.h"
#include "qrvn/object_files.h"
#include "qrvn/trace.h"

namespace {

// Turns the setting's text into a StageSettings, field by field from left to right, with one
// cursor that each field read moves on. The result is zeroed first, so a missing value, enabled
// field or directory leaves the stage disabled and without a directory. The return code is 0 on
// every path, so a caller learns the outcome from the fields alone.
constexpr u32 FIELD_MAX = 259;

// The next ';'-separated field of the value, stripped; past the last field
// an empty one (the value's terminator). The value is cut in place.
char* nextField(char*& pCursor) {
  char* pField = pCursor;
  char* pSemi = strchr(pCursor, ';');
  if (pSemi) {
    *pSemi = '\0';
    pCursor = pSemi + 1;
  } else {
    pCursor += strlen(pCursor);
  }
  return ogStrStrip(pField);
}

// One tenth of the stage disk's size in MB, kept within 1 to 10; 10 when
// the size cannot be found.
u16 defaultMinimum(const char* pszDir) {
  u32 ulTotalKB = 0;
  if (ogQueryFreeDiskSpace(pszDir, nullptr, &ulTotalKB) != 0) return 10;
  // 51200 KB gives a tenth of 5120 KB, so 5 MB; 8000 KB gives 800 KB, which shifts to 0 and is
  // raised to 1.
  u32 ulMB = (ulTotalKB / 10) >> 10;
  if (ulMB < 1) return 1;
  if (ulMB > 10) return 10;
  return static_cast<u16>(ulMB);
}

}  // namespace

extern "C" u16 obParseKDXStage(char* pszValue, u32 ulParseMin, StageSettings* pStage) {
  QRVN_FUNCTION("OB", "obParseKDXStage");
  if (!pStage) return fn.ret<u16>(0);
  memset(pStage, 0, sizeof *pStage);
  if (!pszValue || !*pszValue) {
    QRVN_ERRPT("ob", "EXC_USE_DEFAULTS");
    return fn.ret<u16>(0);
  }
  char* pCursor = pszValue;
  char* pEnabled = nextField(pCursor);
  size_t n = strlen(pEnabled);
  if (n == 0 || n > FIELD_MAX) {
    QRVN_ERRPT("ob", "EXC_USE_DEFAULTS");
    return fn.ret<u16>(0);
  }
  u32 ulEnabled = strcmp(pEnabled, "1") == 0 ? 1 : 0;
  char* pDir = nextField(pCursor);
  n = strlen(pDir);
  // One character less than the other fields may have, as a backslash may still be added below.
  if (n == 0 || n > FIELD_MAX - 1) {
    QRVN_ERRPT("ob", "EXC_USE_DEFAULTS");
    return fn.ret<u16>(0);
  }
  pStage->ulEnabled = ulEnabled;
  strcpy(pStage->szDirectory, pDir);
  if (!objsvc::endsInBackslash(pStage->szDirectory)) strcat(pStage->szDirectory, "\\");

  // Read even when ulParseMin is 0, because the cursor must pass this field to reach the
  // auto-delete one.
  char* pMin = nextField(pCursor);
  if (ulParseMin) {
    n = strlen(pMin);
    if (n == 0 || n > FIELD_MAX) {
      QRVN_ERRPT("ob", "EXC_MINFREE_EMPTY");
      return fn.ret<u16>(0);
    }
    size_t digits = 0;
    while (digits < 5 && isdigit(static_cast<unsigned char>(pMin[digits]))) ++digits;
    // "500" is kept as 500; "20000" reaches the limit of five digits and becomes 0, which, like a
    // written 0, takes the disk's default next.
    pStage->usMinFreeMB = digits < 5 ? static_cast<u16>(atoi(pMin)) : 0;
    if (pStage->usMinFreeMB == 0) pStage->usMinFreeMB = defaultMinimum(pStage->szDirectory);
  }
  char* pAuto = nextField(pCursor);
  n = strlen(pAuto);
  if (n == 0 || n > FIELD_MAX) {
    QRVN_ERRPT("ob", "EXC_AUTODELETE_EMPTY");
  } else {
    pStage->ulAutoDelete = strcmp(pAuto, "1") == 0 ? 1 : 0;
  }
  fn.value(10, "Enabled", pStage->ulEnabled);
  fn.text(11, pStage->szDirectory);
  fn.value(12, "MinFree", pStage->usMinFreeMB);
  fn.value(13, "AutoDelete", pStage->ulAutoDelete);
  return fn.ret<u16>(0);
}
