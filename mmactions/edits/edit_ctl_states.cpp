// The marks of the marking slider, the paste possibility, and the controls
// of an object that has no data.
#define QRVN_MODULE "edit_ctl_states"
#include <windows.h>
#include <commctrl.h>

#include <qrvnaew.h>

#include "ac_trace.h"
#include "edit_support.h"
#include "mm_access.h"
#include "object_attributes.h"

using namespace ac;

// The marks live both in the slider's selection and in the object, and both are changed here.
// Without the slider nothing is touched. With both flags the begin goes first, so the end's branch
// sends back a begin that is already 0.
u16 acClearMarkingPositions(GuiParms* g, u32 ulFlags) {
  AC_FUNCTION("acClearMarkingPositions");
  HWND marks = GetDlgItem(panelWindow(g), QRVN_ID_MARK_SLIDER);
  if (!marks) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  ObjectInfo* o = object(g);
  if (ulFlags & AC_CLEAR_MARK_BEGIN) {
    // TBM_CLEARSEL drops both ends of the selection, so the mark that stays is sent again from the
    // object. With marks 40 and 90, clearing the begin stores 0 and sends 90 as the end.
    SendMessageA(marks, TBM_CLEARSEL, TRUE, 0);
    o->ulMarkBegin = 0;
    SendMessageA(marks, TBM_SETSELEND, TRUE, o->ulMarkEnd);
  }
  if (ulFlags & AC_CLEAR_MARK_END) {
    SendMessageA(marks, TBM_CLEARSEL, TRUE, 0);
    o->ulMarkEnd = 0;
    SendMessageA(marks, TBM_SETSELSTART, TRUE, o->ulMarkBegin);
  }
  return fn.ret<u16>(0);
}

u16 acCheckPasteCtlStatus(GuiParms* g) {
  AC_FUNCTION("acCheckPasteCtlStatus");
  if (!hasCapability(g, CAP_PASTE)) return fn.ret<u16>(0);
  ObjectInfo* o = object(g);
  // Stays 0 for an object that is not an image, which disables the button and the menu item.
  u32 possible = 0;
  if (o->usObjectKind == QRVN_KIND_IMAGE) {
    // Each presentation is asked about the source it pastes from: the private file for a device,
    // the system's clipboard otherwise.
    if (panel(g)->usPresentationKind == QRVN_PRES_MCI) {
      char name[256];
      if (acCheckMMAPIClipboardFile(g->pMmApiInfo, sizeof name, name, &possible) && AC_ERRPT("FUNC_FAIL"))
        return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
    } else {
      possible = IsClipboardFormatAvailable(CF_DIB) ? 1 : 0;
    }
  }
  o->ulPastePossible = possible;
  if (HWND button = GetDlgItem(panel(g)->hwndToolPalette, 2139)) EnableWindow(button, possible != 0);
  HMENU menu = nullptr;
  if (aeGetSubMenu(g->hwnd, 2091, &menu) && AC_ERRPT("FUNC_FAIL")) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  aeEnableMenuItem(menu, 2105, possible ? 1 : 0);
  return fn.ret<u16>(0);
}

u16 acSetCtlStatesForEmptyObject(GuiParms* g) {
  AC_FUNCTION("acSetCtlStatesForEmptyObject");
  // Recorded even when the panel shows no position control; only the controls below depend on
  // that.
  mci(g)->ulState = QRVN_ST_EMPTY;
  if (!positionControlShown(g)) return fn.ret<u16>(0);
  if (hasCapability(g, CAP_EMPTY_STATES)) {
    u16 rc = aeSetProcessControlState(g, 0, 1);
    if (rc && AC_ERRPT("FUNC_FAIL")) return fn.ret(rc);
  }
  if (hasCapability(g, CAP_POSITION)) EnableWindow(GetDlgItem(panelWindow(g), QRVN_ID_POSITION_SLIDER), FALSE);
  return fn.ret<u16>(0);
}
