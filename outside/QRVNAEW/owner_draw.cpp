// Owner-drawn transport buttons: the button's module holds an RCDATA of the
// button's id with three bitmap names (up, pressed, disabled), separated by
// NULs; the bitmap of the button's state is stretched over it.
#include <windows.h>
#include <string.h>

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
  BITMAP bm;
  GetObjectA(bmp, sizeof bm, &bm);
  HDC mem = CreateCompatibleDC(di->hDC);
  HGDIOBJ old = SelectObject(mem, bmp);
  const RECT& r = di->rcItem;
  StretchBlt(di->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  return TRUE;
}
