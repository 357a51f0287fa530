// The change of the presented object on an MCI presentation window, after
// the host replaced the object in MmApiInfo: the panel's controls and the
// device's settings follow the new object, the transport starts again from
// its beginning, and the object is presented anew.
#define QRVN_MODULE "mci_object_change.cpp"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "mm_access.h"
#include "object_attributes.h"
#include "panel_block.h"
#include "panel_core.h"
#include "transport.h"

using namespace ac;

namespace {

const u16 kChangeFailedMessage = 6067;
const u16 kNoGranularity = 4;

u16 failed(GuiParms* g, u16 rc) {
  aeShowMessage(g, kChangeFailedMessage);
  return rc;
}

// The transport state for the object's start (the event of 2023).
bool restartTransport(GuiParms* g, bool positionCapability) {
  MciInfo* m = mci(g);
  if (!positionControlShown(g) || !positionCapability) {
    if (positionControlShown(g)) return acChangeToNextState(g, QRVN_ID_TRACK_REVERSE) == 0;
    const u32 next = aeNextState(g->pMmApiInfo, m->ulState, QRVN_ID_TRACK_REVERSE);
    if (next == QRVN_ST_REFUSED) return false;
    m->ulState = next;
    return true;
  }
  m->ulPosition = 0;
  amwSeek(m, 0, 0, 0);
  panel(g)->usSliderState = QRVN_SLIDER_NORMAL;
  acSetSliderArmPosition(panelWindow(g), QRVN_ID_POSITION_SLIDER, -1);
  aeSetProcessControlState(g, QRVN_ID_TRACK_REVERSE, 1);
  return true;
}

}  // namespace

u16 acChangeMciPresentObject(GuiParms* presentation) {
  AC_FUNCTION("acChangeMciPresentObject");
  if (!info(presentation) || !presentation->pMmApiInfo->pControlPanelInfo) return fn.ret<u16>(0);
  // The panel's own block, whose window the panel's actions work on.
  GuiParms* g = acPanelBlockOf(presentation);
  if (!g) g = presentation;
  MmApiInfo* pInfo = g->pMmApiInfo;
  const bool titleFixed = aeHostOption(pInfo, 5, 0) != 0;
  const bool positionCapability = hasCapability(g, QRVN_CAP_POSITION);
  aeRefreshObject(pInfo);
  if (positionControlShown(g)) {
    u16 rc = aeObjectChanged(g);
    if (!rc && positionCapability) rc = aeRefreshLength(g);
    if (rc) {
      fn.text(-1, "Change EUI control error.");
      return fn.ret(rc);
    }
  }
  if (u16 rc = acSetObjectAudioAttributes(g)) return fn.ret(failed(g, rc));
  if (positionControlShown(g)) {
    mci(g)->usGranularityLevel = kNoGranularity;
    if (u16 rc = acSetPositionChangeInterval(g)) return fn.ret(failed(g, rc));
  }
  if (!restartTransport(g, positionCapability)) {
    fn.text(-2, "Object next state is incorrect.");
    return fn.ret<u16>(0);
  }
  if (object(g)->usObjectKind != QRVN_KIND_AUDIO && !titleFixed) acSetDisplayWindowTitle(g);
  if (u16 rc = acInitiatePresent(g, 0)) return fn.ret(failed(g, rc));
  return fn.ret<u16>(0);
}
