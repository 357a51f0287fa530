// The modelled devices: their state, and the notifications they post.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <map>

#include "qrvnamw.h"

namespace amw {

struct Device {
  AmwDeviceModel model = {};
  uint32_t ulTimeFormat = QRVN_TF_MILLISECONDS;
  uint32_t ulPositionMs = 0;
  uint32_t ulEndMs = 0;        // where the current play stops
  uint32_t ulMode = AMW_MODE_STOPPED;
  bool recording = false;      // the mode before a pause
  HWND hwndPending = nullptr;  // the window awaiting the notification
  HWND hwndAdvice = nullptr;
  uint32_t ulAdviceInterval = 0;  // time-format units; 0 none
  HWND hwndDisplay = nullptr;
  std::map<uint32_t, uint32_t> settings;

  uint32_t toUnits(uint32_t ms) const;
  uint32_t toMs(uint32_t units) const;
  // Posts 953 with the flag to the pending window, if any, and forgets it.
  void notify(uint16_t deviceId, WPARAM flag);
  // A new window awaits the notification; an older one is superseded.
  void await(uint16_t deviceId, HWND hwnd);
};

// The modelled device of the id, or 0: the id is the system's.
Device* device(uint16_t id);
// The device's display window, made on the first question for it.
HWND displayWindowOf(Device& d);

}  // namespace amw

// Empties the model's clipboard (edit_entries.cpp).
extern "C" void amwResetClipboard();
