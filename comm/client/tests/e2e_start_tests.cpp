// Starts of a system that the simulated server makes fail, through the
// manager program and its communication thread: the client gets the start's
// code, nothing stays running, and the next start works.
#include <gtest/gtest.h>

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
