// The transport against the simulated server: records as the server's
// queues see them, answers of its request processors, its own requests,
// and the receive loop's read.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <thread>

#include "simserver_control.h"
#include "qrvn/qrvncsw.h"
#include "server_records.h"
#include "test_exports.h"
#include "async_window_probe.h"
#include "test_process.h"
#include "test_queue.h"
#include "transport.h"
#include "zvkdq.h"
#include "zvksv.h"

// Checks the transport end to end against a simulated server that is steered by text commands.
// Requests go out through cdSendReqBuffer, SERVE has the simulator answer them, and cdRtvData or a
// pass of cdProcDataQueue takes the answer in. For the server's own requests the direction turns
// round: REQUEST places one, a pass handles it, and REPLY shows what was sent back. The suite
// shares one JRVSysStruct, while SetUp resets the simulator and creates the queue for each test. A
// test that ends the loop or sets a request processor therefore has to restore the shared state.
extern "C" void qtSetRequestProcessor(u16 (*pfn)(JRVReqStruct*, JRVSysStruct*));
extern "C" AsyncRetStruct* qtRetAsyncRetFromRid(const char* pszRID);
extern "C" void qtSetIncompleteRequestWaitMs(u32 ulMs);

namespace {

using serverform::text;

const char kLib[] = "QRVNDQLIB";
const char kQueue[] = "WIREQ";

JRVSysStruct* g_sys = nullptr;

// The loop variable is unsigned so that bytes from 0x80 up, common in code page 37, give an index
// from 0 to 15 and not a negative one. The byte 0xC1 becomes "C1".
std::string hex(const std::string& s) {
  static const char d[] = "0123456789ABCDEF";
  std::string o;
  for (unsigned char c : s) o += d[c >> 4], o += d[c & 15];
  return o;
}
// The simulator lists keys as hex of their server form, so expected keys take the same two steps.
std::string keyHex(const char* pcKey) { return hex(text(pcKey)); }

class ServerTransport : public ::testing::Test {
 protected:
  // Runs once for the suite. cbInitJRVSysStruct must come first, because it makes the block and
  // the read buffer is sized by its ulMaxRecLen. The names are filled in before cbAddJRVSysStruct
  // lists the block.
  static void SetUpTestSuite() {
    ASSERT_EQ(0, cbInitJRVSysStruct(&g_sys));
    strcpy(g_sys->szSysName, qrvntest::simSystem());
    // Four bytes take the terminating zero along; achPWSId below gets its three characters without
    // one.
    memcpy(g_sys->szSysID, "000", 4);
    memcpy(g_sys->achPWSId, "AAA", 3);
    strcpy(g_sys->szDQLib, kLib);
    strcpy(g_sys->szDQName, kQueue);
    g_sys->usCommState = COMM_STATE_RUNNING;
    g_sys->pReadBuffer = static_cast<u8*>(malloc(g_sys->ulMaxRecLen));
    ASSERT_EQ(0, cbAddJRVSysStruct(g_sys));
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // simulator or its queue.
    ASSERT_TRUE(ctl.connected());
    ASSERT_TRUE(ctl.reset());
    createQueue();
  }
  void createQueue() {
    ASSERT_EQ(0u, qrvntest::createTestQueue(kQueue, kLib, qrvntest::simSystem()));
  }
  // One line per entry, with key and length. Listing leaves the entries in place: the first test
  // lists a request and has it served afterwards.
  std::string entries() { return ctl.body(std::string("ENTRIES ") + qrvntest::simSystem() + " " + kLib + " " + kQueue); }
  std::string queueCmd(const std::string& c, const std::string& rest) {
    return ctl.command(c + " " + qrvntest::simSystem() + " " + kLib + " " + kQueue + " " + rest);
  }
  // Writes an entry as the server would (key and record in server form).
  void serverWrite(const char* pcKey, const std::string& record) {
    // The key is passed as bare bytes without a length, so pcKey must have the full 12 characters.
    std::string key = text(pcKey);
    ASSERT_EQ(0u, qrvntest::writeTestQueueEntry(kQueue, kLib, qrvntest::simSystem(), key.data(), record.data(),
                                                static_cast<uint32_t>(record.size())));
  }
  qrvntest::SimServerControl ctl;
};

SendRequestBlock requestBlock(const std::string& data, const char* key) {
  SendRequestBlock b = {};
  b.pData = reinterpret_cast<u8*>(const_cast<char*>(data.data()));
  b.ulDataLen = static_cast<u32>(data.size());
  strcpy(b.achKey, key);
  // The name is padded with blanks to the 21 characters it has in the record header.
  strcpy(b.achPgmName, "KDX/ECHO/PGM         ");
  b.ulFunctionId = 3;
  return b;
}

}  // namespace

