// The start/stop thread, the status and error records and the answer of
// the manager, with this test program playing the manager window.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "manager_test_exports.h"
#include "qrvn/cpmgr_msgs.h"
#include "test_exports.h"
#include "test_process.h"

namespace {

struct Seen {
  UINT msg;
  uptr wParam;
  uptr lParam;
  CPMgrStatusRecord status;
  CPMgrErrorRecord error;
  std::string insert2;
};

// The manager window of this test: answers starts and stops with the code
// set for the system, and keeps a copy of every record it is sent.
struct TestManager {
  static TestManager* self;
  HWND hwnd = nullptr;
  std::vector<Seen> seen;
  std::map<JRVSysStruct*, u16> startAnswer, stopAnswer;
  bool answerStops = true;

  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg < 0x401 || msg > 0x414) return DefWindowProcA(h, msg, wp, lp);
    Seen s = {msg, static_cast<uptr>(wp), static_cast<uptr>(lp), {}, {}, {}};
    auto* sys = reinterpret_cast<JRVSysStruct*>(lp);
    if (msg == CPMGR_MSG_STATUS && cmClaimStatusRecord(reinterpret_cast<CPMgrStatusRecord*>(lp))) {
      s.status = *reinterpret_cast<CPMgrStatusRecord*>(lp);
      free(reinterpret_cast<void*>(lp));
    } else if (msg == CPMGR_MSG_ERROR && cmClaimErrorRecord(reinterpret_cast<CPMgrErrorRecord*>(lp))) {
      auto* r = reinterpret_cast<CPMgrErrorRecord*>(lp);
      s.error = *r;
      if (r->pszInsert2) s.insert2 = r->pszInsert2;
      free(r->pszInsert2);
      free(r);
    } else if (msg == CPMGR_MSG_START_COMM) {
      u16 rc = self->startAnswer[sys];
      if (rc == 0) sys->usCommState = COMM_STATE_RUNNING;
      cmReturnCommRC(sys, rc);
    } else if (msg == CPMGR_MSG_STOP_COMM && self->answerStops) {
      u16 rc = self->stopAnswer[sys];
      if (rc == 0) sys->usCommState = COMM_STATE_STOPPED;
      cmReturnCommRC(sys, rc);
    }
    self->seen.push_back(s);
    return 0;
  }

  TestManager() {
    self = this;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TestManager";
    RegisterClassA(&wc);
    hwnd = CreateWindowA("TestManager", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    cbSetCPMgrHwnd(hwnd);
    cmInitCPMStateSem();
    cbSetCPMgrState(CPMGR_STATE_RUNNING);
  }
  ~TestManager() {
    DestroyWindow(hwnd);
    cmCloseCPMStateSem();
    qtResetCtrlBlks();
    cbSetCPMgrState(CPMGR_STATE_STOPPED);
  }

  // Handles messages until the condition holds, at most ms.
  bool pumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
    DWORD start = GetTickCount();
    for (;;) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      if (done()) return true;
      if (GetTickCount() - start > ms) return false;
      Sleep(5);
    }
  }
  void pumpFor(DWORD ms) {
    pumpUntil([] { return false; }, ms);
  }
  std::vector<Seen> of(UINT msg) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.msg == msg) out.push_back(s);
    return out;
  }
  size_t count(UINT msg) const { return of(msg).size(); }
};
TestManager* TestManager::self = nullptr;

JRVSysStruct* addSystem(const char* name, u16 state) {
  JRVSysStruct* sys = nullptr;
  EXPECT_EQ(0, cmAddSystemByName(name, &sys));
  if (sys) sys->usCommState = state;
  return sys;
}

bool stateIsFree() {
  HANDLE h = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, "STATE");
  if (!h) return true;
  DWORD w = WaitForSingleObject(h, 0);
  bool free = (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED);
  if (free) ReleaseMutex(h);
  CloseHandle(h);
  return free;
}

