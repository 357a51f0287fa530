// Status, play, pause, stop, resume, seek, position, time format and
// record: on a modelled device its state moves; any other id goes to the
// system's MCI.
#include <windows.h>
#include <mmsystem.h>

#include <call_log.h>

#include "device_model.h"
#include "system_mci.h"

using dbl::answer;
using amw::Device;

namespace {
// Each call writes its log line, looks up the device by id, and either changes the model's fields
// or hands the request to amw::mci; the result leaves through answer under the call's name.
// Positions are kept in milliseconds and converted by toMs and toUnits at the edges. Play, record
// and resume register the window to notify through await, which pause, stop and a later play then
// act on. Windows are logged as 1 or 0, since a handle's value differs from run to run.
uint64_t window(HWND hwnd) { return reinterpret_cast<uptr>(hwnd) ? 1 : 0; }
}  // namespace

extern "C" {

uint16_t amwStatus(uint16_t usDeviceId, uint32_t ulItem, uint32_t, HWND, uptr* pulValue) {
  dbl::CallLine("amwStatus").num(usDeviceId).num(ulItem);
  Device* d = amw::device(usDeviceId);
  if (!d) return answer("amwStatus", amw::mci::status(usDeviceId, ulItem, pulValue));
  switch (ulItem) {
    // Given in the current time format: 4000 ms at 25 frames a second reads 100 in frames.
    case AMW_ITEM_LENGTH: *pulValue = d->toUnits(d->model.ulLengthMs); break;
    case AMW_ITEM_MODE: *pulValue = d->ulMode; break;
    case AMW_ITEM_DISPLAY_WINDOW: *pulValue = reinterpret_cast<uptr>(amw::displayWindowOf(*d)); break;
    default: {
      // Looked up with find, so that asking for an unset item does not create an entry for it.
      auto it = d->settings.find(ulItem);
      *pulValue = it == d->settings.end() ? 0xFFFFFFFFu : it->second;
    }
  }
  return answer("amwStatus", 0);
}

uint16_t amwPlay(MciInfo* pMci, HWND hwndNotify, uint32_t ulFrom, uint32_t ulTo) {
  dbl::CallLine("amwPlay").num(pMci->usDeviceId).num(window(hwndNotify)).num(ulFrom).num(ulTo);
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwPlay", amw::mci::play(pMci->usDeviceId, hwndNotify, ulFrom, ulTo));
  // 0xFFFFFFFF leaves the position alone, so play goes on from where the device stands.
  if (ulFrom != 0xFFFFFFFFu) d->ulPositionMs = d->toMs(ulFrom);
  // An end of 0 stands for the whole length. In frames at 25 a second, 25 to 50 becomes 1000 to
  // 2000 ms.
  d->ulEndMs = ulTo ? d->toMs(ulTo) : d->model.ulLengthMs;
  // Replaces the window still waiting from an earlier play or record, which is told it was
  // superseded.
  d->await(pMci->usDeviceId, hwndNotify);
  d->ulMode = AMW_MODE_PLAYING;
  d->recording = false;
  return answer("amwPlay", 0);
}

uint16_t amwPause(MciInfo* pMci, HWND hwndNotify) {
  dbl::CallLine("amwPause").num(pMci->usDeviceId).num(window(hwndNotify));
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwPause", amw::mci::command(pMci->usDeviceId, MCI_PAUSE, hwndNotify));
  // A paused recording has ended as far as its notification goes.
  if (d->ulMode == AMW_MODE_RECORDING) {
    // The mode is about to become paused, so this flag is what tells amwResume to go back to
    // recording.
    d->recording = true;
    d->notify(pMci->usDeviceId, AMW_NOTIFY_SUCCESSFUL);
  }
  // A paused play keeps its pending notification, and a device in any other mode stays as it is.
  if (d->ulMode == AMW_MODE_PLAYING || d->ulMode == AMW_MODE_RECORDING) d->ulMode = AMW_MODE_PAUSED;
  return answer("amwPause", 0);
}

uint16_t amwStop(MciInfo* pMci, HWND hwndNotify) {
  dbl::CallLine("amwStop").num(pMci->usDeviceId).num(window(hwndNotify));
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwStop", amw::mci::command(pMci->usDeviceId, MCI_STOP, hwndNotify));
  // hwndNotify only chooses between posting and dropping; it is not passed to notify, which serves
  // the window already waiting. The position is left where it was.
  if (hwndNotify) {
    d->notify(pMci->usDeviceId, AMW_NOTIFY_ABORTED);
  } else {
    d->hwndPending = nullptr;
  }
  d->ulMode = AMW_MODE_STOPPED;
  d->recording = false;
  return answer("amwStop", 0);
}

uint16_t amwResume(MciInfo* pMci, HWND hwndNotify) {
  dbl::CallLine("amwResume").num(pMci->usDeviceId).num(window(hwndNotify));
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwResume", amw::mci::command(pMci->usDeviceId, MCI_RESUME, hwndNotify));
  // On a device that is not paused this changes nothing and still answers 0.
  if (d->ulMode == AMW_MODE_PAUSED) {
    d->await(pMci->usDeviceId, hwndNotify);
    d->ulMode = d->recording ? AMW_MODE_RECORDING : AMW_MODE_PLAYING;
  }
  return answer("amwResume", 0);
}

uint16_t amwSeek(MciInfo* pMci, uint32_t, uint32_t ulMode, uint32_t ulPosition) {
  dbl::CallLine("amwSeek").num(pMci->usDeviceId).num(ulMode).num(ulPosition);
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwSeek", amw::mci::seek(pMci->usDeviceId, ulMode, ulPosition));
  // Mode 1 is the end and 2 the start; any other mode takes ulPosition in the current time format.
  const uint32_t ms = ulMode == 1 ? d->model.ulLengthMs : ulMode == 2 ? 0 : d->toMs(ulPosition);
  // Checked before anything is stored, so a refused seek leaves position and mode as they were.
  // The end itself is allowed.
  if (ms > d->model.ulLengthMs) return answer("amwSeek", MCIERR_OUTOFRANGE);
  d->ulPositionMs = ms;
  // A paused or recording device becomes stopped; only a playing one keeps its mode.
  if (d->ulMode != AMW_MODE_PLAYING) d->ulMode = AMW_MODE_STOPPED;
  return answer("amwSeek", 0);
}

uint16_t amwPositionAdvice(MciInfo* pMci, HWND hwnd, uint32_t ulInterval) {
  dbl::CallLine("amwPositionAdvice").num(pMci->usDeviceId).num(ulInterval);
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwPositionAdvice", 0);
  // Only the window and interval are stored; the ticks follow as the virtual clock advances.
  d->hwndAdvice = hwnd;
  d->ulAdviceInterval = ulInterval;
  return answer("amwPositionAdvice", 0);
}

uint16_t amwGetPosition(MciInfo* pMci, HWND, uint32_t* pulPosition) {
  dbl::CallLine("amwGetPosition").num(pMci->usDeviceId);
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) {
    uptr value = 0;
    const uint16_t rc = amw::mci::status(pMci->usDeviceId, MCI_STATUS_POSITION, &value);
    // The caller's position is written only on success.
    if (!rc) *pulPosition = static_cast<uint32_t>(value);
    return answer("amwGetPosition", rc);
  }
  *pulPosition = d->toUnits(d->ulPositionMs);
  return answer("amwGetPosition", 0);
}

