// Lists of subclassed windows (text control, display window, frame
// window), kept in the outside list service: each entry names the
// presented object, the window and the procedure it had before.
#define QRVN_MODULE "wndproc_lists.cpp"
#include <windows.h>

#include <qrvnbdw.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "presentation_input.h"

namespace {

enum Lists : u16 { kTextControlList = 1, kDisplayWindowList = 2, kFrameWindowList = 3 };

// The text-control list is made on first use; the other two never are.
BdListHandle s_lists[3] = {};

// A number outside 1 to 3 gives null, just as a list not yet made does, so callers need one test
// for both.
BdListHandle listOf(u16 list) { return list >= 1 && list <= 3 ? s_lists[list - 1] : nullptr; }

// The search code goes out through pRc even on failure, so that the caller can tell a bad argument
// from a missing entry.
WndProcListEntry* findEntry(BdListHandle list, HWND hwnd, u16* pRc) {
  void* entry = nullptr;
  *pRc = bdSearchList(list, acSearchForWndProc, hwnd, &entry);
  return *pRc == BD_OK ? static_cast<WndProcListEntry*>(entry) : nullptr;
}

}  // namespace

// The compare function of the list search: 1 (a match) when the entry is
// the window's.
extern "C" int acSearchForWndProc(void* pEntry, void* pKey) {
  const auto* entry = static_cast<const WndProcListEntry*>(pEntry);
  return entry && entry->hwnd == static_cast<HWND>(pKey) ? 1 : 0;
}

extern "C" LRESULT CALLBACK acTextCtlNewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  u16 rc = 0;
  WndProcListEntry* entry = findEntry(s_lists[kTextControlList - 1], hwnd, &rc);
  // Without an entry the previous procedure is unknown, so the message ends here with 0 and is not
  // passed on.
  if (!entry) {
    AC_FUNCTION("acTextCtlNewWndProc");
    if (rc == BD_BAD_ARGUMENT) fn.text(-1, "Link list search param is invalid.");
    if (rc == BD_NOT_FOUND) fn.text(-2, "The window proc. entry is not found in the link list");
    return 0;
  }
  // Timer and mouse messages are only watched for object selection; they still go on to the
  // previous procedure. The mouse range covers moves and the left, right and middle buttons, not
  // the wheel.
  if (msg == WM_TIMER) {
    acHandleObjSelectionTimerEvent(entry->pMmApiInfo, hwnd, static_cast<u16>(wParam));
  } else if (msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) {
    acCheckObjectSelectionMsg(entry->pMmApiInfo, hwnd, static_cast<u16>(msg), lParam);
  }
  const WNDPROC previous = entry->pfnPrevious;
  // WM_NCDESTROY is the last message a window gets, so what is kept for its input is dropped here.
  if (msg == WM_NCDESTROY) acForgetInput(hwnd);
  return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
}

// The previous procedure is known only once the new one is set, so the window is subclassed first
// and listed second. If listing fails, the old procedure is put back, as the new one cannot work
// without an entry.
u16 acSubclassTextPresentControl(MmApiInfo* info, HWND hwnd) {
  AC_FUNCTION("acSubclassTextPresentControl");
  if (!hwnd) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  BdListHandle& list = s_lists[kTextControlList - 1];
  if (!list && bdCreateList(&list) != BD_OK) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  const LONG_PTR previous =
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(acTextCtlNewWndProc));
  if (!previous) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  WndProcListEntry entry = {info, hwnd, reinterpret_cast<WNDPROC>(previous)};
  if (bdAppendListEntry(list, &entry, sizeof entry, nullptr) != BD_OK) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, previous);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

u16 acDeleteWndProcEntryFromList(HWND hwnd, u16 usList) {
  AC_FUNCTION("acDeleteWndProcEntryFromList");
  BdListHandle list = listOf(usList);
  // With no list there is nothing to undo, which counts as success; a list that lacks the window
  // is a failure.
  if (!list) return fn.ret<u16>(0);
  u16 rc = 0;
  WndProcListEntry* entry = findEntry(list, hwnd, &rc);
  if (!entry) {
    fn.text(-1, "Entry is not found in the link list.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  // The procedure is restored while the entry still exists, because the entry holds it and
  // acTextCtlNewWndProc needs the entry for as long as it is installed.
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry->pfnPrevious));
  bdDeleteListEntry(list, entry);
  return fn.ret<u16>(0);
}
