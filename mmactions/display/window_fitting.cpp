// Fitting a presentation window to a new image size: the window keeps its
// lower edge where it can and is moved back inside its parent (or the
// screen) where it would run over.
#define QRVN_MODULE "window_fitting.cpp"
#include <windows.h>

#include <qrvnaew.h>

#include "ac_trace.h"
#include "display_windows.h"

u16 acGetProperWindowPosition(HWND hwndParent, HWND hwnd, u16 usWidth, u16 usHeight, AcWindowRecord* pRecord) {
  AC_FUNCTION("acGetProperWindowPosition");
  if (!hwnd) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  i32 refW = 0, refH = 0;
  if (hwndParent) {
    AcWindowRecord parent = {};
    if (aeGetWindowPos(hwndParent, &parent.lX, &parent.lY, &parent.lCx, &parent.lCy))
      return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
    refW = parent.lCx;
    refH = parent.lCy;
  } else {
    refW = static_cast<i32>(aeSystemValue(7));
    refH = static_cast<i32>(aeSystemValue(8));
  }
  AcWindowRecord now = {};
  if (aeGetWindowPos(hwnd, &now.lX, &now.lY, &now.lCx, &now.lCy)) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  u16 ew = 0, eh = 0;
  aeGetFrameExtra(hwnd, &ew, &eh);
  if (now.lX < 0) now.lX = 0;
  if (now.lY < 0) now.lY = 0;
  const i32 w = usWidth, h = usHeight;
  i32 x = now.lX;
  if (w + ew + now.lX >= refW) {
    x = refW - w - ew;
    if (x < 0) x = 0;
  }
  // The lower edge stays where it was, unless the window would run over.
  const i32 y = now.lY + h + eh < refH ? now.lY + now.lCy - h - eh : refH - h - eh;
  *pRecord = {x, y, w + ew, h + eh};
  return fn.ret<u16>(0);
}

u16 acDisplayObjectInNewDimensions(MmApiInfo* info, u16 usWidth, u16 usHeight) {
  AC_FUNCTION("acDisplayObjectInNewDimensions");
  if (!info || !info->pControlPanelInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  i32 w = usWidth, h = usHeight;
  aeAdjustSize(info, &w, &h);
  HWND hwnd = aePresentationWindow(info);
  HWND parent = aeParentWindow(info);
  AcWindowRecord record = {};
  if (u16 rc = acGetProperWindowPosition(parent, hwnd, static_cast<u16>(w), static_cast<u16>(h), &record))
    return fn.ret(rc);
  if (u16 rc = aeSetWindowPos(hwnd, record.lX, record.lY, record.lCx, record.lCy, 7)) return fn.ret(rc);
  i32 client[4] = {};
  aeGetClientArea(hwnd, client);
  if (info->pControlPanelInfo->usPresentationKind == QRVN_PRES_IMAGE && info->pImageInfo) {
    info->pImageInfo->lDisplayWidth = w;
    info->pImageInfo->lDisplayHeight = h;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return fn.ret<u16>(0);
}
