// The record mode of the next recording (insert, overwrite, or asked of the
// user through the Select Record Mode dialog), and the pause of a recording.
#define QRVN_MODULE "record_mode"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "ap_entries.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "panel_core.h"
#include "transport.h"

using namespace ac;

namespace {
constexpr int kInsertButton = 2879;
constexpr int kOverwriteButton = 2880;
}  // namespace

u16 acGetRecordMode(MmApiInfo* pInfo, u32* pulFlag) {
  AC_FUNCTION("acGetRecordMode");
  AttributeInfo* a = pInfo->pAttributeInfo;
  // A new object has no content to insert into or overwrite, so neither flag applies.
  if (!a->ulExistingObject) {
    *pulFlag = 0;
    return fn.ret<u16>(0);
  }
  switch (a->ulRecordMode) {
    case QRVN_REC_INSERT:
      *pulFlag = QRVN_MCI_INSERT;
      break;
    case QRVN_REC_OVERWRITE:
      *pulFlag = QRVN_MCI_OVERWRITE;
      break;
    case QRVN_REC_ASK:
      // Without the dialog the function still returns 0 and leaves the flag unwritten, so the
      // caller must set it beforehand.
      if (!g_acApEntries.apCreateSelectRecordMode) {
        fn.text(1, "Select record mode dialog is missing.");
        break;
      }
      {
        // The object can be closed while the dialog is up. The hold detects that, and the
        // attribute record must not be touched afterwards.
        const ObjectHold hold(pInfo);
        if (g_acApEntries.apCreateSelectRecordMode(pInfo, panelWindow(pInfo)) == 0 &&
            g_acApEntries.apShowSelectRecordMode)
          g_acApEntries.apShowSelectRecordMode();
        if (!hold.get()) {
          fn.text(3, "Object closed during the record mode dialog.");
          return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
        }
      }
      // The dialog leaves the mode the user chose; the next recording asks again.
      if (a->ulRecordMode == QRVN_MCI_INSERT || a->ulRecordMode == QRVN_MCI_OVERWRITE) *pulFlag = a->ulRecordMode;
      a->ulRecordMode = QRVN_REC_ASK;
      break;
    default:
      fn.value(2, "Unknown record mode", a->ulRecordMode);
      break;
  }
  return fn.ret<u16>(0);
}

u16 acSetDefaultRecordMode(GuiParms* g) {
  // The dialog has its own block, which gets the object here; acChangeRecordMode does nothing
  // without it.
  g->pMmApiInfo = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  CheckRadioButton(g->hwnd, kInsertButton, kOverwriteButton, kOverwriteButton);
  return 0;
}

u16 acChangeRecordMode(GuiParms* g) {
  if (!info(g)) return 0;
  // Stores an MCI flag, not one of the QRVN_REC_ modes, because acGetRecordMode compares against
  // these flags after the dialog and then puts QRVN_REC_ASK back. Anything but a checked insert
  // button counts as overwrite.
  attributes(g)->ulRecordMode =
      IsDlgButtonChecked(g->hwnd, kInsertButton) == BST_CHECKED ? QRVN_MCI_INSERT : QRVN_MCI_OVERWRITE;
  return 0;
}

u16 acPauseRecording(GuiParms* g) {
  AC_FUNCTION("acPauseRecording");
  MciInfo* m = mci(g);
  u16 rc = amwPause(m, aeControlWindow(panelWindow(g)));
  if (rc) {
    fn.text(1, "Pause recording failure.");
    return fn.ret(rc);
  }
  // The device is already paused at this point, so a failure in the display steps returns its code
  // without undoing the pause, and the seek below is skipped.
  if (positionControlShown(g)) {
    rc = aeSetProcessControlState(g, QRVN_ID_PAUSE, 1);
    if (rc) {
      fn.text(2, "Set process control state failure.");
      return fn.ret(rc);
    }
    if (hasCapability(g, CAP_POSITION)) {
      rc = acShowCurrentObjPosOnSlider(g);
      if (rc) {
        fn.text(3, "Display object current position failure.");
        return fn.ret(rc);
      }
    }
  }
  // Brings the device to the position on record; the result is ignored, so a failed seek still
  // counts as a successful pause.
  amwSeek(m, 0, 0, m->ulPosition);
  return fn.ret<u16>(0);
}
