// Mouse clicks on a presentation window become object-selection events
// for the host. A click is held back for the double-click time, so that
// a double click is reported alone; the click timer 98 reports a held
// click when no double click came.
#define QRVN_MODULE "object_selection.cpp"
#include <windows.h>

#include <stdlib.h>

#include <qrvnaew.h>
#include <qrvnaiw.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "presentation_input.h"

namespace {

enum SelectionEvents : u32 {
  kLeftClick = 1,
  kLeftDouble = 2,
  kMiddleClick = 4,
  kMiddleDouble = 8,
  kRightClick = 16,
  kRightDouble = 32,
};

// The system's double-click tolerance, read once.
const SIZE& tolerance() {
  static const SIZE s = {GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK)};
  return s;
}

bool* downFlagOf(AcClickState& c, u16 msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return &c.leftDown;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return &c.rightDown;
    default:
      return &c.middleDown;
  }
}

u32 clickOf(u16 msg) {
  return msg == WM_LBUTTONUP ? kLeftClick : msg == WM_RBUTTONUP ? kRightClick : kMiddleClick;
}

u32 doubleOf(u16 msg) {
  return msg == WM_LBUTTONDBLCLK ? kLeftDouble : msg == WM_RBUTTONDBLCLK ? kRightDouble : kMiddleDouble;
}

// The click of the button whose double click this is.
u32 clickOfDouble(u32 doubleEvent) { return doubleEvent >> 1; }

}  // namespace

extern "C" u16 acCheckObjectSelectionMsg(MmApiInfo* info, HWND hwnd, u16 usMsg, LPARAM lParam) {
  AC_FUNCTION("acCheckObjectSelectionMsg");
  AcClickState& c = acInputOf(hwnd).click;
  const i16 x = static_cast<i16>(LOWORD(lParam)), y = static_cast<i16>(HIWORD(lParam));
  u32 current = 0;
  switch (usMsg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      c.sDownX = x;
      c.sDownY = y;
      *downFlagOf(c, usMsg) = true;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      bool* down = downFlagOf(c, usMsg);
      if (!*down) break;
      *down = false;
      if (abs(x - c.sDownX) > tolerance().cx || abs(y - c.sDownY) > tolerance().cy) break;
      if (!c.timerRunning) {
        SetTimer(hwnd, QRVN_TIMER_CLICK, static_cast<u16>(aeSystemValue(11)), nullptr);
        c.timerRunning = true;
        c.ulHeldEvent = clickOf(usMsg);
      } else {
        // The held click is reported; the timer expires and finds nothing.
        current = c.ulHeldEvent;
        c.ulHeldEvent = 0;
        c.timerRunning = false;
      }
      break;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      const u32 event = doubleOf(usMsg);
      if (c.timerRunning) {
        KillTimer(hwnd, QRVN_TIMER_CLICK);
        c.timerRunning = false;
      }
      const u32 held = c.ulHeldEvent;
      c.ulHeldEvent = 0;
      // A held click of another button came first: it is its own event.
      const u32 mask = info && info->pControlPanelInfo ? info->pControlPanelInfo->ulSelectionMask : 0;
      if (held && held != clickOfDouble(event) && (held & mask)) {
        if (u16 rc = aiReportSelectionEvent(info, held)) {
          fn.text(-1, "Check object selection msg failure.");
          return fn.ret(rc);
        }
      }
      current = event;
      break;
    }
    case QRVN_MM_SELECTION_TIMER_EVENT:
      if (c.timerRunning) {
        current = c.ulHeldEvent;
        c.ulHeldEvent = 0;
        c.timerRunning = false;
      }
      break;
  }
  const u32 mask = info && info->pControlPanelInfo ? info->pControlPanelInfo->ulSelectionMask : 0;
  if (current & mask) {
    if (u16 rc = aiReportSelectionEvent(info, current)) {
      fn.text(-2, "Check object selection msg failure.");
      return fn.ret(rc);
    }
  }
  return fn.ret<u16>(0);
}

extern "C" void acHandleObjSelectionTimerEvent(MmApiInfo* info, HWND hwnd, u16 usTimerId) {
  if (usTimerId != QRVN_TIMER_CLICK) return;
  AC_FUNCTION("acHandleObjSelectionTimerEvent");
  KillTimer(hwnd, QRVN_TIMER_CLICK);
  if (acCheckObjectSelectionMsg(info, hwnd, QRVN_MM_SELECTION_TIMER_EVENT, 0))
    fn.text(-1, "Send object selection msg failure.");
}
