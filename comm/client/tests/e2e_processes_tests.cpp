// Several client processes against one manager and the simulated server,
// and a manager that dies while a client waits for the start of a system.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e_support.h"

extern "C" AsyncRetStruct* qtRetAsyncRetFromRid(const char* pszRID);

using namespace qrvntest;

namespace {

std::vector<std::string> valuesOf(const std::string& output, const std::string& tag) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, tag.size() + 1, tag + " ") == 0) out.push_back(line.substr(tag.size() + 1));
  }
  return out;
}

}  // namespace

// Processes that initialise, send and stop at the same time: the first
// start of the manager is shared, every conversation id and request id is
// unique, and none hangs.
TEST(E2EProcesses, ConcurrentClientsShareOneManager) {
  SimServerControl ctl;
  ASSERT_TRUE(ctl.connected());
  RealManager m("e2eprocs");
  ASSERT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
  const int kClients = 6, kRequests = 4;
  std::vector<ProcessResult> results(kClients);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i)
    threads.emplace_back([&results, i] { results[i] = runProgram("e2e_client_probe.exe", std::to_string(kRequests), 90000); });
  for (std::thread& t : threads) t.join();

  std::set<std::string> convs, rids, managers;
  size_t ridCount = 0;
  for (const ProcessResult& r : results) {
    EXPECT_FALSE(r.timedOut) << r.output;
    EXPECT_EQ(0u, r.exitCode) << r.output;
    for (const std::string& c : valuesOf(r.output, "conv")) convs.insert(c);
    for (const std::string& p : valuesOf(r.output, "manager")) managers.insert(p);
    for (const std::string& id : valuesOf(r.output, "rid")) {
      rids.insert(id);
      ++ridCount;
    }
  }
  EXPECT_EQ(static_cast<size_t>(kClients), convs.size());
  EXPECT_EQ(static_cast<size_t>(kClients * kRequests), ridCount);
  EXPECT_EQ(ridCount, rids.size()) << "a request id was given twice";
  EXPECT_EQ(1u, managers.size());
  std::string log = m.text();
  EXPECT_EQ(1u, countOf(log, "start pid=")) << log;
  EXPECT_EQ(1u, countOf(log, "0x402 sys=KDXSYS1 ")) << log;
  EXPECT_EQ(static_cast<size_t>(kClients * kRequests), countOf(ctl.log(), "RRP KDXSYS1 ") / 2);

  stopThroughManager("KDXSYS1");
  EXPECT_TRUE(waitForLog(m.log, "answer stop KDXSYS1 0"));
  EXPECT_TRUE(endManager());
  EXPECT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
}

namespace {

const UINT kBlockedMsg = WM_USER + 31;

// A thread with a window that makes an asynchronous request and then
// blocks in a wait, pumping no messages, until it is released; then it
// takes the answer off its queue.
struct BlockedWindow {
  u32 conv = 0;
  HANDLE sent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  u16 rc = 0xFFFF;
  char rid[12] = {};
  bool got = false;
  std::string answer;

  void run() {
    HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const std::string data = "to a blocked thread";
    AsyncRequestBlock req = {};
    req.usLength = sizeof req;
    req.ulConvId = conv;
    strcpy(req.szPgmName, "TEST/ECHO");
    req.ulFunctionId = 3;
    req.pData = const_cast<char*>(data.data());
    req.ulDataLen = static_cast<u32>(data.size());
    req.hwnd = reinterpret_cast<uptr>(hwnd);
    req.usMsg = static_cast<u16>(kBlockedMsg);
    rc = caProcessAsync(&req, rid);
    SetEvent(sent);
    WaitForSingleObject(release, 120000);
    DWORD t0 = GetTickCount();
    MSG m;
    while (!got && GetTickCount() - t0 < 20000) {
      if (PeekMessageA(&m, hwnd, kBlockedMsg, kBlockedMsg, PM_REMOVE)) {
        got = m.wParam == 0;
        auto* arb = reinterpret_cast<AsyncReturnBlock*>(m.lParam);
        if (got) answer.assign(reinterpret_cast<char*>(arb->pData), arb->ulDataLen);
        GlobalFree(reinterpret_cast<HGLOBAL>(m.lParam));
      } else {
        Sleep(10);
      }
    }
    DestroyWindow(hwnd);
  }
};

}  // namespace

