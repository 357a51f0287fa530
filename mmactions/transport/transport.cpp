// The transport buttons: play, pause, stop, rewind, fast forward, track
// reverse and advance, and record, each moving ulState by its event.
#define QRVN_MODULE "transport"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_window.h"
#include "edit_support.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "object_attributes.h"
#include "panel_core.h"
#include "transport.h"

using namespace ac;

namespace {

// Carries out the transport buttons by commanding the device and then moving ulState by the
// button's event. acProcessControlActions is the way in: it refreshes the position, picks an
// action by button and current state, and refreshes again after success. Most actions move the
// state only once the device has accepted the command, through acChangeToNextState or the services
// it uses. Play, resume and record note their kind in usNotifyAction before the command, for the
// notification that follows. Asking for the record mode may run a dialog that the block does not
// outlive, so those actions must then return at once.
constexpr u32 kNoRecordFlag = 0xFFFFFFFFu;

// Shows the display window when it is hidden, keeping its placement.
void showDisplayKeepingPlacement(GuiParms* g, bool hidden, i32 x, i32 y, i32 cx, i32 cy) {
  HWND display = mci(g)->hWndDisplay;
  if (!display) return;
  // The old place is restored before the window is shown, so it does not appear elsewhere first.
  if (hidden) aeSetWindowPos(display, x, y, cx, cy, 3);
  acShowAsHostWants(g->pMmApiInfo, display);
  InvalidateRect(display, nullptr, TRUE);
  // Paints at once instead of waiting for the next paint message.
  UpdateWindow(display);
}

u16 playToEnd(GuiParms* g, HWND notify) {
  MciInfo* m = mci(g);
  // Set before the command, so that a notification arriving at once already finds it.
  m->usNotifyAction = QRVN_NOTIFY_PLAY;
  return amwPlay(m, notify, 0xFFFFFFFFu, object(g)->ulEndOffset);
}

u16 playDigital(GuiParms* g) {
  AC_FUNCTION("acPlayDigital");
  const u16 kind = object(g)->usObjectKind;
  HWND display = mci(g)->hWndDisplay;
  const bool hidden = kind == QRVN_KIND_VIDEO && display && !IsWindowVisible(display);
  i32 x = 0, y = 0, cx = 0, cy = 0;
  // Read before the play command, which may disturb the place of the hidden window.
  if (hidden) aeGetWindowPos(display, &x, &y, &cx, &cy);
  u16 rc = playToEnd(g, g->hwnd);
  if (rc) return fn.ret(rc);
  if (kind == QRVN_KIND_VIDEO) showDisplayKeepingPlacement(g, hidden, x, y, cx, cy);
  // A timer that cannot be started is only traced; the device is already playing, so the state
  // must still move.
  if (acIsPresentTimerNeeded(g->pMmApiInfo) && acSetPositionControlTimer(g, AC_TIMER_START))
    fn.text(1, "Set position advise failure.");
  return fn.ret(acChangeToNextState(g, QRVN_ID_PLAY));
}

u16 playDevice(GuiParms* g) {
  AC_FUNCTION("acPlayDevice");
  // Answers success without a command or a change of state, so the user sees no message.
  if (object(g)->ulThroughMci) return fn.ret<u16>(0);
  u16 rc = playToEnd(g, panelWindow(g));
  if (rc) {
    fn.text(1, "Play remote device object failure.");
    return fn.ret(rc);
  }
  HWND display = mci(g)->hWndDisplay;
  if (display && !IsWindowVisible(display)) {
    u16 type = 0;
    acGetLocalDeviceType(g->pMmApiInfo, &type);
    // Another type leaves the display hidden and is only traced, since the play itself has
    // succeeded.
    if (type == QRVN_DEV_OVERLAY || type == QRVN_DEV_DIGITAL_VIDEO || type == QRVN_DEV_OTHER)
      acShowAsHostWants(g->pMmApiInfo, display);
    else
      fn.text(2, "Unsupported device type.");
  }
  return fn.ret(acChangeToNextState(g, QRVN_ID_PLAY));
}

// The record flag for the next recording, or kNoRecordFlag. Asking it may
// run the record-mode dialog: false when the block or its object did not
// outlive it, and the action is to end touching nothing.
bool recordFlag(GuiParms* g, u32* flag) {
  // A dialog runs its own message loop, in which the panel can be closed; the hold tells
  // afterwards whether the block is still there.
  const BlockHold hold(g);
  *flag = kNoRecordFlag;
  acGetRecordMode(g->pMmApiInfo, flag);
  // Two outcomes differ here: false means touch nothing more, while true with kNoRecordFlag means
  // the block lives but no mode was given, which can be reported.
  return hold.get() != nullptr;
}

}  // namespace

