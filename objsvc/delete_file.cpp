// Deleting one data file.
#define QRVN_MODULE "delete_file"
#include <errno.h>
#include <stdio.h>

#include "file_utilities.h"
#include "qrvn/trace.h"

// A null path never reaches remove and gives 0x60D; errno is read before the trace call, which
// could change it.
extern "C" u16 obDeleteFile(const char* pszPath) {
  QRVN_FUNCTION("OB", "obDeleteFile");
  if (pszPath && remove(pszPath) == 0) return fn.ret<u16>(0);
  bool denied = pszPath && errno == EACCES;
  QRVN_ERRPT("ob", "EXC_DELETE_FAILED");
  return fn.ret<u16>(denied ? 0x604 : 0x60D);
}