TEST_F(ServerTransport, RequestRecordsOnTheQueueAndTheEchoedAnswer) {
  const std::string data = serverform::pattern(20000);
  SendRequestBlock b = requestBlock(data, "AS0000AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  // 20000 bytes split into 8192, 8192 and 3616. With the 128-byte header the records are 8320,
  // 8320 and 3744 long. Only the first carries the key with A; the later ones have B in its place.
  EXPECT_EQ("key=" + keyHex("AS0000AAA000") + " len=8320\n" + "key=" + keyHex("BS0000AAA000") + " len=8320\n" +
                "key=" + keyHex("BS0000AAA000") + " len=3744\n",
            entries());
  ASSERT_EQ("OK", queueCmd("SERVE", "5000"));
  DQDataBlock r = {};
  // The answer comes under the request's key with its first letter changed from A to S.
  strcpy(r.achKey, "SS0000AAA000");
  r.ulWait = 10;
  ASSERT_EQ(0, cdRtvData(g_sys, &r));
  EXPECT_EQ(0u, r.ulRC);
  ASSERT_EQ(20000u, r.ulDataLen);
  EXPECT_EQ(data, std::string(reinterpret_cast<char*>(r.pData), r.ulDataLen));
  // The reassembled data is a malloc block that belongs to the caller.
  free(r.pData);
}

TEST_F(ServerTransport, FullAndEmptyRequestsAreOneRecord) {
  SendRequestBlock full = requestBlock(serverform::pattern(8192), "AS0001AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &full));
  SendRequestBlock empty = requestBlock("", "AS0002AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &empty));
  // 8192 bytes just fill one record, 8192 + 128 = 8320. A request without data still sends its
  // header, since the server needs the program and function in it.
  EXPECT_EQ("key=" + keyHex("AS0001AAA000") + " len=8320\nkey=" + keyHex("AS0002AAA000") + " len=128\n", entries());
}

TEST_F(ServerTransport, ErrorAnswerToARequestOfTheServer) {
  ASSERT_EQ(0, cdReturnError("R0007AAA000", 1026));
  // The key of an error answer is the request's ID with an X in front.
  EXPECT_EQ("key=" + keyHex("XR0007AAA000") + " len=128\n", entries());
  std::string reply = queueCmd("REPLY", "R0007AAA000 2000");
  // 33796 is 0x8404, the server code to which 1026 is mapped.
  EXPECT_NE(std::string::npos, reply.find("type=KDX/JRV002 rc=33796 ")) << reply;
}

TEST_F(ServerTransport, ServerCodesAndWaits) {
  ASSERT_TRUE(ctl.fault("rrp.error", 0x8615));
  SendRequestBlock b = requestBlock("ABC", "AS0003AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  ASSERT_EQ("OK", queueCmd("SERVE", "5000"));
  DQDataBlock r = {};
  strcpy(r.achKey, "SS0003AAA000");
  r.ulWait = 5;
  // The code of an error answer comes back as the return value, not in ulRC with a return value of
  // 0.
  EXPECT_EQ(0x8615, cdRtvData(g_sys, &r));

  // Nothing for the key and no wait: at once.
  strcpy(r.achKey, "SS0004AAA000");
  r.ulWait = 0;
  // The difference of two tick counts is unsigned and stays right when the counter wraps.
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1059, cdRtvData(g_sys, &r));
  EXPECT_LT(GetTickCount() - t0, 5000u);

  // A refused write is the client suite's failure.
  ASSERT_TRUE(ctl.fault("dq.refuse_write"));
  SendRequestBlock c = requestBlock("ABC", "AS0005AAA000");
  EXPECT_EQ(1034, cdSendReqBuffer(g_sys, &c));
}

namespace {
// Holds copies, because the request is off the list once the pass that completed it has ended.
struct Seen {
  std::string rid, pgm, data;
  int calls = 0;
};
Seen g_seen;
u16 g_result = 0;
// The return value decides what the server gets: a code other than 0 goes out as an error answer
// under the request's ID. A request without data has a null pData, which is recorded as an empty
// string.
u16 recordingProcessor(JRVReqStruct* req, JRVSysStruct*) {
  g_seen.rid.assign(req->achRID, 11);
  g_seen.pgm = req->szPgmName;
  g_seen.data = req->pData ? std::string(reinterpret_cast<char*>(req->pData), req->ulTotalLen) : "";
  ++g_seen.calls;
  return g_result;
}
}  // namespace

TEST_F(ServerTransport, RequestsOfTheServerReachTheProcessorAndAreAnswered) {
  qtSetRequestProcessor(recordingProcessor);
  g_seen = Seen();
  g_result = 0x8642;
  // The last argument is the data in hex; 48454C4C4F are the five bytes of HELLO.
  ASSERT_EQ("OK", queueCmd("REQUEST", "R0005AAA000 KDX/JRV/PWS/PGM 12 0 48454C4C4F"));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  EXPECT_EQ(1, g_seen.calls);
  EXPECT_EQ("R0005AAA000", g_seen.rid);
  EXPECT_EQ("KDX/JRV/PWS/PGM", g_seen.pgm);
  EXPECT_EQ("HELLO", g_seen.data);
  std::string reply = queueCmd("REPLY", "R0005AAA000 2000");
  // 34370 is 0x8642, the processor's result, passed on unmapped.
  EXPECT_NE(std::string::npos, reply.find("type=KDX/JRV002 rc=34370 ")) << reply;

  // A later record of a request that was never begun.
  serverWrite("ZR0009AAA000", serverform::request("P", 1, 0, 9000, 808, 0, serverform::pattern(808)));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  reply = queueCmd("REPLY", "R0009AAA000 2000");
  EXPECT_NE(std::string::npos, reply.find("type=KDX/JRV002 rc=33796 ")) << reply;
  EXPECT_EQ(1, g_seen.calls);
  // The processor is set for the whole process, so it is taken out before the next test.
  qtSetRequestProcessor(nullptr);
}

TEST_F(ServerTransport, TheLoopsReadTakesOnlyItsEntries) {
  const std::string empty = serverform::answer("KDX/JRV001", 0, 0, 0, 0, 0, "");
  // Puts the entry with the key FFFFFFFFFFFF on the queue, which the pass must leave there too.
  ASSERT_EQ("OK", queueCmd("TOKEN", ""));
  for (const char* k : {"SS0001AAA000", "AS0001AAA000", "BS0001AAA000", "XR0001AAA000"}) serverWrite(k, empty);
  // The explicit length keeps the zero at the end. This entry is also what lets the pass return,
  // since the others are not for the loop.
  serverWrite("ZZZZZZZZZZZZ", std::string("ZZZZZZZZZZZZ\0", 13));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  EXPECT_EQ(7, g_sys->usCommState);
  // g_sys is shared, so state 7 must not reach the next test.
  g_sys->usCommState = COMM_STATE_RUNNING;
  std::string left = entries();
  for (const char* k : {"FFFFFFFFFFFF", "SS0001AAA000", "AS0001AAA000", "BS0001AAA000", "XR0001AAA000"})
    EXPECT_NE(std::string::npos, left.find("key=" + keyHex(k))) << k;
  EXPECT_EQ(std::string::npos, left.find("key=" + keyHex("ZZZZZZZZZZZZ")));
}

TEST_F(ServerTransport, DeletingTheQueueEndsAPendingReadWithAFailure) {
  u16 rc = 0;
  DWORD endedAt = 0;
  // rc and endedAt are captured by reference and may be read only after the join.
  std::thread reader([&] {
    u8 buf[8320];
    DQReadBlock rb = {};
    rb.pData = buf;
    rb.ulDataLen = sizeof buf;
    // At this level the key is given in server form; cdRtvData takes it in PC form.
    std::string key = text("SS0042AAA000");
    memcpy(rb.achKey, key.data(), 12);
    rb.usSearchOrder = 1;
    rc = cdReadDataQueue(g_sys, &rb, 0xFFFFFFFFu);
    endedAt = GetTickCount();
  });
  // Gives the thread time to get its read pending before the queue goes.
  Sleep(1000);
  DWORD deletedAt = GetTickCount();
  EXPECT_EQ(0, cdDeleteDQ(g_sys));
  reader.join();
  EXPECT_EQ(1034, rc);
  // Had the read ended before the deletion, the unsigned difference would wrap to a huge value and
  // fail here as well.
  EXPECT_LT(endedAt - deletedAt, 10000u);
}

TEST_F(ServerTransport, AsynchronousAnswerReachesAWindowOfAnotherProcess) {
  ProbeJob job;
  // Made before the thread starts, so the named event exists when the other process signals it.
  // Manual reset keeps the signal until it is waited for.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "WireAsyncChildReady");
  HANDLE thread = CreateThread(nullptr, 0, runAsyncWindowProbe, &job, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 15000));
  // A message-only window is found only when HWND_MESSAGE is given as the parent.
  HWND target = FindWindowExA(HWND_MESSAGE, nullptr, "STATIC", "WireAsyncTarget");
  ASSERT_NE(nullptr, target);
  AsyncRetStruct* a = nullptr;
  ASSERT_EQ(0, qtInitAsyncRetStruct(&a));
  // The ID is the request key AA0010AAA000 without its first letter. The entry is listed before
  // the request goes out, so the answer finds its window.
  memcpy(a->achRID, "A0010AAA000", 11);
  a->hwnd = reinterpret_cast<uptr>(target);
  a->usMsg = WM_USER + 9;
  qtAddAsyncRetStruct(a);
  SendRequestBlock b = requestBlock("HELLO", "AA0010AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  ASSERT_EQ("OK", queueCmd("SERVE", "5000"));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  // job lies on this stack and the thread fills it, so the thread must end before job.r is read.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 25000));
  CloseHandle(thread);
  CloseHandle(ready);
  EXPECT_EQ(0u, job.r.exitCode) << job.r.output;
  EXPECT_NE(std::string::npos, job.r.output.find("got A0010AAA000 rc 0 len 5 data HELLO")) << job.r.output;
}

// Records that announce more data than the PC takes are refused before
// anything is allocated for them, on each road: a synchronous answer, an
// asynchronous answer and a request of the server.
TEST_F(ServerTransport, TotalsAboveTheLimitAreRefusedAtOnce) {
  const u32 claimed = 0x40000000;  // 1 GiB, all in one announced answer
  ASSERT_TRUE(ctl.fault("rrp.claim_total", claimed));
  SendRequestBlock b = requestBlock("ABC", "AS0020AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  ASSERT_EQ("OK", queueCmd("SERVE", "5000"));
  DQDataBlock r = {};
  strcpy(r.achKey, "SS0020AAA000");
  r.ulWait = 10;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1026, cdRtvData(g_sys, &r));
  // Waiting for a missing later record takes about 30 seconds, so a result within 15 shows that
  // the total was refused on the first record.
  EXPECT_LT(GetTickCount() - t0, 15000u) << "refused without waiting for the records it announced";
  EXPECT_EQ(nullptr, r.pData);

  // The window belongs to this thread, so PeekMessageA below can take the posted message from its
  // queue.
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  AsyncRetStruct* a = nullptr;
  ASSERT_EQ(0, qtInitAsyncRetStruct(&a));
  memcpy(a->achRID, "A0021AAA000", 11);
  a->hwnd = reinterpret_cast<uptr>(hwnd);
  a->usMsg = WM_USER + 11;
  qtAddAsyncRetStruct(a);
  ASSERT_TRUE(ctl.fault("rrp.claim_total", claimed));
  SendRequestBlock c = requestBlock("ABC", "AA0021AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &c));
  ASSERT_EQ("OK", queueCmd("SERVE", "5000"));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, hwnd, WM_USER + 11, WM_USER + 11, PM_REMOVE));
  // wParam 1 marks an error block in lParam. The receiver owns that block and frees it with
  // GlobalFree.
  EXPECT_EQ(1u, m.wParam);
  EXPECT_EQ(1026, reinterpret_cast<const AsyncErrorReturnBlock*>(m.lParam)->usRC);
  GlobalFree(reinterpret_cast<HGLOBAL>(m.lParam));
  EXPECT_EQ(nullptr, qtRetAsyncRetFromRid("A0021AAA000"));
  DestroyWindow(hwnd);

  ASSERT_TRUE(ctl.fault("req.claim_total", claimed));
  ASSERT_EQ("OK", queueCmd("REQUEST", "R0022AAA000 KDX/JRV/PWS/PGM 12 0 48454C4C4F"));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  // The refused request must not be listed. The check needs an empty list beforehand, so the other
  // tests may leave no request behind.
  EXPECT_EQ(nullptr, GetKDXAnchorCB()->pJRVReqs);
  std::string reply = queueCmd("REPLY", "R0022AAA000 2000");
  EXPECT_NE(std::string::npos, reply.find("type=KDX/JRV002 rc=33796 ")) << reply;
}

// A request of the server whose later record never comes is dropped once
// its wait has passed, even when nothing else comes in: its memory goes
// back and the server gets an error answer.
TEST_F(ServerTransport, IncompleteRequestOfTheServerIsDroppedAfterItsWait) {
  qtSetRequestProcessor(recordingProcessor);
  g_seen = Seen();
  // Shortened so that the test need not sit through the usual wait; 30000 is put back at the end.
  qtSetIncompleteRequestWaitMs(2000);
  ASSERT_TRUE(ctl.fault("req.drop_later"));
  // 9000 bytes need records of 8192 and 808. The fault holds back the second, so the first pass
  // can only list the request.
  ASSERT_EQ("OK", queueCmd("REQUEST", "R0031AAA000 KDX/JRV/PWS/PGM 12 0 " + hex(serverform::pattern(9000))));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  // Kept for its address alone. The next pass gives the block back, after which it must not be
  // read.
  JRVReqStruct* listed = GetKDXAnchorCB()->pJRVReqs;
  ASSERT_NE(nullptr, listed) << "the first record is listed";

  // The next pass ends by itself; should it not, the termination entry
  // ends it, and the test fails.
  HANDLE passed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  u16 rc = 99;
  // Runs on a thread of its own so that the test can end a pass that would otherwise block it for
  // good.
  std::thread pass([&] {
    rc = cdProcDataQueue(g_sys);
    SetEvent(passed);
  });
  DWORD w = WaitForSingleObject(passed, 30000);
  if (w != WAIT_OBJECT_0) serverWrite("ZZZZZZZZZZZZ", std::string("ZZZZZZZZZZZZ\0", 13));
  // The join comes before the event is closed and before rc is read, since the thread uses both.
  pass.join();
  CloseHandle(passed);
  // The termination entry, if it was needed, has left state 7.
  g_sys->usCommState = COMM_STATE_RUNNING;
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), w) << "the pass waited without limit";
  EXPECT_EQ(0, rc);
  EXPECT_EQ(nullptr, GetKDXAnchorCB()->pJRVReqs);
  EXPECT_EQ(0, g_seen.calls);
  std::string reply = queueCmd("REPLY", "R0031AAA000 2000");
  EXPECT_NE(std::string::npos, reply.find("type=KDX/JRV002 rc=33796 ")) << reply;
  // The block went back: the next block of its size is it.
  void* next = qtAllocCtrlBlkMem(sizeof(JRVReqStruct));
  EXPECT_EQ(static_cast<void*>(listed), next);
  qtFreeCtrlBlkMem(next, sizeof(JRVReqStruct));
  qtSetIncompleteRequestWaitMs(30000);
  qtSetRequestProcessor(nullptr);
}

