// Commands to the window in which an MCI device shows its video.
#define QRVN_MODULE "device_window_commands"
#include "device_window_commands.h"

#include <windows.h>
#include <string.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "mci_command.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

namespace {

// "window ALIAS state hide|show" to the media device services; the device
// that shows a device object's video is its second device.
u16 sendWindowState(GuiParms* g, const char* pszState) {
  const bool second = object(g)->usObjectKind == QRVN_KIND_DEVICE;
  return acSendMciCommand(AcMciRoute::DeviceServices, panelWindow(g), acDeviceAlias(mci(g), second),
                          "window %s state %s", pszState);
}

// The object's file type as the end-user-interface services name it, in
// capitals.
void fileTypeInCapitals(ObjectInfo* pObject, char (&type)[32]) {
  // The buffer is cleared before the call and its last byte set to 0 after it, so the string
  // functions that follow stop within the 32 bytes.
  memset(type, 0, sizeof type);
  aeFileType(pObject, type, 1);
  type[sizeof(type) - 1] = 0;
  CharUpperA(type);
}

}  // namespace

// Needs the whole type to match; acNamesAviDevice accepts the letters anywhere, so "AVI2" would
// pass there and fail here.
bool acIsAviDevice(ObjectInfo* pObject) {
  char type[32];
  fileTypeInCapitals(pObject, type);
  return strcmp(type, "AVI") == 0 || strcmp(type, "AVS") == 0;
}

bool acNamesAviDevice(ObjectInfo* pObject) {
  char type[32];
  fileTypeInCapitals(pObject, type);
  return strstr(type, "AVI") || strstr(type, "AVS");
}

u16 acHideMciDefaultWindow(GuiParms* g) {
  AC_FUNCTION("acHideMciDefaultWindow");
  u16 type = 0;
  u16 rc = acGetLocalDeviceType(g->pMmApiInfo, &type);
  // For other device types rc is 0 at this point, so the caller sees success although no command
  // was sent.
  if (rc || (type != QRVN_DEV_DIGITAL_VIDEO && type != QRVN_DEV_OVERLAY)) return fn.ret(rc);
  rc = sendWindowState(g, "hide");
  if (rc) fn.text(1, "Hide MCI default window failure.");
  return fn.ret(rc);
}

u16 acMoveObjectDisplay(GuiParms* g) {
  AC_FUNCTION("acMoveObjectDisplay");
  u16 type = 0;
  u16 rc = acGetLocalDeviceType(g->pMmApiInfo, &type);
  // Narrower than the hiding above: a digital-video device is left alone here, and 0 is returned.
  if (rc || type != QRVN_DEV_OVERLAY) return fn.ret(rc);
  return fn.ret(sendWindowState(g, "show"));
}

u16 acPresentWindowMoveActions(GuiParms* g) {
  AC_FUNCTION("acPresentWindowMoveActions");
  // A missing block or record counts as nothing to do and gives 0.
  return fn.ret<u16>(g && g->pMmApiInfo ? acMoveObjectDisplay(g) : 0);
}

u16 acShowVideoAtNewLocation(GuiParms* g) {
  AC_FUNCTION("acShowVideoAtNewLocation");
  // Whether the device draws on black is asked once for each object.
  static const MmApiInfo* s_lastInfo = nullptr;
  static bool s_bAvi = false;
  // Just the last object is remembered, in statics shared by all panels, so switching between two
  // objects asks for the type each time.
  if (g->pMmApiInfo != s_lastInfo) {
    s_lastInfo = g->pMmApiInfo;
    s_bAvi = acNamesAviDevice(object(g));
  }
  if (s_bAvi) return fn.ret<u16>(0);
  return fn.ret(acSendMciCommand(AcMciRoute::DeviceServices, panelWindow(g), acDeviceAlias(mci(g), false),
                                 "status %s position"));
}

u16 acSetVideoKeyColor(GuiParms* g, COLORREF crColour) {
  AC_FUNCTION("acSetVideoKeyColor");
  if (acNamesAviDevice(object(g))) return fn.ret<u16>(0);
  const MciInfo* m = mci(g);
  // The second device is chosen whenever there is one, whatever the object's kind, unlike in
  // sendWindowState. The colour goes out as a decimal COLORREF: RGB(255, 0, 255) is sent as
  // 16711935.
  const u16 rc = acSendMciCommand(AcMciRoute::DeviceServices, panelWindow(g),
                                  acDeviceAlias(m, m->usSecondDeviceId != 0), "setvideo %s key color to %ld",
                                  static_cast<long>(crColour));
  if (rc) fn.text(1, "Set video display key color failure.");
  return fn.ret(rc);
}

// Answers 0, which is black as a COLORREF, for any panel; the parameter is not used.
u32 acGetDeviceTransparentColor(GuiParms*) {
  AC_FUNCTION("acGetDeviceTransparentColor");
  return fn.ret<u32>(0);
}