uint16_t amwSetTimeFormat(MciInfo* pMci, HWND, uint32_t ulTimeFormat) {
  dbl::CallLine("amwSetTimeFormat").num(pMci->usDeviceId).num(ulTimeFormat);
  // Tested before the lookup, so modelled and system devices refuse the same formats.
  if (ulTimeFormat != QRVN_TF_MILLISECONDS && ulTimeFormat != QRVN_TF_FRAMES)
    return answer("amwSetTimeFormat", MCIERR_BAD_TIME_FORMAT);
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwSetTimeFormat", amw::mci::timeFormat(pMci->usDeviceId, ulTimeFormat));
  // Nothing needs converting, since positions are stored in milliseconds: 2000 ms simply reads as
  // 50 at 25 frames a second.
  d->ulTimeFormat = ulTimeFormat;
  return answer("amwSetTimeFormat", 0);
}

uint16_t amwRecord(MciInfo* pMci, HWND hwndNotify, uint32_t ulMode) {
  dbl::CallLine("amwRecord").num(pMci->usDeviceId).num(window(hwndNotify)).num(ulMode);
  Device* d = amw::device(pMci->usDeviceId);
  if (!d) return answer("amwRecord", amw::mci::record(pMci->usDeviceId, hwndNotify, ulMode));
  // The position is not touched, so recording starts where the device stands; ulMode is only
  // logged for a modelled device.
  d->await(pMci->usDeviceId, hwndNotify);
  d->ulMode = AMW_MODE_RECORDING;
  d->recording = true;
  return answer("amwRecord", 0);
}

uint16_t amwSendString(const char* pszCommand, HWND hwndNotify, uint32_t) {
  dbl::CallLine("amwSendString").text(pszCommand);
  // No device is looked up here, so a command string does not move a modelled device's state. MCI
  // uses the window only if the string asks for notify.
  return answer("amwSendString", amw::mci::code(mciSendStringA(pszCommand, nullptr, 0, hwndNotify)));
}
}