void expectStatus(const CPMgrStatusRecord& r, u16 code, u16 detail, u32 msgId, JRVSysStruct* sys,
                  JRVSysStruct* running, u32 flag, const std::string& what) {
  EXPECT_EQ(code, r.usCode) << what;
  EXPECT_EQ(detail, r.usDetailId) << what;
  EXPECT_EQ(msgId, r.ulMsgId) << what;
  EXPECT_EQ(sys, r.pSystem) << what;
  EXPECT_EQ(running, r.pRunningSystem) << what;
  EXPECT_EQ(flag, r.ulErrorFlag) << what;
}

}  // namespace

TEST(StatusRecords, StopAnswersAsTheTableGivesThem) {
  struct Row {
    u16 answer;
    u32 posted;
    u16 code, detail;
    u32 flag;
  } rows[] = {
      {0, 0, 0, 0, 0},          {1289, 0, 0, 0, 0},       {4, 1, 4, 1310, 0},       {1026, 1, 1026, 1330, 0},
      {1063, 1, 1063, 1320, 0}, {1032, 1, 1032, 0, 0},    {1034, 1, 1034, 0, 0},    {1288, 1, 1288, 0, 0},
      {1290, 1, 1290, 0, 0},    {7, 1, 7, 1340, 1},       {1056, 1, 1056, 1340, 1},
  };
  for (const Row& r : rows) {
    u16 code = 0, detail = 0;
    u32 flag = 9;
    EXPECT_EQ(r.posted, qtStopStatusFor(r.answer, &code, &detail, &flag)) << r.answer;
    if (!r.posted) continue;
    EXPECT_EQ(r.code, code) << r.answer;
    EXPECT_EQ(r.detail, detail) << r.answer;
    EXPECT_EQ(r.flag, flag) << r.answer;
  }
}

TEST(StatusRecords, StartResultsAsTheTableGivesThem) {
  TestManager mgr;
  JRVSysStruct* sys = addSystem("SYSA", 1);
  struct Row {
    u16 result;
    bool posted;
    u16 code, detail;
    u32 flag;
  } rows[] = {
      {0, false, 0, 0, 0},       {4, true, 4, 1260, 0},     {1028, true, 1028, 1280, 0}, {1063, true, 1063, 1270, 0},
      {1056, true, 1056, 0, 1},  {1026, true, 1026, 0, 0},  {1034, true, 1034, 0, 0},    {1035, true, 1035, 0, 0},
      {1064, true, 1064, 0, 0},  {1071, true, 1071, 0, 0},  {1072, true, 1072, 0, 0},    {7, true, 7, 1290, 0},
      {0xFFFF, true, 1026, 0, 1},  // refused, but no system found running
  };
  for (const Row& r : rows) {
    mgr.seen.clear();
    EXPECT_EQ(0, qtHandleStartRC(sys, r.result));
    mgr.pumpFor(30);
    auto st = mgr.of(CPMGR_MSG_STATUS);
    ASSERT_EQ(r.posted ? 1u : 0u, st.size()) << r.result;
    if (r.posted) expectStatus(st[0].status, r.code, r.detail, 1009, sys, nullptr, r.flag, std::to_string(r.result));
  }
  // Refused because another system runs: the record names that system.
  JRVSysStruct* other = addSystem("SYSB", COMM_STATE_RUNNING);
  mgr.seen.clear();
  EXPECT_EQ(0, qtHandleStartRC(sys, 0xFFFF));
  mgr.pumpFor(30);
  auto st = mgr.of(CPMGR_MSG_STATUS);
  ASSERT_EQ(1u, st.size());
  expectStatus(st[0].status, 0xFFFF, 0, 1009, sys, other, 0, "0xFFFF");
}