// A request of the server that a manager which ended before left on the
// list: the next pass takes it off and gives its block back, and leaves
// its data alone, which was that process's memory.
TEST_F(ServerTransport, AnEndedManagersIncompleteRequestIsGivenBackUntouched) {
  // Taken from the control block memory because the pass gives it back there.
  auto* left = static_cast<JRVReqStruct*>(qtAllocCtrlBlkMem(sizeof(JRVReqStruct)));
  ASSERT_NE(nullptr, left);
  memset(left, 0, sizeof *left);
  memcpy(left->achRID, "R0040AAA000", 11);
  // No memory is mapped at this address, so reading or freeing it would crash the test.
  left->pData = reinterpret_cast<u8*>(static_cast<uptr>(0x10));  // not this process's
  left->ulTotalLen = 9000;
  left->pNext = GetKDXAnchorCB()->pJRVReqs;
  GetKDXAnchorCB()->pJRVReqs = left;
  // Lets the pass return after it has cleared the list, as no other entry is queued.
  serverWrite("ZZZZZZZZZZZZ", std::string("ZZZZZZZZZZZZ\0", 13));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  g_sys->usCommState = COMM_STATE_RUNNING;
  EXPECT_EQ(nullptr, GetKDXAnchorCB()->pJRVReqs);
  void* next = qtAllocCtrlBlkMem(sizeof(JRVReqStruct));
  EXPECT_EQ(static_cast<void*>(left), next) << "its block went back";
  qtFreeCtrlBlkMem(next, sizeof(JRVReqStruct));
}
