// The hand-off of transport steps to workers, run in a process named
// QRVNCMW.EXE (the manager's name): against the simulated server when the
// run has one, else against a data queue of the test.
#include "simserver_control.h"  // first: it brings winsock2.h before windows.h

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "fake_data_queue.h"
#include "test_queue.h"
#include "qrvn/qrvncsw.h"
#include "server_records.h"
#include "test_exports.h"
#include "transport.h"
#include "zvkdq.h"
#include "zvksv.h"

namespace {

using serverform::getBE;
using serverform::text;

JRVSysStruct* g_sys = nullptr;
const char kLib[] = "QRVNDQLIB";
const char kQueue[] = "WIREMGRQ";

bool onServer() { return getenv("QRVN_SIMSERVER_PORT") != nullptr; }

qrvntest::SimServerControl& server() {
  static qrvntest::SimServerControl ctl;
  return ctl;
}
std::string queueCommand(const std::string& c, const std::string& rest) {
  return server().command(c + " " + qrvntest::simSystem() + " " + kLib + " " + kQueue + " " + rest);
}

// An empty queue for the next test.
void freshQueue() {
  if (!onServer()) {
    fakedq::install();
    return;
  }
  ASSERT_TRUE(server().reset());
  ASSERT_EQ(0u, qrvntest::createTestQueue(kQueue, kLib, qrvntest::simSystem()));
}

// The next write of an entry under this key is refused (on the server: the
// next write of all).
void refuseWrite(const std::string& pcKey) {
  if (onServer())
    ASSERT_TRUE(server().fault("dq.refuse_write"));
  else
    fakedq::refuseKey(text(pcKey));
}

// An entry as the server writes it.
void serverPut(const std::string& pcKey, const std::string& record) {
  if (!onServer()) return fakedq::put(text(pcKey), record);
  std::string key = text(pcKey);
  ASSERT_EQ(0u, qrvntest::writeTestQueueEntry(kQueue, kLib, qrvntest::simSystem(), key.data(), record.data(),
                                              static_cast<uint32_t>(record.size())));
}

struct PCAnswer {
  bool found = false;
  u32 code = 0;
  std::string data;
};

std::string unhex(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(strtoul(h.substr(i, 2).c_str(), nullptr, 16));
  return out;
}

// The PC's answer to the server's request with this id ('X' + id).
PCAnswer answerOfPC(const std::string& id) {
  PCAnswer a;
  if (!onServer()) {
    for (const auto& e : fakedq::written())
      if (e.key == text("X" + id) && e.data.size() >= 128) {
        a.found = true;
        a.code = getBE(e.data, 12);
        a.data = e.data.substr(128);
      }
    return a;
  }
  std::string r = queueCommand("REPLY", id + " 2000");
  size_t rc = r.find(" rc="), data = r.find(" data=");
  if (r.compare(0, 2, "OK") != 0 || rc == std::string::npos || data == std::string::npos) return a;
  a.found = true;
  a.code = static_cast<u32>(strtoul(r.c_str() + rc + 4, nullptr, 10));
  std::string hex = r.substr(data + 6);
  a.data = unhex(hex.substr(0, hex.find(' ')));
  return a;
}

class HandOff : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(0, cbInitJRVSysStruct(&g_sys));
    strcpy(g_sys->szSysName, onServer() ? qrvntest::simSystem() : "WIREMGR");
    strcpy(g_sys->szDQLib, kLib);
    strcpy(g_sys->szDQName, kQueue);
    memcpy(g_sys->szSysID, "000", 4);
    memcpy(g_sys->achPWSId, "AAA", 3);
    g_sys->usCommState = COMM_STATE_RUNNING;
    ASSERT_EQ(0, cbAddJRVSysStruct(g_sys));
    HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    cbSetCPMgrHwnd(hwnd);  // records this process as the manager
    if (!onServer()) qtSetDataQueueCalls(fakedq::calls());
    freshQueue();
    ASSERT_EQ(0, cdInitDQProcThread());
  }
};

// Runs fn on n threads at once and waits for all of them.
template <class Fn>
void concurrently(int n, Fn fn) {
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) threads.emplace_back(fn, i);
  for (auto& t : threads) t.join();
}

std::string rid(const char* type, int counter) {
  char buf[16];
  _snprintf(buf, sizeof buf, "%s%04dAAA000", type, counter);
  return buf;
}

}  // namespace

TEST_F(HandOff, NothingHandedOverMeansNothingToWaitFor) {
  DWORD t0 = GetTickCount();
  EXPECT_EQ(0, cdWaitOutstandingDQCBList(g_sys));
  EXPECT_LT(GetTickCount() - t0, 1000u);
  u32 inside = 0;
  EXPECT_EQ(0, cbCheckWithinCPMgr(&inside));
  EXPECT_EQ(1u, inside);
}