u16 acChangeToNextState(GuiParms* g, u16 usControlId) {
  AC_FUNCTION("acChangeToNextState");
  // With the control shown, the service moves the state together with the buttons, and its code is
  // passed on.
  if (positionControlShown(g)) return fn.ret(aeSetProcessControlState(g, usControlId, 1));
  MciInfo* m = mci(g);
  const u32 next = aeNextState(g->pMmApiInfo, m->ulState, usControlId);
  // A refusal keeps the old state and still returns 0. Play during a recording, for example,
  // leaves ulState at recording and shows no failure message.
  if (next == QRVN_ST_REFUSED)
    fn.text(1, "Object next state is incorrect.");
  else
    m->ulState = next;
  return fn.ret<u16>(0);
}

u16 acPlayActions(GuiParms* g) {
  AC_FUNCTION("acPlayActions");
  u16 rc = 0;
  switch (object(g)->usObjectKind) {
    case QRVN_KIND_AUDIO:
    case QRVN_KIND_VIDEO:
      rc = playDigital(g);
      break;
    case QRVN_KIND_IMAGE:
      rc = acDisplayStaticObject(g);
      // A false hidden means the zeros are not used as a placement; the window is only shown and
      // painted.
      if (!rc && panel(g)->usPresentationKind == QRVN_PRES_MCI) showDisplayKeepingPlacement(g, false, 0, 0, 0, 0);
      // The still kinds do not take the play event: they refresh the panel and leave ulState alone
      // here.
      if (!rc) rc = aeUpdatePanel(g, 1, 0);
      break;
    case QRVN_KIND_STATIC_4:
    case QRVN_KIND_STATIC_5:
      rc = acDisplayStaticObject(g);
      if (!rc) rc = aeUpdatePanel(g, 1, 0);
      break;
    case QRVN_KIND_DEVICE:
      rc = playDevice(g);
      break;
    default:
      rc = AC_RC_CANNOT_PLAY;
      break;
  }
  // The one place where a failed play is reported, so the helpers above only return their codes.
  if (rc) aeShowMessage(g, AC_MSG_PLAY_FAILED);
  return fn.ret(rc);
}

u16 acPauseActions(GuiParms* g) {
  AC_FUNCTION("acPauseActions");
  MciInfo* m = mci(g);
  const bool video = object(g)->usObjectKind == QRVN_KIND_VIDEO;
  switch (m->ulState) {
    case QRVN_ST_PLAYING:
    case QRVN_ST_REWINDING:
    case QRVN_ST_FAST_FORWARD:
      if (u16 rc = amwPause(m, g->hwnd)) {
        aeShowMessage(g, AC_MSG_PAUSE_FAILED);
        return fn.ret(rc);
      }
      break;
    case QRVN_ST_PAUSED: {
      m->usNotifyAction = QRVN_NOTIFY_RESUME;
      const bool yes = aeYesNo(g->pMmApiInfo) != 0;
      // These are played anew instead of resumed. acPlayActions sets its own notify action, shows
      // its own message and moves the state, so nothing below may run as well.
      if (m->usDeviceType == QRVN_DEV_SEQUENCER || (video && !yes)) return fn.ret(acPlayActions(g));
      if (u16 rc = amwResume(m, g->hwnd)) {
        aeShowMessage(g, AC_MSG_RESUME_FAILED);
        return fn.ret(rc);
      }
      if (video && m->hWndDisplay) {
        InvalidateRect(m->hWndDisplay, nullptr, FALSE);
        UpdateWindow(m->hWndDisplay);
      }
      break;
    }
    case QRVN_ST_RECORDING:
      // Returned directly, so the pause event below is not applied a second time from here.
      return fn.ret(acPauseRecording(g));
    case QRVN_ST_RECORD_PAUSED: {
      u32 flag = kNoRecordFlag;
      // g and m may be gone by now, so not even a message can be shown.
      if (!recordFlag(g, &flag)) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
      // Starts as a failure, so that an unknown mode gets the same message as a recording the
      // device refuses.
      u16 rc = QRVN_MM_RC_STEP_FAILED;
      if (flag != kNoRecordFlag) {
        m->usNotifyAction = QRVN_NOTIFY_RECORD;
        rc = amwRecord(m, panelWindow(g), flag);
      }
      if (rc) {
        aeShowMessage(g, AC_MSG_RESUME_FAILED);
        return fn.ret(rc);
      }
      break;
    }
    default:
      break;
  }
  // Also reached from states that sent no command, such as stopped; the next-state rule decides
  // what the pause event does there. From paused the same event leads back to playing.
  u16 rc = acChangeToNextState(g, QRVN_ID_PAUSE);
  if (positionControlShown(g) && hasCapability(g, CAP_POSITION)) acShowCurrentObjPosOnSlider(g);
  return fn.ret(rc);
}

