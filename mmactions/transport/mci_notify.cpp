// MCI notifications (953) of play and record, the position tick (971), and
// the current position shown on the slider.
#define QRVN_MODULE "mci_notify"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "edit_support.h"
#include "mm_access.h"
#include "object_attributes.h"
#include "panel_core.h"
#include "transport.h"

using namespace ac;

namespace {

constexpr u32 kCloseAtEndOption = 0x1000;

u32 deviceMode(u16 deviceId, HWND hwnd) {
  uptr mode = 0;
  if (amwStatus(deviceId, AMW_ITEM_MODE, 0, hwnd, &mode)) return 0;
  return static_cast<u32>(mode);
}

// The arm is placed by the ratio of position to ulLength, so callers bring the length up to date
// before they call this.
void setArm(GuiParms* g, u32 position) {
  panel(g)->usSliderState = QRVN_SLIDER_NORMAL;
  acSetSliderArmPosition(panelWindow(g), QRVN_ID_POSITION_SLIDER,
                         static_cast<i32>(acArmOfPosition(position, mci(g)->ulLength)));
}

// 971: the device passed a position checkpoint while playing.
void positionTick(GuiParms* g) {
  MciInfo* m = mci(g);
  // A tick that arrives after the state has left playing is dropped, so it cannot overwrite the
  // position or the arm.
  if (m->ulState != QRVN_ST_PLAYING) return;
  panel(g)->usSliderState = QRVN_SLIDER_NORMAL;
  u32 position = 0;
  if (amwGetPosition(m, panelWindow(g), &position)) return;
  m->ulPosition = position;
  if (positionControlShown(g)) setArm(g, position);
}

}  // namespace

u16 acShowCurrentObjPosOnSlider(GuiParms* g) {
  AC_FUNCTION("acShowCurrentObjPosOnSlider");
  MciInfo* m = mci(g);
  u16 rc = 0;
  // The length is asked of the device just while the record holds 0; a failed query leaves it 0
  // and skips the position query below.
  if (m->ulLength == 0) {
    uptr length = 0;
    rc = amwStatus(m->usDeviceId, AMW_ITEM_LENGTH, 0, g->hwnd, &length);
    if (!rc) m->ulLength = static_cast<u32>(length);
  }
  u32 shown = 0;
  if (!rc && m->ulLength && positionControlShown(g)) {
    u32 position = 0;
    rc = amwGetPosition(m, panelWindow(g), &position);
    if (!rc) {
      m->ulPosition = position;
      setArm(g, position);
      shown = position;
    }
  }
  // The position display is set even after a failure or without a position control, and then shows
  // 0.
  if (aeShowPosition(g, 0, shown)) rc = QRVN_MM_RC_STEP_FAILED;
  return fn.ret<u16>(rc ? QRVN_MM_RC_STEP_FAILED : 0);
}

