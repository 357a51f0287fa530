// A client against the simulated server through the whole stack: the
// library starts the manager program, which runs the communication thread
// of the system; requests and answers go through the server's data queue.
// The tests run in order and share the one running system.
#include <gtest/gtest.h>

#include <stddef.h>

#include <atomic>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "server_records.h"
#include "test_exports.h"
#include "zvkdq.h"
#include "zvksv.h"

using namespace qrvntest;

extern "C" AsyncRetStruct* qtRetAsyncRetFromRid(const char* pszRID);

namespace {

const char* kSys = simSystem();
const DWORD kMsg = WM_USER + 21;

SimServerControl* g_ctl = nullptr;
RealManager* g_manager = nullptr;
u32 g_conv = 0;

SimServerControl& ctl() { return *g_ctl; }
JRVSysStruct* sys() { return systemNamed(kSys); }

// The system runs and g_conv names a conversation with it.
bool ensureRunning() {
  JRVSysStruct* s = sys();
  if (g_conv && s && s->usCommState == COMM_STATE_RUNNING && cbReturnCPMgrState() == CPMGR_STATE_RUNNING)
    return true;
  g_conv = 0;
  return caInitializeKDXComm(kSys, nullptr, nullptr, nullptr, &g_conv, 0) == 0 && g_conv != 0;
}

// Writes an entry in the server's form onto the system's queue, as the
// server would.
void putEntry(JRVSysStruct* s, const std::string& serverKey, const std::string& data) {
  u32 hError = 0, hQueue = 0;
  zvkSV_CreateErrorHandle(&hError);
  ASSERT_EQ(0u, zvkDQ_Open(s->szDQName, s->szDQLib, s->szSysName, &hQueue, hError));
  u32 hData = zvkDQ_CreateData();
  zvkDQ_SetDataAddr(hData, const_cast<char*>(data.data()), static_cast<u32>(data.size()));
  zvkDQ_SetConvert(hData, 0);
  zvkDQ_SetKey(hData, serverKey.data(), 12);
  EXPECT_EQ(0u, zvkDQ_Write(hQueue, hData, 0, hError));
  zvkDQ_DeleteData(hData);
  zvkDQ_Close(hQueue);
  zvkSV_DeleteErrorHandle(hError);
}

size_t entriesUnder(const std::string& keyHex) {
  return countOf(ctl().body("ENTRIES " + queueOf(sys())), "key=" + keyHex);
}

struct Posted {
  bool got = false;
  WPARAM wp = 0;
  std::string block;  // the posted block: its head and, for an answer, the data
};

// Pumps this thread's messages for at most ms and takes the first message
// kMsg for the window; the block is freed as its receiver must.
Posted awaitPosted(HWND hwnd, DWORD ms) {
  Posted p;
  DWORD t0 = GetTickCount();
  while (!p.got && GetTickCount() - t0 < ms) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd == hwnd && m.message == kMsg && !p.got) {
        p.got = true;
        p.wp = m.wParam;
        auto* head = reinterpret_cast<const char*>(m.lParam);
        size_t n = sizeof(AsyncErrorReturnBlock);
        if (m.wParam == 0) {
          auto* arb = reinterpret_cast<const AsyncReturnBlock*>(m.lParam);
          EXPECT_EQ(reinterpret_cast<const u8*>(m.lParam) + sizeof *arb, arb->pData);
          n = sizeof *arb + arb->ulDataLen;
        }
        p.block.assign(head, n);
        EXPECT_EQ(nullptr, GlobalFree(reinterpret_cast<HGLOBAL>(m.lParam)));
      } else {
        DispatchMessageA(&m);
      }
    }
    Sleep(10);
  }
  return p;
}

u16 sendAsync(HWND hwnd, const std::string& data, char* rid, u32 convId = 0) {
  AsyncRequestBlock req = {};
  req.usLength = sizeof req;
  req.ulConvId = convId ? convId : g_conv;
  strcpy(req.szPgmName, "TEST/ECHO");
  req.ulFunctionId = 3;
  req.ulDataVersion = 0;
  req.pData = const_cast<char*>(data.data());
  req.ulDataLen = static_cast<u32>(data.size());
  req.hwnd = reinterpret_cast<uptr>(hwnd);
  req.usMsg = static_cast<u16>(kMsg);
  memset(rid, 0, 12);
  return caProcessAsync(&req, rid);
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_ctl = new SimServerControl;
    g_manager = new RealManager("e2eclient");
  }
  void TearDown() override {
    endManager();
    delete g_manager;
    delete g_ctl;
  }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

