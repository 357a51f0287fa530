// Shows a device's live input in the display window, ends that display and grabs single frames
// from it. Starting sets the object's state to monitoring, and a later grab reads that state to
// decide whether the input has to be stopped. An overlay device is driven partly by MCI command
// strings, other devices by the amw calls alone. The edit and position controls are brought in
// line after the device has answered.
#define QRVN_MODULE "live_input.cpp"
#include "live_input.h"

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "transport.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "edit_support.h"
#include "display_window.h"
#include "mci_command.h"

namespace {

// The device that shows the input: a device object's second device.
struct InputDevice {
  // The id and the alias are chosen by the same test, so that command strings and amw calls reach
  // the same device.
  explicit InputDevice(const MmApiInfo* info) {
    const MciInfo* mci = info->pMciInfo;
    const bool second = info->pObjectInfo->usObjectKind == QRVN_KIND_DEVICE;
    id = second ? mci->usSecondDeviceId : mci->usDeviceId;
    alias = acDeviceAlias(mci, second);
  }
  u16 id;
  AcAliasField alias;
};

bool takesLiveInput(const MmApiInfo* info) {
  switch (info->pObjectInfo->usObjectKind) {
    case QRVN_KIND_VIDEO:
    case QRVN_KIND_IMAGE:
    case QRVN_KIND_DEVICE: return true;
    // A sound object qualifies only when its device can also show video.
    case QRVN_KIND_AUDIO: return info->pMciInfo->usDeviceType == QRVN_DEV_DIGITAL_VIDEO;
  }
  return false;
}

u16 startLiveInput(GuiParms* g) {
  MmApiInfo* info = g->pMmApiInfo;
  MciInfo* mci = info->pMciInfo;
  const HWND panel = g->hwnd;
  const InputDevice device(info);
  // The alias becomes part of the command strings, so it is checked before any is built. The
  // picture is then fitted to the window: a client area of 320 by 240 gives "AT 0 0 320 240".
  if (mci->usDeviceType == QRVN_DEV_OVERLAY) {
    if (!acIsCommandAlias(device.alias)) return QRVN_MM_RC_STEP_FAILED;
    RECT client = {};
    GetClientRect(mci->hWndDisplay, &client);
    // The answers of the strings are not looked at; the monitoring below is.
    acSendMciCommand(AcMciRoute::System, panel, device.alias, "PUT %s DESTINATION AT 0 0 %d %d WAIT",
                     static_cast<int>(client.right), static_cast<int>(client.bottom));
    acSendMciCommand(AcMciRoute::System, panel, device.alias, "SET %s VIDEO ON WAIT");
    return amwLiveVideo(device.id, mci->hWndDisplay, panel);
  }
  if (IsWindowVisible(mci->hWndDisplay))
    if (const u16 rc = amwStop(mci, nullptr)) return rc;
  return amwLiveInput(device.id, panel, 0x10000, 0x2000);
}

}  // namespace

u16 acGetLiveInputActions(GuiParms* g) {
  AC_FUNCTION("acGetLiveInputActions");
  MmApiInfo* info = g->pMmApiInfo;
  MciInfo* mci = info->pMciInfo;
  if (!takesLiveInput(info)) return fn.ret<u16>(0);
  u16 rc = startLiveInput(g);
  if (rc && AC_ERRPT("LIVE_INPUT_ERROR")) {
    aeShowMessage(g, 6069);
    return fn.ret(rc);
  }
  // An image object skips the edit controls, and rc is still 0 from the start, so the state is set
  // either way.
  if (info->pObjectInfo->usObjectKind != QRVN_KIND_IMAGE) rc = aeSetEditControls(g, 1);
  if (!rc) {
    mci->ulState = QRVN_ST_MONITORING;
    if (ac::positionControlShown(g)) rc = aeSetProcessControlState(g, 0, 0);
  }
  if (rc && AC_ERRPT("LIVE_INPUT_STATE_ERROR")) {
    aeShowMessage(g, 6063);
    return fn.ret(rc);
  }
  if (IsWindow(mci->hWndDisplay)) acShowAsHostWants(info, mci->hWndDisplay);
  return fn.ret<u16>(0);
}

u16 acTerminateMonitoringMode(GuiParms* g) {
  AC_FUNCTION("acTerminateMonitoringMode");
  MmApiInfo* info = g->pMmApiInfo;
  MciInfo* mci = info->pMciInfo;
  u16 rc = amwStop(mci, nullptr);
  // Undoes the VIDEO ON of the start, and only once the device has stopped. The answer is not
  // looked at, so it cannot make the call fail.
  if (!rc && mci->usDeviceType == QRVN_DEV_OVERLAY)
    acSendMciCommand(AcMciRoute::System, g->hwnd, InputDevice(info).alias, "SET %s VIDEO OFF WAIT");
  if (!rc) rc = aeSetEditControls(g, 1);
  if (rc && AC_ERRPT("END_MONITORING_ERROR")) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  return fn.ret<u16>(0);
}

u16 acCaptureActions(GuiParms* g) {
  AC_FUNCTION("acCaptureActions");
  MmApiInfo* info = g->pMmApiInfo;
  MciInfo* mci = info->pMciInfo;
  const bool image = info->pObjectInfo->usObjectKind == QRVN_KIND_IMAGE;
  u16 rc = amwCaptureFrame(InputDevice(info).id, mci->hWndDisplay, g->hwnd);
  if (rc && AC_ERRPT("CAPTURE_ERROR")) {
    // Shown once: the frame was not captured.
    aeShowMessage(g, 6070);
    return fn.ret(rc);
  }
  rc = aeUpdatePanel(g, 1, 0);
  if (rc && AC_ERRPT("CAPTURE_UPDATE_ERROR")) return fn.ret(rc);
  // The frame goes into the private clipboard file; a failed save has told
  // the user that the frame could not be saved, in a box that the panel or
  // the object may not have outlived.
  if (!image) {
    // The hold tells whether the block outlived the save. When get() gives null, g and the records
    // reached through it must not be used again, so the function returns at once.
    const ac::BlockHold hold(g);
    rc = acSaveActions(g, 1);
    if (!hold.get()) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  // Kept apart from rc, so that a failed save does not stop the state from being settled and is
  // still returned at the end. A failure here is returned in its place.
  u16 stateRc = 0;
  if (mci->ulState == QRVN_ST_PLAYING) {
    mci->ulState = QRVN_ST_PAUSED;
    if (ac::positionControlShown(g)) stateRc = aeSetProcessControlState(g, 0, 0);
  } else if (mci->ulState == QRVN_ST_MONITORING) {
    stateRc = acStopActions(g);
  }
  if (stateRc && AC_ERRPT("CAPTURE_STATE_ERROR")) return fn.ret(stateRc);
  if (image) {
    // The left and top of a client rectangle are 0, so right and bottom are the width and height.
    RECT client = {};
    GetClientRect(mci->hWndDisplay, &client);
    mci->lCapturedWidth = client.right;
    mci->lCapturedHeight = client.bottom;
  }
  return fn.ret(rc);
}
