// The communication thread against the scripted start program: the road to
// the running state and back, and every failure of the start, with the
// reports that the manager window receives.
#include "conversation_fake.h"

#include "qrvn/cpmgr_msgs.h"

namespace {

using fake::Bytes;

// One message as the window received it. For a state report wParam holds the state in its high
// half and the code in its low half: 0x60000 is state 6 with code 0.
struct Report {
  UINT msg;
  u32 wParam;
  u32 lParam;
  u16 state() const { return static_cast<u16>(wParam >> 16); }
  u16 code() const { return static_cast<u16>(wParam); }
};

// Filled by managerProc, which runs on the test's own thread because that thread created the
// window; no lock is needed, but reports appear here only while messages are pumped.
std::vector<Report> g_reports;

LRESULT CALLBACK managerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == CPMGR_MSG_COMM_STATE || msg == CPMGR_MSG_ERROR_STATE) {
    g_reports.push_back({msg, static_cast<u32>(wp), static_cast<u32>(lp)});
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The test plays the manager: a message-only window registered in the
// anchor, pumped while the thread runs.
class CommThread : public fake::Fixture {
 protected:
  HWND hwnd = nullptr;

  void SetUp() override {
    fake::Fixture::SetUp();
    g_reports.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = managerProc;
    wc.lpszClassName = "CommThreadTestManager";
    // The result is not checked: the class stays registered for the life of the process, so the
    // call fails from the second test on and the window still finds the class.
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    cbSetCPMgrHwnd(hwnd);
  }
  void TearDown() override {
    // The anchor gives up the handle before the window is destroyed, so it never names a dead
    // window.
    cbSetCPMgrHwnd(nullptr);
    DestroyWindow(hwnd);
    fake::Fixture::TearDown();
  }

  JRVSysStruct* startedSystem(std::deque<fake::Answer> answers) {
    JRVSysStruct* sys = newSystem();
    // Both flags are set on purpose: StartRunStop expects to find them 0 afterwards, which proves
    // that a run clears them itself.
    sys->bTermSent = 1;          // left over from an earlier stop
    sys->ulFirstObtainDone = 1;  // left over from an earlier run
    w.answers = answers;
    return sys;
  }

  // Runs the thread to its end, pumping the window; once the communication
  // runs, the termination entry is "written" (the receive loop sees it).
  void runThread(JRVSysStruct* sys) {
    HANDLE h = CreateThread(nullptr, 0, ccCommThread, sys, 0, nullptr);
    ASSERT_NE(nullptr, h);
    DWORD deadline = GetTickCount() + 30000;
    for (;;) {
      // Wakes for the end of the thread or for a message. The 100 ms limit lets the deadline below
      // be checked even when neither comes.
      DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, 100, QS_ALLINPUT);
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      for (const Report& rep : g_reports)
        if (rep.msg == CPMGR_MSG_COMM_STATE && rep.state() == 6) SetEvent(w.hTermination);
      // Tested after the pumping above, so reports that were posted before the thread ended are
      // already in g_reports.
      if (r == WAIT_OBJECT_0) break;
      ASSERT_LT(GetTickCount(), deadline) << "communication thread did not end";
    }
    CloseHandle(h);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }

  std::vector<u8> sentTypes() const {
    std::vector<u8> t;
    // The type of a record is its fifth byte. A record too short to have one is listed as 0, so it
    // shows up in the comparison instead of being read past its end.
    for (const Bytes& b : w.sent) t.push_back(b.size() > 4 ? b[4] : 0);
    return t;
  }

  int countState(u16 state) const {
    int n = 0;
    for (const Report& r : g_reports) n += (r.msg == CPMGR_MSG_COMM_STATE && r.state() == state);
    return n;
  }
};

