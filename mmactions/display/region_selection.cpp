// The rubber band with which the user marks a region of a still image in
// edit mode. It is drawn with R2_NOT, so that drawing it again erases it;
// the mouse is captured from button down to button up, so that a drag that
// leaves the window still ends here.
#define QRVN_MODULE "region_selection.cpp"
#include <windows.h>

#include <qrvnaew.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "presentation_input.h"

namespace {

// Each LineTo stops short of its end point and the next one starts there, so the outline of a real
// rectangle inverts each of its pixels once. A second call with the same two corners, in either
// order, therefore restores the picture.
u16 drawRectangle(HWND hwnd, i16 x0, i16 y0, i16 x1, i16 y1) {
  AC_FUNCTION("acDrawRectangle");
  HDC dc = GetDC(hwnd);
  if (!dc) {
    fn.text(-1, "GetDC function failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  const int left = x0 < x1 ? x0 : x1, right = x0 < x1 ? x1 : x0;
  const int top = y0 < y1 ? y0 : y1, bottom = y0 < y1 ? y1 : y0;
  const int previous = SetROP2(dc, R2_NOT);
  MoveToEx(dc, left, top, nullptr);
  LineTo(dc, right, top);
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
  LineTo(dc, left, top);
  SetROP2(dc, previous);
  ReleaseDC(hwnd, dc);
  return fn.ret<u16>(0);
}

// Works only while b still holds the corners last drawn; with other corners the old band would
// stay and a new one would appear.
u16 eraseBand(HWND hwnd, const AcBandState& b) { return drawRectangle(hwnd, b.sStartX, b.sStartY, b.sEndX, b.sEndY); }

void setNoRegion(ImageInfo* image) {
  image->lRegionLeft = image->lRegionLower = image->lRegionRight = image->lRegionUpper = -1;
}

}  // namespace

u16 acCheckRegionSelection(GuiParms* g) {
  AC_FUNCTION("acCheckRegionSelection");
  MmApiInfo* info = g->pMmApiInfo;
  ImageInfo* image = info ? info->pImageInfo : nullptr;
  if (!image) return fn.ret<u16>(0);
  AcBandState& b = acInputOf(g->hwnd).band;
  // The words are read as signed because a captured drag may run left of or above the window:
  // 0xFFFB is -5, not 65531.
  const i16 x = static_cast<i16>(LOWORD(g->lParam)), y = static_cast<i16>(HIWORD(g->lParam));
  switch (g->usMsg) {
    case WM_LBUTTONDOWN:
      b.down = true;
      if (image->lRegionLeft >= 0) eraseBand(g->hwnd, b);
      b.sStartX = b.sEndX = x;
      b.sStartY = b.sEndY = y;
      SetCapture(g->hwnd);
      break;
    case WM_MOUSEMOVE:
      if (!b.down) break;
      // The old band must go before the end point changes, since erasing needs its corners. On the
      // first move there is none yet.
      if (b.drawn) eraseBand(g->hwnd, b);
      b.sEndX = x;
      b.sEndY = y;
      drawRectangle(g->hwnd, b.sStartX, b.sStartY, b.sEndX, b.sEndY);
      b.drawn = true;
      break;
    case WM_LBUTTONUP:
      // The region ends at the point of the last move, not at that of this message. Without a move
      // nothing was drawn and no region is determined.
      if (b.down && b.drawn) {
        acDetermineSelectedRegion(info, b.sStartX, b.sStartY, b.sEndX, b.sEndY);
        if (image->lRegionLeft < 0) {
          eraseBand(g->hwnd, b);
        } else {
          if (info->pMciInfo) info->pMciInfo->ulState = QRVN_ST_AT_END;
          aeSetEditControl(g, 0, 0);
        }
      }
      if (b.down && GetCapture() == g->hwnd) ReleaseCapture();
      b.down = false;
      b.drawn = false;
      break;
  }
  return fn.ret<u16>(0);
}

// y grows downwards, so lower is the larger value. A 320 x 240 image in a 400 x 300 client area
// has ox 40 and oy 30: a drag from 390,290 to 300,200 is cut at 360 and 270 and stored as left
// 260, lower 240, right 320, upper 170.
u16 acDetermineSelectedRegion(MmApiInfo* info, i16 sX0, i16 sY0, i16 sX1, i16 sY1) {
  AC_FUNCTION("acDetermineSelectedRegion");
  ImageInfo* image = info->pImageInfo;
  const i32 left = sX0 < sX1 ? sX0 : sX1, right = sX0 < sX1 ? sX1 : sX0;
  const i32 lower = sY0 < sY1 ? sY1 : sY0, upper = sY0 < sY1 ? sY0 : sY1;
  i32 client[4] = {};
  aeGetClientArea(aePresentationWindow(info), client);
  const i32 cw = client[2], ch = client[3];
  if (image->lDisplayWidth == cw && image->lDisplayHeight == ch) {
    image->lRegionLeft = left;
    image->lRegionLower = lower;
    image->lRegionRight = right;
    image->lRegionUpper = upper;
    return fn.ret<u16>(0);
  }
  // The image is centred in the window.
  const i32 ox = (cw - image->lDisplayWidth) / 2, oy = (ch - image->lDisplayHeight) / 2;
  const i32 ir = image->lDisplayWidth + ox, ib = image->lDisplayHeight + oy;
  // A drag that only touches an edge counts as outside. lRegionLeft alone is reset, which is what
  // acCheckRegionSelection tests.
  if (!(ox < right && left < ir && upper < ib && oy < lower)) {
    fn.text(1, "Marked area is outside of the image.");
    image->lRegionLeft = -1;
    return fn.ret<u16>(0);
  }
  i32 l = left > ox ? left : ox, r = right < ir ? right : ir;
  if (ox > 0) {
    l -= ox;
    r -= ox;
  }
  i32 lo = lower < ib ? lower : ib, up = upper > oy ? upper : oy;
  if (oy > 0) {
    lo -= oy;
    up -= oy;
  }
  image->lRegionLeft = l;
  image->lRegionLower = lo;
  image->lRegionRight = r;
  image->lRegionUpper = up;
  return fn.ret<u16>(0);
}

u16 acDiscardSelectedRegion(GuiParms* g) {
  AC_FUNCTION("acDiscardSelectedRegion");
  ImageInfo* image = g->pMmApiInfo ? g->pMmApiInfo->pImageInfo : nullptr;
  // Drawing with R2_NOT where no band stands would paint one, so nothing is done without a marked
  // region.
  if (!image || image->lRegionLeft < 0) return fn.ret<u16>(0);
  eraseBand(g->hwnd, acInputOf(g->hwnd).band);
  setNoRegion(image);
  return fn.ret<u16>(0);
}
