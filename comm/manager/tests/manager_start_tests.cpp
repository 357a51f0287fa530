// A client starts the manager program through the library, and starts and
// stops systems through it: the stand-in QRVNCMW.EXE plays the manager.
#include <gtest/gtest.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>

#include "manager_fixture.h"
#include "qrvn/cpmgr_msgs.h"
#include "test_exports.h"

using namespace qrvntest;

namespace {

const char kProgram[] = "C:\\QRVN\\SHARED\\QRVNCMW.EXE";

u16 managerState() { return cbReturnCPMgrState(); }

JRVSysStruct* findSystem(const char* name) {
  JRVSysStruct* p = nullptr;
  return cbFindJRVSysByName(name, &p) == 0 ? p : nullptr;
}

// Stops a system the way the configuration interface does.
void stopThroughManager(const char* name) {
  SetStartSystem(name);
  ASSERT_EQ(0, cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0));
}

// The client suite's default system (empty: none).
void setDefaultSystem(const char* name) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrom\\Tolvane\\Systems", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  if (*name)
    RegSetValueExA(key, "DefaultSystem", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                   static_cast<DWORD>(strlen(name) + 1));
  else
    RegDeleteValueA(key, "DefaultSystem");
  RegCloseKey(key);
}

// An initialise of COUNT1 on a thread of its own.
struct InitCall {
  u16 rc = 0;
  u32 id = 99;
};
DWORD WINAPI initialiseCount1(LPVOID p) {
  auto* c = static_cast<InitCall*>(p);
  c->rc = caInitializeKDXComm("COUNT1", nullptr, nullptr, nullptr, &c->id, 0);
  return 0;
}

// Waits (bounded) until the trace shows the text written by the thread.
bool waitForThreadTrace(DWORD tid, const std::string& what, DWORD ms = 30000) {
  std::string marker = std::to_string(GetCurrentProcessId()) + " " + std::to_string(tid) + " " + what;
  DWORD t0 = GetTickCount();
  while (GetTickCount() - t0 < ms) {
    if (readTraceLog().find(marker) != std::string::npos) return true;
    Sleep(20);
  }
  return false;
}

}  // namespace

TEST(ProgramDirectory, BuiltFromTheInstallDirectory) {
  struct Case {
    const char* install;
    u16 rc;
    const char* dir;
  } cases[] = {
      {"C:\\QRVN", 0, "C:\\QRVN\\SHARED\\"},     {"C:\\QRVN\\", 0, "C:\\QRVN\\SHARED\\"},
      {"C:", 0, "C:SHARED\\"},                   {"C:\\QRVN  \t ", 0, "C:\\QRVN\\SHARED\\"},
      {"D:\\A B\\", 0, "D:\\A B\\SHARED\\"},     {"", 1026, ""},
      {"   ", 1026, ""},
  };
  for (const Case& c : cases) {
    char out[300] = "x";
    EXPECT_EQ(c.rc, qtBuildProgramDir(c.install, out, sizeof out)) << c.install;
    EXPECT_STREQ(c.dir, out) << c.install;
  }
  char small[10];
  EXPECT_EQ(1026, qtBuildProgramDir("C:\\QRVN", small, sizeof small));
}

TEST(StartedByInterface, OnlyTheExactArgumentCounts) {
  char a0[] = "QRVNCMW.EXE", api[] = "/API", lower[] = "/api", longer[] = "/APIX";
  char* withApi[] = {a0, api};
  char* withLower[] = {a0, lower};
  char* withLonger[] = {a0, longer};
  EXPECT_EQ(1u, cmCkStartedByAPI(2, withApi));
  EXPECT_EQ(0u, cmCkStartedByAPI(2, withLower));
  EXPECT_EQ(0u, cmCkStartedByAPI(2, withLonger));
  EXPECT_EQ(0u, cmCkStartedByAPI(1, withApi));

  cmSetStartedAPIFlag(1);
  u32 v = 7;
  qtQrySetStartedByAPI(3, &v);
  EXPECT_EQ(7u, v);
  EXPECT_EQ(1u, cmQryStartedByAPI());
  cmSetStartedAPIFlag(0);
}

