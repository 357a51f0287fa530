// The control panel's activation, the Save menu item, the offer to save a
// modified object, and the close that hands the presentation back.
#define QRVN_MODULE "panel_close"
#include <windows.h>
#include <stdlib.h>

#include <qrvnabw.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "edit_support.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "panel_core.h"
#include "transport.h"

using namespace ac;

u16 acEnableSaveOption(GuiParms* g, BOOL fEnable) {
  AC_FUNCTION("acEnableSaveOption");
  if (!hasCapability(g, CAP_SAVE)) return fn.ret<u16>(0);
  HMENU menu = nullptr;
  if (aeGetSubMenu(panelWindow(g), 2006, &menu) || aeEnableMenuItem(menu, QRVN_ID_MENU_SAVE, fEnable ? 1 : 0))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  return fn.ret<u16>(0);
}

u16 acCheckChangeAndSaveObject(GuiParms* g) {
  AC_FUNCTION("acCheckChangeAndSaveObject");
  // One question about an object at a time: it marks the object's panel, so
  // that a close of the panel or of a presentation window of the object
  // that arrives while the box is up is refused and the first close alone
  // runs to its end.
  const HWND panelHwnd = panelWindow(g);
  if (qrvn::CloseQuestion::asking(panelHwnd)) {
    fn.text(3, "Save question is being asked already.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  if (!object(g)->ulModified || !hasCapability(g, CAP_SAVE)) return fn.ret<u16>(0);
  const qrvn::CloseQuestion question(panelHwnd);
  const BlockHold hold(g);
  u16 answer = 0;
  const u16 shown = abMessageBox(g->hwnd, AB_STYLE_QUESTION, 6049, 6048, MB_YESNO, &answer);
  g = hold.get();
  if (!g) {
    // The window or the object was closed while the box was up: the box
    // counts as not asked, and nothing held from before is touched.
    fn.text(4, "Object closed during the save question.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  if (shown || (answer != IDYES && answer != IDNO)) {
    // The user was not asked: the edits are kept, and so is the object.
    fn.value(2, "Save question not shown. rc", shown);
    return fn.ret<u16>(shown ? shown : static_cast<u16>(QRVN_MM_RC_STEP_FAILED));
  }
  if (answer == IDYES) {
    u16 rc = acSaveActions(g, 0);
    if (rc) {
      fn.text(1, "Save object failure");
      return fn.ret(rc);
    }
    g = hold.get();
    if (!g) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  object(g)->ulModified = 0;
  return fn.ret<u16>(0);
}

u16 acControlPanelActivateActions(GuiParms* g) {
  AC_FUNCTION("acControlPanelActivateActions");
  if (!info(g) || !IsWindowVisible(panelWindow(g))) return fn.ret<u16>(0);
  MciInfo* m = mci(g);
  const u16 kind = object(g)->usObjectKind;
  if (kind == QRVN_KIND_DEVICE && (!m->usSecondDeviceId || !m->usDeviceId)) return fn.ret<u16>(0);
  if (panel(g)->usPresentationKind == QRVN_PRES_MCI && !m->usDeviceId) return fn.ret<u16>(0);
  switch (m->ulState) {
    case QRVN_ST_PLAYING: {
      uptr mode = 0;
      if (amwStatus(m->usDeviceId, AMW_ITEM_MODE, 0, g->hwnd, &mode)) break;
      if (mode == AMW_MODE_PLAYING || mode == AMW_MODE_SEEKING || mode == AMW_MODE_STOPPED ||
          mode == AMW_MODE_NOT_READY)
        break;
      m->ulState = QRVN_ST_PAUSED;
      acPlayActions(g);
      break;
    }
    case QRVN_ST_PAUSED:
    case QRVN_ST_STOPPED:
    case QRVN_ST_AT_END:
    case QRVN_ST_RECORD_PAUSED:
    case QRVN_ST_EMPTY:
      if (isEditMode(g) && acCheckPasteCtlStatus(g)) {
        fn.text(1, "Check MCI data on clipboard failure.");
        return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
      }
      break;
    default:
      break;
  }
  return fn.ret<u16>(0);
}

namespace {

// Everything of the close up to the hand-back; false when the panel stays
// open (a save the user wanted failed).
bool closePresentation(GuiParms* g) {
  AC_FUNCTION("acTerminateProcess");
  MmApiInfo* pInfo = g->pMmApiInfo;
  MciInfo* m = mci(g);
  HWND presentation = aePresentationWindow(pInfo);
  const bool ownWindow = m->hwndDevice != nullptr;
  if (panel(g)->usPresentationKind == QRVN_PRES_MCI &&
      (m->ulState == QRVN_ST_PLAYING || m->ulState == QRVN_ST_RECORDING))
    amwStop(m, nullptr);
  KillTimer(g->hwnd, QRVN_TIMER_RECORDING);
  KillTimer(g->hwnd, QRVN_TIMER_POSITION);
  if (acCheckChangeAndSaveObject(g)) return false;
  ObjectInfo* o = object(g);
  free(o->pThumbnailBuffer);
  o->pThumbnailBuffer = nullptr;
  o->ulThumbnailSize = 0;
  if (!ownWindow && presentation && IsWindow(presentation)) acDestroyPresentationWindow(pInfo, presentation);
  return true;
}

}  // namespace

u16 acTerminateProcess(GuiParms* g) {
  if (!info(g)) return 0;
  // A close that arrives while a close asks its save question is refused:
  // the close that asks runs to its end.
  if (qrvn::CloseQuestion::asking(panelWindow(g))) return 0;
  MmApiInfo* pInfo = g->pMmApiInfo;
  if (!closePresentation(g)) return 0;
  acForgetSliderSteps(panelWindow(g));
  // The host's block is handed back last: nothing of it is touched after.
  g->pMmApiInfo = nullptr;
  releasePresented(pInfo);
  aiReleaseMmApiInfo(pInfo);
  return 0;
}