u16 acStopActions(GuiParms* g) {
  AC_FUNCTION("acStopActions");
  MciInfo* m = mci(g);
  // Kept because the state moves below, while the end of a paused recording depends on where it
  // started.
  const u32 before = m->ulState;
  u16 event = QRVN_ID_STOP;
  u16 rc = 0;
  if (isEditMode(g) && before == QRVN_ST_MONITORING) {
    rc = acTerminateMonitoringMode(g);
    if (!rc && m->ulLength == 0) {
      // Monitoring ended with nothing recorded. Event 0 keeps the stop event from overwriting this
      // empty state.
      m->ulState = QRVN_ST_EMPTY;
      event = 0;
    }
  } else if (object(g)->usObjectKind == QRVN_KIND_VIDEO && (before == QRVN_ST_PLAYING || before == QRVN_ST_PAUSED) &&
             aeYesNo(g->pMmApiInfo) == 0) {
    // Such a video is paused on the device, though the panel still takes the stop event.
    rc = amwPause(m, g->hwnd);
  } else {
    rc = amwStop(m, g->hwnd);
  }
  if (rc) {
    aeShowMessage(g, AC_MSG_STOP_FAILED);
    return fn.ret(rc);
  }
  // Not left to acChangeToNextState, because the answer must be dropped when event is 0: after
  // monitoring with length 0 the state stays empty.
  if (!positionControlShown(g)) {
    const u32 next = aeNextState(g->pMmApiInfo, m->ulState, QRVN_ID_STOP);
    if (next == QRVN_ST_REFUSED)
      fn.text(1, "Object next state is incorrect.");
    else if (event)
      m->ulState = next;
    return fn.ret<u16>(0);
  }
  rc = aeSetProcessControlState(g, event, 1);
  if (rc) return fn.ret(rc);
  if (isEditMode(g)) {
    // A paused recording is finished here directly; a running one is finished by the notification
    // that its stop brings.
    if (before == QRVN_ST_RECORD_PAUSED) acHandleRecordNotifyMsg(g);
  } else if (hasCapability(g, CAP_POSITION)) {
    acShowCurrentObjPosOnSlider(g);
  }
  return fn.ret<u16>(0);
}

namespace {

// Rewind (2020) and fast forward (2022).
u16 windActions(GuiParms* g, u16 event) {
  AC_FUNCTION(event == QRVN_ID_REWIND ? "acRewindActions" : "acFastForwardActions");
  MciInfo* m = mci(g);
  const ObjectInfo* o = object(g);
  if (o->usObjectKind == QRVN_KIND_DEVICE) {
    const bool back = event == QRVN_ID_REWIND;
    // Back goes to the start offset, forward to the end offset. A failure is only traced, and the
    // state moves all the same.
    if (amwWind(m, g->hwnd, 0xFFFFFFFFu, back ? o->ulStartOffset : o->ulEndOffset, back ? 2 : 1))
      fn.text(1, "Wind device object failure.");
    if (m->hWndDisplay && !IsWindowVisible(m->hWndDisplay)) acShowAsHostWants(g->pMmApiInfo, m->hWndDisplay);
    if (acChangeToNextState(g, event)) fn.text(2, "Change EUI control states failure.");
    return fn.ret<u16>(0);
  }
  if (!positionControlShown(g)) {
    acChangeToNextState(g, event);
    return fn.ret<u16>(0);
  }
  // Only rewind returns the slider to normal; fast forward keeps the slider state it finds.
  if (event == QRVN_ID_REWIND) panel(g)->usSliderState = QRVN_SLIDER_NORMAL;
  // For kinds other than the device no wind command is given here; the event alone is passed to
  // the service.
  if (aeSetProcessControlState(g, event, 1)) fn.text(2, "Change EUI control states failure.");
  return fn.ret<u16>(0);
}

}  // namespace

