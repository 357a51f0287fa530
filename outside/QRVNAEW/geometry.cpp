// Window geometry in the services' coordinates: frames within the parent's
// client area (the screen for a top-level window), y counted upward from the
// lower edge.
#include <windows.h>

#include <map>

#include "entry_common.h"
#include "qrvnaew.h"

namespace {

// Converts between Win32 frames, whose y grows downward, and positions whose y is the distance of
// the lower edge from the area's bottom. The calls that read and set a position both take the
// frame and area height from frameInArea, so a position read can be set again unchanged. System
// values come from this map first and from Windows otherwise; an entry stays until it is set
// again.
std::map<uint16_t, uint32_t> g_systemValues;

// The height of the area the window is placed in, and the window's frame
// in that area's ordinary (downward) coordinates.
bool frameInArea(HWND hwnd, RECT* frame, LONG* areaHeight) {
  if (!GetWindowRect(hwnd, frame)) return false;
  // For a window without WS_CHILD, GetParent can return its owner, so the style is tested first
  // and owned popups are measured against the screen.
  HWND parent = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  if (parent) {
    RECT client;
    GetClientRect(parent, &client);
    // Treats the rectangle as two points, so both corners move from screen to client coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(frame), 2);
    *areaHeight = client.bottom;
  } else {
    *areaHeight = GetSystemMetrics(SM_CYSCREEN);
  }
  return true;
}

}  // namespace

extern "C" uint32_t aeSystemValue(uint16_t usIndex) {
  dbl::CallLine("aeSystemValue").num(usIndex);
  auto it = g_systemValues.find(usIndex);
  // Presence decides, not the value, so an index set to 0 answers 0 instead of asking Windows.
  if (it != g_systemValues.end()) return it->second;
  switch (usIndex) {
    case 7: return static_cast<uint32_t>(GetSystemMetrics(SM_CXSCREEN));
    case 8: return static_cast<uint32_t>(GetSystemMetrics(SM_CYSCREEN));
    case 11: return GetDoubleClickTime();
  }
  return 0;
}

extern "C" void aeSetSystemValue(uint16_t usIndex, uint32_t ulValue) { g_systemValues[usIndex] = ulValue; }

// In an area 600 high, a frame from top 100 to bottom 300 gives y 300 and height 200. On failure
// the results are left unwritten.
extern "C" uint16_t aeGetWindowPos(HWND hwnd, int32_t* plX, int32_t* plY, int32_t* plCx, int32_t* plCy) {
  dbl::CallLine("aeGetWindowPos");
  RECT r;
  LONG height;
  if (!frameInArea(hwnd, &r, &height)) return 1;
  *plX = r.left;
  *plY = height - r.bottom;
  *plCx = r.right - r.left;
  *plCy = r.bottom - r.top;
  return aeCode("aeGetWindowPos");
}

extern "C" uint16_t aeSetWindowPos(HWND hwnd, int32_t lX, int32_t lY, int32_t lCx, int32_t lCy, uint16_t usFlags) {
  dbl::CallLine("aeSetWindowPos").num(static_cast<uint32_t>(lX)).num(static_cast<uint32_t>(lY))
      .num(static_cast<uint32_t>(lCx)).num(static_cast<uint32_t>(lCy)).num(usFlags);
  RECT r;
  LONG height;
  if (!frameInArea(hwnd, &r, &height)) return 1;
  // The new upper edge: the lower edge is y above the area's bottom.
  const int32_t cy = (usFlags & 2) ? lCy : r.bottom - r.top;
  // The Win32 flags are the reverse of usFlags: a missing 1 or 2 becomes "no move" or "no size",
  // and the matching arguments are then ignored.
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!(usFlags & 1)) swp |= SWP_NOMOVE;
  if (!(usFlags & 2)) swp |= SWP_NOSIZE;
  if (usFlags & 4) swp |= SWP_SHOWWINDOW;
  // Undoes the flip: y 300 and height 200 in an area of 600 give top 100. A move without sizing
  // uses the current height, so lCy cannot shift the window.
  if (!SetWindowPos(hwnd, nullptr, lX, height - lY - cy, lCx, lCy, swp)) return 1;
  return aeCode("aeSetWindowPos");
}

extern "C" HWND aeGetClientArea(HWND hwnd, int32_t* pRect) {
  dbl::CallLine("aeGetClientArea");
  // Zeroed first, so a failed query yields an empty rectangle.
  RECT r = {};
  GetClientRect(hwnd, &r);
  pRect[0] = r.left;
  pRect[1] = r.top;
  pRect[2] = r.right;
  pRect[3] = r.bottom;
  return hwnd;
}

extern "C" HWND aeFrameWindow(HWND hwnd) {
  dbl::CallLine("aeFrameWindow");
  return hwnd;
}

extern "C" HWND aeControlWindow(HWND hwnd) {
  dbl::CallLine("aeControlWindow");
  return hwnd;
}

extern "C" uint16_t aeGetFrameExtra(HWND hwnd, uint16_t* pusWidth, uint16_t* pusHeight) {
  dbl::CallLine("aeGetFrameExtra");
  RECT w, c;
  // The client rectangle starts at 0, 0, so its right and bottom are its size: a window 816 wide
  // with a client 800 wide gives 16.
  if (!GetWindowRect(hwnd, &w) || !GetClientRect(hwnd, &c)) return 1;
  *pusWidth = static_cast<uint16_t>((w.right - w.left) - c.right);
  *pusHeight = static_cast<uint16_t>((w.bottom - w.top) - c.bottom);
  return aeCode("aeGetFrameExtra");
}
