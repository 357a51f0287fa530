// The display windows of MCI devices and still images: their
// initialisation and close, the messages they hand on to the selection,
// sizing and rubber-band checks, the playback check after a deactivation,
// and the entries that open the Slider Increment and Scale dialogs.
#define QRVN_MODULE "display_windows.cpp"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "ap_entries.h"
#include "display_windows.h"
#include "mm_access.h"
#include "panel_block.h"
#include "panel_core.h"
#include "transport.h"

namespace {

bool selectionReporting(const MmApiInfo* info) {
  return info && info->pControlPanelInfo && info->pControlPanelInfo->ulSelectionReporting;
}

// ac::isEditMode is asked only when a control panel exists; without one the object counts as not
// being edited.
bool editMode(const MmApiInfo* info) { return info && info->pControlPanelInfo && ac::isEditMode(info); }

// Null when the object has no control panel, so callers can pass the result on without testing the
// records themselves.
HWND panelOf(const MmApiInfo* info) {
  return info && info->pControlPanelInfo ? ac::panelWindow(info) : nullptr;
}

}  // namespace

// Without a panel the code is dropped silently, so error paths can call this with whatever they
// have.
void acStoreCode(MmApiInfo* info, u16 rc) {
  if (info && info->pControlPanelInfo) info->pControlPanelInfo->usStoredCode = rc;
}