TEST_F(HandOff, ConcurrentAnswerSendsEachGetTheirOwnResult) {
  freshQueue();
  refuseWrite("X" + rid("R", 9));
  u16 results[9] = {};
  concurrently(9, [&](int i) {
    if (onServer() && i == 8) Sleep(200);  // the one refused write is the first
    std::string data = "ANSWER " + std::to_string(i + 1);
    DQDataBlock b = {};
    b.pData = reinterpret_cast<u8*>(&data[0]);
    b.ulDataLen = static_cast<u32>(data.size());
    strcpy(b.achKey, ("X" + rid("R", i + 1)).c_str());
    b.ulRC = static_cast<u32>(i + 1);
    results[i] = cdSendRetBuffer(g_sys, &b, 0);
  });
  int refused = 0;
  for (int i = 0; i < 9; ++i) {
    if (results[i] == 1034) {
      ++refused;
      continue;
    }
    EXPECT_EQ(0, results[i]) << i;
    PCAnswer a = answerOfPC(rid("R", i + 1));
    EXPECT_TRUE(a.found) << i;
    EXPECT_EQ(static_cast<u32>(i + 1), a.code);
    EXPECT_EQ("ANSWER " + std::to_string(i + 1), a.data);
  }
  EXPECT_EQ(1, refused);
  if (!onServer()) {
    EXPECT_EQ(1034, results[8]);
  }
}

TEST_F(HandOff, ConcurrentRetrievalsEachGetTheirOwnAnswer) {
  freshQueue();
  std::string got[8];
  u16 results[8] = {};
  std::thread server([] {
    Sleep(300);
    for (int i = 7; i >= 0; --i) {
      std::string data = "DATA FOR " + std::to_string(i);
      serverPut("S" + rid("S", 10 + i),
                  serverform::answer("KDX/JRV001", i, 0, static_cast<uint32_t>(data.size()),
                                     static_cast<uint32_t>(data.size()), 0, data));
    }
  });
  concurrently(8, [&](int i) {
    DQDataBlock b = {};
    strcpy(b.achKey, ("S" + rid("S", 10 + i)).c_str());
    b.ulWait = 10;
    results[i] = cdRtvData(g_sys, &b);
    if (results[i] == 0 && b.pData) got[i].assign(reinterpret_cast<char*>(b.pData), b.ulDataLen);
    free(b.pData);
    EXPECT_EQ(static_cast<u32>(i), b.ulRC);
  });
  server.join();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(0, results[i]) << i;
    EXPECT_EQ("DATA FOR " + std::to_string(i), got[i]);
  }
}

TEST_F(HandOff, ClearWakesAWaitingRequesterWithItsCode) {
  freshQueue();
  u16 result = 0;
  DWORD returnedAt = 0;
  std::thread requester([&] {
    DQDataBlock b = {};
    strcpy(b.achKey, ("S" + rid("S", 20)).c_str());
    b.ulWait = 20;  // never answered
    result = cdRtvData(g_sys, &b);
    returnedAt = GetTickCount();
  });
  Sleep(500);
  DWORD clearedAt = GetTickCount();
  cdClearOutstandingDQReqList(1056);
  requester.join();
  EXPECT_EQ(1056, result);
  EXPECT_LT(returnedAt - clearedAt, 10000u) << "woken by the clear, not by its 20 s wait";
}

TEST_F(HandOff, GivenUpRequesterIsNotWokenAndOthersAreNotWokenByItsLateCompletion) {
  freshQueue();
  // A gives up after 300 ms; its worker finishes later (its read waits 2 s).
  DQDataBlock a = {};
  strcpy(a.achKey, ("S" + rid("S", 30)).c_str());
  a.ulWait = 2;
  u16 stepRC = 0;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1059, cdHandOverAndWait(g_sys, DQREQ_RETRIEVE, &a, 0, 300, &stepRC));
  EXPECT_NE(nullptr, GetKDXAnchorCB()->pOutstandingDQReqs) << "it gave up before its worker was done";
  // B of the same type waits for its own answer, which comes after A's
  // worker has completed.
  u16 resultB = 1;
  DWORD returnedB = 0;
  std::string dataB;
  std::thread b([&] {
    DQDataBlock blk = {};
    strcpy(blk.achKey, ("S" + rid("S", 31)).c_str());
    blk.ulWait = 8;
    resultB = cdRtvData(g_sys, &blk);
    returnedB = GetTickCount();
    if (blk.pData) dataB.assign(reinterpret_cast<char*>(blk.pData), blk.ulDataLen);
    free(blk.pData);
  });
  Sleep(3500);
  serverPut("S" + rid("S", 31), serverform::answer("KDX/JRV001", 0, 0, 2, 2, 0, "OK"));
  b.join();
  EXPECT_EQ(0, resultB);
  EXPECT_EQ("OK", dataB);
  EXPECT_GE(returnedB - t0, 3400u);
  // Both of A's uses and both of B's have been let go.
  EXPECT_EQ(0u, cdChkOutstandingListReturnedFromCPMgr());
}

