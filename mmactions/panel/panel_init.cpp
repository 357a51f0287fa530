// The control panel set up for its object: initialisation, the preparation
// that follows it and device objects.
#define QRVN_MODULE "panel_init"
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "device_window_commands.h"
#include "display_window.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "object_attributes.h"
#include "panel_core.h"

using namespace ac;

namespace {

constexpr u16 kStyleDeviceWindow = 2;

// The panel's trackbars arrive with the range 0..10; the arithmetic of the
// actions works with arm positions 0..110.
void widenSliders(HWND panelHwnd) {
  // Either slider may be absent from the panel and is then skipped.
  for (int id : {QRVN_ID_POSITION_SLIDER, QRVN_ID_MARK_SLIDER})
    if (HWND slider = GetDlgItem(panelHwnd, id)) SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, QRVN_SLIDER_ARM_MAX));
}

}  // namespace

u16 acInitializeCtlPanel(GuiParms* g) {
  AC_FUNCTION("acInitializeCtlPanel");
  // The object's record arrives as the window's create parameter. It has to be stored before
  // panel(g) and the other accessors are used, because they all read through it.
  g->pMmApiInfo = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  if (!g->pMmApiInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  ControlPanelInfo* cp = panel(g);
  // The holds of the actions learn of the object's hand-back from here on.
  if (!ac::enterPresented(g->pMmApiInfo)) {
    // From here on a failure is also stored in the panel's record, and acDisplayStaticObject
    // returns that code later.
    cp->usStoredCode = QRVN_MM_RC_NO_MEMORY;
    return fn.ret<u16>(QRVN_MM_RC_NO_MEMORY);
  }
  u16 rc = aiStartControlPanel(g);
  if (rc) {
    cp->usStoredCode = rc;
    fn.text(1, "Control panel initialization failure.");
    return fn.ret(rc);
  }
  // The block's own window is preferred; the window on record serves only when the block has none.
  widenSliders(g->hwnd ? g->hwnd : panelWindow(g));
  acHideMciDefaultWindow(g);
  switch (cp->usPresentationKind) {
    case QRVN_PRES_MCI:
    case QRVN_PRES_IMAGE:
      rc = aeReadCapabilities(g);
      if (rc) {
        cp->usStoredCode = rc;
        fn.text(2, "Query device caps failure.");
        return fn.ret(rc);
      }
      if (object(g)->usObjectKind == QRVN_KIND_DEVICE) {
        rc = acInitDevicePresent(g);
        // For a device shown through MCI, QRVN_MM_RC_NOTHING_TO_DO is the normal outcome. It is
        // not stored as a failure, but the caller still receives it.
        if (rc && rc != QRVN_MM_RC_NOTHING_TO_DO) {
          cp->usStoredCode = rc;
          fn.text(3, "Device init error");
        }
      }
      return fn.ret(rc);
    case QRVN_PRES_TEXT:
    case QRVN_PRES_METAFILE:
      return fn.ret<u16>(0);
    default:
      return fn.ret<u16>(QRVN_MM_RC_NOTHING_TO_DO);
  }
}

u16 acPrepareForProcess(GuiParms* g) {
  AC_FUNCTION("acPrepareForProcess");
  if (!info(g)) return fn.ret<u16>(0);
  // Each step runs only if the one before it returned 0, so the code stored below is that of the
  // first failure.
  u16 rc = acAssignInternalParms(g);
  if (!rc) rc = aePreparePanel(g);
  if (!rc) {
    if (isPresentMode(g->pMmApiInfo)) {
      rc = acSetPresentAttributes(g);
    } else if (isEditMode(g)) {
      rc = acSetCaptureAttributes(g);
      if (!rc && object(g)->usObjectKind == QRVN_KIND_IMAGE && object(g)->ulLoaded)
        PostMessageA(panelWindow(g), AC_MSG_REMOTE_PLAY, 0, 0);
    }
  }
  if (rc) {
    panel(g)->usStoredCode = rc;
    fn.text(1, "Process preparation failure. ");
  }
  // Reached after a failed preparation too; only the return for a block without an object skips
  // it.
  aeBusyPointer(1);
  return fn.ret(rc);
}

u16 acVolumeCtlChangeActions(GuiParms*) { return 0; }

u16 acSetPresentAttributes(GuiParms* g) {
  AC_FUNCTION("acSetPresentAttributes");
  // Level 4 is AC_GRAN_NONE: until another level is set, a slider step goes to the position
  // computed from the arm instead of moving by ulGranularity.
  mci(g)->usGranularityLevel = 4;
  u16 rc = acSetObjectAudioAttributes(g);
  if (!rc && positionControlShown(g)) rc = acSetPositionChangeInterval(g);
  if (!rc) rc = acSetupDisplayWindow(g);
  if (rc) fn.text(1, "Set present attribute failure. ");
  return fn.ret(rc);
}

u16 acInitDevicePresent(GuiParms* g) {
  AC_FUNCTION("acInitDevicePresent");
  ObjectInfo* o = object(g);
  MciInfo* m = mci(g);
  if (o->ulThroughMci) {
    g->pMmApiInfo->pRequest->usStyleFlags |= kStyleDeviceWindow;
    // A failed setup ends the function only when AC_ERRPT gives nonzero; otherwise the device is
    // taken as stopped and the call goes on.
    if (acSetupDisplayWindow(g) && AC_ERRPT("FUNC_FAIL")) {
      fn.text(1, "Setup MMAPI display window failure.");
      return fn.ret<u16>(AC_RC_DEVICE_DISPLAY_FAILED);
    }
    m->ulState = QRVN_ST_STOPPED;
    return fn.ret<u16>(QRVN_MM_RC_NOTHING_TO_DO);
  }
  // A failed seek is only traced, so the panel still opens, with the device wherever it stands.
  if (amwSeek(m, 0, 0, o->ulStartOffset)) fn.text(2, "Seek to the start position failure.");
  return fn.ret<u16>(0);
}

u16 acGetLocalDeviceType(MmApiInfo* pInfo, u16* pusType) {
  AC_FUNCTION("acGetLocalDeviceType");
  const MciInfo* m = pInfo->pMciInfo;
  if (pInfo->pObjectInfo->usObjectKind != QRVN_KIND_DEVICE) {
    *pusType = m->usDeviceType;
    return fn.ret<u16>(0);
  }
  // A device object is asked through its second device id, while other kinds use the type already
  // on record. On failure the caller gets type 0 along with the code.
  if (amwDeviceType(m->usSecondDeviceId, 0, pusType)) {
    *pusType = 0;
    fn.text(1, "Query device type failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