// An answer to a window whose thread is blocked in a wait: the answer is
// handed to the window's process at once, another client's requests go
// through meanwhile, and the answer arrives when the thread pumps again.
TEST(E2EProcesses, AnswerToABlockedThreadHoldsNobodyUp) {
  SimServerControl ctl;
  ASSERT_TRUE(ctl.connected());
  RealManager m("e2eblocked");
  BlockedWindow w;
  ASSERT_EQ(0, caInitializeKDXComm("KDXSYS1", nullptr, nullptr, nullptr, &w.conv, 0));
  std::thread blocked([&w] { w.run(); });
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(w.sent, 30000));
  ASSERT_EQ(0, w.rc);
  // The answer leaves the manager while the thread still waits.
  DWORD t0 = GetTickCount();
  while (qtRetAsyncRetFromRid(w.rid) && GetTickCount() - t0 < 30000) Sleep(20);
  EXPECT_EQ(nullptr, qtRetAsyncRetFromRid(w.rid)) << "the answer was handed on";
  ProcessResult other = runProgram("e2e_client_probe.exe", "3", 90000);
  EXPECT_FALSE(other.timedOut) << other.output;
  EXPECT_EQ(0u, other.exitCode) << other.output;
  SetEvent(w.release);
  blocked.join();
  EXPECT_TRUE(w.got);
  EXPECT_EQ("to a blocked thread", w.answer);
  CloseHandle(w.sent);
  CloseHandle(w.release);

  EXPECT_EQ(0, caStopKDXComm(w.conv, nullptr));
  stopThroughManager("KDXSYS1");
  EXPECT_TRUE(waitForLog(m.log, "answer stop KDXSYS1 0"));
  EXPECT_TRUE(endManager());
}

// The manager dies while the start of a system waits for the server's
// answer: the client's wait ends with 1056, and the next initialise starts
// a new manager, with which the system runs and serves requests.
TEST(E2EProcesses, KilledManagerEndsAWaitingStartAndTheNextStartsAnew) {
  SimServerControl ctl;
  ASSERT_TRUE(ctl.connected());
  RealManager m("e2ekill");
  SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", "60000");
  ASSERT_TRUE(ctl.fault("pi.no_answer"));
  u16 rc = 0;
  std::atomic<bool> done{false};
  std::thread client([&] {
    u32 id = 0;
    rc = caInitializeKDXComm("KDXSYS1", nullptr, nullptr, nullptr, &id, 0);
    done = true;
  });
  DWORD t0 = GetTickCount();
  while (countOf(ctl.log(), "answer withheld") == 0 && GetTickCount() - t0 < 20000) Sleep(50);
  ASSERT_NE(0u, countOf(ctl.log(), "answer withheld"));
  HANDLE mgr = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, GetKDXAnchorCB()->ulCPMgrPid);
  ASSERT_NE(nullptr, mgr);
  DWORD killed = GetTickCount();
  TerminateProcess(mgr, 9);
  WaitForSingleObject(mgr, 5000);
  CloseHandle(mgr);
  while (!done && GetTickCount() - killed < 30000) Sleep(20);
  EXPECT_TRUE(done.load()) << "the wait ended with the manager";
  client.join();
  EXPECT_EQ(1056, rc);
  SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", nullptr);

  const DWORD deadPid = GetKDXAnchorCB()->ulCPMgrPid;
  u32 id = 0;
  ASSERT_EQ(0, caInitializeKDXComm("KDXSYS1", nullptr, nullptr, nullptr, &id, 0));
  EXPECT_NE(deadPid, GetKDXAnchorCB()->ulCPMgrPid) << "a new manager";
  EXPECT_EQ(CPMGR_STATE_RUNNING, cbReturnCPMgrState());
  ASSERT_NE(nullptr, systemNamed("KDXSYS1"));
  EXPECT_EQ(COMM_STATE_RUNNING, systemNamed("KDXSYS1")->usCommState);
  ProcessReplyBlock reply;
  std::string back;
  EXPECT_EQ(0, echoRequest(id, "after the new start", 30, &reply, &back));
  EXPECT_EQ("after the new start", back);
  EXPECT_EQ(0, caStopKDXComm(id, nullptr));
  stopThroughManager("KDXSYS1");
  EXPECT_TRUE(waitForLog(m.log, "answer stop KDXSYS1 0"));
  EXPECT_TRUE(endManager());
}
