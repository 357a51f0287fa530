// The position slider: arm positions 0..110 stand for the whole object.
#define QRVN_MODULE "slider_arithmetic"
#include <windows.h>
#include <commctrl.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

// Converts between positions in a media object and arms of its slider, and decides whether a
// position counts as the end. A position becomes an arm through position * QRVN_SLIDER_ARM_MAX /
// length, and an arm becomes a position by the inverse; both use 64-bit products and round down.
// When an arm is set, -2 stands for the top arm and -1 for arm 0.
u16 acSetSliderArmPosition(HWND hwndPanel, u16 usControlId, i32 lArm) {
  HWND slider = GetDlgItem(hwndPanel, usControlId);
  if (!slider) return 0;
  if (lArm == -2) lArm = QRVN_SLIDER_ARM_MAX;
  if (lArm == -1) lArm = 0;
  SendMessageA(slider, TBM_SETPOS, TRUE, lArm);
  return 0;
}

u32 acArmOfPosition(u32 ulPosition, u32 ulLength) {
  if (!ulLength) return 0;
  return static_cast<u32>(static_cast<u64>(ulPosition) * QRVN_SLIDER_ARM_MAX / ulLength);
}

u16 acCalcSliderArmPos(GuiParms* g, u32, u32* pulArm) {
  MciInfo* m = mci(g);
  *pulArm = 0;
  if (!m->ulLength) return 0;
  u32 position = m->ulPosition;
  amwGetPosition(m, aeControlWindow(panelWindow(g)), &position);
  *pulArm = acArmOfPosition(position, m->ulLength);
  return 0;
}

u16 acCalcPosInObject(GuiParms* g, u32 ulArm, u32* pulPosition) {
  AC_FUNCTION("acCalcPosInObject");
  const u16 dimension = panel(g)->usSliderDimension;
  // The dimension is only checked and never divides anything, so a zero that the error point lets
  // pass still gives a position.
  if (dimension == 0 && AC_ERRPT("EXC_INVALID_PARM")) {
    fn.value(1, "Incorrect position control slider dimension. Length = ", dimension);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  *pulPosition = static_cast<u32>(static_cast<u64>(mci(g)->ulLength) * ulArm / QRVN_SLIDER_ARM_MAX);
  return fn.ret<u16>(0);
}

bool acIsPositionAtEnd(u32 ulPosition, u32 ulLength) {
  return static_cast<double>(ulPosition) / (static_cast<double>(ulLength) + 1.0) >= 0.95;
}

u32 acIsEndOfObject(MciInfo* pMci, HWND hwnd) {
  u32 position = 0;
  // A failed query counts as position 0, which is never the end, and leaves the stored position as
  // it was.
  if (amwGetPosition(pMci, hwnd, &position) == 0)
    pMci->ulPosition = position;
  else
    position = 0;
  return acIsPositionAtEnd(position, pMci->ulLength) ? 1 : 0;
}
