// The communication thread of one server system: it opens the conversation
// with the start program, creates the PC's queue, has the request
// processors started, runs the receive loop while the communication runs,
// and takes everything down when the termination entry arrives or a step
// fails. The manager window hears when the communication runs (0x401 with
// state 6, once) and when it has stopped (0x401 with state 1, once per run);
// a failure is announced at once with 0x411, sent rather than posted.
#define QRVN_MODULE "comm_thread"
#include "comm_thread.h"

#include "comm_links.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/trace.h"
#include "shared_section.h"
#include "start_program.h"
#include "sys_list.h"

namespace {

u32 stateReport(u16 usState, u16 usCode) { return (static_cast<u32>(usState) << 16) | usCode; }

uptr asParam(JRVSysStruct* pSys) { return reinterpret_cast<uptr>(pSys); }

void fail(JRVSysStruct* pSys, u16 rc) {
  pSys->usCommRC = rc;
  cbSetCommState(pSys, COMM_STATE_ERROR);
}

// The steps of the start: each moves to the next state or to the error state.
u16 runStartStep(JRVSysStruct* pSys, u16 (*step)(JRVSysStruct*), u16 usNext) {
  u16 rc = step(pSys);
  if (rc) fail(pSys, rc);
  else cbSetCommState(pSys, usNext);
  return rc;
}

// The communication runs: tell the manager, with the PC's double-byte blank
// where the PC has one.
void reportRunning(JRVSysStruct* pSys) {
  cbSetCommState(pSys, COMM_STATE_RUNNING);
  // On a single-byte PC this answers 0 at once.
  u8 first = 0, second = 0;
  u16 code = commLinks().dbSpaceValues(&first, &second);
  if (cbPostCPMgrMsg(CPMGR_MSG_COMM_STATE, stateReport(COMM_STATE_RUNNING, code), asParam(pSys)) != 0) {
    QRVN_ERRPT("cc", "SEND_CPMGR_MSG_ERROR");
    ExitProcess(0);
  }
}

void reportStopped(JRVSysStruct* pSys, u16 usCode, const qrvn::TraceScope& fn) {
  cbSetCommState(pSys, COMM_STATE_STOPPED);
  if (cbPostCPMgrMsg(CPMGR_MSG_COMM_STATE, stateReport(COMM_STATE_STOPPED, usCode), asParam(pSys)) != 0)
    fn.text(1, "stop report not posted");
}

}  // namespace

u16 ccHandleCommState(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccHandleCommState");
  u16 state = pSys->usCommState;
  fn.value(1, "state =", state);
  u16 rc = 0;
  switch (state) {
    case COMM_STATE_STARTING:
      rc = runStartStep(pSys, ccStartComm, COMM_STATE_STATION_INFO);
      break;
    case COMM_STATE_STATION_INFO:
      rc = runStartStep(pSys, ccRcvStnInfo, COMM_STATE_STARTING_PROCESSORS);
      break;
    case COMM_STATE_STARTING_PROCESSORS:
      rc = runStartStep(pSys, ccStartJRVRRP, COMM_STATE_PROCESSORS_STARTED);
      break;
    case COMM_STATE_PROCESSORS_STARTED:
      rc = runStartStep(pSys, ccRcvRRPStartedMsg, COMM_STATE_PROCESSORS_STARTED);
      if (!rc) reportRunning(pSys);
      break;
    case COMM_STATE_RUNNING:
      // One pass of the receive loop; the termination entry moves to 7.
      rc = commLinks().procDataQueue(pSys);
      if (rc) fail(pSys, rc);
      break;
    case COMM_STATE_TERMINATING:
      ccSendTermSignal(pSys);
      cbSetCommState(pSys, COMM_STATE_AWAITING_ANSWER);
      break;
    case COMM_STATE_AWAITING_ANSWER:
      ccRcvTermAck(pSys);
      cbSetCommState(pSys, COMM_STATE_ENDING);
      break;
    case COMM_STATE_ENDING:
      ccDeallocComm(pSys);
      fn.value(2, "outstanding requests rc =", commLinks().waitOutstandingRequests(pSys));
      commLinks().deleteDataQueue(pSys);
      // Stopped only now: a new start of this system may create its queue
      // again without this thread deleting it afterwards.
      reportStopped(pSys, 0, fn);
      break;
    case COMM_STATE_ERROR: {
      HWND hwnd = reinterpret_cast<HWND>(g_shared.anchor.hwndCPMgr);
      if (hwnd) SendMessageA(hwnd, CPMGR_MSG_ERROR_STATE, 0, asParam(pSys));
      ccSendTermSignal(pSys);
      cbSetCommState(pSys, COMM_STATE_ERROR_AWAITING_ANSWER);
      break;
    }
    case COMM_STATE_ERROR_AWAITING_ANSWER:
      ccRcvTermAck(pSys);
      cbSetCommState(pSys, COMM_STATE_ERROR_ENDING);
      break;
    case COMM_STATE_ERROR_ENDING:
      ccDeallocComm(pSys);
      reportStopped(pSys, pSys->usCommRC, fn);
      break;
    case COMM_STATE_STOPPED:
      break;
    default:
      // A state no step sets: reported once, then the run ends through the
      // error states like any failure.
      QRVN_ERRPT("cc", "INVALID_STATE_ERROR");
      cbPostCPMgrMsg(CPMGR_MSG_COMM_STATE, stateReport(state, COMM_RC_SYSTEM_SERVICE), asParam(pSys));
      rc = COMM_RC_SYSTEM_SERVICE;
      fail(pSys, rc);
      break;
  }
  return fn.ret(rc);
}

extern "C" DWORD WINAPI ccCommThread(void* pv) {
  QRVN_FUNCTION("CC", "ccCommThread");
  auto* pSys = static_cast<JRVSysStruct*>(pv);
  if (!pSys) {
    QRVN_ERRPT("cc", "NULL_PTR_RCV");
    ExitProcess(0);
  }
  cbSetCommState(pSys, COMM_STATE_STARTING);
  do {
    ccHandleCommState(pSys);
  } while (pSys->usCommState != COMM_STATE_STOPPED);
  return 0;
}
