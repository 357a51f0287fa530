// Starts of a system through the manager program and its communication
// thread: those the simulated server makes fail (the client gets the
// start's code, nothing stays running, and the next start works), and the
// request processors that a start asks for.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "e2e_support.h"

using namespace qrvntest;

TEST(E2EStart, FailuresTheServerGivesEndTheClientsStart) {
  SimServerControl ctl;
  ASSERT_TRUE(ctl.connected());
  RealManager m("e2estart");
  SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", "3000");
  struct Case {
    const char* fault;
    u32 value;
    u16 rc;
    bool terminateSent;  // the conversation got as far as to be ended
  } cases[] = {
      {"pi.wrong_type", 0, 1026, true},
      {"pi.server_code", 0x8615, 0x8615, true},
      {"pi.server_code", 0x00010000, 1035, true},
      {"pi.short", 0, 1035, true},
      {"pi.no_answer", 0, 1035, true},
      {"pi.unterminated", 0, 1026, true},
      {"pi.refuse_allocate", 0, 1035, false},
  };
  const char* sys = simSystem();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + " " + std::to_string(c.value));
    std::string before = ctl.log();
    size_t terminates = messagesOfType(before, sys, 3), answers = countOf(m.text(), "answer start");
    ASSERT_TRUE(ctl.fault(c.fault, c.value));
    u32 id = 99;
    EXPECT_EQ(c.rc, caInitializeKDXComm(sys, nullptr, nullptr, nullptr, &id, 0));
    EXPECT_EQ(0u, id);
    JRVSysStruct* s = systemNamed(sys);
    EXPECT_TRUE(!s || waitForCommState(sys, COMM_STATE_STOPPED, 10000));
    EXPECT_TRUE(waitForLog(m.log, "answer start", answers + 1));
    EXPECT_EQ(answers + 1, countOf(m.text(), "answer start"));  // answered once
    EXPECT_EQ(terminates + (c.terminateSent ? 1 : 0), messagesOfType(ctl.log(), sys, 3));
    ctl.command("CLEARFAULTS");
  }

  // The system starts and serves requests after all that.
  u32 id = 0;
  ASSERT_EQ(0, caInitializeKDXComm(sys, nullptr, nullptr, nullptr, &id, 0));
  ProcessReplyBlock reply;
  std::string back;
  EXPECT_EQ(0, echoRequest(id, "after the failures", 30, &reply, &back));
  EXPECT_EQ("after the failures", back);
  stopThroughManager(sys);
  EXPECT_TRUE(waitForLog(m.log, std::string("answer stop ") + sys + " 0"));
  EXPECT_TRUE(endManager());
  SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", nullptr);
}

// Each start of the communication asks the server for the number of request
// processors that is configured for the system at that start (one when none
// is), and that many requests are then served at the same time.
TEST(E2EStart, AStartAsksForTheConfiguredRequestProcessors) {
  SimServerControl ctl;
  ASSERT_TRUE(ctl.connected());
  RealManager m("e2eprocessors");
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  const std::string settings = std::string(dir) + "e2e_processors_" + std::to_string(GetCurrentProcessId()) + ".ini";
  SetEnvironmentVariableA("QRVN_SETTINGS_FILE", settings.c_str());
  const char* sys = simSystem();
  auto started = [&] {
    std::string answer = ctl.command(std::string("PROCESSORS ") + sys);
    return answer.compare(0, 11, "OK started=") == 0 ? atol(answer.c_str() + 11) : -1L;
  };
  const DWORD LATE_MS = 2000;
  struct Case {
    const char* entry;  // the system's "HOST" entry after its name, or none
    long processors;
  } cases[] = {{nullptr, 1}, {",4,1,8", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry ? c.entry : "no entry");
    DeleteFileA(settings.c_str());
    if (c.entry) std::ofstream(settings, std::ios::binary) << "[CPM SYSTEMS]\r\nHOST=" << sys << c.entry << "\r\n";
    const long before = started();
    u32 id = 0;
    ASSERT_EQ(0, caInitializeKDXComm(sys, nullptr, nullptr, nullptr, &id, 0));
    EXPECT_EQ(c.processors, started() - before);
    // As many requests as processors, each answered two seconds late: they
    // are served side by side, not one after another.
    ASSERT_TRUE(ctl.fault("rrp.late", LATE_MS, static_cast<uint32_t>(c.processors)));
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    const DWORD t0 = GetTickCount();
    for (long i = 0; i < c.processors; ++i)
      clients.emplace_back([&] {
        ProcessReplyBlock reply;
        if (echoRequest(id, "side by side", 60, &reply) != 0) ++failed;
      });
    for (auto& t : clients) t.join();
    const DWORD elapsed = GetTickCount() - t0;
    EXPECT_EQ(0, failed.load());
    if (c.processors > 1) {
      EXPECT_LT(elapsed, LATE_MS * (c.processors - 1));
    }
    EXPECT_EQ(c.processors, started() - before) << "no obtain had to ask for one more";
    ctl.command("CLEARFAULTS");
    caStopKDXComm(id, nullptr);
    stopThroughManager(sys);
    EXPECT_TRUE(waitForCommState(sys, COMM_STATE_STOPPED));
  }
  EXPECT_TRUE(endManager());
  SetEnvironmentVariableA("QRVN_SETTINGS_FILE", nullptr);
  DeleteFileA(settings.c_str());
}
