// The communication thread against the scripted start program: the road to
// the running state and back, and every failure of the start, with the
// reports that the manager window receives.
#include "conversation_fake.h"

#include <memory>

#include "manager_window_fake.h"

namespace {

using fake::Bytes;

// The test plays the manager window; once the communication runs, the
// termination entry is "written" (the receive loop sees it).
class CommThread : public fake::Fixture {
 protected:
  std::unique_ptr<ManagerWindow> manager;

  void SetUp() override {
    fake::Fixture::SetUp();
    manager.reset(new ManagerWindow);
  }
  void TearDown() override {
    manager.reset();
    fake::Fixture::TearDown();
  }

  JRVSysStruct* startedSystem(std::deque<fake::Answer> answers) {
    JRVSysStruct* sys = newSystem();
    sys->bTermSent = 1;          // left over from an earlier stop
    sys->ulFirstObtainDone = 1;  // left over from an earlier run
    w.answers = answers;
    return sys;
  }
  void runThread(JRVSysStruct* sys) {
    manager->runThread(sys, [this] { SetEvent(w.hTermination); });
  }
  std::vector<u8> sentTypes() const {
    std::vector<u8> t;
    for (const Bytes& b : w.sent) t.push_back(b.size() > 4 ? b[4] : 0);
    return t;
  }
  static std::vector<u32> stateReports() { return ManagerWindow::stateReports(); }
  static int errorStateReports(JRVSysStruct* sys) { return ManagerWindow::errorStateReports(sys); }
  static int countState(u16 state) { return ManagerWindow::countState(state); }
};

TEST_F(CommThread, StartRunStop) {
  JRVSysStruct* sys =
      startedSystem({fake::stationInfo("USER1", "QGPL", "PCQ001"), fake::rrpStarted(0, "ABC"), fake::termAck()});
  runThread(sys);
  // Running on a single-byte PC, then stopped without a failure.
  EXPECT_EQ((std::vector<u32>{0x60000u, 0x10000u}), stateReports());
  EXPECT_EQ(0, errorStateReports(sys));
  EXPECT_EQ(reinterpret_cast<uptr>(sys), ManagerWindow::reports().back().lParam);
  EXPECT_EQ((std::vector<u8>{1, 2, 3}), sentTypes());
  EXPECT_EQ(1, sys->usCommState);
  EXPECT_STREQ("USER1", sys->szUserProfile);
  EXPECT_STREQ("QGPL", sys->szDQLib);
  EXPECT_STREQ("PCQ001", sys->szDQName);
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

TEST_F(CommThread, RunningReportCarriesTheDoubleByteBlanksCode) {
  JRVSysStruct* sys = startedSystem({fake::stationInfo("U", "L", "Q"), fake::rrpStarted(0), fake::termAck()});
  w.dbSpaceRC = 1063;
  runThread(sys);
  EXPECT_EQ((std::vector<u32>{(6u << 16) | 1063u, 0x10000u}), stateReports());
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
  EXPECT_EQ(2 * deletesOfFirstRun, w.deletedQueues.size());
  EXPECT_EQ(2, countState(6));
  EXPECT_EQ(2, countState(1));
}

// Each failure of the start: 0x411 at once, the terminate record still
// sent where a conversation is up, one final 0x401 with state 1 and the code.
TEST_F(CommThread, FailuresOfTheStart) {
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
      // A read buffer of almost 4 GB cannot be had in 32 bits (4); a 64-bit
      // process gets it, and the queue then refuses the length (1026).
      {sizeof(void*) == 4 ? "no read buffer" : "64-bit: the read buffer is had, the queue refuses its length",
       {fake::stationInfo("U", "L", "Q"), fake::termAck()}, 0, 0xFFFFFF00u,
       static_cast<u16>(sizeof(void*) == 4 ? 4 : 1026)},
      {"allocate refused", {}, 5, 8320, 1035},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManagerWindow::reports().clear();
    w.sent.clear();
    JRVSysStruct* sys = startedSystem(c.answers);
    sys->ulMaxRecLen = c.maxRecLen;
    w.allocateRC = c.allocateRC;
    runThread(sys);
    EXPECT_EQ(1, errorStateReports(sys));
    EXPECT_EQ((std::vector<u32>{(1u << 16) | c.code}), stateReports());
    EXPECT_EQ(c.code, sys->usCommRC);
    EXPECT_EQ(1, sys->usCommState);
    ASSERT_FALSE(w.sent.empty());
    EXPECT_EQ(3, w.sent.back()[4]) << "terminate record sent";
    EXPECT_EQ(nullptr, sys->pSendBuffer);
    EXPECT_EQ(nullptr, sys->pReadBuffer);
  }
}

TEST_F(CommThread, UnterminatedStationFieldsAreNotStored) {
  JRVSysStruct* sys = startedSystem({fake::stationInfo("USER1", "QGPL", "PCQ00123456"), fake::termAck()});
  runThread(sys);
  EXPECT_STREQ("", sys->szDQName);
  EXPECT_STREQ("", sys->szUserProfile);
}

TEST_F(CommThread, FailedReceiveStepEndsThroughTheErrorStates) {
  JRVSysStruct* sys = startedSystem({fake::stationInfo("U", "L", "Q"), fake::rrpStarted(0), fake::termAck()});
  w.receiveRC = 1034;
  runThread(sys);
  EXPECT_EQ((std::vector<u32>{0x60000u, (1u << 16) | 1034u}), stateReports());
  EXPECT_EQ(1, errorStateReports(sys));
  EXPECT_EQ((std::vector<u8>{1, 2, 3}), sentTypes());
}

TEST_F(CommThread, StateOutsideTheTableIsReportedOnceAndEndsTheRun) {
  JRVSysStruct* sys = newSystem();
  sys->usCommState = 13;
  for (int i = 0; i < 20 && sys->usCommState != 1; ++i) qtHandleCommState(sys);
  ManagerWindow::pump();
  EXPECT_EQ((std::vector<u32>{(13u << 16) | 1026u, (1u << 16) | 1026u}), stateReports());
  EXPECT_EQ(1, errorStateReports(sys));
  EXPECT_EQ(1026, sys->usCommRC);
  EXPECT_TRUE(w.sent.empty()) << "no conversation, nothing sent";
}

}  // namespace
