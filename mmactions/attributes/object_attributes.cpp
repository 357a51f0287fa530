// Internal parameters, and the audio and video settings of an object applied
// to its device.
#define QRVN_MODULE "object_attributes"
#include "object_attributes.h"

#include <qrvnabw.h>
#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_window.h"
#include "edit_support.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

// Readies the device state of an audio or video object before it is presented: slider mode, start
// position, scale and time format. The device request is set for other objects too, but they leave
// before the rest, as does an object shown without the position control.
u16 acAssignInternalParms(GuiParms* g) {
  AC_FUNCTION("acAssignInternalParms");
  MciInfo* m = mci(g);
  ObjectInfo* o = object(g);
  m->ulDeviceRequest = 1;
  if (!positionControlShown(g) || (o->usObjectKind != QRVN_KIND_AUDIO && o->usObjectKind != QRVN_KIND_VIDEO))
    return fn.ret<u16>(0);
  panel(g)->usSliderState = QRVN_SLIDER_STEPPING;
  // The seek is skipped for offset 0, while the recorded position takes the offset in both cases,
  // so that it agrees with where the object starts.
  if (o->ulStartOffset != 0) amwSeek(m, 0, 0, o->ulStartOffset);
  m->ulPosition = o->ulStartOffset;
  // Formats 0 and 1 give scale 1, formats 2 and 3 give scale 2, and a higher format keeps the
  // scale it had.
  m->usScale = m->ulTimeFormat <= 1 ? 1 : (m->ulTimeFormat <= 3 ? 2 : m->usScale);
  u16 rc = 0;
  if (m->ulTimeFormat == 2)
    rc = acChangeTimeFormatActions(g, QRVN_TF_FRAMES);
  else if (m->ulTimeFormat != QRVN_TF_MILLISECONDS && m->ulTimeFormat != QRVN_TF_FRAMES)
    rc = acChangeTimeFormatActions(g, QRVN_ID_MENU_MILLISECONDS);
  if (rc && AC_ERRPT("FUNC_FAIL")) return fn.ret(rc);
  return fn.ret<u16>(0);
}

// Runs the set-up in a fixed order: audio settings, then video settings and the display window for
// a video or image, then the controls. A step runs only while the earlier ones answered 0, and the
// code of a failed step is not passed on.
u16 acSetCaptureAttributes(GuiParms* g) {
  AC_FUNCTION("acSetCaptureAttributes");
  ObjectInfo* o = object(g);
  o->pThumbnailBuffer = nullptr;
  o->ulThumbnailSize = 0;
  u16 rc = acSetObjectAudioAttributes(g);
  if (!rc && (o->usObjectKind == QRVN_KIND_VIDEO || o->usObjectKind == QRVN_KIND_IMAGE)) {
    rc = acSetObjectVideoAttributes(g);
    if (!rc) rc = acSetupDisplayWindow(g);
  }
  if (!rc && positionControlShown(g)) {
    if (hasCapability(g, CAP_PASTE)) rc = acCheckPasteCtlStatus(g);
    mci(g)->usGranularityLevel = 4;
    // A stopped device without CAP_POSITION matches neither branch and is left as it is.
    if (!rc && mci(g)->ulState == QRVN_ST_STOPPED && hasCapability(g, CAP_POSITION))
      rc = acSetPositionChangeInterval(g);
    else if (!rc && mci(g)->ulState == QRVN_ST_EMPTY)
      rc = acSetCtlStatesForEmptyObject(g);
  }
  if (rc && AC_ERRPT("FUNC_FAIL")) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  return fn.ret<u16>(0);
}