// The start of a system through the manager program: the system is added
// and then started, the per-system lock is held while the client waits,
// the thread reaches state 6 once and the queue has its attributes.
TEST(E2EClient, StartThroughTheManagerReachesTheRunningState) {
  ASSERT_TRUE(ctl().connected());
  ASSERT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
  std::atomic<bool> watching{true}, lockSeen{false};
  std::thread watcher([&] {
    while (watching) {
      HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, (std::string("COMMSTATE") + kSys).c_str());
      if (h) {
        lockSeen = true;
        CloseHandle(h);
      }
      Sleep(2);
    }
  });
  u16 rc = caInitializeKDXComm(kSys, nullptr, nullptr, nullptr, &g_conv, 0);
  watching = false;
  watcher.join();
  ASSERT_EQ(0, rc);
  EXPECT_TRUE(lockSeen.load());
  EXPECT_NE(0u, g_conv);
  EXPECT_EQ(CPMGR_STATE_RUNNING, cbReturnCPMgrState());
  ASSERT_NE(nullptr, sys());
  EXPECT_EQ(COMM_STATE_RUNNING, sys()->usCommState);

  std::string log = g_manager->text();
  std::string sysTag = std::string(" sys=") + kSys + " ";
  size_t added = log.find("0x403" + sysTag), start = log.find("0x402" + sysTag);
  ASSERT_NE(std::string::npos, added) << log;
  ASSERT_NE(std::string::npos, start) << log;
  EXPECT_LT(added, start);
  EXPECT_EQ(1u, countOf(log, "0x401" + sysTag)) << log;  // one report: running
  EXPECT_NE(std::string::npos, log.find("wparam=00060000")) << log;
  EXPECT_EQ(1u, countOf(ctl().log(), "DQ CREATE " + logQueueOf(sys()) + " maxreclen=8320 order=2 keysize=12 authority=1"));
}

// A second client of the running system, a system that cannot start while
// another runs, and conversation ids given back twice.
TEST(E2EClient, ConversationIdsAndASecondSystem) {
  ASSERT_TRUE(ensureRunning());
  u32 second = 0;
  ASSERT_EQ(0, caInitializeKDXComm(kSys, nullptr, nullptr, nullptr, &second, 0));
  EXPECT_NE(g_conv, second);
  EXPECT_EQ(1u, countOf(g_manager->text(), std::string("0x402 sys=") + kSys + " "));  // not started again
  EXPECT_EQ(0, caStopKDXComm(second, nullptr));
  EXPECT_EQ(1057, caStopKDXComm(second, nullptr));

  u32 other = 99;
  EXPECT_EQ(1026, caInitializeKDXComm(simSecondSystem(), nullptr, nullptr, nullptr, &other, 0));
  EXPECT_EQ(0u, other);
  EXPECT_EQ(nullptr, systemNamed(simSecondSystem()));
  EXPECT_TRUE(waitForLog(g_manager->log, std::string("answer start ") + simSecondSystem() + " 65535"));
  EXPECT_EQ(COMM_STATE_RUNNING, sys()->usCommState);
}

// Requests refused on the PC side never reach the server.
TEST(E2EClient, RefusedRequestsDoNotReachTheServer) {
  ASSERT_TRUE(ensureRunning());
  size_t writes = serverLogCount(ctl(), "DQ WRITE");
  ProcessReplyBlock reply;
  EXPECT_EQ(1038, echoRequest(0, "x", 5, &reply));
  cbSetCPMgrState(CPMGR_STATE_STOPPING);
  EXPECT_EQ(1032, echoRequest(g_conv, "x", 5, &reply));
  char rid[12];
  EXPECT_EQ(1032, sendAsync(nullptr, "x", rid));
  cbSetCPMgrState(CPMGR_STATE_RUNNING);
  EXPECT_EQ(1281, qrvnRtvPWSId(g_conv, nullptr));
  Sleep(300);
  EXPECT_EQ(writes, serverLogCount(ctl(), "DQ WRITE"));
}

// Echoes of every size come back byte for byte, in one record or many.
TEST(E2EClient, EchoRoundTripsByteForByte) {
  ASSERT_TRUE(ensureRunning());
  const size_t sizes[] = {0, 1, 8192, 8193, 100000, 1u << 20};
  unsigned seed = 1;
  for (size_t n : sizes) {
    std::string data = pattern(n, seed++), back;
    ProcessReplyBlock reply;
    ASSERT_EQ(0, echoRequest(g_conv, data, 60, &reply, &back)) << n;
    EXPECT_EQ(0u, reply.ulRC) << n;
    EXPECT_EQ('S', reply.achRID[0]) << n;
    EXPECT_EQ(data.size(), back.size()) << n;
    EXPECT_TRUE(data == back) << "bytes differ for " << n;
  }
}