TEST(StatusRecords, ErrorRecordsOfTheirPosters) {
  TestManager mgr;
  JRVSysStruct* sys = addSystem("SYSE", COMM_STATE_RUNNING);
  EXPECT_EQ(0, qtPostDispatchReadError(-5));
  EXPECT_EQ(0, qtPostDispatchThreadError(1420));
  EXPECT_EQ(0, qtPostReceiveReadError(sys));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_ERROR) == 3; }));
  struct Row {
    u32 wParam, msgId, second;
    const char* insert2;
    JRVSysStruct* sys;
  } rows[] = {{1, 1077, 1078, "-5", nullptr}, {1, 1079, 1080, "1420", nullptr}, {0, 1011, 1056, "", sys}};
  auto errs = mgr.of(CPMGR_MSG_ERROR);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].wParam, errs[i].wParam) << i;
    EXPECT_EQ(rows[i].msgId, errs[i].error.ulMsgId) << i;
    EXPECT_EQ(rows[i].second, errs[i].error.ulMsgId2) << i;
    EXPECT_EQ(nullptr, errs[i].error.pszInsert1) << i;
    EXPECT_EQ(rows[i].insert2, errs[i].insert2) << i;
    EXPECT_EQ(5, errs[i].error.usFive) << i;
    EXPECT_EQ(rows[i].sys, errs[i].error.pSys) << i;
  }
  EXPECT_EQ(nullptr, errs[2].error.pszInsert2);
}

// A record is handed to the manager once; an address it did not post, or
// one already claimed, is not its to use or free.
TEST(StatusRecords, OnlyPostedRecordsAreClaimed) {
  TestManager mgr;
  CPMgrStatusRecord forged = {};
  CPMgrErrorRecord forgedError = {};
  EXPECT_EQ(0u, cmClaimStatusRecord(&forged));
  EXPECT_EQ(0u, cmClaimErrorRecord(&forgedError));
  EXPECT_EQ(0u, cmClaimStatusRecord(nullptr));
  JRVSysStruct* sys = addSystem("SYSC", 1);
  EXPECT_EQ(0, qtHandleStartRC(sys, 4));
  mgr.pumpFor(30);
  ASSERT_EQ(1u, mgr.count(CPMGR_MSG_STATUS));
  const Seen& s = mgr.of(CPMGR_MSG_STATUS)[0];
  EXPECT_EQ(4, s.status.usCode);
  EXPECT_EQ(0u, cmClaimStatusRecord(reinterpret_cast<CPMgrStatusRecord*>(s.lParam)));
}

TEST(StartStopThread, StopAnswersReachTheWindowAsStatus) {
  TestManager mgr;
  ASSERT_EQ(0, cmInitStartStop());
  struct Row {
    const char* name;
    u16 answer;
    bool posted;
    u16 detail;
    u32 flag;
  } rows[] = {{"STP1", 1289, false, 0, 0}, {"STP2", 1032, true, 0, 0}, {"STP3", 7, true, 1340, 1}};
  for (const Row& r : rows) {
    JRVSysStruct* sys = addSystem(r.name, COMM_STATE_RUNNING);
    mgr.stopAnswer[sys] = r.answer;
    mgr.seen.clear();
    // An unknown action first: it is passed over and the next one is read.
    ASSERT_EQ(0, cmSendStartStop(5, sys));
    ASSERT_EQ(0, cmSendStartStop(START_STOP_STOP, sys));
    ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_STOP_COMM) == 1; })) << r.name;
    mgr.pumpFor(100);
    auto st = mgr.of(CPMGR_MSG_STATUS);
    ASSERT_EQ(r.posted ? 1u : 0u, st.size()) << r.name;
    if (r.posted) expectStatus(st[0].status, r.answer, r.detail, 1012, sys, nullptr, r.flag, r.name);
    EXPECT_TRUE(stateIsFree());
    mgr.stopAnswer[sys] = 0;
  }
  ASSERT_EQ(0, cmSendStartStop(START_STOP_STOP_ALL, nullptr));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_THREAD_ENDED) == 1; }));
}

