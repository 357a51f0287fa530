// The next transport state of an event, and the transport buttons that
// follow from a state.
#include <windows.h>

#include "entry_common.h"
#include "qrvnaew.h"

namespace {

// States as bits: which "from" states an event accepts, and where it leads.
constexpr uint32_t bit(uint32_t s) { return 1u << s; }
// Rules that accept nearly every state start from this mask and take bits away: kAll & ~(bit(6) |
// bit(7)) is 0x33F.
constexpr uint32_t kAll = 0x3FF;  // states 0..9

struct Rule {
  uint16_t usEvent;
  // A set of states, one bit each, while ulTo is a plain state number.
  uint32_t ulFrom;
  uint32_t ulTo;
};

// First match wins; a pair with no rule is refused.
constexpr Rule kRules[] = {
    {QRVN_ID_PLAY, bit(1) | bit(2) | bit(3) | bit(4) | bit(5), QRVN_ST_PLAYING},
    {QRVN_ID_PAUSE, bit(0), QRVN_ST_PAUSED},
    {QRVN_ID_PAUSE, bit(1), QRVN_ST_PLAYING},
    {QRVN_ID_PAUSE, bit(3) | bit(4), QRVN_ST_PAUSED},
    {QRVN_ID_PAUSE, bit(6), QRVN_ST_RECORD_PAUSED},
    {QRVN_ID_PAUSE, bit(7), QRVN_ST_RECORDING},
    {QRVN_ID_STOP, bit(9), QRVN_ST_EMPTY},
    {QRVN_ID_STOP, kAll & ~bit(9), QRVN_ST_STOPPED},
    {QRVN_ID_REWIND, bit(0) | bit(1) | bit(2) | bit(3) | bit(4) | bit(5), QRVN_ST_REWINDING},
    {QRVN_ID_FAST_FORWARD, bit(0) | bit(1) | bit(2) | bit(3) | bit(4) | bit(5), QRVN_ST_FAST_FORWARD},
    {QRVN_ID_TRACK_REVERSE, kAll & ~(bit(6) | bit(7)), QRVN_ST_STOPPED},
    {QRVN_ID_TRACK_ADVANCE, kAll & ~(bit(6) | bit(7)), QRVN_ST_AT_END},
    {QRVN_ID_RECORD, bit(2) | bit(5) | bit(7) | bit(9), QRVN_ST_RECORDING},
};

// The buttons carry the same ids as the events in kRules, so each id here can be tried directly as
// an event.
constexpr uint16_t kTransportIds[] = {QRVN_ID_PLAY,          QRVN_ID_PAUSE,         QRVN_ID_STOP,
                                      QRVN_ID_REWIND,        QRVN_ID_FAST_FORWARD,  QRVN_ID_TRACK_REVERSE,
                                      QRVN_ID_TRACK_ADVANCE, QRVN_ID_RECORD};

uint32_t nextState(uint32_t state, uint16_t event) {
  // This must come before bit(state), because shifting a 32-bit value by 32 or more is undefined.
  if (state > QRVN_ST_EMPTY) return QRVN_ST_REFUSED;
  for (const Rule& r : kRules)
    if (r.usEvent == event && (r.ulFrom & bit(state))) return r.ulTo;
  return QRVN_ST_REFUSED;
}


}  // namespace

// Only asks: the caller gives the state and nothing is stored, whereas aeSetProcessControlState
// applies the same rules to the state in MciInfo.
extern "C" uint32_t aeNextState(MmApiInfo*, uint32_t ulState, uint16_t usControlId) {
  const uint32_t next = nextState(ulState, usControlId);
  dbl::CallLine("aeNextState").num(ulState).num(usControlId).num(next);
  return next;
}

extern "C" uint16_t aeSetProcessControlState(GuiParms* pBlock, uint16_t usControlId, uint16_t usApply) {
  dbl::CallLine("aeSetProcessControlState").num(usControlId).num(usApply);
  MciInfo* mci = pBlock && pBlock->pMmApiInfo ? pBlock->pMmApiInfo->pMciInfo : nullptr;
  if (!mci) return aeCode("aeSetProcessControlState");
  if (usApply == 1 && usControlId) {
    const uint32_t next = nextState(mci->ulState, usControlId);
    // A refused event leaves the state as it was; the buttons below are set either way.
    if (next != QRVN_ST_REFUSED) mci->ulState = next;
  }
  const HWND panel = aePanelOf(pBlock);
  // This follows the state change, so each button shows whether its event would be accepted next.
  // In state 8, stop, track reverse and track advance are enabled and the other five disabled.
  for (uint16_t id : kTransportIds)
    if (HWND button = GetDlgItem(panel, id)) EnableWindow(button, nextState(mci->ulState, id) != QRVN_ST_REFUSED);
  return aeCode("aeSetProcessControlState");
}