u16 acRewindActions(GuiParms* g) { return windActions(g, QRVN_ID_REWIND); }
u16 acFastForwardActions(GuiParms* g) { return windActions(g, QRVN_ID_FAST_FORWARD); }

u16 acTrackReverseActions(GuiParms* g) {
  AC_FUNCTION("acTrackReverseActions");
  MciInfo* m = mci(g);
  const ObjectInfo* o = object(g);
  // A start offset of 0 counts as none. With 3000 the device seeks to 3000, with 0 it takes the
  // same seek as the other kinds.
  u16 rc = o->usObjectKind == QRVN_KIND_DEVICE && o->ulStartOffset ? amwSeek(m, 0, 0, o->ulStartOffset)
                                                                    : amwSeek(m, 0, 2, 0);
  if (rc) {
    aeShowMessage(g, AC_MSG_SEEK_FAILED);
    return fn.ret(rc);
  }
  // Set only after the seek succeeded, so a failed one leaves the slider state as it was.
  panel(g)->usSliderState = QRVN_SLIDER_JUMPED;
  if (!positionControlShown(g)) {
    acChangeToNextState(g, QRVN_ID_TRACK_REVERSE);
    return fn.ret<u16>(0);
  }
  if (hasCapability(g, CAP_POSITION)) acSetSliderArmPosition(panelWindow(g), QRVN_ID_POSITION_SLIDER, -1);
  if (aeSetProcessControlState(g, QRVN_ID_TRACK_REVERSE, 1)) fn.text(1, "Change EUI control states failure.");
  return fn.ret<u16>(0);
}

u16 acTrackAdvanceActions(GuiParms* g) {
  AC_FUNCTION("acTrackAdvanceActions");
  MciInfo* m = mci(g);
  const ObjectInfo* o = object(g);
  u16 rc;
  // Other kinds seek to their length. A device seeks to its end offset, or uses mode 1 when that
  // offset is 0.
  if (o->usObjectKind != QRVN_KIND_DEVICE)
    rc = amwSeek(m, 0, 0, m->ulLength);
  else
    rc = o->ulEndOffset ? amwSeek(m, 0, 0, o->ulEndOffset) : amwSeek(m, 0, 1, 0);
  if (rc) {
    aeShowMessage(g, AC_MSG_SEEK_FAILED);
    return fn.ret(rc);
  }
  panel(g)->usSliderState = QRVN_SLIDER_JUMPED;
  if (!positionControlShown(g)) {
    acChangeToNextState(g, QRVN_ID_TRACK_ADVANCE);
    return fn.ret<u16>(0);
  }
  rc = aeSetProcessControlState(g, QRVN_ID_TRACK_ADVANCE, 1);
  // Unlike track reverse, a failure here is returned, and the arm is not moved.
  if (rc) {
    fn.text(1, "Change EUI control states failure.");
    return fn.ret(rc);
  }
  if (hasCapability(g, CAP_POSITION)) acSetSliderArmPosition(panelWindow(g), QRVN_ID_POSITION_SLIDER, -2);
  return fn.ret<u16>(0);
}