TEST(StartStopThread, StartPostsUnderWayBeforeItsResult) {
  TestManager mgr;
  ASSERT_EQ(0, cmInitStartStop());
  JRVSysStruct* sys = addSystem("STA1", 1);
  mgr.startAnswer[sys] = 1034;
  ASSERT_EQ(0, cmSendStartStop(START_STOP_START, sys));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_STATUS) == 2; }));
  auto st = mgr.of(CPMGR_MSG_STATUS);
  expectStatus(st[0].status, 1, 0, 1009, sys, nullptr, 0, "under way");
  expectStatus(st[1].status, 1034, 0, 1009, sys, nullptr, 0, "result");
  // Action 2 posts no under-way status.
  JRVSysStruct* sys2 = addSystem("STA2", 1);
  mgr.seen.clear();
  ASSERT_EQ(0, cmSendStartStop(START_STOP_START_UNDER_STATE, sys2));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_START_COMM) == 1; }));
  mgr.pumpFor(100);
  EXPECT_EQ(0u, mgr.count(CPMGR_MSG_STATUS));
  EXPECT_EQ(COMM_STATE_RUNNING, sys2->usCommState);
  EXPECT_TRUE(stateIsFree());
  ASSERT_EQ(0, cmSendStartStop(START_STOP_STOP_ALL, nullptr));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_THREAD_ENDED) == 1; }));
}

// A per-system lock that cannot be had ends the thread with a status; it
// leaves "STATE" free and the manager state as it was (never 24).
TEST(StartStopThread, LockFailureLeavesStateFree) {
  TestManager mgr;
  struct Row {
    u32 action;
    const char* name;
    u32 msgId;
  } rows[] = {{START_STOP_START_UNDER_STATE, "BAD2", 1009},
              {START_STOP_STOP, "BAD3", 1011},
              {START_STOP_STOP_ALL, "BAD4", 1011}};
  for (const Row& r : rows) {
    // An event of the lock's name keeps the mutex from being made.
    std::string lockName = std::string("COMMSTATE") + r.name;
    HANDLE blocker = CreateEventA(nullptr, TRUE, FALSE, lockName.c_str());
    JRVSysStruct* sys = addSystem(r.name, COMM_STATE_RUNNING);
    mgr.seen.clear();
    ASSERT_EQ(0, cmInitStartStop());
    ASSERT_EQ(0, cmSendStartStop(r.action, sys));
    ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_STATUS) == 1; })) << r.name;
    expectStatus(mgr.of(CPMGR_MSG_STATUS)[0].status, 1026, 1200, r.msgId, sys, nullptr, 1, r.name);
    mgr.pumpFor(50);
    EXPECT_TRUE(stateIsFree()) << r.name;
    EXPECT_EQ(CPMGR_STATE_RUNNING, cbReturnCPMgrState()) << r.name;
    // The thread has ended: nothing more can be queued.
    EXPECT_EQ(1026, cmSendStartStop(START_STOP_STOP, sys)) << r.name;
    sys->usCommState = COMM_STATE_STOPPED;
    CloseHandle(blocker);
  }
}

TEST(StartStopThread, StopEverythingWithNothingRunning) {
  TestManager mgr;
  ASSERT_EQ(0, cmInitStartStop());
  addSystem("IDLE", COMM_STATE_STOPPED);
  ASSERT_EQ(0, cmSendStartStop(START_STOP_STOP_ALL, nullptr));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_THREAD_ENDED) == 1; }));
  EXPECT_EQ(0u, mgr.count(CPMGR_MSG_STOP_COMM));
  EXPECT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
  EXPECT_EQ(nullptr, cbRetNextJRVSysStruct(nullptr));
  EXPECT_TRUE(stateIsFree());
  EXPECT_EQ(1026, cmSendStartStop(START_STOP_STOP, nullptr));
}

