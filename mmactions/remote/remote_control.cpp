// Carries out remote-control messages sent to a control panel and writes a result code into the
// sender's block. acProcessDynamicWindowingMsg handles attaching and the two close messages itself
// and gives the rest to runAction, which picks a handler by message and object kind. A handler
// returns an Outcome; finalCode joins it with the code stored in the panel, and writeCode puts the
// result where the message's block keeps it. As the panel may be closed during an action, message
// and block address are saved beforehand and the hold is asked before the panel's records are read
// again.
#define QRVN_MODULE "remote_control.cpp"
#include "remote_control.h"

#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "transport.h"
#include "panel_core.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "display_window.h"
#include "display_windows.h"
#include "edit_support.h"
#include "live_input.h"
#include "object_attributes.h"
#include "remote_block.h"
#include "window_position.h"

namespace {

enum RemoteMessages : u16 {
  kAttach = 2025, kPlay = 2027, kRecord = 2028, kPause = 2029, kPause2 = 2030, kMonitor = 2031, kCapture = 2032,
  kStop = 2033, kSave = 2034, kFastForward = 2035, kRewind = 2036, kTrackAdvance = 2037, kTrackReverse = 2038,
  kGetPosition = 2039, kSetPosition = 2040, kObjectChanged = 2042, kHide = 2043, kShow = 2044,
  kRemoteClose = QRVN_MM_REMOTE_CLOSE, kPanelClose = QRVN_MM_REMOTE_PANEL_CLOSE,
};
enum { kCloseRequest = 3, kShowWithoutActivation = 0x4000 };

bool inFamily(u16 msg) {
  return qrvnIsDynamicWindowingMessage(msg) || msg == kRemoteClose || msg == kPanelClose;
}

bool isPositionMessage(u16 msg) { return msg == kGetPosition || msg == kSetPosition; }

// What an action came to: its code, and whether it was allowed to run.
struct Outcome {
  // The defaults mean success. A refused action keeps rc at 0 and clears allowed, so finalCode
  // reports a failure although no action returned a code.
  u16 rc = 0;
  bool allowed = true;
};

u16 kindOf(const GuiParms* g) { return g->pMmApiInfo->pObjectInfo->usObjectKind; }
u32 stateOf(const GuiParms* g) { return g->pMmApiInfo->pMciInfo->ulState; }
bool nextStateAllowed(GuiParms* g, u16 controlId) { return acIsRequestCanBeProcessed(g->pMmApiInfo, controlId) != 0; }
bool optionSet(GuiParms* g, u32 bit) { return (aiGetOptionWord(g->pMmApiInfo, 2) & bit) != 0; }

// A sequence's presentation gets the message itself; its answer becomes
// the panel's stored code.
Outcome forwardToSequence(GuiParms* g) {
  Outcome out;
  HWND seq = g->pMmApiInfo->pSeqPresentationInfo ? g->pMmApiInfo->pSeqPresentationInfo->hwndSeqPresentation : nullptr;
  // IsWindow is false for null too, so this one test covers a missing record, an unset window and
  // a destroyed one.
  if (!IsWindow(seq)) {
    out.rc = QRVN_MM_RC_ACTION_FAILURE;
    return out;
  }
  // The outcome stays successful and finalCode picks up the stored answer: 5 from the sequence
  // window reaches the sender as 5, and 0 as 0.
  g->pMmApiInfo->pControlPanelInfo->usStoredCode = static_cast<u16>(SendMessageA(seq, g->usMsg, 0, 0));
  return out;
}

// The edit function of the control id, as the edit commands keep it.
bool takeEditFunction(GuiParms* g, u16 controlId) {
  g->usControlId = controlId;
  u32 function = 0;
  // On failure the control id has already been changed, but the object's edit function is left as
  // it was.
  if (!aeEditFunction(controlId, &function)) return false;
  g->pMmApiInfo->pObjectInfo->ulEditFunction = function;
  return true;
}

// The panel is shown before the state is tested, so a refused request brings it up as well.
Outcome transport(GuiParms* g, u16 controlId, u16 (*action)(GuiParms*)) {
  Outcome out;
  acShowControlPanel(g);
  out.allowed = nextStateAllowed(g, controlId);
  if (out.allowed) out.rc = action(g);
  return out;
}

Outcome play(GuiParms* g) {
  acShowControlPanel(g);
  if (kindOf(g) == QRVN_KIND_SEQUENCE) return forwardToSequence(g);
  Outcome out;
  // Only an image plays without the test of the next state; a sequence has already been forwarded.
  if (kindOf(g) != QRVN_KIND_IMAGE) out.allowed = nextStateAllowed(g, QRVN_ID_PLAY);
  if (out.allowed) out.rc = acPlayActions(g);
  return out;
}

Outcome capture(GuiParms* g) {
  Outcome out;
  acShowControlPanel(g);
  out.allowed = stateOf(g) == QRVN_ST_MONITORING || stateOf(g) == QRVN_ST_PLAYING;
  if (!out.allowed) return out;
  if (!takeEditFunction(g, 2142)) {
    out.rc = QRVN_MM_RC_ACTION_FAILURE;
    return out;
  }
  out.rc = acCaptureActions(g);
  if (out.rc) return out;
  // The object is marked modified only after a successful capture, and the edit controls follow
  // only if the save option could be enabled.
  g->pMmApiInfo->pObjectInfo->ulModified = 1;
  out.rc = acEnableSaveOption(g, 1);
  if (!out.rc) aeSetEditControls(g, 1);
  return out;
}

Outcome monitor(GuiParms* g) {
  Outcome out;
  acShowControlPanel(g);
  const u32 caps = g->pMmApiInfo->pMciInfo->ulCapabilities;
  const u32 state = stateOf(g);
  const bool stillOrEmpty = state == QRVN_ST_STOPPED || state == QRVN_ST_AT_END || state == QRVN_ST_EMPTY;
  // Audio and video need their capability bit and a stopped, ended or empty state, so a paused
  // video is refused; an image needs the bit alone.
  switch (kindOf(g)) {
    case QRVN_KIND_AUDIO:
      out.allowed = (caps & 0x10000) && stillOrEmpty;
      g->usControlId = 2143;
      break;
    case QRVN_KIND_VIDEO:
      out.allowed = (caps & 0x20000) && stillOrEmpty;
      g->usControlId = 2141;
      break;
    case QRVN_KIND_IMAGE:
      out.allowed = (caps & 0x20000) != 0;
      g->usControlId = 2141;
      break;
    case QRVN_KIND_DEVICE:
      // A device object only shows its display.
      acShowAsHostWants(g->pMmApiInfo, g->pMmApiInfo->pMciInfo->hWndDisplay);
      return out;
  }
  if (!out.allowed) return out;
  if (!takeEditFunction(g, g->usControlId)) {
    out.rc = QRVN_MM_RC_ACTION_FAILURE;
    return out;
  }
  out.rc = acGetLiveInputActions(g);
  if (!out.rc) aeSetEditControls(g, 1);
  return out;
}

Outcome objectChanged(GuiParms* g) {
  Outcome out;
  // A playing MCI object is not changed; another is changed here, whether
  // it shows in a presentation window or in its device's own window; the
  // remote caller is answered 0 whatever the change came to.
  if (g->pMmApiInfo->pControlPanelInfo->usPresentationKind == QRVN_PRES_MCI) {
    out.allowed = stateOf(g) != QRVN_ST_PLAYING;
    if (out.allowed) acChangeMciPresentObject(g);
    return out;
  }
  // The image, text and metafile windows change their objects themselves.
  HWND presentation = aePresentationWindow(g->pMmApiInfo);
  if (!presentation) {
    aeShowMessage(g, 6067);
    out.rc = QRVN_MM_RC_ACTION_FAILURE;
    return out;
  }
  // The window's answer is not looked at: the outcome stays successful, and the sender hears only
  // of a code stored in the panel.
  SendMessageA(presentation, QRVN_MM_MSG_OBJECT_CHANGED, 0, 0);
  return out;
}

Outcome showOrHide(GuiParms* g, bool show) {
  Outcome out;
  acShowControlPanel(g);
  MmApiInfo* info = g->pMmApiInfo;
  // An image presented through MCI is drawn and shown here and never reaches the window test
  // below.
  if (show && kindOf(g) == QRVN_KIND_IMAGE && info->pControlPanelInfo->usPresentationKind == QRVN_PRES_MCI) {
    out.rc = acDisplayStaticObject(g);
    acShowAsHostWants(info, info->pMciInfo->hWndDisplay);
    return out;
  }
  HWND presentation = aePresentationWindow(info);
  out.allowed = IsWindow(presentation) != FALSE;
  if (!out.allowed) return out;
  ShowWindow(presentation, !show ? SW_HIDE : optionSet(g, kShowWithoutActivation) ? SW_SHOWNOACTIVATE : SW_SHOW);
  return out;
}

Outcome windowPosition(GuiParms* g, WindowPositionBlock* pos) {
  Outcome out;
  acShowControlPanel(g);
  // The block was refused or not given. The outcome counts as not allowed, but writeCode makes the
  // same test of the address and so has nowhere to write the code.
  if (!pos) {
    out.allowed = false;
    return out;
  }
  out.rc = g->usMsg == kGetPosition ? acGetPresentationWindowPos(g, pos) : acSetPresentationWindowPos(g, pos);
  return out;
}

Outcome runAction(GuiParms* g) {
  switch (g->usMsg) {
    case kPlay: return play(g);
    case kRecord:
      if (kindOf(g) == QRVN_KIND_IMAGE) return capture(g);
      return transport(g, QRVN_ID_RECORD, acRecordActions);
    case kPause:
    case kPause2:
    case kStop:
    case kTrackReverse:
      // These messages go to a sequence's own window under their original number, without the
      // panel being shown or its state tested.
      if (kindOf(g) == QRVN_KIND_SEQUENCE) return forwardToSequence(g);
      if (g->usMsg == kStop) return transport(g, QRVN_ID_STOP, acStopActions);
      if (g->usMsg == kTrackReverse) return transport(g, QRVN_ID_TRACK_REVERSE, acTrackReverseActions);
      return transport(g, QRVN_ID_PAUSE, acPauseActions);
    case kFastForward: return transport(g, QRVN_ID_FAST_FORWARD, acFastForwardActions);
    case kRewind: return transport(g, QRVN_ID_REWIND, acRewindActions);
    case kTrackAdvance: return transport(g, QRVN_ID_TRACK_ADVANCE, acTrackAdvanceActions);
    case kMonitor: return monitor(g);
    case kCapture: return capture(g);
    case kSave: {
      Outcome out;
      acShowControlPanel(g);
      out.rc = acSaveActions(g, 0);
      return out;
    }
    case kGetPosition:
    case kSetPosition: return windowPosition(g, acRemoteBlock<WindowPositionBlock>(g->lParam));
    case kObjectChanged: return objectChanged(g);
    case kHide:
    case kShow: return showOrHide(g, g->usMsg == kShow);
  }
  // A family message without a case does nothing and counts as success.
  return Outcome();
}

void writeFirstWord(LPARAM block, u16 code) {
  // The address is tested again at the moment of writing, since the memory may have changed while
  // an action ran.
  if (u16* word = acRemoteBlock<u16>(block)) *word = code;
}

// The code of the message into the block: for a position its return-code
// field, else its first u16.
void writeCode(u16 msg, LPARAM block, u16 code) {
  // A position block begins with its coordinates, so a code written to its first u16 would
  // overwrite part of lX.
  if (isPositionMessage(msg)) {
    if (WindowPositionBlock* pos = acRemoteBlock<WindowPositionBlock>(block)) pos->usRc = code;
  } else {
    writeFirstWord(block, code);
  }
}
void writeCode(GuiParms* g, u16 code) { writeCode(g->usMsg, g->lParam, code); }

// A failed or refused action, or a code stored before, is reported: the
// stored code when there is one, else 2085.
u16 finalCode(GuiParms* g, const Outcome& out) {
  const u16 stored = g->pMmApiInfo->pControlPanelInfo->usStoredCode;
  if (!out.rc && out.allowed && !stored) return 0;
  // The action's own code is not passed on: rc 2149 with nothing stored gives
  // QRVN_MM_RC_ACTION_FAILURE, while rc 0 with 7 stored gives 7.
  return stored ? stored : static_cast<u16>(QRVN_MM_RC_ACTION_FAILURE);
}

}  // namespace

