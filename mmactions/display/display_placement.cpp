// Placement of a display window from the host's position and size in
// percent of the parent area, in the services' upward coordinates, and the
// window's title.
#define QRVN_MODULE "display_placement.cpp"
#include <windows.h>

#include <stdlib.h>

#include <qrvnaew.h>
#include <qrvnbdw.h>

#include "ac_trace.h"
#include "display_windows.h"

namespace {

const u32 kTitleChars = 50;

// A percentage of an extent: values of 100 or more count as 100; the
// product in 32 bits, the division in double, truncated toward zero.
i32 percentOf(i32 percent, i32 extent) {
  const i32 p = percent < 100 ? percent : 100;
  return static_cast<i32>(static_cast<double>(p * extent) / 100.0);
}

}  // namespace

u16 acSetMMAPIDisplayWindowPos(GuiParms* g, u32 ulObjectWidth, u32 ulObjectHeight) {
  AC_FUNCTION("acSetMMAPIDisplayWindowPos");
  MmApiInfo* info = g ? g->pMmApiInfo : nullptr;
  if (!info || !info->pControlPanelInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  void* value = nullptr;
  if (u16 rc = aeHostValue(info, 7, &value)) return fn.ret(rc);
  WinPosGiven given = {-1, -1, -1, -1};
  if (value) given = *static_cast<const WinPosGiven*>(value);
  HWND parent = aeParentWindow(info);
  i32 pw = 0, ph = 0;
  if (u16 rc = aeGetParentSize(info, &pw, &ph)) return fn.ret(rc);
  HWND hwnd = aePresentationWindow(info);
  u16 ew = 0, eh = 0;
  if (u16 rc = aeGetFrameExtra(hwnd, &ew, &eh)) return fn.ret(rc);

  i32 w = given.lCx == -1 ? static_cast<i32>(ulObjectWidth) : percentOf(given.lCx, pw) - ew;
  i32 h = given.lCy == -1 ? static_cast<i32>(ulObjectHeight) : percentOf(given.lCy, ph) - eh;
  ObjectInfo* object = info->pObjectInfo;
  if (object && object->usObjectKind == QRVN_KIND_IMAGE && info->pControlPanelInfo->usPresentationKind == QRVN_PRES_IMAGE &&
      (given.lCx != -1 || given.lCy != -1) && info->pImageInfo) {
    info->pImageInfo->lDisplayWidth = w;
    info->pImageInfo->lDisplayHeight = h;
  }
  aeAdjustSize(info, &w, &h);
  const i32 frameW = ew + w, frameH = eh + h;
  i32 x = 0;
  if (given.lX != -1) {
    x = percentOf(given.lX, pw);
  } else if (!parent) {
    x = (pw - frameW) / 2;
    if (x < 1) x = 0;
  }
  const i32 y = given.lY == -1 ? ph - frameH : ph - percentOf(given.lY, ph) - frameH;
  if (u16 rc = aeSetWindowPos(hwnd, x, y, frameW, frameH, 3)) {
    fn.text(-1, "Position display window failure.");
    return fn.ret(rc);
  }
  if (given.lX == -1) {
    // A window that came out wider than asked is centred with its real width.
    i32 rx = 0, ry = 0, rcx = 0, rcy = 0;
    if (aeGetWindowPos(hwnd, &rx, &ry, &rcx, &rcy) == 0 && rcx > frameW) {
      x = (pw - rcx) / 2;
      if (u16 rc = aeSetWindowPos(hwnd, x, ry, rcx, rcy, 1)) {
        fn.text(-2, "Position display window failure.");
        return fn.ret(rc);
      }
    }
  }
  return fn.ret<u16>(0);
}

u16 acSetDisplayWindowTitle(GuiParms* g) {
  AC_FUNCTION("acSetDisplayWindowTitle");
  MmApiInfo* info = g ? g->pMmApiInfo : nullptr;
  if (!info) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  if (aeHostOption(info, 2, 0x1000)) return fn.ret<u16>(0);
  char* title = static_cast<char*>(calloc(1, kTitleChars + 1));
  if (!title) {
    fn.text(-1, "Can not allocate memory to store window title.");
    return fn.ret<u16>(QRVN_MM_RC_NO_MEMORY);
  }
  void* given = nullptr;
  if (aeHostValue(info, 5, &given) == 0 && given && static_cast<const char*>(given)[0]) {
    bdStrNCopy(title, static_cast<const char*>(given), kTitleChars);
  } else {
    // The object's title may be longer than the window's.
    char name[sizeof(ObjectInfo::szTitle) + 1] = {};
    if (u16 rc = aeWindowTitle(info->pObjectInfo, name)) {
      fn.text(-2, "Get object name failure.");
      free(title);
      return fn.ret(rc);
    }
    name[sizeof(name) - 1] = 0;
    bdStrNCopy(title, name, kTitleChars);
  }
  SetWindowTextA(aeFrameWindow(aePresentationWindow(info)), title);
  free(title);
  return fn.ret<u16>(0);
}