// A request of one record costs the queue exchanges its road needs and no
// more: the read of a free processor's entry, the write of the request and
// the read of its answer. Opening the queue for each asks the server nothing.
TEST(E2EClient, ARequestOfOneRecordCostsThreeQueueExchanges) {
  ASSERT_TRUE(ensureRunning());
  ProcessReplyBlock reply;
  ASSERT_EQ(0, echoRequest(g_conv, "warm", 30, &reply));
  auto exchanges = [] { return atoll(ctl().command("DQCOUNT").c_str() + strlen("OK requests=")); };
  const long long before = exchanges();
  ASSERT_EQ(0, echoRequest(g_conv, std::string(100, 'q'), 30, &reply));
  EXPECT_EQ(3, exchanges() - before);
}

// Ids count on over every kind of request id the system gives.
TEST(E2EClient, NextRequestIdCountsOnAfterThePCsRequestId) {
  ASSERT_TRUE(ensureRunning());
  char pwsRid[12] = {0};
  ASSERT_EQ(0, qrvnRtvPwsRID(g_conv, pwsRid));
  EXPECT_EQ('9', pwsRid[0]);
  int n = atoi(std::string(pwsRid + 1, 4).c_str());
  ProcessReplyBlock reply;
  ASSERT_EQ(0, echoRequest(g_conv, "abc", 30, &reply));
  char want[12];
  snprintf(want, sizeof want, "S%04d%.6s", (n + 1) % 10000, pwsRid + 5);
  EXPECT_EQ(std::string(want), std::string(reply.achRID, 11));
  char pwsId[8] = {0};
  ASSERT_EQ(0, qrvnRtvPWSId(g_conv, pwsId));
  EXPECT_EQ(std::string(pwsRid + 5, 3), pwsId);
}

// A server that takes a request and never answers: the wait ends with 1059
// and the reply names the request.
TEST(E2EClient, UnansweredRequestEndsWithItsWait) {
  ASSERT_TRUE(ensureRunning());
  ASSERT_TRUE(ctl().fault("rrp.no_answer"));
  ProcessReplyBlock reply;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1059, echoRequest(g_conv, "silence", 2, &reply));
  DWORD took = GetTickCount() - t0;
  EXPECT_GE(took, 1500u);
  EXPECT_LT(took, 15000u);
  EXPECT_EQ('S', reply.achRID[0]);
  EXPECT_NE(std::string::npos, ctl().log().find(std::string("id=") + std::string(reply.achRID, 11) + " left unanswered"));
  std::string back;
  EXPECT_EQ(0, echoRequest(g_conv, "next", 30, &reply, &back));
  EXPECT_EQ("next", back);
}

// A server that holds the read of an answer, neither answering nor
// closing: the request still ends by its own wait, and the next request
// works once the server answers again.
TEST(E2EClient, SilentServerDoesNotHoldARequestPastItsWait) {
  ASSERT_TRUE(ensureRunning());
  ASSERT_TRUE(ctl().fault("dq.hold_answer_read"));
  ProcessReplyBlock reply;
  u16 rc = 0;
  DWORD took = 0;
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread request([&] {
    DWORD t0 = GetTickCount();
    rc = echoRequest(g_conv, "held", 2, &reply);
    took = GetTickCount() - t0;
    SetEvent(done);
  });
  DWORD w = WaitForSingleObject(done, 30000);
  if (w != WAIT_OBJECT_0) ctl().command("RESUME");  // lets the request end, so that the test can
  request.join();
  CloseHandle(done);
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), w) << "the request waited as long as the server held it";
  EXPECT_EQ(1059, rc);
  EXPECT_GE(took, 1900u);
  EXPECT_LT(took, 15000u);
  EXPECT_NE(std::string::npos, ctl().log().find("DQ READ held")) << "the server held the read";
  // The answer, written while the read was held, is taken away with it.
  EXPECT_EQ(0u, entriesUnder(serverKeyHex('S', reply.achRID)));

  ASSERT_TRUE(ctl().ok("RESUME"));
  std::string back;
  EXPECT_EQ(0, echoRequest(g_conv, "answered again", 30, &reply, &back));
  EXPECT_EQ("answered again", back);
}