u16 acRecordActions(GuiParms* g) {
  AC_FUNCTION("acRecordActions");
  MciInfo* m = mci(g);
  ObjectInfo* o = object(g);
  if (hasCapability(g, CAP_MARKING)) {
    // Only marks that are set are cleared, and 0 counts as unset: a begin of 0 with an end of 500
    // gives AC_CLEAR_MARK_END alone.
    const u32 flags = (o->ulMarkBegin ? AC_CLEAR_MARK_BEGIN : 0u) | (o->ulMarkEnd ? AC_CLEAR_MARK_END : 0u);
    if (flags) acClearMarkingPositions(g, flags);
  }
  u32 flag = kNoRecordFlag;
  // On false, m and o may be gone as well as g, so the action ends without a message.
  if (!recordFlag(g, &flag)) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  if (flag == kNoRecordFlag) {
    fn.text(1, "Record mode is unknown.");
    aeShowMessage(g, AC_MSG_RECORD_FAILED);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  // Flag 0 starts the object over, so length and position drop to 0; with another flag, such as
  // 256, they are kept.
  if (flag == 0) {
    m->ulLength = 0;
    m->ulPosition = 0;
    panel(g)->usSliderState = QRVN_SLIDER_NORMAL;
    if (positionControlShown(g)) acSetSliderArmPosition(panelWindow(g), QRVN_ID_POSITION_SLIDER, -2);
  }
  // Kept so that a refused recording leaves an earlier pending notification with its own action.
  const u16 notifyBefore = m->usNotifyAction;
  m->usNotifyAction = QRVN_NOTIFY_RECORD;
  u16 rc = amwRecord(m, panelWindow(g), flag);
  if (rc) {
    m->usNotifyAction = notifyBefore;
    aeShowMessage(g, AC_MSG_RECORD_FAILED);
    fn.text(2, "Record failure.");
    return fn.ret(rc);
  }
  // Marked when the recording starts, so a close in the middle of it already finds a modified
  // object.
  o->ulModified = 1;
  SetTimer(panelWindow(g), QRVN_TIMER_RECORDING, QRVN_RECORDING_TICK_MS, nullptr);
  rc = acChangeToNextState(g, QRVN_ID_RECORD);
  if (rc) {
    fn.text(3, "Change EUI control states failure.");
    return fn.ret(rc);
  }
  if (m->hWndDisplay) acShowAsHostWants(g->pMmApiInfo, m->hWndDisplay);
  return fn.ret<u16>(0);
}

u16 acProcessControlActions(GuiParms* g, u32 ulControlId) {
  AC_FUNCTION("acProcessControlActions");
  // Without an object there is nothing to act on, and the press counts as handled.
  if (!info(g)) return fn.ret<u16>(0);
  acShowCurrentObjPosOnSlider(g);
  // Read after the refresh and before the action, because it decides what play and record mean.
  const u32 state = mci(g)->ulState;
  u16 rc = 0;
  switch (ulControlId) {
    // Play while paused resumes, so it takes the pause path; record while a recording is paused
    // does the same below.
    case QRVN_ID_PLAY: rc = state == QRVN_ST_PAUSED ? acPauseActions(g) : acPlayActions(g); break;
    case QRVN_ID_PAUSE: rc = acPauseActions(g); break;
    case QRVN_ID_STOP: rc = acStopActions(g); break;
    case QRVN_ID_REWIND: rc = acRewindActions(g); break;
    case QRVN_ID_FAST_FORWARD: rc = acFastForwardActions(g); break;
    case QRVN_ID_TRACK_REVERSE: rc = acTrackReverseActions(g); break;
    case QRVN_ID_TRACK_ADVANCE: rc = acTrackAdvanceActions(g); break;
    case QRVN_ID_RECORD: rc = state == QRVN_ST_RECORD_PAUSED ? acPauseActions(g) : acRecordActions(g); break;
    default: return fn.ret<u16>(0);
  }
  // The actions show their own messages, so this only traces. Returning here also keeps g
  // untouched when the record dialog outlived the block, which the actions report as a failure.
  if (rc) {
    fn.text(1, "Process control action failure.");
    return fn.ret(rc);
  }
  // Read again, since the action has moved the state; pasting is checked only where the transport
  // now rests.
  const u32 now = mci(g)->ulState;
  if (isEditMode(g) && (now == QRVN_ST_PAUSED || now == QRVN_ST_STOPPED || now == QRVN_ST_AT_END))
    acCheckPasteCtlStatus(g);
  acShowCurrentObjPosOnSlider(g);
  return fn.ret<u16>(0);
}
