// Painting a still image's presentation window, and the new image after
// the host replaced the object.
#define QRVN_MODULE "image_window.cpp"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_windows.h"

extern "C" u16 acPaintMMIOImage(GuiParms* g) {
  AC_FUNCTION("acPaintMMIOImage");
  ImageInfo* image = g->pMmApiInfo ? g->pMmApiInfo->pImageInfo : nullptr;
  if (!image || amwPaintImage(g)) return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  // A repaint drops the marked region.
  if (image->lRegionLeft != -1) {
    image->lRegionLeft = image->lRegionLower = image->lRegionRight = image->lRegionUpper = -1;
    if (aeSetEditControl(g, QRVN_ID_PALETTE2_FIRST, 0)) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

// Whether a changed object is to be shown: the window is visible, or the
// host asked for it (bit value 2 of its option word 3).
bool acShowOnObjectChange(MmApiInfo* info, HWND hwnd) {
  return IsWindowVisible(hwnd) || (aiGetOptionWord(info, 3) & 2);
}

u16 acChangeMMIOImage(GuiParms* g) {
  AC_FUNCTION("acChangeMMIOImage");
  MmApiInfo* info = g->pMmApiInfo;
  if (!info || !info->pControlPanelInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  // The images of the old object are closed before the new one is loaded.
  if (info->pImageInfo) amwFreeImage(info->pImageInfo);
  if (u16 rc = amwLoadImage(g)) {
    fn.text(-1, "Change MMIO image failure.");
    return fn.ret(rc);
  }
  if (u16 rc = acSetDisplayWindowTitle(g)) return fn.ret(rc);
  amwFitImage(g);
  if (acShowOnObjectChange(info, g->hwnd)) {
    SendMessageA(info->pControlPanelInfo->hwndPanel, QRVN_MM_REMOTE_SHOW_DISPLAY, 0, 0);
    InvalidateRect(g->hwnd, nullptr, TRUE);
  }
  return fn.ret<u16>(0);
}
