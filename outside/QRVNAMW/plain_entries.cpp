// Entries whose work the callers do not look into: each is logged and
// succeeds, or answers its scripted code.
#include <windows.h>

#include <call_log.h>

#include "device_model.h"

using dbl::loggedCall;

extern "C" {

// #3: the device offers no list of options.
uint16_t amwDeviceOptions(uint16_t usDeviceId, uint32_t ulB, uint32_t ulKind, uint32_t ulD, void** ppList) {
  if (ppList) *ppList = nullptr;
  { dbl::CallLine("amwDeviceOptions").num(usDeviceId).num(ulB).num(ulKind).num(ulD).out(ppList); }
  return dbl::answer("amwDeviceOptions", 0);
}

// #5: the modelled type of the device; other.
uint16_t amwDeviceType(uint16_t usDeviceId, uint32_t, uint16_t* pusType) {
  const amw::Device* d = amw::device(usDeviceId);
  if (pusType) *pusType = d ? d->model.usType : static_cast<uint16_t>(QRVN_DEV_OTHER);
  return loggedCall("amwDeviceType");
}

uint16_t amwRequestDevice(MciInfo*, HWND) { return loggedCall("amwRequestDevice"); }
uint16_t amwCloseDisplay(GuiParms*) { return loggedCall("amwCloseDisplay"); }
uint16_t amwDrawInto(uint16_t, HWND) { return loggedCall("amwDrawInto"); }
uint16_t amwSave(MciInfo*, HWND, uint32_t, const char*) { return loggedCall("amwSave"); }
uint16_t amwSetVolume(MciInfo*, HWND, uint32_t) { return loggedCall("amwSetVolume"); }
uint16_t amwVideoOff(MciInfo*, HWND) { return loggedCall("amwVideoOff"); }
uint16_t amwWaveSettings(MciInfo*, uint32_t) { return loggedCall("amwWaveSettings"); }
uint16_t amwWind(MciInfo*, HWND, uint32_t, uint32_t, uint32_t) { return loggedCall("amwWind"); }
uint16_t amwRealizePalette(uint16_t) { return loggedCall("amwRealizePalette"); }
uint16_t amwSetKeyColour(uint16_t, uint32_t, HDC, uint32_t) { return loggedCall("amwSetKeyColour"); }
}