// An answer that comes after its request gave up is never taken for a
// newer request, not even one that gets the same id after the counter
// came round again.
TEST(E2EClient, LateAnswerIsNotTakenForANewerRequest) {
  ASSERT_TRUE(ensureRunning());
  ASSERT_TRUE(ctl().fault("rrp.late", 2500));
  ProcessReplyBlock reply;
  char counter[4];
  memcpy(counter, sys()->achReqCounter, 4);
  ASSERT_EQ(1059, echoRequest(g_conv, "stale answer", 1, &reply));
  std::string lateRid(reply.achRID, 11);
  std::string keyHex = serverKeyHex('S', lateRid.c_str());
  DWORD t0 = GetTickCount();
  while (entriesUnder(keyHex) == 0 && GetTickCount() - t0 < 10000) Sleep(100);
  ASSERT_EQ(1u, entriesUnder(keyHex)) << "the late answer is on the queue";

  std::string back;
  ASSERT_EQ(0, echoRequest(g_conv, "newer request", 30, &reply, &back));
  EXPECT_EQ("newer request", back);

  // The counter comes round to the timed-out request's id.
  memcpy(sys()->achReqCounter, counter, 4);
  ASSERT_EQ(0, echoRequest(g_conv, "same id again", 30, &reply, &back));
  EXPECT_EQ(lateRid, std::string(reply.achRID, 11));
  EXPECT_EQ("same id again", back);
  EXPECT_EQ(0u, entriesUnder(keyHex));
}

// However many requests give up in a row, their answers, coming late,
// are never taken for the newer requests that get the same ids.
TEST(E2EClient, LateAnswersOfManyRequestsAreNeverTakenForNewerOnes) {
  ASSERT_TRUE(ensureRunning());
  JRVSysStruct* s = sys();
  char counter[4];
  memcpy(counter, s->achReqCounter, 4);
  const int kRequests = 50;
  ASSERT_TRUE(ctl().fault("rrp.no_answer", 0, kRequests));
  std::vector<std::string> gaveUp;
  for (int i = 0; i < kRequests; ++i) {
    ProcessReplyBlock reply;
    ASSERT_EQ(1059, echoRequest(g_conv, "gives up " + std::to_string(i), 0, &reply)) << i;
    gaveUp.emplace_back(reply.achRID, 11);
  }
  // Now their answers come, each under its request's key.
  for (const std::string& rid : gaveUp) {
    const std::string data = "late answer of " + rid;
    putEntry(s, toServerForm("S" + rid),
             serverform::answer("KDX/JRV001", 0, 0, static_cast<u32>(data.size()), static_cast<u32>(data.size()), 0,
                                data));
  }
  // The counter comes round to the first of those ids again.
  memcpy(s->achReqCounter, counter, 4);
  for (int i = 0; i < kRequests; ++i) {
    const std::string data = "answered " + std::to_string(i);
    std::string back;
    ProcessReplyBlock reply;
    ASSERT_EQ(0, echoRequest(g_conv, data, 30, &reply, &back)) << i;
    EXPECT_EQ(gaveUp[i], std::string(reply.achRID, 11)) << "the id comes again";
    EXPECT_EQ(data, back) << gaveUp[i];
  }
  for (const std::string& rid : gaveUp) EXPECT_EQ(0u, entriesUnder(serverKeyHex('S', rid.c_str()))) << rid;
}

// Answers to the server go under 'X' and the request id, or under the
// caller's prefix when the flag says so.
TEST(E2EClient, ReturnDataUnderTheIdOrThePrefix) {
  ASSERT_TRUE(ensureRunning());
  char rid[12];
  ASSERT_EQ(0, qrvnRtvPwsRID(g_conv, rid));
  rid[0] = 'R';
  std::string data = pattern(300, 9);
  ReturnDataBlock ret = {};
  ret.usLength = sizeof ret;
  ret.pRID = rid;
  ret.ulRC = 0x44;
  ret.ulDataVersion = 0;
  ret.pData = const_cast<char*>(data.data());
  ret.ulDataLen = static_cast<u32>(data.size());
  ASSERT_EQ(0, caReturnData(&ret, "Q", 0));  // the prefix is used only when the flag says so
  std::string answer = ctl().command("REPLY " + queueOf(sys()) + " " + std::string(rid, 11) + " 5000");
  EXPECT_NE(std::string::npos, answer.find("rc=68")) << answer;
  EXPECT_NE(std::string::npos, answer.find("data=" + hexOf(data))) << answer.substr(0, 200);

  ASSERT_EQ(0, caReturnData(&ret, "Q", 1));
  EXPECT_EQ(1u, entriesUnder(serverKeyHex('Q', rid)));
  EXPECT_EQ(0u, entriesUnder(serverKeyHex('X', rid)));

  ret.pRID = "R0001ZZZ999";  // no system gave this id
  EXPECT_EQ(1058, caReturnData(&ret, nullptr, 0));
}

