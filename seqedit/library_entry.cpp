// The library entry: the clipboard format of the rows and the entry points
// of the modules already loaded. Loading never fails.
#include <windows.h>

#include "ap_entries.h"
#include "library_state.h"

UINT g_aqClipboardFormat = 0;
UINT g_aqDragMessage = 0;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_aqClipboardFormat = RegisterClipboardFormatA("QRVN_SEQ_ED_CLIPBOARD_FORMAT");
    aqBindEntries();
  }
  return TRUE;
}