// Runs while the window is being created: the record arrives as the creation parameter and is put
// into g first, because the placement and title steps read it from there.
extern "C" u16 acReplaceMciDefaultWindow(GuiParms* g) {
  AC_FUNCTION("acReplaceMciDefaultWindow");
  MmApiInfo* info = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  g->pMmApiInfo = info;
  MciInfo* mci = info ? info->pMciInfo : nullptr;
  if (!mci || !info->pObjectInfo) return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  mci->hWndDisplay = g->hwnd;
  // A device object shows its video on its second device, so that device's id is the one told to
  // draw here.
  const bool second = info->pObjectInfo->usObjectKind == QRVN_KIND_DEVICE;
  if (amwDrawInto(second ? mci->usSecondDeviceId : mci->usDeviceId, g->hwnd)) {
    // The handle recorded above is withdrawn, so that the record does not name a window the device
    // refused.
    mci->hWndDisplay = nullptr;
    fn.text(-1, "Display window initialization failure.");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  // The object's own size counts only for a dimension the host left at -1; otherwise the host's
  // percentage of the parent decides.
  if (u16 rc = acSetMMAPIDisplayWindowPos(g, info->pObjectInfo->usDisplayWidth, info->pObjectInfo->usDisplayHeight))
    return fn.ret(rc);
  return fn.ret(acSetDisplayWindowTitle(g));
}

// The return value is 0 on every path. A refused sizing is reported through usHandled and lResult,
// which is why lResult is cleared before the checks run.
extern "C" u16 acHandleMciDisplayWindowMsg(GuiParms* g) {
  g->lResult = 0;
  MmApiInfo* info = g->pMmApiInfo;
  if (g->usMsg == WM_ACTIVATE && g->usWParam != WA_INACTIVE) {
    // ulState is only the recorded state; acResumePlayback asks the device whether it really still
    // plays. A failure is traced and the activation goes on.
    if (info && info->pMciInfo && info->pMciInfo->ulState == QRVN_ST_PLAYING && acResumePlayback(g)) {
      AC_FUNCTION("acHandleMciDisplayWindowMsg");
      fn.text(-1, "Resume playback failure.");
    }
    return 0;
  }
  if (selectionReporting(info)) acCheckObjectSelectionMsg(info, g->hwnd, g->usMsg, g->lParam);
  acWinCheckWndSizingMsg(g);
  return 0;
}

extern "C" u16 acHandleImageWndMessages(GuiParms* g) {
  g->lResult = 0;
  MmApiInfo* info = g->pMmApiInfo;
  if (editMode(info)) acCheckRegionSelection(g);
  if (selectionReporting(info)) acCheckObjectSelectionMsg(info, g->hwnd, g->usMsg, g->lParam);
  return 0;
}

// Unlike the two handlers above, this one passes messages on without looking at
// ulSelectionReporting.
extern "C" u16 acHandlePrestWndOtherMsgs(GuiParms* g) {
  if (g->pMmApiInfo) acCheckObjectSelectionMsg(g->pMmApiInfo, g->hwnd, g->usMsg, g->lParam);
  return 0;
}

extern "C" u16 acInitMMIOPresentWindow(GuiParms* g) {
  AC_FUNCTION("acInitMMIOPresentWindow");
  MmApiInfo* info = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  g->pMmApiInfo = info;
  if (!info || !info->pImageInfo || !info->pObjectInfo || !info->pControlPanelInfo)
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  ImageInfo* image = info->pImageInfo;
  image->hwndPresentation = g->hwnd;
  // One byte longer than the title field and zeroed. A failed title query is not an error: the
  // window just keeps its caption.
  char name[sizeof(ObjectInfo::szTitle) + 1] = {};
  if (aeWindowTitle(info->pObjectInfo, name) == 0) SetWindowTextA(g->hwnd, name);
  if (!info->pObjectInfo->ulLoaded && editMode(info)) {
    // An empty image to be edited: nothing to load yet.
    image->lRegionLeft = image->lRegionLower = image->lRegionRight = image->lRegionUpper = -1;
    return fn.ret<u16>(0);
  }
  if (u16 rc = amwLoadImage(g)) {
    fn.text(-1, "MMIO image present window initialization failure.");
    acStoreCode(info, rc);
    return fn.ret(rc);
  }
  // The failure goes only into the panel's stored code; the return value is 0, whereas a failed
  // load both stores its code and returns it.
  if (image->lImageWidth < 1 || image->lImageHeight < 1) {
    fn.text(-2, "MMIO image width or height is zero.");
    acStoreCode(info, QRVN_MM_RC_ACTION_FAILURE);
    return fn.ret<u16>(0);
  }
  if (u16 rc = acSetMMAPIDisplayWindowPos(g, static_cast<u32>(image->lImageWidth),
                                          static_cast<u32>(image->lImageHeight))) {
    fn.text(-3, "Position display window failure.");
    return fn.ret(rc);
  }
  // A newly loaded image starts with no selected region: all four edges are -1, as for the empty
  // image above.
  image->lRegionLeft = image->lRegionLower = image->lRegionRight = image->lRegionUpper = -1;
  return fn.ret<u16>(0);
}

// The order matters: save, free the image, then take down the windows. Either early return leaves
// the image window and the panel open.
extern "C" u16 acTermMMIOPresentWindow(GuiParms* g) {
  AC_FUNCTION("acTermMMIOPresentWindow");
  MmApiInfo* info = g->pMmApiInfo;
  ImageInfo* image = info ? info->pImageInfo : nullptr;
  if (!image) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  // A save that the user wanted and that failed keeps the image open.
  if (u16 rc = acCheckChangeAndSaveObject(g)) {
    fn.text(-2, "MMIO present termination error.");
    return fn.ret(rc);
  }
  if (u16 rc = amwFreeImage(image)) {
    fn.text(-1, "MMIO present termination error.");
    return fn.ret(rc);
  }
  // Posted rather than sent, so the window is still there while this function finishes; the record
  // forgets its handle at once.
  PostMessageA(g->hwnd, WM_GUIDESTROY, 0, 0);
  image->hwndPresentation = nullptr;
  PostMessageA(panelOf(info), WM_CLOSE, 0, 0);
  return fn.ret<u16>(0);
}

// Compares the recorded state with the device's real mode. If the record says playing but the
// device reports another mode, play is started again through the panel.
u16 acResumePlayback(GuiParms* g) {
  AC_FUNCTION("acResumePlayback");
  MmApiInfo* info = g->pMmApiInfo;
  MciInfo* mci = info ? info->pMciInfo : nullptr;
  if (!mci || !mci->ulDeviceRequest) return fn.ret<u16>(0);
  amwRequestDevice(mci, g->hwnd);
  u16 rc = 0;
  if (mci->ulState == QRVN_ST_PLAYING) {
    uptr mode = 0;
    rc = amwStatus(mci->usDeviceId, AMW_ITEM_MODE, 0, nullptr, &mode);
    if (rc == 0 && mode != AMW_MODE_PLAYING) {
      // The record is corrected before play is asked for, and it stays at paused when there is no
      // panel to play on.
      mci->ulState = QRVN_ST_PAUSED;
      // Played again as the panel plays: the end of play and the position
      // timer reach the panel, whose state they move.
      if (acPanelBlockOf(g))
        acRunOnPanel(g, acPlayActions);
      else
        fn.text(1, "No control panel to play on.");
    }
  }
  // Carries only the result of the mode query; the outcome of the replay is not part of it.
  return fn.ret(rc);
}

extern "C" u16 acSetTransparentColorInDspWin(GuiParms* g) {
  AC_FUNCTION("acSetTransparentColorInDspWin");
  MmApiInfo* info = g->pMmApiInfo;
  // A paused device is left alone; in the other states the key colour is set on the window's
  // device context.
  if (info && info->pMciInfo && info->pMciInfo->ulState != QRVN_ST_PAUSED)
    amwSetKeyColour(info->pMciInfo->usDeviceId, 1, g->hdc, 0);
  return fn.ret<u16>(0);
}

// Each presentation kind keeps the window handle in its own record. A kind not listed, or one
// whose record is absent, changes nothing.
void acSetMMAPIDisplayHwnd(MmApiInfo* info, HWND hwnd) {
  if (!info || !info->pControlPanelInfo) return;
  switch (info->pControlPanelInfo->usPresentationKind) {
    case QRVN_PRES_MCI:
      if (info->pMciInfo) info->pMciInfo->hWndDisplay = hwnd;
      break;
    case QRVN_PRES_IMAGE:
      if (info->pImageInfo) info->pImageInfo->hwndPresentation = hwnd;
      break;
    case QRVN_PRES_TEXT:
      if (info->pTextInfo) info->pTextInfo->hwndPresentation = hwnd;
      break;
    case QRVN_PRES_METAFILE:
      if (info->pMetaFileInfo) info->pMetaFileInfo->hwndPresentation = hwnd;
      break;
  }
}

// The dialog is opened through an entry that may be unset; then the command does nothing and still
// returns 0. The panel's window is passed along, null when there is no panel.
extern "C" u16 acShowGranularityWindow(GuiParms* g) {
  AC_FUNCTION("acShowGranularityWindow");
  if (g_acApEntries.apCreateGranularity && g->pMmApiInfo)
    g_acApEntries.apCreateGranularity(g->pMmApiInfo, panelOf(g->pMmApiInfo));
  return fn.ret<u16>(0);
}

extern "C" u16 acShowScaleWindow(GuiParms* g) {
  AC_FUNCTION("acShowScaleWindow");
  if (g_acApEntries.apCreateScaleImage && g->pMmApiInfo)
    g_acApEntries.apCreateScaleImage(g->pMmApiInfo, panelOf(g->pMmApiInfo));
  return fn.ret<u16>(0);
}
