// The manager's message-only window: answers starts and stops of systems,
// reports and frees the records it is sent, and logs every message.
#include <inttypes.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "manager.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvncmw.h"

namespace {

const DWORD kOldThreadWaitMs = 5000;

// What the manager knows of one system it was asked about.
struct Tracked {
  JRVSysStruct* sys;
  HANDLE thread;       // its communication thread, or 0
  bool startPending;   // a start waits for its answer
  bool stopPending;    // a stop waits for its answer
  bool startDeferred;  // the start waits for the previous thread to end
  unsigned launched;   // communication threads started for the system
  unsigned finished;   // their final reports (state 1) received
};
std::vector<Tracked> g_tracked;

// Only blocks of the library's system list are used.
bool isListedSystem(LPARAM lParam) {
  for (JRVSysStruct* p = cbRetNextJRVSysStruct(nullptr); p; p = cbRetNextJRVSysStruct(p))
    if (reinterpret_cast<LPARAM>(p) == lParam) return true;
  return false;
}

Tracked& track(JRVSysStruct* pSys) {
  for (Tracked& t : g_tracked)
    if (t.sys == pSys) return t;
  g_tracked.push_back({pSys, nullptr, false, false, false, 0, 0});
  return g_tracked.back();
}

bool threadAlive(const Tracked& t) { return t.thread && WaitForSingleObject(t.thread, 0) == WAIT_TIMEOUT; }

void answer(JRVSysStruct* pSys, const char* what, u32 code) {
  logLine("answer %s %s %lu", what, pSys->szSysName, static_cast<unsigned long>(code));
  cmReturnCommRC(pSys, code);
}

void launch(Tracked& t) {
  if (t.thread) CloseHandle(t.thread);
  t.sys->bTermSent = 0;
  applyConfiguredProcessors(t.sys);
  t.thread = startCommThread(t.sys);
  if (t.thread) ++t.launched;
  if (!t.thread) {
    t.startPending = false;
    answer(t.sys, "start", COMM_RC_SYSTEM_SERVICE);
  }
}

void onStartComm(JRVSysStruct* pSys) {
  JRVSysStruct* running = nullptr;
  if (cmFindCommNotStopped(&running) == 0 && running != pSys) {
    logLine("refuse start %s: %s runs", pSys->szSysName, running->szSysName);
    answer(pSys, "start", COMM_RC_OTHER_SYSTEM_ACTIVE);
    return;
  }
  Tracked& t = track(pSys);
  if (pSys->usCommState == COMM_STATE_RUNNING && !threadAlive(t)) {
    answer(pSys, "start", 0);
    return;
  }
  t.startPending = true;
  // The previous thread of this system still finishes its end: its last
  // report must not be taken for the new start's. Once the system shows
  // state 1 that report is out, and the thread only returns.
  if (threadAlive(t) && pSys->usCommState == COMM_STATE_STOPPED) WaitForSingleObject(t.thread, kOldThreadWaitMs);
  if (threadAlive(t))
    t.startDeferred = true;
  else
    launch(t);
}

void onStopComm(JRVSysStruct* pSys) {
  Tracked& t = track(pSys);
  if (pSys->usCommState == COMM_STATE_STOPPED && !t.startDeferred) {
    answer(pSys, "stop", 0);
    return;
  }
  t.stopPending = true;
  u16 state = pSys->usCommState;
  if (state >= 2 && state <= 6 && !pSys->bTermSent) {
    if (usingFakeComm()) {
      fakeCommStop(pSys);
    } else {
      u16 rc = cmSendTermMsg(pSys);
      logLine("cmSendTermMsg %s %u", pSys->szSysName, rc);
      if (rc != 0) {
        t.stopPending = false;
        answer(pSys, "stop", rc);
      }
    }
  }
}

// The programs that registered a termination window for the system are
// told that its communication has ended, each with its own message. The
// list is read under the library's mutex of the system list, under which
// clients register and remove their windows.
void tellTerminationWindows(JRVSysStruct* pSys) {
  HANDLE lock = OpenMutexA(SYNCHRONIZE, FALSE, "hmtxSysLstName");
  if (lock && WaitForSingleObject(lock, kOldThreadWaitMs) != WAIT_OBJECT_0) {
    CloseHandle(lock);
    return;
  }
  for (TermWndStruct* w = cbRetNextTermWndStruct(pSys, nullptr); w; w = cbRetNextTermWndStruct(pSys, w)) {
    const BOOL posted = PostMessageA(reinterpret_cast<HWND>(w->hwnd), w->usMsg, 0, 0);
    logLine("termination of %s told to %s: %s", pSys->szSysName, w->szPgmID, posted ? "posted" : "not posted");
  }
  if (lock) {
    ReleaseMutex(lock);
    CloseHandle(lock);
  }
}

void onCommState(WPARAM wParam, JRVSysStruct* pSys) {
  u16 state = static_cast<u16>(wParam >> 16), rc = static_cast<u16>(wParam & 0xFFFF);
  Tracked& t = track(pSys);
  if (state == COMM_STATE_RUNNING) {
    if (t.startPending && !t.startDeferred) {
      t.startPending = false;
      answer(pSys, "start", rc);
    }
    return;
  }
  if (state != COMM_STATE_STOPPED) return;
  // Each thread ends with one such report; one of an earlier thread that
  // arrives after a newer thread was started answers nothing.
  if (++t.finished < t.launched) {
    logLine("final report of an earlier run of %s", pSys->szSysName);
    return;
  }
  if (t.startDeferred) {
    if (t.thread) WaitForSingleObject(t.thread, kOldThreadWaitMs);
    t.startDeferred = false;
    if (t.stopPending) {
      t.stopPending = false;
      answer(pSys, "stop", 0);
    }
    launch(t);
    return;
  }
  if (t.startPending) {
    t.startPending = false;
    answer(pSys, "start", rc ? rc : static_cast<u16>(COMM_RC_NOT_RUNNING));
  }
  if (t.stopPending) {
    t.stopPending = false;
    answer(pSys, "stop", rc);
  }
  tellTerminationWindows(pSys);
}

void onStatus(LPARAM lParam) {
  auto* r = reinterpret_cast<CPMgrStatusRecord*>(lParam);
  if (!cmClaimStatusRecord(r)) {
    logLine("0x409 ignored %08" PRIXPTR, static_cast<uptr>(lParam));
    return;
  }
  logLine("0x409 code=%u detail=%u msg=%lu sys=%s running=%s flag=%lu", r->usCode, r->usDetailId,
          static_cast<unsigned long>(r->ulMsgId), r->pSystem ? r->pSystem->szSysName : "-",
          r->pRunningSystem ? r->pRunningSystem->szSysName : "-", static_cast<unsigned long>(r->ulErrorFlag));
  free(r);
}

void onError(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<CPMgrErrorRecord*>(lParam);
  if (!cmClaimErrorRecord(r)) {
    logLine("0x410 ignored %08" PRIXPTR, static_cast<uptr>(lParam));
    return;
  }
  logLine("0x410 flag=%lu msg=%lu second=%lu insert1=%s insert2=%s five=%u sys=%s",
          static_cast<unsigned long>(wParam), static_cast<unsigned long>(r->ulMsgId),
          static_cast<unsigned long>(r->ulMsgId2), r->pszInsert1 ? r->pszInsert1 : "-",
          r->pszInsert2 ? r->pszInsert2 : "-", r->usFive, r->pSys ? r->pSys->szSysName : "-");
  free(r->pszInsert2);
  free(r);
}

void onStopNamedSystem(void) {
  char name[256] = {0};
  char* p = name;
  GetStartSystem(&p);
  JRVSysStruct* pSys = nullptr;
  if (cbFindJRVSysByName(name, &pSys) != 0) {
    logLine("0x414 no system %s", name);
    return;
  }
  logLine("0x414 stop %s queued rc=%u", name, cmSendStartStop(START_STOP_STOP, pSys));
}

// Messages whose lParam names a system block.
bool takesSystem(UINT msg) {
  return msg == CPMGR_MSG_COMM_STATE || msg == CPMGR_MSG_START_COMM || msg == CPMGR_MSG_SYSTEM_ADDED ||
         msg == CPMGR_MSG_CONV_COUNT || msg == CPMGR_MSG_STOP_COMM || msg == CPMGR_MSG_ERROR_STATE;
}

LRESULT CALLBACK managerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (takesSystem(msg)) {
    if (!isListedSystem(lParam)) {
      logLine("0x%03X ignored %08" PRIXPTR, msg, static_cast<uptr>(lParam));
      return 0;
    }
    auto* pSys = reinterpret_cast<JRVSysStruct*>(lParam);
    logLine("0x%03X sys=%s state=%u wparam=%08" PRIXPTR, msg, pSys->szSysName, pSys->usCommState,
            static_cast<uptr>(wParam));
    switch (msg) {
      case CPMGR_MSG_START_COMM:
        onStartComm(pSys);
        break;
      case CPMGR_MSG_STOP_COMM:
        onStopComm(pSys);
        break;
      case CPMGR_MSG_COMM_STATE:
        onCommState(wParam, pSys);
        break;
      default:  // 0x403, 0x405: notifications; 0x411: return at once
        break;
    }
    return 0;
  }
  switch (msg) {
    case CPMGR_MSG_STATUS:
      onStatus(lParam);
      return 0;
    case CPMGR_MSG_ERROR:
      onError(wParam, lParam);
      return 0;
    case CPMGR_MSG_THREAD_ENDED:
      logLine("0x412");
      return 0;
    case CPMGR_MSG_START:
      logLine("0x413");
      return 0;
    case CPMGR_MSG_STOP:
      onStopNamedSystem();
      return 0;
    case QRVNCMW_MSG_STOP_ALL:
      logLine("stop all queued rc=%u", cmSendStartStop(START_STOP_STOP_ALL, nullptr));
      return 0;
    case QRVNCMW_MSG_END:
      logLine("end");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

HWND createManagerWindow(void) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = managerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QRVNCMW";
  RegisterClassA(&wc);
  return CreateWindowA("QRVNCMW", "QRVNCMW", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}