// Clearing left-over answers of a request id: all of them, and 1067 when
// there is nothing.
TEST(E2EClient, ClearDataRemovesEveryAnswerOfTheId) {
  ASSERT_TRUE(ensureRunning());
  char rid[12];
  ASSERT_EQ(0, qrvnRtvPwsRID(g_conv, rid));
  rid[0] = 'S';
  EXPECT_EQ(1067, caClearData(rid));
  std::string key = toServerForm(std::string("S") + std::string(rid, 11));
  for (int i = 0; i < 3; ++i) putEntry(sys(), key, pattern(40 + i, i));
  std::string other = toServerForm(std::string("S") + std::string(rid, 10) + "9");
  putEntry(sys(), other, "other");
  ASSERT_EQ(3u, entriesUnder(hexOf(key)));
  EXPECT_EQ(0, caClearData(rid));
  EXPECT_EQ(0u, entriesUnder(hexOf(key)));
  EXPECT_EQ(1u, entriesUnder(hexOf(other)));  // another id's answer stays
  EXPECT_EQ(1067, caClearData(rid));
}

// Asynchronous answers are posted to the caller's window in the block's
// layout; error answers with wParam 1; aborted requests get nothing.
TEST(E2EClient, AsynchronousAnswersReachTheCallersWindow) {
  ASSERT_TRUE(ensureRunning());
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, hwnd);
  char rid[12];
  std::string data = pattern(20000, 4);
  ASSERT_EQ(0, sendAsync(hwnd, data, rid));
  EXPECT_EQ('A', rid[0]);
  Posted p = awaitPosted(hwnd, 15000);
  ASSERT_TRUE(p.got);
  EXPECT_EQ(0u, p.wp);
  ASSERT_GE(p.block.size(), sizeof(AsyncReturnBlock));
  EXPECT_EQ(std::string(rid, 11), p.block.substr(0, 11));
  EXPECT_EQ(0u, *reinterpret_cast<const u32*>(p.block.data() + 11));
  EXPECT_EQ(data.size(), *reinterpret_cast<const u32*>(p.block.data() + offsetof(AsyncReturnBlock, ulDataLen)));
  EXPECT_TRUE(data == p.block.substr(sizeof(AsyncReturnBlock))) << "the answer's bytes differ";

  ASSERT_TRUE(ctl().fault("rrp.error", 0x8615));
  ASSERT_EQ(0, sendAsync(hwnd, "fails", rid));
  p = awaitPosted(hwnd, 15000);
  ASSERT_TRUE(p.got);
  EXPECT_EQ(1u, p.wp);
  EXPECT_EQ(0x8615, *reinterpret_cast<const u16*>(p.block.data()));
  EXPECT_EQ(std::string(rid, 11), p.block.substr(2, 11));

  // Two late requests of the window, aborted by the window: nothing comes.
  // The server's one request processor takes them in turn; a second free
  // processor entry lets the second request go out at once.
  ASSERT_TRUE(ctl().fault("rrp.late", 1500, 2));
  char rid1[12], rid2[12];
  ASSERT_EQ(0, sendAsync(hwnd, "one", rid1));
  ASSERT_TRUE(ctl().ok("TOKEN " + queueOf(sys())));
  ASSERT_EQ(0, sendAsync(hwnd, "two", rid2));
  EXPECT_EQ(0, caAbortProcessAsync(nullptr, hwnd));
  p = awaitPosted(hwnd, 6000);
  EXPECT_FALSE(p.got) << p.wp << " " << p.block.substr(0, 13) << " aborted " << rid1 << " " << rid2;
  EXPECT_EQ(0u, entriesUnder(serverKeyHex('Z', rid1)));  // read and dropped
  EXPECT_EQ(0u, entriesUnder(serverKeyHex('Z', rid2)));
  DestroyWindow(hwnd);
}

