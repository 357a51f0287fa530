// The position-change interval of a played object, the position timer 100
// and the ticks of the panel's timers 99 (recording) and 100 (position).
#define QRVN_MODULE "position_timer"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "mm_access.h"
#include "object_attributes.h"
#include "panel_core.h"
#include "transport.h"

using namespace ac;

namespace {

constexpr u32 kDefaultFramesPerSecond = 30;

// Frames per second of the object; 0 is taken as 30 and written back.
u32 framesPerSecond(GuiParms* g) {
  AttributeInfo* a = attributes(g);
  if (a->ulFramesPerSecond == 0) a->ulFramesPerSecond = kDefaultFramesPerSecond;
  return a->ulFramesPerSecond;
}

// The number of arm steps of the position slider; false when the slider
// cannot tell.
bool sliderArmSteps(GuiParms* g, u32* pulSteps) {
  i32 infoWords[3] = {0, 0, 0};
  // On failure the count is left unwritten, and the caller keeps its own number of checkpoints.
  if (aeGetSliderInfo(GetDlgItem(panelWindow(g), QRVN_ID_POSITION_SLIDER), 0x11, infoWords)) return false;
  *pulSteps = static_cast<u16>(infoWords[1] - infoWords[2]);
  return true;
}

// The shown length of a recording grows by one tick.
void growRecording(GuiParms* g) {
  MciInfo* m = mci(g);
  const AttributeInfo* a = attributes(g);
  const u32 before = m->ulLength;
  u32 read = 0;
  if (a->ulExistingObject) {
    uptr length = 0;
    if (amwStatus(m->usDeviceId, AMW_ITEM_LENGTH, 0, g->hwnd, &length) == 0) read = static_cast<u32>(length);
  }
  // A length read from the device wins only when it exceeds the one shown, so the length never
  // shrinks here. Otherwise the growth is estimated from the time format.
  if (read > before) {
    m->ulLength = read;
  } else if (m->ulTimeFormat == QRVN_TF_MILLISECONDS) {
    // Overwriting moves the position inside the existing length; once a tick would reach the end,
    // the length grows instead. The 64-bit sum keeps a position near the top of the u32 range from
    // wrapping and passing as small.
    if (a->ulRecordMode == QRVN_REC_OVERWRITE && m->ulPosition + static_cast<u64>(QRVN_RECORDING_TICK_MS) < m->ulLength)
      m->ulPosition += QRVN_RECORDING_TICK_MS;
    else
      m->ulLength += QRVN_RECORDING_TICK_MS;
  } else if (m->ulTimeFormat == QRVN_TF_FRAMES) {
    // Both 0 and 0xFFFFFFFF count as an unknown rate and add 30 frames.
    const u32 fps = a->ulFramesPerSecond;
    m->ulLength += fps == 0 || fps == 0xFFFFFFFFu ? kDefaultFramesPerSecond : fps;
  }
  aeRefreshLength(g);
  if (!a->ulExistingObject) aeShowPosition(g, 0, m->ulLength);
}

}  // namespace