// The program is found through InstallPath in each of its forms, and is
// started with "/API"; a reported failure ends the client's start with it.
TEST(ManagerStart, ProgramPathAndReportedFailure) {
  ManagerSetup m("path", "1234");
  struct Case {
    const char* install;
    const char* argv0;
  } cases[] = {
      {"C:\\QRVN", kProgram},
      {"C:\\QRVN\\", kProgram},
      {"C:\\QRVN  ", kProgram},
      {"C:", "C:SHARED\\QRVNCMW.EXE"},  // relative to the current directory of C:
  };
  SetCurrentDirectoryA("C:\\QRVN");
  for (const Case& c : cases) {
    DeleteFileA(m.log.c_str());
    setInstallPath(c.install);
    u32 id = 99;
    EXPECT_EQ(1234, caInitializeKDXComm("SYS1", nullptr, nullptr, nullptr, &id, 0)) << c.install;
    EXPECT_EQ(0u, id);
    EXPECT_TRUE(waitForLog(m.log, "ended")) << c.install;
    std::string log = m.text();
    EXPECT_NE(std::string::npos, log.find(std::string("argv[0]=") + c.argv0 + "\n")) << log;
    EXPECT_NE(std::string::npos, log.find("argv[1]=/API\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("argv[2]")) << log;
    EXPECT_EQ(21, managerState());
  }
  setInstallPath("C:\\QRVN");
}

TEST(ManagerStart, NoReportEndsTheStartWith1029) {
  ManagerSetup m("never", "never");
  qtSetStartedWaitMs(1500);
  DWORD start = GetTickCount();
  u32 id = 99;
  EXPECT_EQ(1029, caInitializeKDXComm("SYS1", nullptr, nullptr, nullptr, &id, 0));
  DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 1400u);
  EXPECT_LT(took, 10000u);
  EXPECT_EQ(0u, id);
  EXPECT_EQ(21, managerState());
  qtSetStartedWaitMs(90000);
  EXPECT_TRUE(waitForLog(m.log, "no report"));
  EXPECT_TRUE(endManager());
  EXPECT_EQ(21, managerState());
}

// The whole road of a client: manager started, system started, ids given
// and taken back; a second system refused while the first runs; the first
// stopped through the manager and started and stopped once more.
TEST(ManagerStart, SystemStartStopAndConversationIds) {
  ManagerSetup m("road");
  ASSERT_EQ(21, managerState());

  // The per-system lock exists while the start waits for the manager.
  std::atomic<bool> watching{true}, lockSeen{false};
  std::thread watcher([&] {
    while (watching) {
      HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, "COMMSTATESYS1");
      if (h) {
        lockSeen = true;
        CloseHandle(h);
      }
      Sleep(2);
    }
  });
  u32 id1 = 0, id2 = 0;
  ASSERT_EQ(0, caInitializeKDXComm("SYS1", nullptr, nullptr, nullptr, &id1, 0));
  watching = false;
  watcher.join();
  EXPECT_TRUE(lockSeen.load());
  HANDLE after = OpenMutexA(SYNCHRONIZE, FALSE, "COMMSTATESYS1");
  EXPECT_EQ(nullptr, after);
  if (after) CloseHandle(after);

  EXPECT_NE(0u, id1);
  EXPECT_EQ(23, managerState());
  JRVSysStruct* sys1 = findSystem("SYS1");
  ASSERT_NE(nullptr, sys1);
  EXPECT_EQ(6, sys1->usCommState);
  std::string log = m.text();
  size_t added = log.find("0x403 sys=SYS1"), start = log.find("0x402 sys=SYS1");
  ASSERT_NE(std::string::npos, added) << log;
  ASSERT_NE(std::string::npos, start) << log;
  EXPECT_LT(added, start);
  EXPECT_NE(std::string::npos, log.find("answer start SYS1 0"));

  ASSERT_EQ(0, caInitializeKDXComm("SYS1", nullptr, nullptr, nullptr, &id2, 0));
  EXPECT_NE(id1, id2);
  EXPECT_EQ(2u, sys1->ulConvCount);
  EXPECT_EQ(1u, countOf(m.text(), "0x402 sys=SYS1"));  // the running system is not started again
  EXPECT_EQ(0, caStopKDXComm(id2, nullptr));
  EXPECT_EQ(1057, caStopKDXComm(id2, nullptr));
  EXPECT_EQ(1u, sys1->ulConvCount);

  // Only one system's communication runs at a time.
  u32 id3 = 99;
  EXPECT_EQ(1026, caInitializeKDXComm("SYS2", nullptr, nullptr, nullptr, &id3, 0));
  EXPECT_EQ(0u, id3);
  EXPECT_TRUE(waitForLog(m.log, "answer start SYS2 65535"));
  EXPECT_EQ(nullptr, findSystem("SYS2"));
  EXPECT_EQ(0, caStopKDXComm(id1, nullptr));

  // Stop, start, stop again: each stop is answered once, with one report
  // of state 1 per run of the communication.
  stopThroughManager("SYS1");
  ASSERT_TRUE(waitForLog(m.log, "answer stop SYS1 0", 1));
  EXPECT_EQ(1, sys1->usCommState);
  u32 id4 = 0;
  ASSERT_EQ(0, caInitializeKDXComm("SYS1", nullptr, nullptr, nullptr, &id4, 0));
  EXPECT_EQ(6, sys1->usCommState);
  EXPECT_EQ(sys1, findSystem("SYS1"));
  stopThroughManager("SYS1");
  ASSERT_TRUE(waitForLog(m.log, "answer stop SYS1 0", 2));
  EXPECT_TRUE(waitForLog(m.log, "wparam=00010000", 2));
  log = m.text();
  EXPECT_EQ(2u, countOf(log, "0x401 sys=SYS1 state=1 wparam=00010000")) << log;
  EXPECT_EQ(2u, countOf(log, "answer stop SYS1")) << log;
  EXPECT_EQ(2u, countOf(log, "answer start SYS1")) << log;
  EXPECT_EQ(0u, countOf(log, "0x409")) << log;  // the stops succeeded: no status

  EXPECT_TRUE(endManager());
  EXPECT_EQ(21, managerState());
  EXPECT_EQ(1, sys1->usCommState);
}