// Asynchronous requests one after another, as many as a minute allows (at
// most 100000): the shared heap holds no more after them than after the
// first hundred.
TEST(E2EClient, AsynchronousRequestsKeepTheSharedHeapFlat) {
  ASSERT_TRUE(ensureRunning());
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, hwnd);
  auto roundTrip = [&](int i) {
    const std::string data = "request " + std::to_string(i);
    char rid[12];
    if (sendAsync(hwnd, data, rid) != 0) return false;
    Posted p = awaitPosted(hwnd, 15000);
    return p.got && p.wp == 0 && p.block.substr(sizeof(AsyncReturnBlock)) == data;
  };
  int n = 0;
  for (; n < 100; ++n) ASSERT_TRUE(roundTrip(n)) << n;
  const u32 used = qtHeapUsed();
  for (DWORD t0 = GetTickCount(); n < 100000 && GetTickCount() - t0 < 60000; ++n) ASSERT_TRUE(roundTrip(n)) << n;
  EXPECT_EQ(used, qtHeapUsed()) << "after " << n << " requests";
  printf("%d asynchronous requests, shared heap in use %lu bytes\n", n, static_cast<unsigned long>(qtHeapUsed()));
  DestroyWindow(hwnd);
}

// Waits (bounded) until the condition holds.
template <class F>
bool waitUntil(F done, DWORD ms = 10000) {
  for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < ms; Sleep(20))
    if (done()) return true;
  return done();
}

// Every asynchronous request gets one answer. A record of its answer that
// cannot be used ends it with one error post, carrying the code that a
// synchronous request gets for the same fault, and its block goes: the
// rest of the answer is read and dropped, and the shared heap stays flat.
// An aborted request's unusable answer is dropped, and its block goes too.
TEST(E2EClient, UnusableAsynchronousAnswersGetOneErrorPost) {
  ASSERT_TRUE(ensureRunning());
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, hwnd);
  const std::string small = "no packets", large = pattern(20000, 6);  // one record, three records
  const struct {
    const char* fault;
    u32 value;
    const std::string& data;
    u16 code;
  } cases[] = {
      {"rrp.short_record", 100, small, 1026},      // shorter than its header
      {"rrp.bad_header", 0, small, 1026},          // an entry type of none of the three
      {"rrp.overrun", 0, small, 1026},             // lengths that run past the record
      {"rrp.bad_lengths", 0, small, 1026},         // no first record: its lengths do not add up
      {"rrp.claim_total", 0x40000000, small, 1026},  // more than the PC takes
      {"rrp.drop_first", 0, large, 1026},          // a later record without its first
      {"rrp.out_of_order", 0, large, 1026},
      {"rrp.change_total", 0, large, 1026},
      {"rrp.data_version", 7, small, 1026},        // a data version the PC does not know
      {"rrp.data_version", 1, small, 1063},        // data that are no packets
  };
  char rid[12];
  ASSERT_EQ(0, sendAsync(hwnd, small, rid));  // the block's size has a free block from here on
  ASSERT_TRUE(awaitPosted(hwnd, 15000).got);
  const u32 used = qtHeapUsed();
  // Each case once answered and once aborted before its answer comes: an
  // aborted request gets no post, and its block goes all the same.
  for (const bool aborted : {false, true}) {
    for (const auto& c : cases) {
      const std::string what = std::string(aborted ? "aborted " : "") + c.fault + " " + std::to_string(c.value);
      ASSERT_TRUE(ctl().fault(c.fault, c.value)) << what;
      if (aborted) ASSERT_TRUE(ctl().fault("rrp.late", 1000)) << what;
      ASSERT_EQ(0, sendAsync(hwnd, c.data, rid)) << what;
      if (aborted) {
        ASSERT_EQ(0, caAbortProcessAsync(rid, nullptr)) << what;
        EXPECT_FALSE(awaitPosted(hwnd, 2500).got) << what << ": an answer";
      } else {
        Posted p = awaitPosted(hwnd, 15000);
        ASSERT_TRUE(p.got) << what << ": no answer";
        EXPECT_EQ(1u, p.wp) << what;
        EXPECT_EQ(c.code, *reinterpret_cast<const u16*>(p.block.data())) << what;
        EXPECT_EQ(std::string(rid, 11), p.block.substr(2, 11)) << what;
      }
      EXPECT_TRUE(waitUntil([&] { return entriesUnder(serverKeyHex('Z', rid)) == 0; })) << what << ": records left";
      EXPECT_TRUE(waitUntil([&] { return qtRetAsyncRetFromRid(rid) == nullptr; })) << what << ": block kept";
      EXPECT_FALSE(awaitPosted(hwnd, 300).got) << what << ": a second answer";
      EXPECT_EQ(used, qtHeapUsed()) << what;
    }
  }
  ASSERT_EQ(0, sendAsync(hwnd, small, rid));
  Posted p = awaitPosted(hwnd, 15000);
  EXPECT_TRUE(p.got && p.wp == 0 && p.block.substr(sizeof(AsyncReturnBlock)) == small);
  EXPECT_EQ(used, qtHeapUsed());
  DestroyWindow(hwnd);
}

