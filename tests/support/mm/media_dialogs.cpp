/*
 * Describes three dialogs by their fixed control ids and opens them modeless. openMediaDialog
 * passes the creation parameter to the dialog procedure, which stores it in the window's GuiParms
 * block at WM_INITDIALOG; callers can then hand that block to an action. The block lives until the
 * window is destroyed.
 */
#include "media_dialogs.h"

#include <qrvn/gui_dispatch.h>

namespace qrvnmm {

namespace {
const DWORD kModal = WS_POPUP | WS_CAPTION | DS_MODALFRAME;

INT_PTR CALLBACK mediaDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCDESTROY is the last message a window gets, so no later message can need the block freed
  // here.
  if (msg == WM_NCDESTROY) {
    qrvnGuiParmsFree(hwnd, QRVN_GUI_PARMS_DLG_INDEX);
    return FALSE;
  }
  if (msg != WM_INITDIALOG) return FALSE;
  qrvnGuiDispatch(hwnd, msg, wParam, lParam, QRVN_GUI_PARMS_DLG_INDEX, [](GuiParms* g) -> LRESULT {
    // At WM_INITDIALOG lParam is the creation parameter; it is kept because later messages carry
    // other values there.
    g->ulCreateParm = static_cast<uptr>(g->lParam);
    return TRUE;
  });
  return TRUE;
}
}  // namespace

DialogTemplate granularityDialog() {
  DialogTemplate t(kModal | WS_SYSMENU, "Slider Increment", 96, 102, 157, 87);
  t.add({2069, "button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 60, 52, 16})
      .add({2070, "button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 75, 60, 52, 16})
      .add({2071, "listbox", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 24, 137, 34});
  return t;
}

DialogTemplate scaleImageDialog() {
  DialogTemplate t(kModal | WS_SYSMENU, "Image Dimensions", 98, 90, 292, 89);
  t.add({2629, "static", "Image Size:", SS_LEFT, 120, 19, 80, 12})
      .add({2630, "static", "", SS_LEFT, 202, 19, 52, 12})
      .add({2631, "static", "Display Width:", SS_LEFT, 120, 35, 80, 12})
      .add({2632, "static", "Display Height:", SS_LEFT, 120, 51, 80, 12})
      .add({2633, "edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 202, 33, 52, 12})
      .add({2634, "edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 202, 49, 52, 12})
      .add({2635, "button", "&Scale", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 18, 52, 16})
      .add({2636, "button", "&View", BS_PUSHBUTTON | WS_TABSTOP, 10, 40, 52, 16})
      .add({2637, "button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 10, 62, 52, 16});
  return t;
}

DialogTemplate selectRecordModeDialog() {
  DialogTemplate t(kModal, "Select Record Mode", 134, 80, 194, 76);
  // WS_GROUP on the first radio button only puts both in one group, so checking one clears the
  // other.
  t.add({2878, "button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 48, 55, 64, 16})
      .add({2879, "button", "&Insert", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 20, 19, 100, 12})
      .add({2880, "button", "&Overwrite", BS_AUTORADIOBUTTON, 20, 38, 100, 12});
  return t;
}

HWND openMediaDialog(DialogTemplate& tmpl, HWND owner, LPARAM creationParameter) {
  // WM_INITDIALOG is handled before this call returns, so the caller finds the block already
  // filled.
  HWND hwnd = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl.get(), owner, mediaDialogProc,
                                         creationParameter);
  // The templates carry no WS_VISIBLE of their own, so the dialog stays hidden until this call.
  if (hwnd) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

}  // namespace qrvnmm
