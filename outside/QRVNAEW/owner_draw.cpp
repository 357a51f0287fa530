// Owner-drawn buttons: the button's module holds an RCDATA of the button's
// id with three bitmap names (up, pressed, disabled), separated by NULs. Each
// bitmap is a glyph on the button face; the button is drawn at its own size:
// the face in the bitmap's background colour, a raised edge (sunken while
// pressed), and the glyph in the middle, enlarged by the largest whole factor
// that fits inside the edge, so that its pixels stay sharp. A glyph larger
// than the face is cut at the edge, never shrunk.
#include <windows.h>
#include <string.h>

#include <algorithm>

#include "entry_common.h"
#include "qrvnaew.h"

namespace {

// The nth (0-based) NUL-separated name of the resource, within its size.
bool nthName(const char* data, DWORD size, int n, char* name, size_t nameSize) {
  DWORD at = 0;
  for (int i = 0; i < n; ++i) {
    while (at < size && data[at]) ++at;
    ++at;
  }
  if (at >= size) return false;
  size_t len = 0;
  while (at + len < size && data[at + len] && len + 1 < nameSize) ++len;
  memcpy(name, data + at, len);
  name[len] = 0;
  return len > 0;
}

// The button face with its edge, and the glyph of the bitmap selected into
// mem in the middle of it.
void drawFace(HDC dc, const RECT& button, HDC mem, const BITMAP& bm, bool bPressed) {
  HBRUSH face = CreateSolidBrush(GetPixel(mem, bm.bmWidth - 1, 0));
  FillRect(dc, &button, face);
  DeleteObject(face);
  RECT inner = button;
  DrawEdge(dc, &inner, bPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  const int width = inner.right - inner.left, height = inner.bottom - inner.top;
  const int glyphWidth = bm.bmWidth, glyphHeight = bm.bmHeight;
  const int factor = std::max(1, std::min(width / glyphWidth, height / glyphHeight));
  const int cx = glyphWidth * factor, cy = glyphHeight * factor;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, inner.left + (width - cx) / 2, inner.top + (height - cy) / 2, cx, cy, mem, 0, 0, glyphWidth,
             glyphHeight, SRCCOPY);
  RestoreDC(dc, saved);
}

}  // namespace

extern "C" LRESULT aeDrawButton(HWND, WPARAM wParam, LPARAM lParam) {
  const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  dbl::CallLine("aeDrawButton").num(static_cast<uint64_t>(wParam)).num(di ? di->itemState : 0);
  if (!di || di->CtlType != ODT_BUTTON) return FALSE;
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(di->hwndItem, GWLP_HINSTANCE));
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(di->CtlID), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  if (!data) return FALSE;
  const int which = (di->itemState & ODS_DISABLED) ? 2 : (di->itemState & ODS_SELECTED) ? 1 : 0;
  char name[64];
  if (!nthName(static_cast<const char*>(LockResource(data)), SizeofResource(module, res), which, name, sizeof name))
    return FALSE;
  HBITMAP bmp = LoadBitmapA(module, name);
  if (!bmp) return FALSE;
  BITMAP bm = {};
  if (!GetObjectA(bmp, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
    DeleteObject(bmp);
    return FALSE;
  }
  HDC mem = CreateCompatibleDC(di->hDC);
  HGDIOBJ old = SelectObject(mem, bmp);
  drawFace(di->hDC, di->rcItem, mem, bm, which == 1);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  return TRUE;
}
