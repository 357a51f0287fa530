/*
 * Opens, times and closes the device behind a clip in one of two modes, and gives its id, alias
 * and length to the MciInfo. The modelled device's time moves when tick() passes on the
 * milliseconds since the last call, while the MCI device is driven by command strings and needs no
 * ticks. Both tick() and close() do nothing until an open has succeeded.
 */
#include "media_device.h"

#include <mmsystem.h>
#include <stdio.h>

#include "qrvnamw.h"

namespace mmhost {

namespace {

#define QRVN_CLIP_ALIAS "qrvnclip"
const char kAlias[] = QRVN_CLIP_ALIAS;
// The modelled device's id: far from the ids the system's MCI hands out.
const u16 kModelledDeviceId = 0x7101;

template <class F>
F entryOf(const char* name) {
  // The actions' library brings it; else it is loaded from the host's
  // folder.
  HMODULE amw = GetModuleHandleA("QRVNAMW.DLL");
  if (!amw) amw = LoadLibraryA("QRVNAMW.DLL");
  return amw ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(amw, name))) : nullptr;
}

}  // namespace

bool MediaDevice::open(MciInfo& mci, const std::string& file, u32 lengthMs, std::string* why) {
  // Each open uses the same alias, and MCI refuses one that is still in use, so an earlier device
  // goes first.
  close();
  if (mode_ == DeviceMode::StandIn) {
    auto define = entryOf<decltype(&amwDefineDevice)>("amwDefineDevice");
    advance_ = entryOf<decltype(&amwAdvance)>("amwAdvance");
    if (!define || !advance_) {
      *why = "the media device services (QRVNAMW.DLL) have no device model";
      return false;
    }
    AmwDeviceModel model = {};
    model.usType = mci.usDeviceType;
    snprintf(model.szAlias, sizeof model.szAlias, "%s", kAlias);
    model.ulLengthMs = lengthMs;
    define(kModelledDeviceId, &model);
    deviceId_ = kModelledDeviceId;
    mci.ulLength = lengthMs;
  } else {
    char command[400], answer[64] = {};
    snprintf(command, sizeof command, "open \"%s\" type waveaudio alias %s", file.c_str(), kAlias);
    MCIERROR rc = mciSendStringA(command, answer, sizeof answer, nullptr);
    if (rc != 0) {
      char text[200] = {};
      mciGetErrorStringA(rc, text, sizeof text);
      *why = "MCI could not open " + file + ": " + text;
      return false;
    }
    deviceId_ = static_cast<u16>(mciGetDeviceIDA(kAlias));
    // Set before the length is asked for, so that the answer is in milliseconds, as ulLength is in
    // the other mode.
    mciSendStringA("set " QRVN_CLIP_ALIAS " time format milliseconds", nullptr, 0, nullptr);
    mciSendStringA("status " QRVN_CLIP_ALIAS " length", answer, sizeof answer, nullptr);
    mci.ulLength = static_cast<u32>(strtoul(answer, nullptr, 10));
  }
  open_ = true;
  lastTick_ = GetTickCount();
  mci.usDeviceId = deviceId_;
  snprintf(mci.szAlias, sizeof mci.szAlias, "%s", kAlias);
  return true;
}

void MediaDevice::tick() {
  if (!open_ || mode_ != DeviceMode::StandIn) return;
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32 ms.
  const DWORD passed = now - lastTick_;
  lastTick_ = now;
  if (passed) advance_(passed);
}

void MediaDevice::close() {
  // The flag makes repeated calls harmless, as when the destructor follows an explicit close.
  if (!open_) return;
  if (mode_ == DeviceMode::Mci) {
    mciSendStringA("close " QRVN_CLIP_ALIAS, nullptr, 0, nullptr);
  } else if (auto closeModelled = entryOf<decltype(&amwCloseDevice)>("amwCloseDevice")) {
    closeModelled(deviceId_);
  }
  open_ = false;
}

}  // namespace mmhost