// Without a name and without a default system nothing is started: the
// initialise ends with the code of the default-system look-up.
TEST(ManagerStart, NoNameAndNoDefaultSystemStartsNothing) {
  ManagerSetup m("nodefault");
  ASSERT_EQ(21, managerState());
  setDefaultSystem("");
  u32 id = 99;
  EXPECT_EQ(1076, caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &id, 0));
  setDefaultSystem("KDXSYS1");
  EXPECT_EQ(0u, id);
  EXPECT_EQ(nullptr, findSystem(""));
  EXPECT_EQ(21, managerState()) << "no manager was started";
  if (managerState() != 21) endManager();
}

// A count-out that fails after the start succeeded: the caller gets the
// code and no id, and the id that was issued goes back.
TEST(ManagerStart, FailedCountOutGivesTheIssuedIdBack) {
  ManagerSetup m("countout");
  u32 first = 0;
  ASSERT_EQ(0, caInitializeKDXComm("COUNT1", nullptr, nullptr, nullptr, &first, 0));
  JRVSysStruct* sys = findSystem("COUNT1");
  ASSERT_NE(nullptr, sys);

  // The second initialise waits for "STATE", which this thread holds,
  // after it counted itself in; then the count's mutex is one that cannot
  // be released.
  ASSERT_EQ(0, cmInitCPMStateSem());
  ASSERT_EQ(0, cmCtrlCPMState(INFINITE));
  InitCall call;
  DWORD tid = 0;
  HANDLE client = CreateThread(nullptr, 0, initialiseCount1, &call, 0, &tid);
  ASSERT_NE(nullptr, client);
  EXPECT_TRUE(waitForThreadTrace(tid, "CM ENTRY cmCtrlCPMState"));
  HANDLE notAMutex = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  HANDLE countMutex = qtReplaceCallCountMutex(notAMutex);
  const u32 issued = GetKDXAnchorCB()->ulNextConvId;
  cmReleaseCPMState();
  cmCloseCPMStateSem();
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(client, 60000));
  CloseHandle(client);
  qtReplaceCallCountMutex(countMutex);
  CloseHandle(notAMutex);

  EXPECT_EQ(1026, call.rc);
  EXPECT_EQ(0u, call.id);
  EXPECT_EQ(issued + 1, GetKDXAnchorCB()->ulNextConvId) << "the id was issued";
  JRVSysStruct* found = nullptr;
  EXPECT_EQ(1038, qtConvIdLookup(issued, &found));
  EXPECT_EQ(1u, sys->ulConvCount);
  EXPECT_EQ(0, caStopKDXComm(first, nullptr));
  stopThroughManager("COUNT1");
  EXPECT_TRUE(waitForLog(m.log, "answer stop COUNT1 0"));
  EXPECT_TRUE(endManager());
}

