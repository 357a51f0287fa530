// Edits of a modelled device's data through the clipboard of the model (a
// length of data), live input and grabbed frames, and loading a file into
// a device: each call is logged with what it was given. Cut and delete
// take the range out of the length, paste puts what was copied or cut in
// at the position.
#include <windows.h>

#include <call_log.h>

#include "device_model.h"

using dbl::answer;
using amw::Device;

namespace {

// Milliseconds of data that the last copy or cut left on the clipboard.
uint32_t g_clipboardMs = 0;

uint64_t window(HWND hwnd) { return hwnd ? 1 : 0; }

// The range in milliseconds, within the length; false when it is empty or
// reversed.
bool rangeOf(const Device& d, uint32_t from, uint32_t to, uint32_t* fromMs, uint32_t* toMs) {
  *fromMs = d.toMs(from);
  *toMs = d.toMs(to);
  if (*toMs > d.model.ulLengthMs) *toMs = d.model.ulLengthMs;
  return *fromMs < *toMs;
}

// Takes the range out of the device's data.
void removeRange(Device& d, uint32_t fromMs, uint32_t toMs) {
  d.model.ulLengthMs -= toMs - fromMs;
  d.ulPositionMs = fromMs;
}

// A marked range of a modelled device: its length kept as the clipboard's,
// the range taken out of the device's length, or both.
uint16_t editRange(const char* call, MciInfo* pMci, uint32_t ulFrom, uint32_t ulTo, bool toClipboard, bool remove) {
  dbl::CallLine(call).num(pMci->usDeviceId).num(ulFrom).num(ulTo);
  const uint16_t rc = answer(call, 0);
  uint32_t from, to;
  Device* d = amw::device(pMci->usDeviceId);
  if (rc || !d || !rangeOf(*d, ulFrom, ulTo, &from, &to)) return rc;
  if (toClipboard) g_clipboardMs = to - from;
  if (remove) removeRange(*d, from, to);
  return rc;
}

}  // namespace

extern "C" {

uint16_t amwLoadFile(uint16_t usDeviceId, const char* pszPath, HWND hwnd) {
  dbl::CallLine("amwLoadFile").num(usDeviceId).text(pszPath).num(window(hwnd));
  return answer("amwLoadFile", 0);
}

uint16_t amwShowLoaded(MciInfo* pMci, HWND hwnd) {
  dbl::CallLine("amwShowLoaded").num(pMci ? pMci->usDeviceId : 0).num(window(hwnd));
  return answer("amwShowLoaded", 0);
}

uint16_t amwCopyRange(MciInfo* pMci, uint32_t, uint32_t ulFrom, uint32_t ulTo) {
  return editRange("amwCopyRange", pMci, ulFrom, ulTo, true, false);
}

uint16_t amwCutRange(MciInfo* pMci, uint32_t, uint32_t ulFrom, uint32_t ulTo) {
  return editRange("amwCutRange", pMci, ulFrom, ulTo, true, true);
}

uint16_t amwDeleteRange(MciInfo* pMci, uint32_t, uint32_t ulFrom, uint32_t ulTo) {
  return editRange("amwDeleteRange", pMci, ulFrom, ulTo, false, true);
}

uint16_t amwPaste(MciInfo* pMci, uint32_t) {
  dbl::CallLine("amwPaste").num(pMci->usDeviceId);
  const uint16_t rc = answer("amwPaste", 0);
  Device* d = amw::device(pMci->usDeviceId);
  if (!rc && d) {
    d->model.ulLengthMs += g_clipboardMs;
    d->ulPositionMs += g_clipboardMs;
  }
  return rc;
}

uint16_t amwLiveInput(uint16_t usDeviceId, HWND hwnd, uint32_t ulA, uint32_t ulB) {
  dbl::CallLine("amwLiveInput").num(usDeviceId).num(window(hwnd)).num(ulA).num(ulB);
  return answer("amwLiveInput", 0);
}

uint16_t amwLiveVideo(uint16_t usDeviceId, HWND hwndDisplay, HWND hwnd) {
  dbl::CallLine("amwLiveVideo").num(usDeviceId).num(window(hwndDisplay)).num(window(hwnd));
  return answer("amwLiveVideo", 0);
}

uint16_t amwCaptureFrame(uint16_t usDeviceId, HWND hwndDisplay, HWND hwnd) {
  dbl::CallLine("amwCaptureFrame").num(usDeviceId).num(window(hwndDisplay)).num(window(hwnd));
  return answer("amwCaptureFrame", 0);
}

void amwResetClipboard() { g_clipboardMs = 0; }
}