// Every system not stopped is stopped, whatever its state, before the
// blocks are reset; a failed stop puts the manager back to running.
TEST(StartStopThread, StopEverythingStopsEveryState) {
  TestManager mgr;
  ASSERT_EQ(0, cmInitStartStop());
  // The list holds the newest block first: the failing one comes last.
  JRVSysStruct* failing = addSystem("FAILING", 11);
  JRVSysStruct* starting = addSystem("STARTING", 3);
  JRVSysStruct* running = addSystem("RUNNING", COMM_STATE_RUNNING);
  mgr.stopAnswer[failing] = 1034;
  ASSERT_EQ(0, cmSendStartStop(START_STOP_STOP_ALL, nullptr));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_STOP_COMM) == 3; }));
  mgr.pumpFor(100);
  EXPECT_EQ(CPMGR_STATE_RUNNING, cbReturnCPMgrState());
  EXPECT_EQ(0u, mgr.count(CPMGR_MSG_THREAD_ENDED));
  EXPECT_EQ(1, starting->usCommState);
  EXPECT_EQ(1, running->usCommState);
  EXPECT_TRUE(stateIsFree());

  mgr.stopAnswer[failing] = 0;
  mgr.seen.clear();
  ASSERT_EQ(0, cmSendStartStop(START_STOP_STOP_ALL, nullptr));
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_THREAD_ENDED) == 1; }));
  EXPECT_EQ(1u, mgr.count(CPMGR_MSG_STOP_COMM));
  EXPECT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
  EXPECT_EQ(nullptr, cbRetNextJRVSysStruct(nullptr));
}

// The answer about one system wakes only the caller that waits for it.
TEST(SystemStartStop, AnswerReachesOnlyItsOwnWaiter) {
  TestManager mgr;
  mgr.answerStops = false;
  JRVSysStruct* a = addSystem("WAITA", COMM_STATE_RUNNING);
  JRVSysStruct* b = addSystem("WAITB", COMM_STATE_RUNNING);
  std::atomic<int> rcA{-1}, rcB{-1};
  std::thread ta([&] { rcA = cmStopAndWaitComm(a); });
  std::thread tb([&] { rcB = cmStopAndWaitComm(b); });
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(CPMGR_MSG_STOP_COMM) == 2; }));
  EXPECT_EQ(0, cmReturnCommRC(b, 1234));
  DWORD start = GetTickCount();
  while (rcB < 0 && GetTickCount() - start < 5000) Sleep(5);
  EXPECT_EQ(1234, rcB.load());
  Sleep(200);
  EXPECT_EQ(-1, rcA.load());
  EXPECT_EQ(0, cmReturnCommRC(a, 0));
  ta.join();
  tb.join();
  EXPECT_EQ(0, rcA.load());
  // Nobody waits: the answer is only stored.
  EXPECT_EQ(0, cmReturnCommRC(a, 5));
  EXPECT_EQ(5, a->usMgrRC);
}

// A client's start takes a system only once it runs: one still coming up
// is waited for, one that went down meanwhile is started again.
TEST(SystemStartStop, StartWaitsForACommunicationUnderWay) {
  TestManager mgr;
  JRVSysStruct* up = addSystem("COMINGUP", 3);
  std::thread later([&] {
    Sleep(300);
    up->usCommState = COMM_STATE_RUNNING;
  });
  JRVSysStruct* got = nullptr;
  EXPECT_EQ(0, qtStartSystemComm("COMINGUP", &got));
  later.join();
  EXPECT_EQ(up, got);
  mgr.pumpFor(30);
  EXPECT_EQ(0u, mgr.count(CPMGR_MSG_START_COMM));

  JRVSysStruct* down = addSystem("GOINGDOWN", 8);
  std::thread stops([&] {
    Sleep(300);
    down->usCommState = COMM_STATE_STOPPED;
  });
  // The start's post is answered by the window, which this thread pumps
  // only after the call: the window answers from a second thread instead.
  std::atomic<bool> done{false};
  u16 rc = 99;
  std::thread starter([&] {
    rc = qtStartSystemComm("GOINGDOWN", &got);
    done = true;
  });
  ASSERT_TRUE(mgr.pumpUntil([&] { return done.load(); }));
  stops.join();
  starter.join();
  EXPECT_EQ(0, rc);
  EXPECT_EQ(down, got);
  EXPECT_EQ(1u, mgr.count(CPMGR_MSG_START_COMM));
  EXPECT_EQ(COMM_STATE_RUNNING, down->usCommState);
}

