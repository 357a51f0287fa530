// The open-file dialog seam.
#include "open_file_dialog.h"

namespace {
// Routes each open-file request through a replaceable function pointer, with GetOpenFileNameA used
// while it is null.
OpenFileNameFn g_openFileName = nullptr;
}

BOOL maGetOpenFileName(OPENFILENAMEA* pOpenFileName) {
  return (g_openFileName ? g_openFileName : GetOpenFileNameA)(pOpenFileName);
}

extern "C" void mtSetOpenFileNameSeam(OpenFileNameFn pfn) { g_openFileName = pfn; }