void acSetDynamicWindowingAPIReturnCode(GuiParms* g, u16 usCode) { writeFirstWord(g->lParam, usCode); }

u16 acIsWM_COMMANDMessage(GuiParms*) { return 1; }

// Nothing of the system calls it.
extern "C" u16 acRequestDevice(GuiParms* g) {
  AC_FUNCTION("acRequestDevice");
  MmApiInfo* info = g->pMmApiInfo;
  if (!info || !info->pControlPanelInfo || !info->pMciInfo) return fn.ret<u16>(1);
  const u16 msg = g->usMsg;
  // The ranges take in play, record, both pauses, stop, winding and track steps; monitor, capture
  // and save (2031, 2032, 2034) fall outside and get 1.
  const bool transportMessage = (msg >= 2027 && msg <= 2030) || msg == 2033 || (msg >= 2035 && msg <= 2038);
  if (info->pControlPanelInfo->usPresentationKind != QRVN_PRES_MCI || !transportMessage ||
      !info->pMciInfo->ulDeviceRequest)
    return fn.ret<u16>(1);
  return fn.ret<u16>(amwRequestDevice(info->pMciInfo, g->hwnd) ? 0 : 1);
}

extern "C" u16 acProcessDynamicWindowingMsg(GuiParms* g) {
  AC_FUNCTION("acProcessDynamicWindowingMsg");
  const u16 msg = g->usMsg;
  // The message counts as handled even when it is turned away below; lResult 0 then tells the
  // sender that nothing was done.
  g->usHandled |= QRVN_GUI_HANDLED;
  g->lResult = 0;
  // A block of another thread or process is not read or written.
  if (!inFamily(msg) || !g->pMmApiInfo || (g->lParam && acSentFromAnotherThread())) return fn.ret<u16>(0);
  fn.value(1, "Dynamic windowing message", msg);
  const HWND panel = g->hwnd;
  if (msg == kAttach) {
    g->lResult = 1;
    // The sender gets the address of the panel's own GuiParms, not a copy. Without a usable block,
    // lResult is still 1.
    if (GuiParms** address = acRemoteBlock<GuiParms*>(g->lParam)) *address = g;
    return fn.ret<u16>(0);
  }
  if (msg == kRemoteClose) {
    // The first word must hold 3, or the close is ignored with lResult 0. It is read before
    // WM_CLOSE, after which the block may be gone.
    const u16* request = acRemoteBlock<u16>(g->lParam);
    if (!request || *request != kCloseRequest) return fn.ret<u16>(0);
    g->lResult = 1;
    // The close may release the block, the panel's records and the host's.
    SendMessageA(panel, WM_CLOSE, 0, 0);
    return fn.ret<u16>(0);
  }
  g->lResult = 1;
  if (msg == kPanelClose) {
    g->pMmApiInfo->pControlPanelInfo->ulRemoteControlWord = 0;
    // The code is written before the close because finalCode reads the panel's record, which may
    // not outlive WM_CLOSE.
    writeCode(g, finalCode(g, Outcome()));
    SendMessageA(panel, WM_CLOSE, 0, 0);
    return fn.ret<u16>(0);
  }
  // An action may show a box, during which the host may close the panel:
  // then the sender learns of a failure, and nothing of the panel is read.
  const LPARAM block = g->lParam;
  const ac::BlockHold hold(g);
  const Outcome out = runAction(g);
  if (out.rc) fn.value(-1, "Process dynamic windowing message failure.", out.rc);
  // The hold is empty once the panel has closed, so only the saved msg and block are used here,
  // not g.
  if (!hold.get()) {
    fn.text(-2, "Panel closed during the action.");
    writeCode(msg, block, QRVN_MM_RC_ACTION_FAILURE);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  writeCode(g, finalCode(g, out));
  // The return value is the action's own code and can differ from the block: a refused action
  // returns 0 while the block holds a failure.
  return fn.ret(out.rc);
}