// Starts refused by the manager, each for a name not seen before: the
// block each adds goes back and is taken again by the next one.
TEST(ManagerStart, FailedStartsOfNewNamesKeepTheHeapFlat) {
  ManagerSetup m("flat");
  u32 running = 0;
  ASSERT_EQ(0, caInitializeKDXComm("FLAT0", nullptr, nullptr, nullptr, &running, 0));
  auto refusedStart = [](int i) {
    char name[16];
    snprintf(name, sizeof name, "NEW%04d", i);
    u32 id = 99;
    EXPECT_EQ(1026, caInitializeKDXComm(name, nullptr, nullptr, nullptr, &id, 0)) << name;
    EXPECT_EQ(nullptr, findSystem(name));
  };
  for (int i = 0; i < 100; ++i) refusedStart(i);
  const u32 used = qtHeapUsed();
  for (int i = 100; i < 1000; ++i) refusedStart(i);
  EXPECT_EQ(used, qtHeapUsed());
  EXPECT_EQ(0, caStopKDXComm(running, nullptr));
  stopThroughManager("FLAT0");
  EXPECT_TRUE(waitForLog(m.log, "answer stop FLAT0 0"));
  EXPECT_TRUE(endManager());
}

// A start the manager answers with a failure leaves no block it added.
TEST(ManagerStart, FailedStartRemovesTheAddedBlock) {
  ManagerSetup m("fail");
  u32 id = 99;
  EXPECT_EQ(1035, caInitializeKDXComm("FAIL1", nullptr, nullptr, nullptr, &id, 0));
  EXPECT_EQ(0u, id);
  EXPECT_EQ(nullptr, findSystem("FAIL1"));
  EXPECT_TRUE(waitForLog(m.log, "0x411 sys=FAIL1"));
  EXPECT_EQ(23, managerState());
  EXPECT_TRUE(endManager());
}

// The manager ends while a client waits for its answer: the client's wait
// ends with 1056 and lets go of "STATE", which the exit routine needs.
TEST(ManagerStart, EndingManagerEndsTheWait) {
  ManagerSetup m("ending");
  SetEnvironmentVariableA("QRVNCMW_EXIT_WAIT_MS", "500");
  std::atomic<bool> done{false};
  u16 rc = 0;
  std::thread t([&] {
    u32 id = 0;
    rc = caInitializeKDXComm("HANG2", nullptr, nullptr, nullptr, &id, 0);
    done = true;
  });
  ASSERT_TRUE(waitForLog(m.log, "0x402 sys=HANG2"));
  DWORD pid = GetKDXAnchorCB()->ulCPMgrPid;
  PostMessageA(reinterpret_cast<HWND>(GetKDXAnchorCB()->hwndCPMgr), QRVNCMW_MSG_END, 0, 0);
  DWORD asked = GetTickCount();
  while (!done && GetTickCount() - asked < 10000) Sleep(20);
  ASSERT_TRUE(done.load());
  t.join();
  EXPECT_EQ(1056, rc);
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (h) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 20000));
    CloseHandle(h);
  }
  EXPECT_TRUE(waitForLog(m.log, "ended"));
  EXPECT_EQ(21, cbReturnCPMgrState());
  JRVSysStruct* sys = nullptr;
  if (cbFindJRVSysByName("HANG2", &sys) == 0) {
    EXPECT_EQ(1, sys->usCommState);
  }
  SetEnvironmentVariableA("QRVNCMW_EXIT_WAIT_MS", nullptr);
}

// The manager dies while a client waits for its answer: the wait ends
// with 1056 within seconds, and "STATE" is free again.
TEST(ManagerStart, KilledManagerEndsTheWait) {
  ManagerSetup m("kill");
  struct Call {
    u16 rc = 0;
    u32 id = 99;
  } call;
  std::atomic<bool> done{false};
  std::thread t([&] {
    call.rc = caInitializeKDXComm("HANG1", nullptr, nullptr, nullptr, &call.id, 0);
    done = true;
  });
  ASSERT_TRUE(waitForLog(m.log, "0x402 sys=HANG1"));
  HANDLE mgr = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, GetKDXAnchorCB()->ulCPMgrPid);
  ASSERT_NE(nullptr, mgr);
  DWORD killed = GetTickCount();
  TerminateProcess(mgr, 9);
  CloseHandle(mgr);
  while (!done && GetTickCount() - killed < 30000) Sleep(20);
  ASSERT_TRUE(done.load());
  t.join();
  EXPECT_EQ(1056, call.rc);
  EXPECT_EQ(0u, call.id);
  HANDLE state = OpenMutexA(SYNCHRONIZE, FALSE, "STATE");
  if (state) {
    DWORD w = WaitForSingleObject(state, 1000);
    EXPECT_TRUE(w == WAIT_OBJECT_0 || w == WAIT_ABANDONED);
    ReleaseMutex(state);
    CloseHandle(state);
  }
  // The manager left no exit routine behind: clear up for the next test.
  cbSetCPMgrState(21);
  qtResetCtrlBlks();
}
