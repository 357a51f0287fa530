// The device model, and the entries by name that tests drive it with.
#include "device_model.h"

#include <call_log.h>
#include <mmsystem.h>

namespace amw {

namespace {
// Keyed by device id. Map nodes do not move, so a Device pointer stays valid until its entry is
// erased or the map cleared.
std::map<uint16_t, Device> g_devices;

const char kDisplayClass[] = "QrvnMediaDisplay";

HWND makeDisplayWindow() {
  // The class is registered once, on the first call; a failure is remembered too, and every later
  // call then returns null.
  static ATOM atom = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kDisplayClass;
    return RegisterClassA(&wc);
  }();
  if (!atom) return nullptr;
  return CreateWindowExA(0, kDisplayClass, "", WS_POPUP | WS_CAPTION, 0, 0, 160, 120, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Posts 971 for each multiple of the interval that play passed.
void advise(uint16_t id, Device& d, uint32_t fromMs, uint32_t toMs) {
  // An interval of 0 means no advice, and would divide by zero below.
  if (!d.hwndAdvice || !d.ulAdviceInterval) return;
  const uint32_t from = d.toUnits(fromMs), to = d.toUnits(toMs);
  // Marks lie after the start and up to the end inclusive: from 250 to 1000 with interval 500
  // posts 500 and 1000. The next step from 1000 begins at 1500, so no mark is posted twice.
  for (uint32_t mark = (from / d.ulAdviceInterval + 1) * d.ulAdviceInterval; mark <= to; mark += d.ulAdviceInterval)
    PostMessageA(d.hwndAdvice, QRVN_MM_MSG_POS_CHANGE, id, static_cast<LPARAM>(mark));
}

// Play or recording reaches its end.
void finish(uint16_t id, Device& d) {
  // A play that is completed early jumps to its end; a recording keeps the position it has
  // reached.
  if (d.ulMode == AMW_MODE_PLAYING) d.ulPositionMs = d.ulEndMs;
  d.ulMode = AMW_MODE_STOPPED;
  d.recording = false;
  d.notify(id, AMW_NOTIFY_SUCCESSFUL);
}
}  // namespace

uint32_t Device::toUnits(uint32_t ms) const {
  if (ulTimeFormat != QRVN_TF_FRAMES) return ms;
  // The product is taken in 64 bits so that long positions do not overflow; the result rounds
  // down, 1500 ms at 15 frames per second giving frame 22.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms) * model.ulFramesPerSecond / 1000);
}

uint32_t Device::toMs(uint32_t units) const {
  // Without a frame rate the value passes unchanged, which avoids a division by zero. Rounding
  // loses time on the way back: frame 22 at 15 per second is 1466 ms, not 1500.
  if (ulTimeFormat != QRVN_TF_FRAMES || !model.ulFramesPerSecond) return units;
  return static_cast<uint32_t>(static_cast<uint64_t>(units) * 1000 / model.ulFramesPerSecond);
}

void Device::notify(uint16_t deviceId, WPARAM flag) {
  if (hwndPending) PostMessageA(hwndPending, MM_MCINOTIFY, flag, deviceId);
  hwndPending = nullptr;
}

void Device::await(uint16_t deviceId, HWND hwnd) {
  if (!hwnd) return;
  // This must come before the assignment, because notify posts to the stored window and then
  // clears it.
  if (hwndPending) notify(deviceId, AMW_NOTIFY_SUPERSEDED);
  hwndPending = hwnd;
}

Device* device(uint16_t id) {
  auto it = g_devices.find(id);
  return it == g_devices.end() ? nullptr : &it->second;
}

HWND displayWindowOf(Device& d) {
  // A window that was destroyed elsewhere is replaced by a new one.
  if (!d.hwndDisplay || !IsWindow(d.hwndDisplay)) d.hwndDisplay = makeDisplayWindow();
  return d.hwndDisplay;
}

}  // namespace amw

using amw::Device;

extern "C" {

void amwDefineDevice(uint16_t usDeviceId, const AmwDeviceModel* pModel) {
  Device d;
  d.model = *pModel;
  // Until a play sets another end, the end is the whole length.
  d.ulEndMs = pModel->ulLengthMs;
  amw::g_devices[usDeviceId] = d;
}

void amwAdvance(uint32_t ulMilliseconds) {
  for (auto& entry : amw::g_devices) {
    Device& d = entry.second;
    const uint32_t before = d.ulPositionMs;
    if (d.ulMode == AMW_MODE_PLAYING) {
      // Play is held at its end: 200 ms from 900 with an end of 1000 stops at 1000. The advice is
      // posted before the completion, and only for the time really played.
      d.ulPositionMs = before + ulMilliseconds < d.ulEndMs ? before + ulMilliseconds : d.ulEndMs;
      amw::advise(entry.first, d, before, d.ulPositionMs);
      if (d.ulPositionMs >= d.ulEndMs) amw::finish(entry.first, d);
    } else if (d.ulMode == AMW_MODE_RECORDING) {
      d.ulPositionMs += ulMilliseconds;
      // Recording past the end lengthens the data; it has no end of its own and runs until it is
      // stopped or completed.
      if (d.ulPositionMs > d.model.ulLengthMs) d.model.ulLengthMs = d.ulPositionMs;
    }
  }
}

void amwComplete(uint16_t usDeviceId) {
  if (Device* d = amw::device(usDeviceId)) amw::finish(usDeviceId, *d);
}

void amwSetSetting(uint16_t usDeviceId, uint32_t ulItem, uint32_t ulValue) {
  if (Device* d = amw::device(usDeviceId)) d->settings[ulItem] = ulValue;
}

uint16_t amwCloseDevice(uint16_t usDeviceId) {
  dbl::CallLine("amwCloseDevice").num(usDeviceId);
  auto it = amw::g_devices.find(usDeviceId);
  if (it == amw::g_devices.end()) return dbl::answer("amwCloseDevice", MCIERR_INVALID_DEVICE_ID);
  Device& d = it->second;
  // The notice and the window must be dealt with before the erase, which destroys the record that
  // d refers to.
  d.notify(usDeviceId, AMW_NOTIFY_ABORTED);
  if (d.hwndDisplay) DestroyWindow(d.hwndDisplay);
  amw::g_devices.erase(it);
  return dbl::answer("amwCloseDevice", 0);
}

uint32_t amwOpenDeviceCount(void) { return static_cast<uint32_t>(amw::g_devices.size()); }

// Unlike a close, this posts no ABORTED notice to waiting windows.
void amwResetDevices(void) {
  for (auto& entry : amw::g_devices)
    if (entry.second.hwndDisplay) DestroyWindow(entry.second.hwndDisplay);
  amw::g_devices.clear();
  amwResetClipboard();
}
}