// A server that holds the read of an answer without a word: the worker's
// read ends by the retrieval's wait, the requester gets 1059, and nothing
// stays outstanding.
TEST_F(HandOff, SilentServerEndsARetrievalByItsWait) {
  if (!onServer()) GTEST_SKIP() << "the server holds the read";
  freshQueue();
  ASSERT_TRUE(server().fault("dq.hold_answer_read"));
  u16 rc = 0;
  DWORD took = 0;
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread requester([&] {
    DQDataBlock b = {};
    strcpy(b.achKey, ("S" + rid("S", 50)).c_str());
    b.ulWait = 2;
    DWORD t0 = GetTickCount();
    rc = cdRtvData(g_sys, &b);
    took = GetTickCount() - t0;
    SetEvent(done);
  });
  DWORD w = WaitForSingleObject(done, 30000);
  if (w != WAIT_OBJECT_0) server().command("RESUME");  // lets the retrieval end, so that the test can
  requester.join();
  CloseHandle(done);
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), w) << "the retrieval waited as long as the server held it";
  EXPECT_EQ(1059, rc);
  EXPECT_GE(took, 1900u);
  EXPECT_LT(took, 15000u);
  EXPECT_EQ(0u, cdChkOutstandingListReturnedFromCPMgr()) << "the worker is done";
  server().command("RESUME");
}

namespace {

// Committed private memory of this process: a large block taken with
// malloc is a region of its own, and goes again when it is freed.
size_t committedPrivateBytes() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION mbi;
  for (const char* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;
       p = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize) {
    if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) total += mbi.RegionSize;
    if (static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize < p) break;
  }
  return total;
}

// An answer of n bytes as the server writes it, in records of 8320 bytes.
void serverPutAnswer(const std::string& pcKey, const std::string& data) {
  const u32 total = static_cast<u32>(data.size());
  for (u32 done = 0; done < total;) {
    u32 n = total - done < 8192 ? total - done : 8192;
    serverPut(pcKey, serverform::answer("KDX/JRV001", 0, 0, total, n, total - done - n, data.substr(done, n)));
    done += n;
  }
}

}  // namespace

// Requesters that give up before their worker has read the answer: each
// answer, read later, goes with the hand-off's blocks.
TEST_F(HandOff, AnswerOfAGivenUpRetrievalIsFreed) {
  freshQueue();
  const std::string answer = serverform::pattern(2 * 1000 * 1000);
  const size_t before = committedPrivateBytes();
  for (int i = 0; i < 10; ++i) {
    DQDataBlock b = {};
    strcpy(b.achKey, ("S" + rid("S", 60 + i)).c_str());
    b.ulWait = 30;
    u16 stepRC = 0;
    ASSERT_EQ(1059, cdHandOverAndWait(g_sys, DQREQ_RETRIEVE, &b, 0, 200, &stepRC)) << i;
    serverPutAnswer(b.achKey, answer);
    DWORD t0 = GetTickCount();
    while (GetKDXAnchorCB()->pOutstandingDQReqs && GetTickCount() - t0 < 30000) Sleep(20);
    ASSERT_EQ(nullptr, GetKDXAnchorCB()->pOutstandingDQReqs) << "the worker has let go, " << i;
  }
  // Read once: two reads can differ, and the second may lie below before.
  const size_t after = committedPrivateBytes();
  const size_t grown = after > before ? after - before : 0;
  EXPECT_LT(grown, 8u * 1000 * 1000) << "ten answers of 2 MB were kept";
}

TEST_F(HandOff, SystemNotRunningIsAnsweredWith1032) {
  g_sys->usCommState = COMM_STATE_STOPPED;
  DQDataBlock b = {};
  strcpy(b.achKey, ("X" + rid("R", 40)).c_str());
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1032, cdSendRetBuffer(g_sys, &b, 0));
  EXPECT_LT(GetTickCount() - t0, 10000u);
  g_sys->usCommState = COMM_STATE_RUNNING;
}

TEST_F(HandOff, ManyHandOffsReuseTheirSharedMemory) {
  freshQueue();
  auto send = [](int n) {
    for (int i = 0; i < n; ++i) {
      DQDataBlock b = {};
      char data[4] = "abc";
      b.pData = reinterpret_cast<u8*>(data);
      b.ulDataLen = 3;
      strcpy(b.achKey, ("X" + rid("R", i % 10000)).c_str());
      ASSERT_EQ(0, cdSendRetBuffer(g_sys, &b, 0));
    }
  };
  send(5);
  const u32 used = qtHeapUsed();
  send(1000);  // each hand-off starts a thread of its own: a thousand show reuse well within the time limit
  EXPECT_EQ(used, qtHeapUsed());
}
