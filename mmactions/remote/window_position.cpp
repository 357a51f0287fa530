// Converts the place of a presentation window between pixels and percent of a reference area, in
// both directions. Both entry points first look up the window and then branch on whether the host
// presents it as a child. A top-level window is placed in the services' coordinates, where y grows
// upward, so its upper edge has to be computed from y and the height; a child is placed in its
// parent's client area, where y grows downward. A failure returns before the caller's block is
// written.
#define QRVN_MODULE "window_position.cpp"
#include "window_position.h"

#include <math.h>
#include <qrvnaew.h>

#include "ac_trace.h"

namespace {

const u16 kFailed = QRVN_MM_RC_ACTION_FAILURE;

// The window that is measured and moved, or 0.
HWND positionedWindow(MmApiInfo* info) {
  // The presentation may have been closed since the host named it, so a dead handle counts as no
  // window.
  HWND w = aeFrameWindow(aePresentationWindow(info));
  return IsWindow(w) ? w : nullptr;
}

bool isChild(MmApiInfo* info) { return aeHostOption(info, 6, 0) != 0; }

// value / reference in percent, toward zero, at most 100.
i32 percentOf(i32 value, i32 reference) {
  // 333 of 1000 gives 33. There is no lower limit: -50 of 1000 gives -5. The reference must not be
  // 0, which the callers check first.
  const double p = trunc(static_cast<double>(value) / reference * 100.0);
  return p >= 100.0 ? 100 : static_cast<i32>(p);
}

// percent (at most 100) of the reference, in pixels, toward zero.
i32 pixelsOf(i32 percent, i32 reference) {
  // 25 percent of 800 is 200, and 150 percent counts as 100. Negative values mean "keep" and are
  // sorted out by the caller.
  const i32 p = percent >= 100 ? 100 : percent;
  return static_cast<i32>(trunc(p * static_cast<double>(reference) / 100.0));
}

bool anyKept(const WindowPositionBlock* pos) { return pos->lX < 0 || pos->lY < 0 || pos->lCx < 0 || pos->lCy < 0; }

// The parent's client area in screen coordinates.
bool parentArea(MmApiInfo* info, RECT* area) {
  HWND parent = aeParentWindow(info);
  if (!parent || !GetClientRect(parent, area)) return false;
  MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(area), 2);
  // An empty client area is refused, because its width and height become divisors in percentOf.
  return area->right > area->left && area->bottom > area->top;
}

}  // namespace

extern "C" u16 acGetPresentationWindowPos(GuiParms* g, WindowPositionBlock* pPos) {
  AC_FUNCTION("acGetPresentationWindowPos");
  MmApiInfo* info = g->pMmApiInfo;
  HWND w = positionedWindow(info);
  if (!w) return fn.ret(kFailed);
  if (!isChild(info)) {
    i32 width = 0, height = 0, x, y, cx, cy;
    if ((aeGetParentSize(info, &width, &height) || width <= 0 || height <= 0) && AC_ERRPT("REFERENCE_SIZE_ERROR"))
      return fn.ret(kFailed);
    if (aeGetWindowPos(w, &x, &y, &cx, &cy) && AC_ERRPT("WINDOW_POS_ERROR")) return fn.ret(kFailed);
    *pPos = {percentOf(x, width), percentOf(height - y - cy, height), percentOf(cx, width), percentOf(cy, height),
             pPos->usRc};
  } else {
    RECT area, r;
    if ((!parentArea(info, &area) || !GetWindowRect(w, &r)) && AC_ERRPT("PARENT_ERROR")) return fn.ret(kFailed);
    const i32 width = area.right - area.left, height = area.bottom - area.top;
    *pPos = {percentOf(r.left - area.left, width), percentOf(r.top - area.top, height),
             percentOf(r.right - r.left, width), percentOf(r.bottom - r.top, height), pPos->usRc};
  }
  pPos->usRc = 0;
  return fn.ret<u16>(0);
}

// Takes percent but hands back pixels: after a successful call the block holds the new placement,
// so it cannot be passed in again as it is.
extern "C" u16 acSetPresentationWindowPos(GuiParms* g, WindowPositionBlock* pPos) {
  AC_FUNCTION("acSetPresentationWindowPos");
  MmApiInfo* info = g->pMmApiInfo;
  HWND w = positionedWindow(info);
  if (!w) return fn.ret(kFailed);
  i32 width = 0, height = 0;
  if ((aeGetParentSize(info, &width, &height) || width <= 0 || height <= 0) && AC_ERRPT("REFERENCE_SIZE_ERROR"))
    return fn.ret(kFailed);
  i32 x, y, cx, cy;
  if (!isChild(info)) {
    i32 curX = 0, curY = 0, curCx = 0, curCy = 0;
    // The current placement is needed just for fields that are kept, so it is not asked for when
    // all four are given.
    if (anyKept(pPos) && aeGetWindowPos(w, &curX, &curY, &curCx, &curCy) && AC_ERRPT("WINDOW_POS_ERROR"))
      return fn.ret(kFailed);
    x = pPos->lX < 0 ? curX : pixelsOf(pPos->lX, width);
    cx = pPos->lCx < 0 ? curCx : pixelsOf(pPos->lCx, width);
    // The height comes before y, which depends on it. With y 320, height 400 and a new height of
    // 200, a kept lY gives 320 + 400 - 200 = 520, and the upper edge stays at 720.
    cy = pPos->lCy < 0 ? curCy : pixelsOf(pPos->lCy, height);
    // The services count y upward; a kept lY keeps the upper edge.
    y = pPos->lY < 0 ? curY + curCy - cy : height - pixelsOf(pPos->lY, height) - cy;
    if (aeSetWindowPos(w, x, y, cx, cy, IsWindowVisible(w) ? 7 : 3) && AC_ERRPT("SET_WINDOW_POS_ERROR"))
      return fn.ret(kFailed);
  } else {
    if (!aeParentWindow(info) && AC_ERRPT("PARENT_ERROR")) return fn.ret(kFailed);
    RECT cur = {};
    if (anyKept(pPos)) {
      GetWindowRect(w, &cur);
      // MoveWindow takes a child's position in its parent's client coordinates, while
      // GetWindowRect answers in screen coordinates.
      MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&cur), 2);
    }
    x = pPos->lX < 0 ? cur.left : pixelsOf(pPos->lX, width);
    y = pPos->lY < 0 ? cur.top : pixelsOf(pPos->lY, height);
    cx = pPos->lCx < 0 ? cur.right - cur.left : pixelsOf(pPos->lCx, width);
    cy = pPos->lCy < 0 ? cur.bottom - cur.top : pixelsOf(pPos->lCy, height);
    if (!MoveWindow(w, static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(cx), static_cast<i16>(cy), TRUE) &&
        AC_ERRPT("MOVE_WINDOW_ERROR"))
      return fn.ret(kFailed);
  }
  *pPos = {x, y, cx, cy, 0};
  return fn.ret<u16>(0);
}