// The free-processor entries on the queue, once the server is idle.
size_t idleFreeProcessorEntries() {
  const std::string key = hexOf(toServerForm("FFFFFFFFFFFF"));
  size_t n = entriesUnder(key);
  for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 5000;) {
    Sleep(300);
    const size_t again = entriesUnder(key);
    if (again == n && n > 0) break;
    n = again;
  }
  return n;
}

// A request that cannot go out (its data of version 1 are no packets)
// gives the request processor it obtained back, on both roads: the next
// request finds it free, and the server starts no processor more.
TEST(E2EClient, ARequestThatCannotGoOutGivesItsProcessorBack) {
  ASSERT_TRUE(ensureRunning());
  ProcessReplyBlock reply;
  ASSERT_EQ(0, echoRequest(g_conv, "warm", 30, &reply));
  const std::string processors = ctl().command(std::string("PROCESSORS ") + kSys);
  const size_t entries = idleFreeProcessorEntries();
  ASSERT_GT(entries, 0u);
  std::string bad = "xyz";
  ProcessRequestBlock req = {};
  req.usLength = sizeof req;
  req.ulConvId = g_conv;
  strcpy(req.szPgmName, "TEST/ECHO");
  req.ulDataVersion = 1;
  req.pData = &bad[0];
  req.ulDataLen = static_cast<u32>(bad.size());
  req.ulWaitSecs = 5;
  reply = ProcessReplyBlock();
  reply.usLength = sizeof reply;
  EXPECT_EQ(1063, caProcessSync(&req, &reply, 0));
  EXPECT_EQ(entries, entriesUnder(hexOf(toServerForm("FFFFFFFFFFFF")))) << "synchronous";

  AsyncRequestBlock areq = {};
  areq.usLength = sizeof areq;
  areq.ulConvId = g_conv;
  strcpy(areq.szPgmName, "TEST/ECHO");
  areq.ulDataVersion = 1;
  areq.pData = &bad[0];
  areq.ulDataLen = static_cast<u32>(bad.size());
  areq.usMsg = static_cast<u16>(kMsg);
  char rid[12] = {};
  EXPECT_EQ(1063, caProcessAsync(&areq, rid));
  EXPECT_EQ(entries, entriesUnder(hexOf(toServerForm("FFFFFFFFFFFF")))) << "asynchronous";
  EXPECT_EQ(nullptr, qtRetAsyncRetFromRid(rid));

  for (size_t i = 0; i < entries + 1; ++i) {
    std::string back;
    ASSERT_EQ(0, echoRequest(g_conv, "served", 30, &reply, &back)) << i;
    EXPECT_EQ("served", back);
  }
  EXPECT_EQ(processors, ctl().command(std::string("PROCESSORS ") + kSys));
}

// An answer that ends its request with an error before its last record (an
// error return announcing more records) leaves none of its records on the
// queue, where a later request of the same id would take them.
TEST(E2EClient, AnAnswerThatFailsLeavesNoneOfItsRecordsBehind) {
  ASSERT_TRUE(ensureRunning());
  char pwsRid[12] = {0};
  ASSERT_EQ(0, qrvnRtvPwsRID(g_conv, pwsRid));
  char rid[12];
  snprintf(rid, sizeof rid, "S%04d%.6s", (atoi(std::string(pwsRid + 1, 4).c_str()) + 1) % 10000, pwsRid + 5);
  // The answer is there before the request: the server leaves it unanswered.
  const std::string key = toServerForm(std::string("S") + rid);
  putEntry(sys(), key, serverform::answer("KDX/JRV002", 0x8615, 0, 10, 5, 5, "first"));
  putEntry(sys(), key, serverform::answer("KDX/JRV002", 0x8615, 0, 10, 5, 0, "later"));
  ASSERT_TRUE(ctl().fault("rrp.no_answer"));
  ProcessReplyBlock reply;
  EXPECT_EQ(0x8615, echoRequest(g_conv, "answered before it was asked", 10, &reply));
  EXPECT_EQ(std::string(rid), std::string(reply.achRID, 11));
  EXPECT_EQ(0u, entriesUnder(hexOf(key)));
}

