// The conversation with the simulated server's start program through the
// client suite's stand-ins: the records as the server receives them, the
// PC's queue, a run of the communication thread to the running state and
// back, the failures the server can be made to give, and obtaining request
// processors against the server's free-processor entries.
//
// The test plays the manager window and writes the termination entry
// as the manager does; the obtain's long waits are cut short here.
#include "simserver_control.h"

#include "conversation_fake.h"
#include "manager_window_fake.h"
#include "net_trans_address.h"
#include "zvkdq.h"
#include "zvksv.h"

namespace {

using qrvntest::SimServerControl;

// What the obtain asked for, and how long a wait is let run at most here.
std::vector<u32> g_waitsAsked;
u32 g_waitCapSecs = 3;

CommLinks g_real;

// The library's own transport, with the obtain's waits recorded and cut
// short, and the hand-off to the manager made in this process.
CommLinks simLinks() {
  qtDefaultCommLinks(&g_real);
  CommLinks l = g_real;
  l.readDataQueue = [](JRVSysStruct* sys, u8* buf, u32 len, const char* key, u16 order, u32 wait) -> u16 {
    g_waitsAsked.push_back(wait);
    return g_real.readDataQueue(sys, buf, len, key, order, wait < g_waitCapSecs ? wait : g_waitCapSecs);
  };
  // This process holds the conversation, so it makes the manager's step.
  l.handOffObtain = [](JRVSysStruct* sys, u8) -> u16 { return qtSendStartJRVRRP(sys); };
  return l;
}

// The messages the start program received, in hexadecimal, from its log.
std::vector<std::string> receivedMessages(SimServerControl& ctl) {
  std::vector<std::string> out;
  std::string log = ctl.log(), marker = "PI KDXSYS1 RECV ";
  for (size_t p = log.find(marker); p != std::string::npos; p = log.find(marker, p + 1)) {
    size_t start = p + marker.size(), end = log.find_first_of("\r\n ", start);
    out.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  return out;
}

// The record of a received message in hexadecimal, from byte `at` on.
std::string recordHex(const std::string& message, size_t at, size_t n) { return message.substr((4 + at) * 2, n * 2); }

class SimConversation : public ::testing::Test {
 protected:
  SimServerControl ctl;
  std::unique_ptr<ManagerWindow> manager;
  JRVSysStruct* sys = nullptr;

  void SetUp() override {
    ASSERT_TRUE(ctl.connected());
    ASSERT_TRUE(ctl.reset());
    CommLinks l = simLinks();
    qtSetCommLinks(&l);
    qtResetCtrlBlks();
    qtSetNextSysID("000");
    ASSERT_EQ(0, cbInitJRVSysStruct(&sys));
    strcpy(sys->szSysName, qrvntest::simSystem());
    g_waitsAsked.clear();
    manager.reset(new ManagerWindow);
  }
  void TearDown() override {
    manager.reset();
    qtSetCommLinks(nullptr);
    SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", nullptr);
  }

  // As the manager stops a system.
  void writeTerminationEntry() { ASSERT_EQ(0, cmSendTermMsg(sys)); }
};

TEST_F(SimConversation, StartRunStopWithTheRecordsTheServerReceived) {
  NetTransAddress ip("10.0.0.1");
  std::string queueInfo;
  manager->runThread(sys, [&] {
    queueInfo = ctl.command(std::string("QUEUE KDXSYS1 ") + sys->szDQLib + " " + sys->szDQName);
    writeTerminationEntry();
  });
  EXPECT_EQ((std::vector<u32>{0x60000u, 0x10000u}), ManagerWindow::stateReports());
  EXPECT_EQ(0, ManagerWindow::errorStateReports(sys));
  EXPECT_NE(std::string::npos,
            queueInfo.find("maxreclen=8320 order=2 keysize=12 authority=1 force=0 sender=0"))
      << queueInfo;
  EXPECT_STREQ("100000A", sys->szDQName);  // the server took the proposed name
  EXPECT_STREQ("QRVNDQLIB", sys->szDQLib);
  EXPECT_STREQ("QRVNUSER", sys->szUserProfile);
  EXPECT_STREQ("QRVNDQLIB/100000A    ", sys->szQualDQName);
  EXPECT_EQ("AAA", std::string(sys->achPWSId, 3));

  std::vector<std::string> got = receivedMessages(ctl);
  ASSERT_EQ(3u, got.size());
  // Init: 52 bytes, framed; proposed name and system id.
  EXPECT_EQ(104u, got[0].size());
  EXPECT_EQ("003412FF01", got[0].substr(0, 10));
  EXPECT_EQ("F1F0F0F0F0F0C100", recordHex(got[0], 17, 8));
  EXPECT_EQ("F0F0F000", recordHex(got[0], 32, 4));
  // Start processors: count, library, queue, record length, system id, flag.
  EXPECT_EQ("003412FF02", got[1].substr(0, 10));
  EXPECT_EQ("00000001", recordHex(got[1], 2, 4));
  EXPECT_EQ("D8D9E5D5C4D8D3C9C20000", recordHex(got[1], 6, 11));  // QRVNDQLIB
  EXPECT_EQ("F1F0F0F0F0F0C100000000", recordHex(got[1], 17, 11));
  EXPECT_EQ("00002080", recordHex(got[1], 28, 4));
  EXPECT_EQ("F0F0F000", recordHex(got[1], 32, 4));
  EXPECT_EQ("01", recordHex(got[1], 36, 1));
  // Terminate.
  EXPECT_EQ("003412FF03", got[2].substr(0, 10));
  // The queue is gone again.
  EXPECT_EQ(0u, ctl.command("QUEUE KDXSYS1 QRVNDQLIB 100000A").find("ERR"));
}

TEST_F(SimConversation, SecondStartRightAfterAStopKeepsItsQueue) {
  for (int run = 0; run < 2; ++run) {
    std::string queueInfo;
    manager->runThread(sys, [&] {
      Sleep(200);  // time for a late delete of the run before
      queueInfo = ctl.command(std::string("QUEUE KDXSYS1 ") + sys->szDQLib + " " + sys->szDQName);
      writeTerminationEntry();
    });
    EXPECT_EQ(0u, queueInfo.find("OK")) << "run " << run << ": " << queueInfo;
  }
  EXPECT_EQ((std::vector<u32>{0x60000u, 0x10000u, 0x60000u, 0x10000u}), ManagerWindow::stateReports());
}

TEST_F(SimConversation, FailuresTheServerGives) {
  SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", "2000");
  struct Case {
    const char* fault;
    u32 value;
    u16 code;
    bool terminateSent;
  } cases[] = {
      {"pi.wrong_type", 0, 1026, true},        {"pi.unterminated", 0, 1026, true},
      {"pi.short", 0, 1035, true},             {"pi.no_answer", 0, 1035, true},
      {"pi.server_code", 0x8615, 0x8615, true}, {"pi.server_code", 0x00010000, 1035, true},
      {"pi.refuse_allocate", 0, 1035, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + " " + std::to_string(c.value));
    ASSERT_TRUE(ctl.reset());
    ManagerWindow::reports().clear();
    ASSERT_TRUE(ctl.fault(c.fault, c.value));
    manager->runThread(sys, [&] { writeTerminationEntry(); });
    EXPECT_EQ(1, ManagerWindow::errorStateReports(sys));
    EXPECT_EQ((std::vector<u32>{(1u << 16) | c.code}), ManagerWindow::stateReports());
    std::vector<std::string> got = receivedMessages(ctl);
    if (c.terminateSent) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ("003412FF03", got.back().substr(0, 10));
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
}

// An answer to the start record cut short (found by the hostile-answer
// campaign: seed 3 cut it to 4 bytes, and the PC ran with an empty PC id):
// the missing code or PC id is no success. The server's mutation mode cuts
// only the start answer, to 3 bytes (seed 26) and to 5 (seed 2).
TEST_F(SimConversation, AStartAnswerCutShortIsRefused) {
  for (const char* seed : {"26", "2"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    ASSERT_TRUE(ctl.reset());
    ManagerWindow::reports().clear();
    ASSERT_TRUE(ctl.ok(std::string("MUTATE ") + seed + " 2 record.truncate conversation"));
    manager->runThread(sys, [&] { writeTerminationEntry(); });
    EXPECT_NE(std::string::npos, ctl.log().find("kind=record.truncate conversation PI KDXSYS1: cut 9->"));
    EXPECT_EQ((std::vector<u32>{(1u << 16) | 1026}), ManagerWindow::stateReports());
  }
}

TEST_F(SimConversation, ObtainTakesTheServersEntriesAndAsksForMore) {
  std::vector<u16> results;
  manager->runThread(sys, [&] {
    results.push_back(qtObtainJRVRRP(sys));  // the entry of the start
    results.push_back(qtObtainJRVRRP(sys));  // none: one more is started
    ctl.fault("pi.withhold_tokens");
    results.push_back(qtObtainJRVRRP(sys));  // one more started, but no entry
    writeTerminationEntry();
  });
  EXPECT_EQ((std::vector<u16>{0, 0, 1077}), results);
  EXPECT_EQ((std::vector<u32>{90, 1, 180, 1, 180}), g_waitsAsked);
  std::vector<std::string> got = receivedMessages(ctl);
  ASSERT_EQ(5u, got.size());  // init, start, one more twice, terminate
  for (int i : {2, 3}) {
    EXPECT_EQ("003412FF02", got[i].substr(0, 10));
    EXPECT_EQ("00000001", recordHex(got[i], 2, 4));
  }
}

}  // namespace
