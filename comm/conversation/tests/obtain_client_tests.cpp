// Obtaining request processors from a client process against the simulated
// server: the client reads the free-processor entries itself, and the
// request for one more goes over the conversation of the manager (a test
// program named QRVNCMW.EXE), which the client never touches.
#include "simserver_control.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "qrvn/qrvncsw.h"
#include "test_process.h"

#include "test_exports.h"

extern "C" u16 qtObtainJRVRRP(JRVSysStruct* pSys);

namespace {

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The step handed to the manager travels in a request block that ends
// before the field naming a copy (an obtain has none): neither process
// writes past it, which the test build's heap guard would show by ending
// the process that gives the block back.
TEST(ObtainFromAClient, OneMoreGoesOverTheManagersConversation) {
  qrvntest::SimServerControl ctl;
  ASSERT_TRUE(ctl.connected());
  ASSERT_TRUE(ctl.reset());
  qtResetCtrlBlks();
  JRVSysStruct* sys = nullptr;
  ASSERT_EQ(0, cbInitJRVSysStruct(&sys));
  strcpy(sys->szSysName, qrvntest::simSystem());
  ASSERT_EQ(0, cbAddJRVSysStruct(sys));

  HANDLE running = CreateEventA(nullptr, TRUE, FALSE, "QRVNTEST_CONV_RUNNING");
  std::string dir = qrvntest::programDir();
  char path[8192];
  DWORD n = GetEnvironmentVariableA("PATH", path, sizeof path);
  SetEnvironmentVariableA("PATH", (dir + ";" + (n < sizeof path ? std::string(path, n) : "")).c_str());
  qrvntest::ProcessResult manager;
  std::thread run([&] { manager = qrvntest::runProgram("conversation_manager\\QRVNCMW.EXE", "", 90000); });

  bool up = WaitForSingleObject(running, 30000) == WAIT_OBJECT_0;
  EXPECT_TRUE(up) << "the manager's communication did not come up";
  if (up) {
    EXPECT_EQ(6, sys->usCommState);
    EXPECT_EQ(0, qtObtainJRVRRP(sys));  // the entry the start left
    EXPECT_EQ(0, qtObtainJRVRRP(sys));  // none: one more, through the manager
    EXPECT_EQ(0, cmSendTermMsg(sys));
  }
  run.join();
  CloseHandle(running);
  EXPECT_FALSE(manager.timedOut);
  EXPECT_EQ(0u, manager.exitCode) << manager.output;
  EXPECT_NE(std::string::npos, manager.output.find("state 6 code 0")) << manager.output;

  std::string log = ctl.log();
  EXPECT_EQ(1u, count(log, "PI KDXSYS1 allocated")) << "one conversation, the manager's";
  EXPECT_EQ(2u, count(log, "PI KDXSYS1 RECV 003412FF02")) << "start and one more: " << log;
  EXPECT_EQ("OK started=2", ctl.command(std::string("PROCESSORS ") + qrvntest::simSystem()))
      << "the obtain that waited in vain added one processor to the start's one";
  EXPECT_EQ(0u, qtCheckCtrlBlks());
  EXPECT_EQ(0u, qtHeapGuardFaults());
}

}  // namespace
