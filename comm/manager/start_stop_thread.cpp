// Manager side: the start/stop thread and the pipe that queues its actions.
#define QRVN_MODULE "start_stop_thread"
#include "start_stop_thread.h"

#include <string.h>

#include "comm_state_lock.h"
#include "manager_exit.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/cpmgr_records.h"
#include "qrvn/trace.h"
#include "shared_section.h"
#include "status_records.h"
#include "system_start_stop.h"

namespace {

const DWORD kThreadStack = 12288;

KDXAnchorCB& anchor() { return g_shared.anchor; }

// The result of the post is dropped: this message is itself the fallback when a status record
// cannot be posted, and there is nothing further to fall back on.
void postThreadEnded(void) { cbPostCPMgrMsg(CPMGR_MSG_THREAD_ENDED, 0, 0); }

// A failed report: the end of the thread is told instead.
void postStatusOrEnded(u16 code, u16 detail, u32 msgId, JRVSysStruct* pSys, u32 flag) {
  if (cmPostStatus(code, detail, msgId, pSys, nullptr, flag) != 0) postThreadEnded();
}

// The pipe goes with the thread: later queuing fails instead of filling a
// pipe nobody reads.
void closePipe(void) {
  // Both handles are copied and the anchor fields zeroed before anything is closed, so that
  // cmSendStartStop finds 0 there and fails cleanly. A second call finds two zeros and does
  // nothing, which lets actionStopAll close the pipe before the thread's own closing call.
  HANDLE r = reinterpret_cast<HANDLE>(anchor().hStartStopRead);
  HANDLE w = reinterpret_cast<HANDLE>(anchor().hStartStopWrite);
  anchor().hStartStopRead = 0;
  anchor().hStartStopWrite = 0;
  if (w) CloseHandle(w);
  if (r) CloseHandle(r);
}

// Compares addresses only and never reads through pSys, because a queued pointer may name a block
// that was deleted while the action waited in the pipe.
bool isListed(JRVSysStruct* pSys) {
  for (JRVSysStruct* p = cbRetNextJRVSysStruct(nullptr); p; p = cbRetNextJRVSysStruct(p))
    if (p == pSys) return true;
  return false;
}

// What an action tells the thread's loop: read the next record, or leave the loop, close the pipe
// and end.
enum Next { GO_ON, END_THREAD };

// One action's hold on "STATE", given back on every way out, with the
// manager state put back to running when a stop of everything set 24.
class StateHold {
 public:
  ~StateHold() { release(); }
  // The assignment is intended: held_ remembers the outcome, so that release() gives back "STATE"
  // only if this object took it.
  bool take() { return held_ = (cmCtrlCPMState(INFINITE) == 0); }
  void setStopping() {
    cbSetCPMgrState(CPMGR_STATE_STOPPING);
    stopping_ = true;
  }
  void keepState() { stopping_ = false; }
  void release() {
    // The state goes back to running while "STATE" is still held, so that the next holder of the
    // lock does not see the stopping state left over. Both flags are cleared, which makes a later
    // call, such as the destructor's, do nothing.
    if (stopping_) cbSetCPMgrState(CPMGR_STATE_RUNNING);
    stopping_ = false;
    if (held_) cmReleaseCPMState();
    held_ = false;
  }

