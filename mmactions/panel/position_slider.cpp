// The position slider moved by the user: stepped by the granularity,
// clicked or dragged to an arm position.
#define QRVN_MODULE "position_slider"
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "panel_core.h"
#include "transport.h"

using namespace ac;

namespace {

// The skip flag and the last arm seen, kept per panel window: a stepped
// slider reports each step twice; the first report steps the device and
// clears the flag, the second only sets the flag again. The flag starts set.
const char kSkipClearProp[] = "QrvnSliderSkipClear";
const char kLastArmProp[] = "QrvnSliderLastArm";

bool skipFlag(HWND panelHwnd) { return GetPropA(panelHwnd, kSkipClearProp) == nullptr; }
void setSkipFlag(HWND panelHwnd, bool on) {
  if (on)
    RemovePropA(panelHwnd, kSkipClearProp);
  else
    SetPropA(panelHwnd, kSkipClearProp, reinterpret_cast<HANDLE>(1));
}
u32 lastArm(HWND panelHwnd) { return static_cast<u32>(reinterpret_cast<uptr>(GetPropA(panelHwnd, kLastArmProp))); }
void setLastArm(HWND panelHwnd, u32 arm) {
  SetPropA(panelHwnd, kLastArmProp, reinterpret_cast<HANDLE>(static_cast<uptr>(arm)));
}

// A failed seek is shown in a box; *gone tells that the block or its object
// did not outlive it.
u16 seekTo(GuiParms* g, u32 position, bool* gone) {
  u16 rc = amwSeek(mci(g), 0, 0, position);
  if (rc) {
    const BlockHold hold(g);
    aeShowMessage(g, AC_MSG_SEEK_FAILED);
    *gone = !hold.get();
  }
  return rc;
}

}  // namespace

void acForgetSliderSteps(HWND hwndPanel) {
  RemovePropA(hwndPanel, kSkipClearProp);
  RemovePropA(hwndPanel, kLastArmProp);
}

u16 acTrackSliderActions(GuiParms* g) {
  if (info(g)) panel(g)->usSliderState = QRVN_SLIDER_TRACKING;
  return 0;
}

u16 acChangePositionActions(GuiParms* g) {
  AC_FUNCTION("acChangePositionActions");
  if (!info(g)) return fn.ret<u16>(0);
  MciInfo* m = mci(g);
  ControlPanelInfo* cp = panel(g);
  const HWND panelHwnd = panelWindow(g);
  const u32 stateBefore = m->ulState;
  std::unique_ptr<BusyPointer> busy;
  if (m->ulState == QRVN_ST_PLAYING) {
    if (cp->usSliderState == QRVN_SLIDER_STEPPING) cp->usSliderState = QRVN_SLIDER_NORMAL;
  } else {
    busy.reset(new BusyPointer);
  }
  HWND slider = GetDlgItem(panelHwnd, QRVN_ID_POSITION_SLIDER);
  u32 arm = static_cast<u32>(SendMessageA(slider, TBM_GETPOS, 0, 0));
  u16 rc = 0;
  if (cp->usSliderState == QRVN_SLIDER_STEPPING) {
    if (!skipFlag(panelHwnd)) {
      setSkipFlag(panelHwnd, true);
      return fn.ret<u16>(0);
    }
    u32 position = m->ulPosition;
    if (m->usGranularityLevel == 4) {
      rc = acCalcPosInObject(g, arm, &position);
    } else {
      const u32 previous = lastArm(panelHwnd);
      if (arm > previous)
        position = m->ulLength - position > m->ulGranularity ? position + m->ulGranularity : m->ulLength;
      else if (arm < previous)
        position = position > m->ulGranularity ? position - m->ulGranularity : 0;
      // The arm follows the position the step reached.
      arm = acArmOfPosition(position, m->ulLength);
      setSkipFlag(panelHwnd, false);
      acSetSliderArmPosition(panelHwnd, QRVN_ID_POSITION_SLIDER, static_cast<i32>(arm));
    }
    bool gone = false;
    if (!rc) rc = seekTo(g, position, &gone);
    if (gone) return fn.ret(rc);
    if (rc) {
      fn.text(1, "MCI Seek error.");
    } else {
      m->ulPosition = position;
      if (m->ulState == QRVN_ST_PAUSED) m->ulState = QRVN_ST_STOPPED;
    }
  } else {
    u32 position = 0;
    rc = acCalcPosInObject(g, arm, &position);
    if (!rc && cp->usSliderState == QRVN_SLIDER_TRACKING) {
      if (m->ulState == QRVN_ST_PAUSED) {
        amwStop(m, g->hwnd);
        m->ulState = QRVN_ST_STOPPED;
      }
      bool gone = false;
      rc = seekTo(g, position, &gone);
      if (gone) return fn.ret(rc);
      if (rc) fn.text(1, "MCI Seek error.");
    }
    if (!rc) m->ulPosition = position;
  }
  if (m->ulState != QRVN_ST_RECORDING && m->ulState != QRVN_ST_RECORD_PAUSED) {
    if (arm < QRVN_SLIDER_ARM_MAX && m->ulState == QRVN_ST_AT_END)
      m->ulState = QRVN_ST_STOPPED;
    else if (arm >= QRVN_SLIDER_ARM_MAX)
      m->ulState = QRVN_ST_AT_END;
  }
  if (positionControlShown(g)) {
    u16 shown = 0;
    if (m->ulState != stateBefore) shown = aeSetProcessControlState(g, 0, 0);
    if (m->usDeviceType == QRVN_DEV_DIGITAL_VIDEO && m->hWndDisplay && IsWindowVisible(m->hWndDisplay) &&
        cp->usSliderState != QRVN_SLIDER_NORMAL) {
      uptr mode = 0;
      amwStatus(m->usDeviceId, AMW_ITEM_MODE, 0, g->hwnd, &mode);
    }
    if (!shown) shown = aeShowPosition(g, 0, m->ulPosition);
    if (!shown) cp->usSliderState = QRVN_SLIDER_STEPPING;
  }
  setLastArm(panelHwnd, arm);
  return fn.ret(rc);
}
