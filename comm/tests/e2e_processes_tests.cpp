// Several client processes against one manager and the simulated server,
// and a manager that dies while a client waits for the start of a system.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e_support.h"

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

// The manager dies while the start of a system waits for the server's
// answer: the client's wait ends with 1056 within seconds.
TEST(E2EProcesses, KilledManagerEndsAWaitingStart) {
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
  while (!done && GetTickCount() - killed < 15000) Sleep(20);
  EXPECT_LT(GetTickCount() - killed, 5000u);
  client.join();
  EXPECT_EQ(1056, rc);
  SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", nullptr);
}