// Applies the volume in any mode, but the numbered audio items only in edit mode. Objects not
// presented through MCI, images, the two static kinds and objects without given settings are left
// alone with 0.
u16 acSetObjectAudioAttributes(GuiParms* g) {
  AC_FUNCTION("acSetObjectAudioAttributes");
  MciInfo* m = mci(g);
  ObjectInfo* o = object(g);
  AttributeInfo* a = attributes(g);
  const u16 kind = o->usObjectKind;
  if (panel(g)->usPresentationKind != QRVN_PRES_MCI || kind == QRVN_KIND_IMAGE || kind == QRVN_KIND_STATIC_4 ||
      kind == QRVN_KIND_STATIC_5 || a->ulSettingsGiven == 0)
    return fn.ret<u16>(0);
  if (aeYesNo(g->pMmApiInfo) == 0) {
    u16 rc = amwSetVolume(m, g->hwnd, m->ulVolume);
    if (rc && AC_ERRPT("FUNC_FAIL")) return fn.ret(rc);
  }
  if (!isEditMode(g)) return fn.ret<u16>(0);
  auto item = [&](u32 id, u32 value) { return abAudioSetting(g, g->hwnd, id, value); };
  // The connector goes out before the test of ulLoaded, so an object that has data gets it as
  // well.
  if (item(8, a->ulAudioConnector) && AC_ERRPT("FUNC_FAIL")) return fn.ret<u16>(QRVN_MM_RC_SETTING_FAILED);
  // An object that has data keeps its recorded settings; it answers what
  // the waveform-audio set-up answered.
  u16 waveRc = 0;
  if (m->usDeviceType == QRVN_DEV_WAVEAUDIO) waveRc = amwWaveSettings(m, 0x2000);
  if (o->ulLoaded) return fn.ret(waveRc);
  // The item number of the format depends on the device: format 191 goes out as "3 191" to a
  // digital-video device and as "7 191" to another.
  const u32 formatItem = m->usDeviceType == QRVN_DEV_DIGITAL_VIDEO ? 3 : 7;
  const struct {
    u32 id, value;
  } items[] = {{2, a->ulChannels}, {formatItem, a->ulAudioFormat}, {4, a->ulAudioItem4},
               {5, a->ulSampleRate}, {6, a->ulBitsPerSample}};
  for (const auto& it : items)
    if (item(it.id, it.value) && AC_ERRPT("FUNC_FAIL")) return fn.ret<u16>(QRVN_MM_RC_SETTING_FAILED);
  // A sound-only object on a digital-video device has the picture switched off.
  if (kind == QRVN_KIND_AUDIO && m->usDeviceType == QRVN_DEV_DIGITAL_VIDEO) {
    if (amwVideoOff(m, g->hwnd) && AC_ERRPT("FUNC_FAIL")) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

// Leaves with 0 unless a video is on a digital-video device, so an image passed in by
// acSetCaptureAttributes goes straight on to its display window.
u16 acSetObjectVideoAttributes(GuiParms* g) {
  AC_FUNCTION("acSetObjectVideoAttributes");
  MciInfo* m = mci(g);
  AttributeInfo* a = attributes(g);
  if (object(g)->usObjectKind != QRVN_KIND_VIDEO || m->usDeviceType != QRVN_DEV_DIGITAL_VIDEO)
    return fn.ret<u16>(0);
  if (abVideoSetting(g, g->hwnd, 0x20000, a->ulVideoCompression) && AC_ERRPT("FUNC_FAIL"))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  if (abVideoSetting(g, g->hwnd, 0x10000, a->ulVideoQuality) && AC_ERRPT("FUNC_FAIL"))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  return fn.ret<u16>(0);
}

// Asks about the transition from the current state without making it. The id is cut to 16 bits:
// 0x10005 is asked as 5.
u32 acIsRequestCanBeProcessed(MmApiInfo* pInfo, u32 ulControlId) {
  return aeNextState(pInfo, pInfo->pMciInfo->ulState, static_cast<u16>(ulControlId)) == QRVN_ST_REFUSED ? 0 : 1;
}

// Uses the same conditions as the early return of acAssignInternalParms, so a change to one
// probably concerns the other.
u32 acIsPresentTimerNeeded(MmApiInfo* pInfo) {
  const u16 kind = pInfo->pObjectInfo->usObjectKind;
  return positionControlShown(pInfo) && (kind == QRVN_KIND_AUDIO || kind == QRVN_KIND_VIDEO) ? 1 : 0;
}
