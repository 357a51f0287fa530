// The hand-off of transport steps to workers, run in a process named
// QRVNCMW.EXE (the manager's name) against a data queue of the test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "fake_data_queue.h"
#include "qrvn/qrvncsw.h"
#include "server_records.h"
#include "test_exports.h"
#include "transport.h"

namespace {

using serverform::getBE;
using serverform::text;

// One block for the whole suite, made in SetUpTestSuite. A test that changes its state has to put
// it back for the tests that follow.
JRVSysStruct* g_sys = nullptr;

class HandOff : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(0, cbInitJRVSysStruct(&g_sys));
    strcpy(g_sys->szSysName, "WIREMGR");
    // Four bytes take the terminator along, while the three of achPWSId below have none. Both
    // values reappear at the end of the ids that rid() builds.
    memcpy(g_sys->szSysID, "000", 4);
    memcpy(g_sys->achPWSId, "AAA", 3);
    g_sys->usCommState = COMM_STATE_RUNNING;
    ASSERT_EQ(0, cbAddJRVSysStruct(g_sys));
    HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    cbSetCPMgrHwnd(hwnd);  // records this process as the manager
    fakedq::install();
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

// Builds an 11-character request id: rid("R", 9) gives R0009AAA000. A one-letter prefix makes it
// the 12-character key. The counter must stay below 10000, or the id grows longer.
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

// Nine sends at once, where the queue refuses the key of the ninth. That thread alone may see
// 1034; a result handed to the wrong requester would show up as a 0 at index 8 or a 1034
// elsewhere.
TEST_F(HandOff, ConcurrentAnswerSendsEachGetTheirOwnResult) {
  fakedq::install();
  fakedq::refuseKey(text("X" + rid("R", 9)));
  u16 results[9] = {};
  concurrently(9, [&](int i) {
    std::string data = "ANSWER " + std::to_string(i + 1);
    DQDataBlock b = {};
    b.pData = reinterpret_cast<u8*>(&data[0]);
    b.ulDataLen = static_cast<u32>(data.size());
    strcpy(b.achKey, ("X" + rid("R", i + 1)).c_str());
    b.ulRC = static_cast<u32>(i + 1);
    results[i] = cdSendRetBuffer(g_sys, &b, 0);
  });
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0, results[i]) << i;
  EXPECT_EQ(1034, results[8]);
  auto w = fakedq::written();
  ASSERT_EQ(8u, w.size());
  for (const auto& e : w) {
    // Key, code and data must come from the same call. The code stands big-endian at offset 12 and
    // the data starts at 128, so code 3 belongs with key XR0003AAA000 and the text "ANSWER 3".
    u32 code = getBE(e.data, 12);
    ASSERT_GE(code, 1u);
    ASSERT_LE(code, 8u);
    EXPECT_EQ(text("X" + rid("R", code)), e.key);
    EXPECT_EQ("ANSWER " + std::to_string(code), e.data.substr(128));
  }
}

TEST_F(HandOff, ConcurrentRetrievalsEachGetTheirOwnAnswer) {
  fakedq::install();
  std::string got[8];
  u16 results[8] = {};
  std::thread server([] {
    Sleep(300);
    // Answers are written in reverse, from SS0017AAA000 down to SS0010AAA000, after a pause that
    // lets the requesters start waiting. Handing them out in order of arrival would therefore give
    // wrong data.
    for (int i = 7; i >= 0; --i) {
      std::string data = "DATA FOR " + std::to_string(i);
      fakedq::put(text("S" + rid("S", 10 + i)),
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
    // The data belongs to the caller after cdRtvData; the block starts zeroed, so this is also
    // fine when no data came.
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
  fakedq::install();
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
  // The subtraction is unsigned: a requester that returned before the clear would give a huge
  // difference and fail as well.
  EXPECT_LT(returnedAt - clearedAt, 1000u);
}

TEST_F(HandOff, GivenUpRequesterIsNotWokenAndOthersAreNotWokenByItsLateCompletion) {
  fakedq::install();
  // A gives up after 300 ms; its worker finishes later (its read waits 2 s).
  DQDataBlock a = {};
  strcpy(a.achKey, ("S" + rid("S", 30)).c_str());
  a.ulWait = 2;
  u16 stepRC = 0;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1059, cdHandOverAndWait(g_sys, DQREQ_RETRIEVE, &a, 0, 300, &stepRC));
  EXPECT_LT(GetTickCount() - t0, 1500u);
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
  // A's worker ends its read about 2 s after t0, and B's answer is written only after this 3.5 s
  // pause. If A's completion woke B, B would return near 2 s and miss the 3400 ms checked below.
  Sleep(3500);
  fakedq::put(text("S" + rid("S", 31)), serverform::answer("KDX/JRV001", 0, 0, 2, 2, 0, "OK"));
  b.join();
  EXPECT_EQ(0, resultB);
  EXPECT_EQ("OK", dataB);
  EXPECT_GE(returnedB - t0, 3400u);
  // Both of A's uses and both of B's have been let go.
  EXPECT_EQ(0u, cdChkOutstandingListReturnedFromCPMgr());
}

TEST_F(HandOff, SystemNotRunningIsAnsweredWith1032) {
  g_sys->usCommState = COMM_STATE_STOPPED;
  DQDataBlock b = {};
  strcpy(b.achKey, ("X" + rid("R", 40)).c_str());
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1032, cdSendRetBuffer(g_sys, &b, 0));
  EXPECT_LT(GetTickCount() - t0, 2000u);
  // Reached even when a check above fails, since EXPECT doesn't leave the test.
  g_sys->usCommState = COMM_STATE_RUNNING;
}

TEST_F(HandOff, ManyHandOffsReuseTheirSharedMemory) {
  fakedq::install();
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
  // The first few sends let memory that is allocated once and kept enter the baseline. After that,
  // 10000 more must leave the heap use exactly the same, so even one small block lost along the
  // way is noticed.
  send(5);
  const u32 used = qtHeapUsed();
  send(10000);
  EXPECT_EQ(used, qtHeapUsed());
}
