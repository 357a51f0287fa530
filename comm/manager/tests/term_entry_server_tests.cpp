// The termination entry on a system's queue of the simulated server, and
// the exit routine that writes it only where it was not written yet.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "manager_test_exports.h"
#include "qrvn/qrvncsw.h"
#include "simserver_control.h"
#include "test_exports.h"
#include "test_process.h"
#include "test_queue.h"
#include "zvkdq.h"
#include "zvksv.h"

namespace {

const char kLib[] = "QRVNDQLIB";
const char kQueue[] = "TERMQ";
// As the server stores it: the key of twelve 'Z' in the server's
// characters, the 13 data bytes as the PC has them.
const char kTermWrite[] = "key=E9E9E9E9E9E9E9E9E9E9E9E9 len=13 data=5A5A5A5A5A5A5A5A5A5A5A5A00";

std::string serverLog() {
  char name[MAX_PATH] = "";
  GetEnvironmentVariableA("QRVN_TEST_NAME", name, sizeof name);
  std::string path = std::string("C:\\QRVN\\logs\\") + name + ".simserver.log", s;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return s;
  char buf[8192];
  DWORD got;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) s.append(buf, got);
  CloseHandle(h);
  return s;
}

size_t termWrites() {
  std::string log = serverLog();
  size_t n = 0;
  for (size_t p = log.find(kTermWrite); p != std::string::npos; p = log.find(kTermWrite, p + 1)) ++n;
  return n;
}

JRVSysStruct* systemOnQueue(const char* name) {
  JRVSysStruct* sys = nullptr;
  EXPECT_EQ(0, cmAddSystemByName(name, &sys));
  if (!sys) return nullptr;
  strcpy(sys->szDQLib, kLib);
  strcpy(sys->szDQName, kQueue);
  sys->usCommState = COMM_STATE_RUNNING;
  return sys;
}

class TermEntry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qrvntest::SimServerControl ctl;
    ASSERT_TRUE(ctl.connected());
    ASSERT_TRUE(ctl.reset());
    ASSERT_EQ(0u, qrvntest::createTestQueue(kQueue, kLib, qrvntest::simSystem()));
  }
};

}  // namespace

TEST_F(TermEntry, OneEntryKeyedTwelveZ) {
  JRVSysStruct* sys = systemOnQueue(qrvntest::simSystem());
  ASSERT_NE(nullptr, sys);
  EXPECT_EQ(0, cmSendTermMsg(sys));
  EXPECT_EQ(1, sys->bTermSent);
  EXPECT_EQ(1u, termWrites()) << serverLog();
  // A queue that is not there: the write fails and nothing is marked.
  JRVSysStruct* gone = nullptr;
  ASSERT_EQ(0, cmAddSystemByName("GONE", &gone));
  strcpy(gone->szDQLib, kLib);
  strcpy(gone->szDQName, "NOSUCHQ");
  EXPECT_EQ(1034, cmSendTermMsg(gone));
  EXPECT_EQ(0, gone->bTermSent);
  cbDeleteJRVSysStruct(gone);
}

// Last: the exit routine leaves this process's manager ended.
TEST_F(TermEntry, ExitRoutineSendsOnlyMissingEntries) {
  JRVSysStruct* sent = nullptr;
  ASSERT_EQ(0, cbFindJRVSysByName(qrvntest::simSystem(), &sent));
  ASSERT_EQ(1, sent->bTermSent);
  size_t before = termWrites();
  JRVSysStruct* other = systemOnQueue("OTHER");
  ASSERT_NE(nullptr, other);
  strcpy(other->szSysName, qrvntest::simSystem());  // same server, not yet told
  qtSetExitStopWaitMs(300);
  cmExitListRoutine();
  EXPECT_EQ(1, other->bTermSent);
  EXPECT_EQ(before + 1, termWrites()) << serverLog();
  EXPECT_EQ(COMM_STATE_STOPPED, sent->usCommState);
  EXPECT_EQ(COMM_STATE_STOPPED, other->usCommState);
  EXPECT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
}
