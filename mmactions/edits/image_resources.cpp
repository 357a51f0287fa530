// Builds and takes down a memory device context with a bitmap selected into it, and reads scan
// lines from bitmaps.
#define QRVN_MODULE "image_resources.cpp"
#include "image_resources.h"

#include "ac_trace.h"

u16 acCreateImageResources(i32 lWidth, i32 lHeight, AcImageResources* pResources) {
  AC_FUNCTION("acCreateImageResources");
  *pResources = {};
  HDC screen = GetDC(nullptr);
  if (screen) {
    pResources->hdc = CreateCompatibleDC(screen);
    // Made from the screen's context, not the new one: a fresh memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    if (pResources->hdc) pResources->hBitmap = CreateCompatibleBitmap(screen, lWidth, lHeight);
    ReleaseDC(nullptr, screen);
  }
  if (pResources->hBitmap) pResources->hPrevious = SelectObject(pResources->hdc, pResources->hBitmap);
  // One test covers every step, since hPrevious is set only when context, bitmap and selection all
  // succeeded. It is cleared so that the release does not select an invalid object.
  if (!pResources->hPrevious || pResources->hPrevious == HGDI_ERROR) {
    fn.text(1, "Create image resources failure.");
    pResources->hPrevious = nullptr;
    acReleaseImageResources(pResources);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

void acReleaseImageResources(AcImageResources* pResources) {
  if (!pResources) return;
  if (pResources->hdc) {
    // A bitmap cannot be deleted while it is selected, so the previous one goes back first.
    if (pResources->hPrevious) SelectObject(pResources->hdc, pResources->hPrevious);
    DeleteDC(pResources->hdc);
  }
  if (pResources->hBitmap) DeleteObject(pResources->hBitmap);
  *pResources = {};
}

int acGetImageScanLines(HDC hdc, HBITMAP hBitmap, u32 ulStart, u32 ulLines, void* pBits, BITMAPINFO* pInfo) {
  AC_FUNCTION("acGetImageScanLines");
  const int lines = GetDIBits(hdc, hBitmap, ulStart, ulLines, pBits, pInfo, DIB_PAL_COLORS);
  return fn.ret(lines);
}

u32 acGetBmpHeaderSize(const BITMAPINFO*) {
  AC_FUNCTION("acGetBmpHeaderSize");
  return fn.ret<u32>(0);
}