u16 acSetPositionChangeInterval(GuiParms* g) {
  AC_FUNCTION("acSetPositionChangeInterval");
  MciInfo* m = mci(g);
  ControlPanelInfo* cp = panel(g);
  if (cp->usPresentationKind != QRVN_PRES_MCI || !(m->ulCapabilities & CAP_POSITION)) return fn.ret<u16>(0);
  const u32 increments = cp->usSliderIncrements;
  // A zero count that passes this test yields zero checkpoints and is refused further down; the
  // division below guards against it separately.
  if (increments == 0 && AC_ERRPT("EXC_INVALID_PARM")) {
    fn.text(1, "Slider increments is unknown.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  if (m->ulLength == 0 && AC_ERRPT("EXC_INVALID_PARM")) {
    fn.text(2, "Object length is incorrect. ");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  // Long objects get about one checkpoint a second instead of one per increment. With 10
  // increments, 60000 ms gives 6000 ms each, so 60 checkpoints and a granularity of 1000 ms. With
  // 300000 ms it would be 300, but a slider of 110 steps limits it to 110, with a granularity of
  // 2727 ms.
  const u32 fps = framesPerSecond(g);
  const u32 perIncrement = increments ? m->ulLength / increments : 0;
  u32 checkpoints = increments;
  if (m->ulTimeFormat == QRVN_TF_MILLISECONDS && static_cast<u16>(perIncrement / 1000) > 1)
    checkpoints = m->ulLength / 1000;
  else if (m->ulTimeFormat == QRVN_TF_FRAMES && perIncrement / fps > 1)
    checkpoints = m->ulLength / fps;
  // No more checkpoints than the slider has steps (none for a slider of no
  // steps, which is refused below).
  u32 steps = 0;
  if (increments < checkpoints && sliderArmSteps(g, &steps) && steps < checkpoints) checkpoints = steps;
  // The field holds 16 bits; without the cap, 65536 checkpoints would be stored as 0.
  if (checkpoints > 0xFFFF) checkpoints = 0xFFFF;
  cp->usPositionCheckpoints = static_cast<u16>(checkpoints);
  if (checkpoints == 0) {
    fn.text(3, "Incorrect position control parameter. ");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  m->ulGranularity = m->ulLength / checkpoints;
  // The device is asked for position advice only when the object does not need the position timer.
  if (!acIsPresentTimerNeeded(g->pMmApiInfo)) {
    u16 rc = amwPositionAdvice(m, panelWindow(g), checkpoints);
    if (rc) {
      fn.text(4, "Set position change interval failure.");
      return fn.ret(rc);
    }
  }
  return fn.ret<u16>(0);
}

u16 acSetPositionControlTimer(GuiParms* g, u16 usOperation) {
  AC_FUNCTION("acSetPositionControlTimer");
  if (usOperation == AC_TIMER_STOP) {
    if (!KillTimer(g->hwnd, QRVN_TIMER_POSITION) && AC_ERRPT("FUNC_FAIL")) {
      fn.text(1, "Stop timer failure.");
      return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
    }
    return fn.ret<u16>(0);
  }
  if (usOperation != AC_TIMER_START) return fn.ret<u16>(0);
  const MciInfo* m = mci(g);
  // The playing time in milliseconds. Frames are first cut to whole seconds: 950 frames at 30 per
  // second give 31 seconds, so 31000, and 31 checkpoints then make a period of 1000 ms.
  u64 base = 0;
  if (m->ulTimeFormat == QRVN_TF_MILLISECONDS)
    base = m->ulLength;
  else if (m->ulTimeFormat == QRVN_TF_FRAMES)
    base = static_cast<u64>(m->ulLength / framesPerSecond(g)) * 1000;
  // Set by acSetPositionChangeInterval, which therefore has to succeed before the timer is
  // started.
  const u32 checkpoints = panel(g)->usPositionCheckpoints;
  if (checkpoints == 0) {
    fn.text(2, "Number of position checking points is zero.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  const u64 period = base / checkpoints;
  // 0x7FFFFFFF is the longest period SetTimer accepts.
  const UINT periodMs = period > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<UINT>(period);
  fn.value(3, "Position timer period", periodMs);
  if (!SetTimer(g->hwnd, QRVN_TIMER_POSITION, periodMs, nullptr)) {
    fn.text(4, "Start timer failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

u16 acHandleTimerEvents(GuiParms* g) {
  AC_FUNCTION("acHandleTimerEvents");
  if (!info(g)) return fn.ret<u16>(0);
  // The slider is refreshed on every tick, whichever timer sent it, and a failure to do so does
  // not stop the tick.
  acShowCurrentObjPosOnSlider(g);
  MciInfo* m = mci(g);
  const UINT_PTR timer = g->wParamFull;
  if (timer == QRVN_TIMER_RECORDING) {
    if (m->ulState != QRVN_ST_RECORD_PAUSED && m->ulState != QRVN_ST_AT_END && m->ulState != QRVN_ST_STOPPED)
      growRecording(g);
  } else if (timer == QRVN_TIMER_POSITION) {
    // The position timer is stopped by its own first tick after the object has stopped or ended.
    // During a pause it keeps running but posts nothing, so position changes resume with the
    // state.
    if (m->ulState == QRVN_ST_AT_END || m->ulState == QRVN_ST_STOPPED)
      acSetPositionControlTimer(g, AC_TIMER_STOP);
    else if (m->ulState != QRVN_ST_PAUSED)
      PostMessageA(g->hwnd, QRVN_MM_MSG_POS_CHANGE, 0, 0);
  }
  return fn.ret<u16>(0);
}