// A run without failures, from start to stop. The 0x60000 report makes runThread signal the
// termination event, and the thread then comes back to state 1, or 0x10000.
TEST_F(CommThread, StartRunStop) {
  JRVSysStruct* sys =
      startedSystem({fake::stationInfo("USER1", "QGPL", "PCQ001"), fake::rrpStarted(0, "ABC"), fake::termAck()});
  runThread(sys);
  ASSERT_EQ(2u, g_reports.size());
  EXPECT_EQ(CPMGR_MSG_COMM_STATE, g_reports[0].msg);
  EXPECT_EQ(0x60000u, g_reports[0].wParam);  // running, single-byte PC
  EXPECT_EQ(0x10000u, g_reports[1].wParam);  // stopped, no failure
  EXPECT_EQ(reinterpret_cast<u32>(sys), g_reports[1].lParam);
  EXPECT_EQ((std::vector<u8>{1, 2, 3}), sentTypes());
  EXPECT_EQ(1, sys->usCommState);
  EXPECT_STREQ("USER1", sys->szUserProfile);
  EXPECT_STREQ("QGPL", sys->szDQLib);
  EXPECT_STREQ("PCQ001", sys->szDQName);
  // The qualified name is padded with blanks to 21 characters: 11 for QGPL/PCQ001 and 10 blanks.
  EXPECT_STREQ("QGPL/PCQ001          ", sys->szQualDQName);
  EXPECT_EQ("ABC", std::string(sys->achPWSId, 3));
  EXPECT_EQ(0, sys->bTermSent);
  EXPECT_EQ(0u, sys->ulFirstObtainDone);
  // Taken down: conversation, buffers, the queue closed and deleted twice,
  // both deletes before the system reads as stopped.
  EXPECT_EQ(1, w.deallocations);
  EXPECT_EQ(nullptr, sys->pSendBuffer);
  EXPECT_EQ(nullptr, sys->pReadBuffer);
  EXPECT_EQ(1, w.closes);
  EXPECT_EQ(0u, sys->hDataQueue);
  EXPECT_EQ((std::vector<std::string>{"QGPL/PCQ001", "QGPL/PCQ001"}), w.deletedQueues);
  for (u16 s : w.stateAtDelete) EXPECT_NE(1, s);
}

TEST_F(CommThread, SecondStartRightAfterStopKeepsItsQueue) {
  std::deque<fake::Answer> run = {fake::stationInfo("USER1", "QGPL", "PCQ001"), fake::rrpStarted(0), fake::termAck()};
  JRVSysStruct* sys = startedSystem(run);
  runThread(sys);
  size_t deletesOfFirstRun = w.deletedQueues.size();
  ResetEvent(w.hTermination);
  w.answers = run;
  runThread(sys);
  EXPECT_EQ(2u, w.created.size());
  // Both runs must delete equally often: with two deletes in the first run, as in StartRunStop,
  // the total is four.
  EXPECT_EQ(2 * deletesOfFirstRun, w.deletedQueues.size());
  EXPECT_EQ(2, countState(6));
  EXPECT_EQ(2, countState(1));
}

