// Sizing and maximising an MCI presentation window: the window is kept
// within the device's maximum size; which edge stays where it was depends
// on the border the user grabbed.
#define QRVN_MODULE "display_sizing.cpp"
#include <windows.h>

#include <qrvnaew.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "presentation_input.h"

namespace {

enum Directions { kNone = 0, kLeftTop = 1, kRight = 2, kBottom = 3, kBottomRight = 4, kMaximise = 5 };

u16 directionOfHitTest(WPARAM hit) {
  switch (hit) {
    case HTLEFT:
    case HTTOP:
    case HTTOPLEFT:
      return kLeftTop;
    case HTRIGHT:
    case HTTOPRIGHT:
      return kRight;
    case HTBOTTOM:
    case HTBOTTOMLEFT:
      return kBottom;
    case HTBOTTOMRIGHT:
      return kBottomRight;
  }
  return kNone;
}

bool canResize(const MmApiInfo* info) {
  return info && info->pMciInfo && (info->pMciInfo->ulCapabilities & QRVN_CAP_RESIZE_DISPLAY);
}

}  // namespace

u16 acWinCheckWndSizingMsg(GuiParms* g) {
  if (g->usMsg != WM_NCLBUTTONDOWN) return 0;
  const WPARAM hit = g->wParamFull;
  if (hit < HTLEFT || hit > HTBOTTOMRIGHT) return 0;
  AC_FUNCTION("acWinCheckWndSizingMsg");
  if (!canResize(g->pMmApiInfo)) {
    // The display keeps its size: no default sizing follows.
    g->usHandled |= QRVN_GUI_HANDLED;
    g->lResult = 1;
    return fn.ret<u16>(1);
  }
  acInputOf(g->hwnd).usSizingDirection = directionOfHitTest(hit);
  return fn.ret<u16>(0);
}

u16 acWinCheckMaximizeMsg(GuiParms* g) {
  AC_FUNCTION("acWinCheckMaximizeMsg");
  MmApiInfo* info = g->pMmApiInfo;
  if (!info || !info->pControlPanelInfo || info->pControlPanelInfo->usPresentationKind != QRVN_PRES_MCI ||
      !canResize(info))
    return fn.ret<u16>(0);
  acInputOf(g->hwnd).usSizingDirection = kMaximise;
  u32 done = 0;
  const u16 rc = acMaximizeMciDisplayWindow(info, g->hwnd, &done);
  if (rc == 0 && done) {
    g->usHandled |= QRVN_GUI_HANDLED;
    g->lResult = 1;
    return fn.ret<u16>(1);
  }
  return fn.ret(rc);
}

u16 acMaximizeMciDisplayWindow(MmApiInfo* info, HWND hwnd, u32* pulDone) {
  AC_FUNCTION("acMaximizeMciDisplayWindow");
  if (pulDone) *pulDone = 0;
  if (!info || !info->pObjectInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  if (!hwnd) hwnd = aePresentationWindow(info);
  i32 pw = 0, ph = 0;
  if (u16 rc = aeGetParentSize(info, &pw, &ph)) return fn.ret(rc);
  const ObjectInfo* object = info->pObjectInfo;
  if (object->usMaxWidth >= pw && object->usMaxHeight >= ph) {
    fn.text(1, "use default window procedure to maximize");
    return fn.ret<u16>(0);
  }
  i32 x = 0, y = 0, cx = 0, cy = 0;
  acCalcNewDspWindowPos(info, hwnd, object->usMaxWidth, object->usMaxHeight, &x, &y, &cx, &cy);
  if (aeSetWindowPos(aeFrameWindow(hwnd), x, y, cx, cy, 3)) {
    fn.text(-1, "Maximize display window failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  if (pulDone) *pulDone = 1;
  return fn.ret<u16>(0);
}

u16 acCalcNewDspWindowPos(MmApiInfo* info, HWND hwnd, u16 usWidth, u16 usHeight, i32* plX, i32* plY, i32* plCx,
                          i32* plCy) {
  AC_FUNCTION("acCalcNewDspWindowPos");
  HWND frame = aeFrameWindow(hwnd);
  u16 ew = 0, eh = 0;
  aeGetFrameExtra(hwnd, &ew, &eh);
  i32 pw = 0, ph = 0;
  aeGetParentSize(info, &pw, &ph);
  i32 x = 0, y = 0, cx = 0, cy = 0;
  aeGetWindowPos(frame, &x, &y, &cx, &cy);
  const i32 w = usWidth + ew, h = usHeight + eh;
  const i32 newW = pw < w ? pw : w, newH = ph < h ? ph : h;
  // The direction recorded for the frame, else the bottom-right corner. It
  // is recorded only for a window that keeps a state already: a frame
  // window that is not a presentation window gets none, so that no state
  // outlives the presentation window it was made for.
  AcPresentationInput* input = acFindInput(frame);
  u16 direction = input ? input->usSizingDirection : kNone;
  if (direction == kNone) {
    direction = kBottomRight;
    if (input) input->usSizingDirection = direction;
  }
  i32 nx = x, ny = y;
  switch (direction) {
    case kLeftTop:
    case kRight:
      if (direction == kLeftTop) {
        nx = x + cx - w > 0 ? x + cx - w : 0;
      } else if (x + w > pw) {
        nx = pw - w;
      }
      ny = y + h > ph ? ph - h : y;
      break;
    case kBottom:
      nx = x + cx - w > 0 ? x + cx - w : 0;
      ny = y + cy - h >= 0 ? y + cy - h : 0;
      break;
    case kBottomRight:
      nx = x + w > pw ? pw - w : x;
      ny = y + cy - h > 0 ? y + cy - h : 0;
      break;
    case kMaximise:
      nx = (pw - newW) / 2;
      if (nx < 1) nx = 0;
      ny = ph - newH;
      if (ny < 1) ny = 0;
      break;
  }
  *plX = nx;
  *plY = ny;
  *plCx = newW;
  *plCy = newH;
  return fn.ret<u16>(0);
}