 private:
  bool held_ = false;
  bool stopping_ = false;
};

// Opens and takes the system's lock; a failure is reported with the
// message id of the action and ends the thread.
bool lockSystem(CommStateLock& lock, JRVSysStruct* pSys, u32 msgId, StateHold& state) {
  if (lock.open(pSys) != 0) {
    QRVN_ERRPT("cm", "EXT_INIT_COMM_STATE_SEM");
    // "STATE" is given back before the report is posted. For actionStart the hold passed in was
    // never taken, so this does nothing there. The detail tells the failures apart: 1200 for
    // opening the lock, 1210 for taking it, 1240 in takeState for "STATE".
    state.release();
    postStatusOrEnded(COMM_RC_SYSTEM_SERVICE, 1200, msgId, pSys, 1);
    return false;
  }
  if (lock.take() != 0) {
    QRVN_ERRPT("cm", "EXT_CTRL_COMM_STATE_SEM");
    state.release();
    postStatusOrEnded(COMM_RC_SYSTEM_SERVICE, 1210, msgId, pSys, 1);
    return false;
  }
  return true;
}

bool takeState(StateHold& state, JRVSysStruct* pSys, u32 msgId) {
  if (state.take()) return true;
  QRVN_ERRPT("cm", "EXT_CTRL_CPM_STATE");
  postStatusOrEnded(COMM_RC_SYSTEM_SERVICE, 1240, msgId, pSys, 1);
  return false;
}

// Actions 1 and 2 after the lock is held.
Next startLocked(CommStateLock& lock, JRVSysStruct* pSys) {
  u16 rc = cmStartAndWaitComm(pSys);
  // A refused start does not end the thread, since its result is reported as a status. The value
  // is non-zero only when neither the status record nor the thread-ended message could be posted.
  if (cmHandleStartRC(pSys, rc) != 0) {
    QRVN_ERRPT("cm", "EXT_HANDLE_RC_ERROR");
    lock.release();
    postThreadEnded();
    return END_THREAD;
  }
  return GO_ON;
}

Next actionStart(JRVSysStruct* pSys) {
  StateHold none;
  CommStateLock lock;
  if (!lockSystem(lock, pSys, CM_MSG_START, none)) return END_THREAD;
  // The manager gets status 1 for the system before the start is tried. actionStartUnderState
  // leaves this step out.
  if (cmPostStatus(1, 0, CM_MSG_START, pSys, nullptr, 0) != 0) {
    QRVN_ERRPT("cm", "SEND_CPMGR_MSG_ERROR");
    lock.release();
    postThreadEnded();
    return END_THREAD;
  }
  return startLocked(lock, pSys);
}

Next actionStartUnderState(JRVSysStruct* pSys) {
  StateHold state;
  if (!takeState(state, pSys, CM_MSG_START)) return END_THREAD;
  CommStateLock lock;
  if (!lockSystem(lock, pSys, CM_MSG_START, state)) return END_THREAD;
  // "STATE" is held only until the system's lock is taken. It is let go before the wait for the
  // manager's answer, so that others needing "STATE" are not held up by a slow start.
  state.release();
  return startLocked(lock, pSys);
}

Next actionStop(JRVSysStruct* pSys) {
  StateHold state;
  if (!takeState(state, pSys, CM_MSG_STOP)) return END_THREAD;
  CommStateLock lock;
  if (!lockSystem(lock, pSys, CM_MSG_STOP, state)) return END_THREAD;
  // As with a start, the wait for the manager's answer runs under the system's lock alone.
  state.release();
  u16 answer = cmStopAndWaitComm(pSys);
  StatusFields s;
  // The table lookup comes first: for answers 0 and 1289 it returns false and nothing is posted.
  // Answer 1063, for example, is posted as code 1063 with detail 1320 under message 1012.
  if (cmStopStatusFor(answer, &s) &&
      cmPostStatus(s.usCode, s.usDetailId, CM_MSG_STOP_FAILED, pSys, nullptr, s.ulErrorFlag) != 0) {
    QRVN_ERRPT("cm", "EXT_POST_STATUS");
    lock.release();
    postThreadEnded();
    return END_THREAD;
  }
  return GO_ON;
}

// Stops every system whose communication is not stopped, whatever its
// state, then resets the blocks and ends the thread. A failed stop or
// search puts the manager back to running and the thread goes on.
Next actionStopAll(const qrvn::TraceScope& fn) {
  StateHold state;
  if (!takeState(state, nullptr, CM_MSG_STOP)) return END_THREAD;
  // Unlike the single actions, this one keeps "STATE" through all the stops. Each return before
  // keepState() puts the manager back to running through StateHold.
  state.setStopping();
  JRVSysStruct* pLast = nullptr;
  for (;;) {
    JRVSysStruct* pSys = nullptr;
    u16 rc = cmFindCommNotStopped(&pSys);
    if (rc == COMM_RC_NO_SUCH_SYSTEM) break;
    if (rc != 0) {
      QRVN_ERRPT("cm", "EXT_FIND_SYSTEM");
      return GO_ON;
    }
    CommStateLock lock;
    if (!lockSystem(lock, pSys, CM_MSG_STOP, state)) return END_THREAD;
    // A system that a stop answered for but that is still not stopped
    // would be found again and again.
    rc = (pSys == pLast) ? COMM_RC_NOT_RUNNING : 0;
    // The state is read again under the system's lock, because the communication may have stopped
    // between the search and the taking of the lock.
    if (rc == 0 && pSys->usCommState != COMM_STATE_STOPPED) rc = cmStopAndWaitComm(pSys);
    if (rc != 0) {
      QRVN_ERRPT("cm", "EXT_NOT_STOPPED");
      fn.value(1, "stop failed, rc =", rc);
      return GO_ON;
    }
    pLast = pSys;
  }
  cmCompleteTermination();
  // Must come before release(), which would otherwise set the manager back to running after
  // everything was stopped.
  state.keepState();
  state.release();
  closePipe();
  postThreadEnded();
  return END_THREAD;
}

DWORD WINAPI cmStartStopThread(LPVOID) {
  QRVN_FUNCTION("CM", "cmStartStopThread");
  cmInitCPMStateSem();
  for (;;) {
    StartStopQueueRecord rec;
    DWORD got = 0;
    HANDLE r = reinterpret_cast<HANDLE>(anchor().hStartStopRead);
    // Blocks until an action is queued. A missing handle or a failed read is reported as code 2
    // with detail 1190, and the thread ends.
    if (!r || !ReadFile(r, &rec, sizeof rec, &got, nullptr)) {
      QRVN_ERRPT("cm", "EXT_READ_QUEUE");
      char err[256];
      btLastErrorText(err, sizeof err);
      fn.text(1, err);
      postStatusOrEnded(2, 1190, CM_MSG_SERVICE_FAILED, nullptr, 1);
      break;
    }
    if (got != sizeof rec) {
      fn.value(2, "Data size invalid", got);
      continue;
    }
    if (rec.ulAction < START_STOP_START || rec.ulAction > START_STOP_STOP_ALL) {
      fn.value(3, "unsupported action", rec.ulAction);
      continue;
    }
    if (rec.ulAction != START_STOP_STOP_ALL && !isListed(rec.pSystem)) {
      fn.text(4, "system not in the list, action ignored");
      continue;
    }
    Next next = GO_ON;
    switch (rec.ulAction) {
      case START_STOP_START:
        next = actionStart(rec.pSystem);
        break;
      case START_STOP_START_UNDER_STATE:
        next = actionStartUnderState(rec.pSystem);
        break;
      case START_STOP_STOP:
        next = actionStop(rec.pSystem);
        break;
      // Takes whatever passed the range check without a case of its own, which is meant to be the
      // stop of everything. A new action number inside the range needs its own case, or it would
      // stop all systems.
      default:
        next = actionStopAll(fn);
        break;
    }
    if (next == END_THREAD) break;
  }
  closePipe();
  cmCloseCPMStateSem();
  return 0;
}

}  // namespace