TEST(SystemStartStop, FindAndCheckMatchNamesExactly) {
  TestManager mgr;
  JRVSysStruct* s = addSystem("CaseSys", COMM_STATE_RUNNING);
  JRVSysStruct* found = nullptr;
  EXPECT_EQ(1030, cmFindCommNotStoppedEx(&found, "CASESYS"));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(0, cmFindCommNotStoppedEx(&found, "CaseSys"));
  EXPECT_EQ(s, found);
  EXPECT_EQ(0, qtCheckComm(s, nullptr));
  EXPECT_EQ(1031, qtCheckComm(s, "Other"));
  s->usCommState = 4;
  EXPECT_EQ(1032, qtCheckComm(s, "Other"));
  // A block added here has the defaults of a client's start.
  EXPECT_EQ(1u, s->ulRRPCount);
  EXPECT_EQ(1, s->bPublic);
  EXPECT_EQ(8320u, s->ulMaxRecLen);
  EXPECT_STREQ("CaseSys", s->szSysNameCopy);
  std::string longName(256, 'N');
  JRVSysStruct* none = nullptr;
  EXPECT_EQ(1034, cmAddSystemByName(longName.c_str(), &none));
  EXPECT_EQ(nullptr, none);
}

TEST(SystemStartStop, LockNameHoldsTheWholeSystemName) {
  JRVSysStruct sys = {};
  char name[300];
  strcpy(sys.szSysName, "ABCDEFGH");
  qtCommStateName(&sys, name, sizeof name);
  EXPECT_STREQ("COMMSTATEABCDEFGH", name);
  memset(sys.szSysName, 'S', 255);
  sys.szSysName[255] = 0;
  qtCommStateName(&sys, name, sizeof name);
  EXPECT_EQ(std::string("COMMSTATE") + std::string(255, 'S'), name);
}

void setDefaultSystem(const std::string& name) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrom\\Tolvane\\Systems", 0, nullptr,
                                           0, KEY_SET_VALUE, nullptr, &key, nullptr));
  RegSetValueExA(key, "DefaultSystem", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                 static_cast<DWORD>(name.size() + 1));
  RegCloseKey(key);
}

TEST(DefaultSystem, NameOfTheClientSuite) {
  struct Row {
    std::string name;
    u16 rc;
  } rows[] = {{"", 1076}, {std::string(255, 'D'), 0}, {std::string(256, 'D'), 1034}, {"SYS.ONE", 0}};
  for (const Row& r : rows) {
    setDefaultSystem(r.name);
    char out[256] = "before";
    EXPECT_EQ(r.rc, cmRetDefaultRouterSys(out)) << r.name.size();
    EXPECT_EQ(r.rc == 0 ? r.name : std::string("before"), out) << r.name.size();
  }
  setDefaultSystem("KDXSYS1");
  char out[256] = "";
  EXPECT_EQ(0, cmRetDefaultRouterSys(out));
  EXPECT_STREQ("KDXSYS1", out);
  // Beyond what the client suite hands over at all.
  char got[300];
  std::string tooLong(300, 'L');
  EXPECT_EQ(1034, qtCopyDefaultSysName(tooLong.c_str(), got));
}

