// A client starts the manager and a system against the simulated server;
// the system is stopped through the manager, started and stopped again,
// and the manager ends.
#include <gtest/gtest.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>

#include "manager_fixture.h"
#include "qrvn/cpmgr_msgs.h"

using namespace qrvntest;

namespace {

// The termination entry as the server stores it: the key of twelve 'Z' in
// the server's characters, the data as the PC wrote it.
const char kTermEntry[] = " key=E9E9E9E9E9E9E9E9E9E9E9E9 len=13 data=5A5A5A5A5A5A5A5A5A5A5A5A00 rc=0";

std::string serverLog() {
  char name[MAX_PATH];
  GetEnvironmentVariableA("QRVN_TEST_NAME", name, sizeof name);
  return readFile(std::string("C:\\QRVN\\logs\\") + name + ".simserver.log");
}

// Writes of the termination entry to the system's queue.
size_t termWrites() {
  std::string log = serverLog();
  size_t n = 0, pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(pos, end - pos);
    if (line.find("DQ WRITE KDXSYS1 ") != std::string::npos && line.find(kTermEntry) != std::string::npos) ++n;
    pos = end + 1;
  }
  return n;
}

bool waitForTermWrites(size_t n, DWORD ms = 20000) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    if (termWrites() >= n) return true;
    Sleep(50);
  }
  return false;
}

}  // namespace

TEST(ManagerAgainstServer, StartStopStartStop) {
  ManagerSetup m("server");
  SetEnvironmentVariableA("QRVNCMW_FAKE_COMM", "0");
  ASSERT_EQ(21, cbReturnCPMgrState());
  u32 id = 0;
  ASSERT_EQ(0, caInitializeKDXComm("KDXSYS1", nullptr, nullptr, nullptr, &id, 0)) << m.text();
  EXPECT_NE(0u, id);
  EXPECT_EQ(23, cbReturnCPMgrState());
  JRVSysStruct* sys = nullptr;
  ASSERT_EQ(0, cbFindJRVSysByName("KDXSYS1", &sys));
  EXPECT_EQ(6, sys->usCommState);
  std::string log = m.text();
  EXPECT_LT(log.find("0x403 sys=KDXSYS1"), log.find("0x402 sys=KDXSYS1")) << log;
  EXPECT_EQ(0, caStopKDXComm(id, nullptr));

  for (size_t run = 1; run <= 2; ++run) {
    if (run == 2) {
      ASSERT_EQ(0, caInitializeKDXComm("KDXSYS1", nullptr, nullptr, nullptr, &id, 0)) << m.text();
      EXPECT_EQ(6, sys->usCommState);
    }
    SetStartSystem("KDXSYS1");
    ASSERT_EQ(0, cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0));
    ASSERT_TRUE(waitForLog(m.log, "answer stop KDXSYS1 0", run, 60000)) << m.text();
    EXPECT_EQ(1, sys->usCommState);
    EXPECT_TRUE(waitForTermWrites(run)) << run;
    EXPECT_EQ(run, termWrites()) << serverLog();
  }
  EXPECT_TRUE(waitForLog(m.log, "0x401 sys=KDXSYS1 state=1 wparam=00010000", 2, 60000));
  EXPECT_TRUE(endManager(60000));
  log = m.text();
  EXPECT_EQ(2u, countOf(log, "0x401 sys=KDXSYS1 state=1 wparam=00010000")) << log;
  EXPECT_EQ(2u, countOf(log, "answer stop KDXSYS1")) << log;
  // The exit routine found nothing running: no further entry.
  EXPECT_EQ(2u, termWrites());
  EXPECT_EQ(21, cbReturnCPMgrState());
}
