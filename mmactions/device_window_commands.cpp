// Commands to the window in which an MCI device shows its video. An alias
// that is not plain (letters, digits and '_') is never put in a command, so
// that the host's data cannot add keywords to it.
#define QRVN_MODULE "device_window_commands"
#include "device_window_commands.h"

#include <windows.h>
#include <stdio.h>

#include <string>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "mci_command.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

namespace {

// A fixed-width text of a record, up to its first NUL.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}

// The alias of the device that shows a device object's video is its second
// device's.
std::string displayAlias(GuiParms* g) {
  const MciInfo* m = mci(g);
  return object(g)->usObjectKind == QRVN_KIND_DEVICE ? fieldText(m->szSecondAlias) : fieldText(m->szAlias);
}

// "window ALIAS state hide|show" to the media device services.
u16 sendWindowState(GuiParms* g, const char* pszState) {
  const std::string alias = displayAlias(g);
  if (!acIsSafeMciAlias(alias.c_str())) return QRVN_MM_RC_STEP_FAILED;
  char command[64];
  snprintf(command, sizeof command, "window %s state %s", alias.c_str(), pszState);
  return amwSendString(command, panelWindow(g), 0);
}

}  // namespace

bool acIsAviDevice(ObjectInfo* pObject) {
  char type[32] = {};
  aeFileType(pObject, type, 1);
  type[sizeof(type) - 1] = 0;
  return lstrcmpiA(type, "AVI") == 0 || lstrcmpiA(type, "AVS") == 0;
}

u16 acHideMciDefaultWindow(GuiParms* g) {
  AC_FUNCTION("acHideMciDefaultWindow");
  u16 type = 0;
  u16 rc = acGetLocalDeviceType(g->pMmApiInfo, &type);
  if (rc || (type != QRVN_DEV_DIGITAL_VIDEO && type != QRVN_DEV_OVERLAY)) return fn.ret(rc);
  rc = sendWindowState(g, "hide");
  if (rc) fn.text(1, "Hide MCI default window failure.");
  return fn.ret(rc);
}

u16 acMoveObjectDisplay(GuiParms* g) {
  AC_FUNCTION("acMoveObjectDisplay");
  u16 type = 0;
  u16 rc = acGetLocalDeviceType(g->pMmApiInfo, &type);
  if (rc || type != QRVN_DEV_OVERLAY) return fn.ret(rc);
  return fn.ret(sendWindowState(g, "show"));
}

u16 acPresentWindowMoveActions(GuiParms* g) {
  AC_FUNCTION("acPresentWindowMoveActions");
  return fn.ret<u16>(g && g->pMmApiInfo ? acMoveObjectDisplay(g) : 0);
}

u16 acShowVideoAtNewLocation(GuiParms* g) {
  AC_FUNCTION("acShowVideoAtNewLocation");
  // Whether the device draws on black is asked once for each object.
  static const MmApiInfo* s_lastInfo = nullptr;
  static bool s_bAvi = false;
  if (g->pMmApiInfo != s_lastInfo) {
    s_lastInfo = g->pMmApiInfo;
    s_bAvi = acIsAviDevice(object(g));
  }
  if (s_bAvi) return fn.ret<u16>(0);
  const std::string alias = fieldText(mci(g)->szAlias);
  if (!acIsSafeMciAlias(alias.c_str())) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  char command[64];
  snprintf(command, sizeof command, "status %s position", alias.c_str());
  return fn.ret(amwSendString(command, panelWindow(g), 0));
}

u16 acSetVideoKeyColor(GuiParms* g, COLORREF crColour) {
  AC_FUNCTION("acSetVideoKeyColor");
  if (acIsAviDevice(object(g))) return fn.ret<u16>(0);
  const MciInfo* m = mci(g);
  const std::string alias = m->usSecondDeviceId ? fieldText(m->szSecondAlias) : fieldText(m->szAlias);
  u16 rc = QRVN_MM_RC_STEP_FAILED;
  if (acIsSafeMciAlias(alias.c_str())) {
    char command[80];
    snprintf(command, sizeof command, "setvideo %s key color to %ld", alias.c_str(), static_cast<long>(crColour));
    rc = amwSendString(command, panelWindow(g), 0);
  }
  if (rc) fn.text(1, "Set video display key color failure.");
  return fn.ret(rc);
}

u32 acGetDeviceTransparentColor(GuiParms*) {
  AC_FUNCTION("acGetDeviceTransparentColor");
  return fn.ret<u32>(0);
}