u16 acHandleDeviceObjPlayNotify(GuiParms* g) {
  AC_FUNCTION("acHandleDeviceObjPlayNotify");
  MciInfo* m = mci(g);
  const ObjectInfo* o = object(g);
  if (!m->usSecondDeviceId || o->ulThroughMci) return fn.ret<u16>(0);
  // The old state is kept because it decides what a paused device means below and whether the
  // controls need an update.
  const u32 before = m->ulState;
  // An end offset of 0 sets no end. With an offset of 5000, a position of 5000 or more is the end
  // and the mode query is skipped; a failed position query leaves the decision to the mode.
  if (o->ulEndOffset) {
    u32 position = 0;
    if (amwGetPosition(m, g->hwnd, &position))
      fn.text(1, "Get object current object position failure.");
    else if (position >= o->ulEndOffset)
      m->ulState = QRVN_ST_AT_END;
  }
  if (m->ulState != QRVN_ST_AT_END) {
    const u32 mode = deviceMode(m->usSecondDeviceId, g->hwnd);
    if (mode == AMW_MODE_STOPPED)
      m->ulState = QRVN_ST_STOPPED;
    else if (mode == AMW_MODE_PAUSED)
      m->ulState = before == QRVN_ST_REWINDING ? QRVN_ST_STOPPED
                   : before == QRVN_ST_FAST_FORWARD ? QRVN_ST_AT_END
                                                    : QRVN_ST_PAUSED;
  }
  if (m->ulState != before && positionControlShown(g) && aeSetProcessControlState(g, 0, 1)) {
    fn.text(2, "Set process control state failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

u16 acHandlePlayNotifyMsg(GuiParms* g) {
  AC_FUNCTION("acHandlePlayNotifyMsg");
  if (object(g)->usObjectKind == QRVN_KIND_DEVICE) return fn.ret(acHandleDeviceObjPlayNotify(g));
  MciInfo* m = mci(g);
  if (!m->usDeviceId) return fn.ret<u16>(0);
  bool atEnd = hasCapability(g, CAP_POSITION) && acIsEndOfObject(m, g->hwnd);
  if (acIsPresentTimerNeeded(g->pMmApiInfo) && m->ulState == QRVN_ST_AT_END)
    acSetPositionControlTimer(g, AC_TIMER_STOP);
  // Where the position does not show the end, or the object has no position capability, a device
  // that reports itself stopped while the record says playing has also ended.
  if (m->ulState == QRVN_ST_PLAYING && !atEnd) atEnd = deviceMode(m->usDeviceId, g->hwnd) == AMW_MODE_STOPPED;
  if (!atEnd) return fn.ret<u16>(0);
  m->ulState = QRVN_ST_AT_END;
  u16 rc = 0;
  if (positionControlShown(g)) {
    rc = aeSetProcessControlState(g, 0, 1);
    if (hasCapability(g, CAP_POSITION)) {
      panel(g)->usSliderState = QRVN_SLIDER_NORMAL;
      acSetSliderArmPosition(panelWindow(g), QRVN_ID_POSITION_SLIDER, -2);
    }
    if (hasCapability(g, CAP_PASTE)) acCheckPasteCtlStatus(g);
  }
  if (!rc) rc = aeUpdatePanel(g, 1, 0);
  // The close is posted, not sent, so this handler and its callers finish with the block and its
  // records before the window handles it. It is posted even when a step above failed.
  if (aeHostOption(g->pMmApiInfo, 1, kCloseAtEndOption)) PostMessageA(panelWindow(g), WM_CLOSE, 0, 0);
  if (rc) fn.text(1, "Process MCI_PLAY_NOTIFY message failure");
  return fn.ret(rc);
}

u16 acHandleRecordNotifyMsg(GuiParms* g) {
  AC_FUNCTION("acHandleRecordNotifyMsg");
  MciInfo* m = mci(g);
  // While recording still runs there is nothing to settle, and acProcessMciMessage keeps the
  // notify action so that the later notification is again taken as a recording's.
  if (m->ulState == QRVN_ST_RECORDING) return fn.ret<u16>(0);
  const HWND panelHwnd = panelWindow(g);
  // A paused recording keeps its timer, since it may go on.
  if (m->ulState != QRVN_ST_RECORD_PAUSED) KillTimer(panelHwnd, QRVN_TIMER_RECORDING);
  object(g)->ulModified = 1;
  uptr length = 0;
  // The length comes before the position because setArm scales by it, and the recording may have
  // changed it. From here the first failure skips the remaining steps.
  u16 rc = amwStatus(m->usDeviceId, AMW_ITEM_LENGTH, 0, g->hwnd, &length);
  if (!rc) m->ulLength = static_cast<u32>(length);
  if (!rc && positionControlShown(g)) rc = aeRefreshLength(g);
  u32 position = 0;
  if (!rc) rc = amwGetPosition(m, panelHwnd, &position);
  if (!rc) {
    m->ulPosition = position;
    rc = amwSeek(m, 0, 0, position);
  }
  if (!rc && positionControlShown(g)) {
    setArm(g, position);
    rc = aeShowPosition(g, 0, position);
  }
  // The change interval, the save option and the panel are renewed after an ended recording, not
  // after a paused one.
  if (!rc && m->ulState != QRVN_ST_RECORD_PAUSED) {
    if (positionControlShown(g)) {
      rc = acSetPositionChangeInterval(g);
      if (!rc) rc = acEnableSaveOption(g, TRUE);
    }
    if (!rc) rc = aeUpdatePanel(g, 1, 0);
  }
  if (rc) {
    fn.text(1, "Handle MCI_RECORD notify message failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

u16 acProcessMciMessage(GuiParms* g) {
  AC_FUNCTION("acProcessMciMessage");
  g->lResult = 0;
  if (!info(g)) return fn.ret<u16>(0);
  MciInfo* m = mci(g);
  u16 rc = 0;
  if (g->usMsg == QRVN_MM_MCINOTIFY) {
    g->lResult = 1;
    g->usHandled |= QRVN_GUI_HANDLED;
    // The message counts as handled although it is ignored, and the notify action stays set.
    if (object(g)->ulBeingChanged) {
      fn.text(1, "Object is currently being change - ignoring notification");
      return fn.ret<u16>(0);
    }
    switch (m->usNotifyAction) {
      case QRVN_NOTIFY_PLAY:
      case QRVN_NOTIFY_RESUME:
        rc = acHandlePlayNotifyMsg(g);
        // Clearing the action makes a repeated notification fall to the default case until a new
        // action sets it.
        m->usNotifyAction = 0;
        break;
      case QRVN_NOTIFY_RECORD:
        rc = acHandleRecordNotifyMsg(g);
        if (m->ulState != QRVN_ST_RECORDING) m->usNotifyAction = 0;
        break;
      default:
        m->usNotifyAction = 0;
        break;
    }
  } else if (g->usMsg == QRVN_MM_MSG_POS_CHANGE) {
    g->lResult = 1;
    g->usHandled |= QRVN_GUI_HANDLED;
    positionTick(g);
  }
  if (rc) fn.text(2, "Process MCI message failure.");
  return fn.ret(rc);
}
