// The text window: a text object shown read-only in the edit control of
// its presentation window, at most 65534 bytes of it. The text file's
// handle is used once: it is closed after the read and the field set to
// INVALID_HANDLE_VALUE, so that a reload without a new handle reads
// nothing and fails.
#define QRVN_MODULE "text_window.cpp"
#include <windows.h>

#include <qrvnaew.h>

#include "ac_trace.h"
#include "display_windows.h"

namespace {

// The limit counts text without its terminating zero: of a 70000-byte file the first 65534 bytes
// are shown, and the block takes 65535.
const u32 kTextLimit = 65534;

// Both callers check pMmApiInfo and pTextInfo before they come here. Past the handle test, each
// path reaches the cleanup at the end, so a failed allocation or read also closes the handle.
u16 loadTextObject(GuiParms* g, u16 usEditId) {
  AC_FUNCTION("acLoadTextObject");
  TextInfo* text = g->pMmApiInfo->pTextInfo;
  HWND edit = GetDlgItem(text->hwndPresentation ? text->hwndPresentation : g->hwnd, usEditId);
  if (!text->hFile || text->hFile == INVALID_HANDLE_VALUE) {
    fn.text(-1, "Error reading file");
    return fn.ret<u16>(2149);
  }
  const u32 n = text->ulFileSize < kTextLimit ? text->ulFileSize : kTextLimit;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + 1);
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  u16 rc = 0;
  if (!bytes) {
    fn.text(-2, "Unable to allocate memory");
    rc = QRVN_MM_RC_NO_MEMORY;
  } else {
    DWORD read = 0;
    // An empty file skips the read and leaves the count at 0; the control then gets an empty
    // string and the load succeeds.
    if (n && !ReadFile(text->hFile, bytes, n, &read, nullptr)) {
      fn.text(-3, "Error reading file");
      rc = 2149;
    } else {
      // The zero goes behind the bytes really read, which may be fewer than n; the index is at
      // most n, the last byte of the block.
      bytes[read] = 0;
      // WM_SETTEXT makes the control keep its own copy, so the block can be freed below.
      SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes));
      SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    }
  }
  // A block that could not be locked has no bytes but must still be freed, hence two separate
  // tests.
  if (bytes) GlobalUnlock(block);
  if (block) GlobalFree(block);
  CloseHandle(text->hFile);
  text->hFile = INVALID_HANDLE_VALUE;
  g->lResult = 1;
  return fn.ret(rc);
}

}  // namespace

// The window must be recorded in pTextInfo before the load, which looks for the edit control
// there.
extern "C" u16 acInitTextPresentWindow(GuiParms* g, u16 usEditId) {
  AC_FUNCTION("acInitTextPresentWindow");
  MmApiInfo* info = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  g->pMmApiInfo = info;
  if (!info || !info->pTextInfo || !info->pControlPanelInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  info->pTextInfo->hwndPresentation = g->hwnd;
  acStoreCode(info, 0);
  // A failed load does not stop the window: the code is stored, and title and position are still
  // set. Failures of those two are returned instead.
  if (loadTextObject(g, usEditId)) {
    fn.text(-1, "Unable to load text object");
    acStoreCode(info, QRVN_MM_RC_SETTING_FAILED);
  }
  if (u16 rc = acSetDisplayWindowTitle(g)) {
    fn.text(-2, "Set window title failure.");
    return fn.ret(rc);
  }
  if (u16 rc = acSetMMAPIDisplayWindowPos(g, aeSystemValue(7) / 2, aeSystemValue(8) / 2)) {
    fn.text(-3, "Position display window failure.");
    return fn.ret(rc);
  }
  return fn.ret<u16>(0);
}

extern "C" u16 acSizeTextPresentWindow(GuiParms* g, u16 usEditId) {
  AC_FUNCTION("acSizeTextPresentWindow");
  HWND edit = GetDlgItem(g->hwnd, usEditId);
  if (aeSetWindowPos(edit, 0, 0, LOWORD(g->lParam), HIWORD(g->lParam), 3)) {
    fn.text(-1, "Size text display window failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

// The control's old procedure is put back first. Both closing messages are posted, so they are
// handled only after this function has returned and hwndPresentation is cleared.
extern "C" u16 acTermTextPresentWindow(GuiParms* g, u16 usEditId) {
  AC_FUNCTION("acTermTextPresentWindow");
  MmApiInfo* info = g->pMmApiInfo;
  acDeleteWndProcEntryFromList(GetDlgItem(aeControlWindow(g->hwnd), usEditId), 1);
  PostMessageA(g->hwnd, WM_GUIDESTROY, 0, 0);
  if (info && info->pTextInfo) info->pTextInfo->hwndPresentation = nullptr;
  if (info && info->pControlPanelInfo) PostMessageA(info->pControlPanelInfo->hwndPanel, WM_CLOSE, 0, 0);
  return fn.ret<u16>(0);
}

extern "C" u16 acChangeTextPresentObject(GuiParms* g, u16 usEditId) {
  AC_FUNCTION("acChangeTextPresentObject");
  MmApiInfo* info = g->pMmApiInfo;
  if (!info || !info->pTextInfo || !info->pControlPanelInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  // Here, unlike at creation, a failed load ends the work: the title stays as it was and the code
  // is both stored and returned.
  if (loadTextObject(g, usEditId)) {
    fn.text(-1, "Handle change object message failure.");
    acStoreCode(info, QRVN_MM_RC_SETTING_FAILED);
    return fn.ret<u16>(QRVN_MM_RC_SETTING_FAILED);
  }
  if (u16 rc = acSetDisplayWindowTitle(g)) {
    fn.text(-2, "Change window title failure.");
    return fn.ret(rc);
  }
  if (acShowOnObjectChange(info, g->hwnd)) {
    SendMessageA(info->pControlPanelInfo->hwndPanel, QRVN_MM_REMOTE_SHOW_DISPLAY, 0, 0);
    InvalidateRect(g->hwnd, nullptr, TRUE);
  }
  return fn.ret<u16>(0);
}