// Turns a start result into a status record. Most results go through cmStartStatusFor: 1028, say,
// is posted with detail 1280 and flag 0. When another system is active, that system is looked up
// and sent along; if the search fails, a system service error with flag 1 is posted instead.
u16 cmHandleStartRC(JRVSysStruct* pSys, u16 usResult) {
  QRVN_FUNCTION("CM", "cmHandleStartRC");
  StatusFields s = {usResult, 0, 0};
  JRVSysStruct* pRunning = nullptr;
  bool post;
  if (usResult == COMM_RC_OTHER_SYSTEM_ACTIVE) {
    post = true;
    if (cmFindCommNotStopped(&pRunning) != 0) {
      QRVN_ERRPT("cm", "EXT_SYS_NOT_FOUND");
      s = {COMM_RC_SYSTEM_SERVICE, 0, 1};
    }
  } else {
    post = cmStartStatusFor(usResult, &s);
  }
  if (!post) return fn.ret<u16>(0);
  if (cmPostStatus(s.usCode, s.usDetailId, CM_MSG_START, pSys, pRunning, s.ulErrorFlag) != 0)
    return fn.ret(cbPostCPMgrMsg(CPMGR_MSG_THREAD_ENDED, 0, 0));
  return fn.ret<u16>(0);
}

extern "C" u16 cmInitStartStop(void) {
  QRVN_FUNCTION("CM", "cmInitStartStop");
  HANDLE r = nullptr, w = nullptr;
  if (!CreatePipe(&r, &w, nullptr, 0)) {
    QRVN_ERRPT("cm", "EXT_CREATE_QUEUE");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  // The thread reads its pipe handle from the anchor, so both handles must be stored before it is
  // created.
  anchor().hStartStopRead = reinterpret_cast<uptr>(r);
  anchor().hStartStopWrite = reinterpret_cast<uptr>(w);
  HANDLE t = CreateThread(nullptr, kThreadStack, cmStartStopThread, nullptr, 0, nullptr);
  if (!t) {
    fn.text(1, "start/stop thread not started");
    closePipe();
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  // Only the handle is dropped; the thread runs on.
  CloseHandle(t);
  return fn.ret<u16>(0);
}

extern "C" u16 cmSendStartStop(u32 ulAction, JRVSysStruct* pSys) {
  QRVN_FUNCTION("CM", "cmSendStartStop");
  StartStopQueueRecord rec = {GetCurrentProcessId(), ulAction, pSys};
  HANDLE w = reinterpret_cast<HANDLE>(anchor().hStartStopWrite);
  DWORD put = 0;
  // The handle value is valid only in the process that ran cmInitStartStop. After closePipe it is
  // 0, and the action is refused.
  if (!w || !WriteFile(w, &rec, sizeof rec, &put, nullptr) || put != sizeof rec) {
    QRVN_ERRPT("cm", "EXT_Q_WRITE");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret<u16>(0);
}