// A stop through the manager: one termination entry, the terminate record,
// one final report; requests then find the system not running; a second
// run of the system stops as well.
TEST(E2EClient, StopThroughTheManagerAndStartAgain) {
  ASSERT_TRUE(ensureRunning());
  const std::string termKey = "DQ WRITE " + logQueueOf(sys()) + " key=" + hexOf(toServerForm(std::string(12, 'Z'))) + " len=13 data=" +
                              hexOf(std::string(12, 'Z') + std::string(1, '\0'));
  const std::string finalReport = std::string("0x401 sys=") + kSys + " state=1 wparam=0001";
  size_t reportsBefore = countOf(g_manager->text(), finalReport);
  for (int run = 1; run <= 2; ++run) {
    ASSERT_TRUE(ensureRunning()) << run;
    // A start right after a stop keeps its queue: requests go through.
    std::string back;
    ProcessReplyBlock echoed;
    ASSERT_EQ(0, echoRequest(g_conv, "before the stop", 30, &echoed, &back)) << run;
    EXPECT_EQ("before the stop", back);
    std::string queue = queueOf(sys());
    stopThroughManager(kSys);
    ASSERT_TRUE(waitForLog(g_manager->log, std::string("answer stop ") + kSys + " 0", run, 20000)) << run;
    EXPECT_TRUE(waitForCommState(kSys, COMM_STATE_STOPPED)) << run;
    std::string log = ctl().log();
    EXPECT_EQ(static_cast<size_t>(run), countOf(log, termKey)) << run;
    EXPECT_EQ(static_cast<size_t>(run), messagesOfType(log, kSys, 3)) << run;
    EXPECT_TRUE(waitForLog(g_manager->log, finalReport, reportsBefore + run)) << run;
    EXPECT_EQ(std::string::npos, ctl().command("QUEUE " + queue).find("OK")) << "the queue is deleted";
    // The take-down gave back the system's conversation ids.
    ProcessReplyBlock reply;
    EXPECT_EQ(1038, echoRequest(g_conv, "x", 2, &reply)) << run;
    EXPECT_EQ(1057, caStopKDXComm(g_conv, nullptr));
    g_conv = 0;
    // A conversation of the stopped system: its requests are refused here.
    u32 idle = 0;
    ASSERT_EQ(0, cbReturnNewConvId(&idle, sys(), 0));
    size_t writes = serverLogCount(ctl(), "DQ WRITE");
    char rid[12];
    EXPECT_EQ(1032, echoRequest(idle, "x", 2, &reply)) << run;
    EXPECT_EQ(1032, sendAsync(nullptr, "x", rid, idle)) << run;
    EXPECT_EQ(writes, serverLogCount(ctl(), "DQ WRITE"));
    EXPECT_EQ(0, caStopKDXComm(idle, nullptr));
  }
  EXPECT_EQ(reportsBefore + 2, countOf(g_manager->text(), finalReport));
  // The manager's end sends no more termination entries.
  ASSERT_TRUE(endManager());
  EXPECT_EQ(2u, countOf(ctl().log(), termKey));
  EXPECT_EQ(CPMGR_STATE_STOPPED, cbReturnCPMgrState());
}

// The server drops every connection in the middle of a request: the request
// ends with an error within its wait, and the next start works.
TEST(E2EClient, ServerRestartDuringARequest) {
  ASSERT_TRUE(ensureRunning());
  ASSERT_TRUE(ctl().fault("rrp.late", 20000));
  // The restart comes once the server holds the request and keeps back its
  // answer, however long the request takes to get there.
  const std::string answered = " answer id=";
  const size_t answersBefore = serverLogCount(ctl(), answered);
  bool held = false;
  std::thread restart([&] {
    SimServerControl c;
    DWORD t0 = GetTickCount();
    while (!(held = countOf(c.log(), answered) > answersBefore) && GetTickCount() - t0 < 30000) Sleep(50);
    c.command("RESTART");
  });
  ProcessReplyBlock reply;
  DWORD t0 = GetTickCount();
  u16 rc = echoRequest(g_conv, "cut off", 60, &reply);
  DWORD took = GetTickCount() - t0;
  restart.join();
  EXPECT_TRUE(held) << "the request reached the server before the restart";
  EXPECT_NE(0, rc);
  EXPECT_LT(took, 30000u) << "the dropped connection, not the 60 s wait, ends the request";
  // The control connection went with the others.
  delete g_ctl;
  g_ctl = new SimServerControl;
  ASSERT_TRUE(ctl().connected());

  // The system's communication ends; a new start brings it back.
  EXPECT_TRUE(waitForCommState(kSys, COMM_STATE_STOPPED, 60000)) << sys()->usCommState;
  caStopKDXComm(g_conv, nullptr);
  g_conv = 0;
  ASSERT_TRUE(ensureRunning());
  std::string back;
  EXPECT_EQ(0, echoRequest(g_conv, "after restart", 30, &reply, &back));
  EXPECT_EQ("after restart", back);
}
