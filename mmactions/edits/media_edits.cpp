// Runs the clipboard edits on the object's MCI device and then follows the device. An edit of the
// marked part takes its start and end from acGetMarkedPositionInObject, hands them to one device
// range call and clears both marks. Once data has changed, ulModified is set first; length and
// position are then read back into MciInfo, because the slider arm, the position interval and the
// choice of controls are worked out after that. The steps are chained on rc, so the first failure
// skips the later ones.
#define QRVN_MODULE "media_edits.cpp"
#include "media_edits.h"

#include <commctrl.h>
#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "transport.h"
#include "panel_core.h"
#include "mm_access.h"
#include "edit_support.h"
#include "marks.h"

namespace {

const u32 kClearBothMarks = AC_CLEAR_MARK_BEGIN | AC_CLEAR_MARK_END;

// The device's new length and position into MciInfo, then the length and
// position displays.
u16 readLengthAndPosition(GuiParms* g) {
  MciInfo* mci = g->pMmApiInfo->pMciInfo;
  uptr length = 0;
  // A failed query returns before its field is written, and the displays are refreshed only when
  // both values have been read.
  if (const u16 rc = amwStatus(mci->usDeviceId, AMW_ITEM_LENGTH, 0, nullptr, &length)) return rc;
  mci->ulLength = static_cast<u32>(length);
  if (const u16 rc = amwGetPosition(mci, nullptr, &mci->ulPosition)) return rc;
  if (const u16 rc = aeRefreshLength(g)) return rc;
  return aeShowPosition(g, 0, mci->ulPosition);
}

// The position slider's arm to the device's position; its result is not
// looked at.
void moveArmToPosition(GuiParms* g) {
  u32 arm = 0;
  // When no arm position can be worked out, the slider keeps its state and place.
  if (acCalcSliderArmPos(g, g->pMmApiInfo->pMciInfo->ulPosition, &arm)) return;
  g->pMmApiInfo->pControlPanelInfo->usSliderState = QRVN_SLIDER_NORMAL;
  acSetSliderArmPosition(g->hwnd, QRVN_ID_POSITION_SLIDER, static_cast<i32>(arm));
}

}  // namespace

u16 acCopyActions(GuiParms* g) {
  AC_FUNCTION("acCopyActions");
  u32 start = 0, end = 0;
  u16 rc = acGetMarkedPositionInObject(g, &start, &end);
  // With nothing marked, start and end are both 0, so the device is not called and the copy still
  // ends with 0.
  if (!rc && start < end) rc = amwCopyRange(g->pMmApiInfo->pMciInfo, 0, start, end);
  if (rc && AC_ERRPT("COPY_ERROR")) {
    aeShowMessage(g, 6075);
    return fn.ret(rc);
  }
  rc = acClearMarkingPositions(g, kClearBothMarks);
  if (rc && AC_ERRPT("CLEAR_MARKS_ERROR")) {
    aeShowMessage(g, 6063);
    return fn.ret(rc);
  }
  return fn.ret<u16>(0);
}

u16 acPasteActions(GuiParms* g) {
  AC_FUNCTION("acPasteActions");
  ac::BusyPointer busy;
  MciInfo* mci = g->pMmApiInfo->pMciInfo;
  u16 rc = amwPaste(mci, 0);
  if (rc && AC_ERRPT("PASTE_ERROR")) {
    aeShowMessage(g, 6076);
    return fn.ret(rc);
  }
  // Set before the refresh, so that a failure there still leaves the object marked as changed.
  g->pMmApiInfo->pObjectInfo->ulModified = 1;
  rc = readLengthAndPosition(g);
  if (!rc) rc = acEnableSaveOption(g, 1);
  if (!rc) {
    if (ac::positionControlShown(g)) moveArmToPosition(g);
    // A paste into an empty object gives the device data, so the state leaves QRVN_ST_EMPTY.
    if (mci->ulState == QRVN_ST_EMPTY) {
      mci->ulState = QRVN_ST_STOPPED;
      if (ac::positionControlShown(g)) rc = aeSetProcessControlState(g, 0, 0);
    }
  }
  if (!rc && ac::positionControlShown(g)) rc = acSetPositionChangeInterval(g);
  if (rc && AC_ERRPT("PASTE_UPDATE_ERROR")) {
    aeShowMessage(g, 6063);
    return fn.ret(rc);
  }
  return fn.ret<u16>(0);
}

u16 acRemoveDataFromObject(GuiParms* g) {
  AC_FUNCTION("acRemoveDataFromObject");
  const bool cut = g->usControlId == 2103 || g->usControlId == 2137;
  const u16 message = cut ? 6077 : 6078;
  MciInfo* mci = g->pMmApiInfo->pMciInfo;
  u32 start = 0, end = 0;
  u16 rc = acGetMarkedPositionInObject(g, &start, &end);
  // An empty range ends here, before the device, ulModified or the marks are touched.
  if (!rc && start == end) return fn.ret<u16>(0);
  if (!rc) rc = cut ? amwCutRange(mci, 0, start, end) : amwDeleteRange(mci, 0, start, end);
  if (rc && AC_ERRPT(cut ? "CUT_ERROR" : "DELETE_ERROR")) {
    aeShowMessage(g, message);
    return fn.ret(rc);
  }
  // From here on the data is changed; what fails is only returned.
  g->pMmApiInfo->pObjectInfo->ulModified = 1;
  rc = acClearMarkingPositions(g, kClearBothMarks);
  SendDlgItemMessageA(g->hwnd, QRVN_ID_MARK_SLIDER, TBM_CLEARSEL, TRUE, 0);
  if (!rc) rc = readLengthAndPosition(g);
  if (!rc) rc = aeSetEditControls(g, 1);
  if (!rc) rc = acEnableSaveOption(g, 1);
  if (!rc) {
    // Cutting or deleting the whole length leaves 0, and the controls then go to their empty
    // state.
    if (mci->ulLength > 0) {
      if (ac::positionControlShown(g)) moveArmToPosition(g);
      rc = acSetPositionChangeInterval(g);
    } else {
      rc = acSetCtlStatesForEmptyObject(g);
    }
  }
  return fn.ret(rc);
}