// Each failure of the start: 0x411 at once, the terminate record still
// sent where a conversation is up, one final 0x401 with state 1 and the code.
TEST_F(CommThread, FailuresOfTheStart) {
  // One way for the start to fail, and the code it must end with. The server's code is 32 bits
  // wide but the reported one has 16: 0x8615 passes unchanged, while 0x00010000 would be cut to 0
  // and look like success, so 1035 is expected. A maxRecLen of 0xFFFFFF00 makes the read buffer
  // impossible to allocate.
  struct Case {
    const char* what;
    std::deque<fake::Answer> answers;
    u32 allocateRC;
    u32 maxRecLen;
    u16 code;
  } cases[] = {
      {"wrong station type", {fake::stationInfo("USER1", "QGPL", "PCQ001", 2), fake::termAck()}, 0, 8320, 1026},
      {"unterminated station fields",
       {fake::stationInfo("USER1", "QGPL", "PCQ00123456"), fake::termAck()}, 0, 8320, 1026},
      {"silent server", {}, 0, 8320, 1035},
      {"short station answer", {{Bytes{1, 0}}, fake::termAck()}, 0, 8320, 1035},
      {"refusal with data", {fake::stationInfo("U", "L", "Q"), fake::rrpStarted(0x8615), fake::termAck()}, 0, 8320,
       0x8615},
      {"server code with low half 0",
       {fake::stationInfo("U", "L", "Q"), fake::rrpStarted(0x00010000), fake::termAck()}, 0, 8320, 1035},
      {"wrong started type", {fake::stationInfo("U", "L", "Q"), fake::rrpStarted(0, "ABC", 1), fake::termAck()}, 0,
       8320, 1026},
      {"no read buffer", {fake::stationInfo("U", "L", "Q"), fake::termAck()}, 0, 0xFFFFFF00u, 4},
      {"allocate refused", {}, 5, 8320, 1035},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, not once per case, so what the previous case left must
    // be cleared here or the counts below would add up.
    g_reports.clear();
    w.sent.clear();
    JRVSysStruct* sys = startedSystem(c.answers);
    sys->ulMaxRecLen = c.maxRecLen;
    w.allocateRC = c.allocateRC;
    runThread(sys);
    ASSERT_EQ(2u, g_reports.size());
    EXPECT_EQ(CPMGR_MSG_ERROR_STATE, g_reports[0].msg);
    EXPECT_EQ(reinterpret_cast<u32>(sys), g_reports[0].lParam);
    EXPECT_EQ(CPMGR_MSG_COMM_STATE, g_reports[1].msg);
    EXPECT_EQ(1, g_reports[1].state());
    EXPECT_EQ(c.code, g_reports[1].code());
    EXPECT_EQ(c.code, sys->usCommRC);
    EXPECT_EQ(1, sys->usCommState);
    // Checked for all nine cases, the refused allocation included. The assertion must stop the
    // test, because back() on an empty list is undefined.
    ASSERT_FALSE(w.sent.empty());
    EXPECT_EQ(3, w.sent.back()[4]) << "terminate record sent";
    EXPECT_EQ(nullptr, sys->pSendBuffer);
    EXPECT_EQ(nullptr, sys->pReadBuffer);
  }
}

// One bad field rejects the whole answer: the user profile was well formed, yet it must stay empty
// too.
TEST_F(CommThread, UnterminatedStationFieldsAreNotStored) {
  JRVSysStruct* sys = startedSystem({fake::stationInfo("USER1", "QGPL", "PCQ00123456"), fake::termAck()});
  runThread(sys);
  EXPECT_STREQ("", sys->szDQName);
  EXPECT_STREQ("", sys->szUserProfile);
}

TEST_F(CommThread, FailedReceiveStepEndsThroughTheErrorStates) {
  JRVSysStruct* sys = startedSystem({fake::stationInfo("U", "L", "Q"), fake::rrpStarted(0), fake::termAck()});
  // The start succeeds and the receive step then fails with 1034. That code must survive the
  // take-down and arrive with the final state 1, and the terminate record (type 3) must still be
  // sent.
  w.receiveRC = 1034;
  runThread(sys);
  ASSERT_EQ(3u, g_reports.size());
  EXPECT_EQ(0x60000u, g_reports[0].wParam);
  EXPECT_EQ(CPMGR_MSG_ERROR_STATE, g_reports[1].msg);
  EXPECT_EQ((1u << 16) | 1034u, g_reports[2].wParam);
  EXPECT_EQ((std::vector<u8>{1, 2, 3}), sentTypes());
}

TEST_F(CommThread, StateOutsideTheTableIsReportedOnceAndEndsTheRun) {
  JRVSysStruct* sys = newSystem();
  sys->usCommState = 13;
  // The state machine is stepped directly, without the thread. The limit of 20 steps keeps a state
  // that never reaches 1 from hanging the test; the checks below then fail.
  for (int i = 0; i < 20 && sys->usCommState != 1; ++i) qtHandleCommState(sys);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  // Called on this thread, the sent 0x411 arrives before the posted reports.
  std::vector<u32> states;
  // The two kinds of message are collected apart, so that the order in which sent and posted ones
  // arrive doesn't matter to the checks.
  int errorStates = 0;
  for (const Report& r : g_reports) {
    if (r.msg == CPMGR_MSG_COMM_STATE) states.push_back(r.wParam);
    errorStates += (r.msg == CPMGR_MSG_ERROR_STATE);
  }
  EXPECT_EQ((std::vector<u32>{(13u << 16) | 1026u, (1u << 16) | 1026u}), states);
  EXPECT_EQ(1, errorStates);
  EXPECT_EQ(1026, sys->usCommRC);
  EXPECT_TRUE(w.sent.empty()) << "no conversation, nothing sent";
}

}  // namespace
