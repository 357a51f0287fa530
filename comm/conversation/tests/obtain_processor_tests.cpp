// Obtaining a request processor: the waits, the request for one more, 1077,
// the road through the manager and the serialisation by "OBTRRP".
#include "conversation_fake.h"

namespace {

using fake::Bytes;

DWORD WINAPI tryObtainMutex(void*) {
  HANDLE m = CreateMutexA(nullptr, FALSE, "OBTRRP");
  DWORD w = WaitForSingleObject(m, 0);
  if (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED) ReleaseMutex(m);
  CloseHandle(m);
  return w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
}

DWORD WINAPI obtainWorker(void* p) { return qtObtainJRVRRPThread(p); }

DWORD WINAPI obtainOnce(void* p) { return qtObtainJRVRRP(static_cast<JRVSysStruct*>(p)); }

// True when another thread can take "OBTRRP" at once (nobody holds it).
bool obtainMutexFree() {
  HANDLE h = CreateThread(nullptr, 0, tryObtainMutex, nullptr, 0, nullptr);
  WaitForSingleObject(h, 5000);
  DWORD code = 0;
  GetExitCodeThread(h, &code);
  CloseHandle(h);
  return code == 1;
}

class Obtain : public fake::Fixture {
 protected:
  // A system whose communication runs, with the manager's conversation.
  JRVSysStruct* runningSystem() {
    JRVSysStruct* sys = newSystem();
    sys->usCommState = 6;
    strcpy(sys->szDQLib, "QGPL");
    strcpy(sys->szDQName, "PCQ001");
    sys->pSendBuffer = static_cast<u8*>(GlobalAlloc(GMEM_FIXED, 32767));
    sys->usSendBufferSize = 32767;
    return sys;
  }
};

// In a client process: the reads on the caller's thread, the request for
// one more handed to the manager.
TEST_F(Obtain, WaitsAndOneMoreFromAClientProcess) {
  struct Case {
    const char* what;
    std::deque<u16> reads;
    u16 handOffRC;
    u16 rc;
    std::vector<u32> waits;
    std::vector<u8> handed;
  } cases[] = {
      {"free processor at once", {0}, 0, 0, {90}, {}},
      {"one more, then its token", {1059, 0}, 0, 0, {90, 180}, {1}},
      {"no token at all", {1059, 1059}, 0, 1077, {90, 180}, {1}},
      {"failed read, no start request", {1034}, 0, 1034, {90}, {}},
      {"one more refused", {1059}, 0x8615, 0x8615, {90}, {1}},
      {"failure after the start request", {1059, 1063}, 0, 1063, {90, 180}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JRVSysStruct* sys = runningSystem();
    w.readResults = c.reads;
    w.readWaits.clear();
    w.handedSteps.clear();
    w.handOffRC = c.handOffRC;
    EXPECT_EQ(c.rc, qtObtainJRVRRP(sys));
    EXPECT_EQ(c.waits, w.readWaits);
    EXPECT_EQ(c.handed, w.handedSteps);
    EXPECT_EQ(1u, sys->ulFirstObtainDone);
    EXPECT_TRUE(w.sent.empty()) << "a client process never uses the conversation";
    EXPECT_TRUE(obtainMutexFree());
  }
  EXPECT_EQ("FFFFFFFFFFFF", w.readKeys.front());
}

TEST_F(Obtain, LaterObtainsWaitOneSecond) {
  JRVSysStruct* sys = runningSystem();
  w.readResults = {0, 1059, 0};
  EXPECT_EQ(0, qtObtainJRVRRP(sys));
  EXPECT_EQ(0, qtObtainJRVRRP(sys));
  EXPECT_EQ((std::vector<u32>{90, 1, 180}), w.readWaits);
}

// Inside the manager the whole obtain goes to a worker of the dispatch
// thread, and the caller's thread reads nothing.
TEST_F(Obtain, ManagerHandsTheWholeObtainOver) {
  JRVSysStruct* sys = runningSystem();
  w.inManager = 1;
  w.handOffRC = 1077;
  EXPECT_EQ(1077, qtObtainJRVRRP(sys));
  EXPECT_EQ((std::vector<u8>{0}), w.handedSteps);
  EXPECT_TRUE(w.readWaits.empty());
}

// The manager's worker: the one-more step of a client goes over the
// conversation without "OBTRRP" (the client holds it); the whole obtain
// asks for one more directly.
TEST_F(Obtain, ManagerWorkerSteps) {
  w.inManager = 1;
  JRVSysStruct* sys = runningSystem();

  HANDLE clientHolds = CreateMutexA(nullptr, TRUE, "OBTRRP");
  w.workerStep = 1;
  w.answers = {fake::rrpStarted(0, "XYZ")};
  HANDLE h = CreateThread(nullptr, 0, obtainWorker, sys, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 10000)) << "the one-more step must not wait for OBTRRP";
  CloseHandle(h);
  ReleaseMutex(clientHolds);
  CloseHandle(clientHolds);
  ASSERT_EQ(1u, w.sent.size());
  Bytes rec(w.sent[0].begin() + 4, w.sent[0].end());
  EXPECT_EQ(2, rec[0]);
  EXPECT_EQ((Bytes{0, 0, 0, 1}), Bytes(rec.begin() + 2, rec.begin() + 6));
  EXPECT_EQ("PCQ001", serverText(rec, 17, 11));
  EXPECT_EQ("XYZ", std::string(sys->achPWSId, 3));
  EXPECT_TRUE(w.readWaits.empty());

  w.workerStep = 0;
  w.readResults = {1059, 0};
  w.answers = {fake::rrpStarted(0)};
  qtObtainJRVRRPThread(sys);
  EXPECT_EQ(2u, w.sent.size());
  EXPECT_EQ((std::vector<u32>{90, 180}), w.readWaits);
  EXPECT_EQ((std::vector<u16>{0, 0}), w.workerReports);
  EXPECT_TRUE(w.handedSteps.empty());
}

TEST_F(Obtain, OneMoreOnlyWhileTheSystemRuns) {
  JRVSysStruct* sys = runningSystem();
  for (u16 state : {5, 7, 9, 10, 1}) {
    sys->usCommState = state;
    EXPECT_EQ(1032, qtSendStartJRVRRP(sys)) << state;
  }
  EXPECT_TRUE(w.sent.empty());
}

TEST_F(Obtain, ConcurrentObtainsTakeOneEntryEachInTurn) {
  JRVSysStruct* sys = runningSystem();
  w.readResults = {0, 0, 0, 0};
  w.readDelayMs = 50;
  HANDLE threads[4];
  for (HANDLE& t : threads)
    t = CreateThread(nullptr, 0, obtainOnce, sys, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, 20000));
  for (HANDLE t : threads) {
    DWORD code = 99;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(0u, code);
    CloseHandle(t);
  }
  EXPECT_EQ(1, w.maxReadsInFlight);
  EXPECT_TRUE(w.readResults.empty());
  EXPECT_EQ((std::vector<u32>{90, 1, 1, 1}), w.readWaits);
}

}  // namespace