// The manager's initialise for a window: the default system when no name
// is given, the answer posted to the window with the request's message.
TEST(SystemStartStop, AsynchronousInitialiseAnswersTheWindow) {
  TestManager mgr;
  setDefaultSystem("KDXSYS1");
  auto* req = static_cast<AsyncInitRequest*>(malloc(sizeof(AsyncInitRequest)));
  req->pszSystem = nullptr;
  req->hwnd = reinterpret_cast<uptr>(mgr.hwnd);
  req->usMsg = 0x40F;  // a message the test window keeps
  req->ulValue = 0;
  std::thread body([req] { cmAsyncInitKDXCommThread(req); });
  ASSERT_TRUE(mgr.pumpUntil([&] { return mgr.count(0x40F) == 1; }, 10000));
  body.join();
  auto* answer = reinterpret_cast<AsyncInitAnswer*>(mgr.of(0x40F)[0].lParam);
  EXPECT_EQ(0, answer->usRC);
  EXPECT_NE(0u, answer->ulConvId);
  free(answer);
  JRVSysStruct* sys = nullptr;
  ASSERT_EQ(0, cbFindJRVSysByName("KDXSYS1", &sys));
  EXPECT_EQ(COMM_STATE_RUNNING, sys->usCommState);
  EXPECT_EQ(1u, sys->ulConvCount);
}

// Last in this program: the exit routine marks this process's manager as
// ending for good. It stops nothing twice, and leaves every block stopped.
TEST(ExitRoutine, LeavesEveryBlockStopped) {
  TestManager mgr;
  JRVSysStruct* ending = addSystem("ENDING", COMM_STATE_RUNNING);
  JRVSysStruct* stuck = addSystem("STUCK", 9);
  ending->bTermSent = 1;  // its termination entry went out already
  stuck->bTermSent = 1;
  std::thread stops([&] {
    Sleep(200);
    ending->usCommState = COMM_STATE_STOPPED;
  });
  qtSetExitStopWaitMs(1500);
  DWORD start = GetTickCount();
  cmExitListRoutine();
  stops.join();
  EXPECT_GE(GetTickCount() - start, 1400u);
  EXPECT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
  EXPECT_EQ(COMM_STATE_STOPPED, ending->usCommState);
  EXPECT_EQ(COMM_STATE_STOPPED, stuck->usCommState);
  EXPECT_EQ(1056, GetKDXAnchorCB()->usCPMgrRC);
  EXPECT_TRUE(stateIsFree());
  EXPECT_EQ(std::string::npos, qrvntest::readTraceLog().find("ENTRY cmSendTermMsg"));
  // Waits on this manager now end at once.
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(1056, cmWaitCPMgrReturn(never));
  CloseHandle(never);
}

// A communication thread that begins its start only after the exit
// routine's first look, and one that runs on after the exit routine, leave
// their blocks stopped: the process ends with its threads, and a block
// left coming up would be taken for one.
TEST(ExitRoutine, ThreadsThatRunOnLeaveTheirBlocksStopped) {
  TestManager mgr;
  JRVSysStruct* late = addSystem("LATE", COMM_STATE_STOPPED);
  JRVSysStruct* stuck = addSystem("STUCK2", 9);
  stuck->bTermSent = 1;
  std::thread starts([&] {
    Sleep(200);
    qtSetCommState(late, 2);  // starting, while the exit routine waits for STUCK2
  });
  qtSetExitStopWaitMs(1500);
  cmExitListRoutine();
  starts.join();
  qtSetCommState(late, 3);
  qtSetCommState(stuck, 5);
  EXPECT_EQ(COMM_STATE_STOPPED, late->usCommState);
  EXPECT_EQ(COMM_STATE_STOPPED, stuck->usCommState);
  // A reset of the blocks lets the states go again.
  qtResetCtrlBlks();
  JRVSysStruct* again = addSystem("AGAIN", COMM_STATE_STOPPED);
  qtSetCommState(again, 2);
  EXPECT_EQ(2, again->usCommState);
}
