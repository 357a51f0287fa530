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

// RequestsOfTheServerReachTheProcessorAndAreAnswered puts its own function here and passes nullptr
// at its end, so that later tests don't run into the recorder.
extern "C" void qtSetRequestProcessor(u16 (*pfn)(JRVReqStruct*, JRVSysStruct*));

namespace {

using serverform::text;

const char kLib[] = "QRVNDQLIB";
const char kQueue[] = "WIREQ";

// Shared by all tests of the suite, so a test that changes usCommState sets it back to running.
JRVSysStruct* g_sys = nullptr;

std::string hex(const std::string& s) {
  static const char d[] = "0123456789ABCDEF";
  std::string o;
  // The unsigned char matters: key bytes in the server's character set can be 0x80 or more, and as
  // negative values they would index outside the digit table.
  for (unsigned char c : s) o += d[c >> 4], o += d[c & 15];
  return o;
}
std::string keyHex(const char* pcKey) { return hex(text(pcKey)); }

class ServerTransport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(0, cbInitJRVSysStruct(&g_sys));
    strcpy(g_sys->szSysName, qrvntest::simSystem());
    memcpy(g_sys->szSysID, "000", 4);
    memcpy(g_sys->achPWSId, "AAA", 3);
    strcpy(g_sys->szDQLib, kLib);
    strcpy(g_sys->szDQName, kQueue);
    g_sys->usCommState = COMM_STATE_RUNNING;
    // The tests call cdProcDataQueue directly, without the communication thread's start, so the
    // read buffer is provided here.
    g_sys->pReadBuffer = static_cast<u8*>(malloc(g_sys->ulMaxRecLen));
    ASSERT_EQ(0, cbAddJRVSysStruct(g_sys));
  }
  void SetUp() override {
    ASSERT_TRUE(ctl.connected());
    ASSERT_TRUE(ctl.reset());
    // Made for each test and not once for the suite, because one of the tests deletes the queue.
    createQueue();
  }
  void createQueue() {
    ASSERT_EQ(0u, qrvntest::createTestQueue(kQueue, kLib, qrvntest::simSystem()));
  }
  std::string entries() { return ctl.body(std::string("ENTRIES ") + qrvntest::simSystem() + " " + kLib + " " + kQueue); }
  std::string queueCmd(const std::string& c, const std::string& rest) {
    return ctl.command(c + " " + qrvntest::simSystem() + " " + kLib + " " + kQueue + " " + rest);
  }
  // Writes an entry as the server would (key and record in server form).
  void serverWrite(const char* pcKey, const std::string& record) {
    // The key is passed on without a length, so pcKey must have the full twelve characters.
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
  strcpy(b.achPgmName, "KDX/ECHO/PGM         ");
  b.ulFunctionId = 3;
  return b;
}

}  // namespace

// A request larger than one record is split. Each record has 128 bytes of header and up to 8192 of
// data: 20000 bytes become 8192 + 8192 + 3616, hence the lengths 8320, 8320 and 3744. The first
// record has key letter A, the later ones B, and the answer is fetched under S with the same id.
TEST_F(ServerTransport, RequestRecordsOnTheQueueAndTheEchoedAnswer) {
  const std::string data = serverform::pattern(20000);
  SendRequestBlock b = requestBlock(data, "AS0000AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  EXPECT_EQ("key=" + keyHex("AS0000AAA000") + " len=8320\n" + "key=" + keyHex("BS0000AAA000") + " len=8320\n" +
                "key=" + keyHex("BS0000AAA000") + " len=3744\n",
            entries());
  ASSERT_EQ("OK", queueCmd("SERVE", "5000"));
  DQDataBlock r = {};
  strcpy(r.achKey, "SS0000AAA000");
  r.ulWait = 10;
  ASSERT_EQ(0, cdRtvData(g_sys, &r));
  EXPECT_EQ(0u, r.ulRC);
  ASSERT_EQ(20000u, r.ulDataLen);
  EXPECT_EQ(data, std::string(reinterpret_cast<char*>(r.pData), r.ulDataLen));
  free(r.pData);
}

// The two limits of the split: 8192 bytes fill one record exactly and must not produce an empty
// second one, while a request without data still sends its 128-byte header.
TEST_F(ServerTransport, FullAndEmptyRequestsAreOneRecord) {
  SendRequestBlock full = requestBlock(serverform::pattern(8192), "AS0001AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &full));
  SendRequestBlock empty = requestBlock("", "AS0002AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &empty));
  EXPECT_EQ("key=" + keyHex("AS0001AAA000") + " len=8320\nkey=" + keyHex("AS0002AAA000") + " len=128\n", entries());
}

TEST_F(ServerTransport, ErrorAnswerToARequestOfTheServer) {
  ASSERT_EQ(0, cdReturnError("R0007AAA000", 1026));
  EXPECT_EQ("key=" + keyHex("XR0007AAA000") + " len=128\n", entries());
  std::string reply = queueCmd("REPLY", "R0007AAA000 2000");
  // 33796 is 0x8404, not the 1026 (0x402) passed in: the server is given a different code from the
  // one used on this side.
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
  // The server's own code comes back unchanged as the result, unlike 1059 and 1034 below, which
  // arise on this side.
  EXPECT_EQ(0x8615, cdRtvData(g_sys, &r));

  // Nothing for the key and no wait: at once.
  strcpy(r.achKey, "SS0004AAA000");
  r.ulWait = 0;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1059, cdRtvData(g_sys, &r));
  EXPECT_LT(GetTickCount() - t0, 1500u);

  // A refused write is the client suite's failure.
  ASSERT_TRUE(ctl.fault("dq.refuse_write"));
  SendRequestBlock c = requestBlock("ABC", "AS0005AAA000");
  EXPECT_EQ(1034, cdSendReqBuffer(g_sys, &c));
}

namespace {
struct Seen {
  std::string rid, pgm, data;
  int calls = 0;
};
Seen g_seen;
u16 g_result = 0;
// Stands in for the real processor. It copies what it needs, so the checks made after
// cdProcDataQueue don't depend on the request still existing. The id is taken by length, 11
// characters, and a request without data is recorded as an empty string.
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
  // The processor's result must reach the server as it is: 0x8642 is the 34370 expected in the
  // reply.
  g_result = 0x8642;
  ASSERT_EQ("OK", queueCmd("REQUEST", "R0005AAA000 KDX/JRV/PWS/PGM 12 0 48454C4C4F"));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  EXPECT_EQ(1, g_seen.calls);
  EXPECT_EQ("R0005AAA000", g_seen.rid);
  EXPECT_EQ("KDX/JRV/PWS/PGM", g_seen.pgm);
  EXPECT_EQ("HELLO", g_seen.data);
  std::string reply = queueCmd("REPLY", "R0005AAA000 2000");
  EXPECT_NE(std::string::npos, reply.find("type=KDX/JRV002 rc=34370 ")) << reply;

  // A later record of a request that was never begun.
  serverWrite("ZR0009AAA000", serverform::request("P", 1, 0, 9000, 808, 0, serverform::pattern(808)));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  reply = queueCmd("REPLY", "R0009AAA000 2000");
  EXPECT_NE(std::string::npos, reply.find("type=KDX/JRV002 rc=33796 ")) << reply;
  EXPECT_EQ(1, g_seen.calls);
  qtSetRequestProcessor(nullptr);
}

TEST_F(ServerTransport, TheLoopsReadTakesOnlyItsEntries) {
  const std::string empty = serverform::answer("KDX/JRV001", 0, 0, 0, 0, 0, "");
  ASSERT_EQ("OK", queueCmd("TOKEN", ""));
  // These entries are written before the termination entry, so a read that simply took the oldest
  // one would return one of them and not the twelve Z.
  for (const char* k : {"SS0001AAA000", "AS0001AAA000", "BS0001AAA000", "XR0001AAA000"}) serverWrite(k, empty);
  // The explicit length of 13 keeps the terminating zero in the data; without it the string would
  // end after the twelfth Z.
  serverWrite("ZZZZZZZZZZZZ", std::string("ZZZZZZZZZZZZ\0", 13));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  // The termination entry moves the system from running to state 7; the state is put back below
  // for the tests that follow.
  EXPECT_EQ(7, g_sys->usCommState);
  g_sys->usCommState = COMM_STATE_RUNNING;
  std::string left = entries();
  for (const char* k : {"FFFFFFFFFFFF", "SS0001AAA000", "AS0001AAA000", "BS0001AAA000", "XR0001AAA000"})
    EXPECT_NE(std::string::npos, left.find("key=" + keyHex(k))) << k;
  EXPECT_EQ(std::string::npos, left.find("key=" + keyHex("ZZZZZZZZZZZZ")));
}

TEST_F(ServerTransport, DeletingTheQueueEndsAPendingReadWithAFailure) {
  u16 rc = 0;
  DWORD endedAt = 0;
  std::thread reader([&] {
    u8 buf[8320];
    DQReadBlock rb = {};
    rb.pData = buf;
    rb.ulDataLen = sizeof buf;
    std::string key = text("SS0042AAA000");
    memcpy(rb.achKey, key.data(), 12);
    rb.usSearchOrder = 1;
    // A wait without limit, so nothing but the deletion of the queue can end this read in time.
    rc = cdReadDataQueue(g_sys, &rb, 0xFFFFFFFFu);
    endedAt = GetTickCount();
  });
  // Gives the reader time to be inside its read before the queue goes away.
  Sleep(1000);
  DWORD deletedAt = GetTickCount();
  EXPECT_EQ(0, cdDeleteDQ(g_sys));
  reader.join();
  EXPECT_EQ(1034, rc);
  EXPECT_LT(endedAt - deletedAt, 2000u);
}

TEST_F(ServerTransport, AsynchronousAnswerReachesAWindowOfAnotherProcess) {
  ProbeJob job;
  // Created before the probe starts, so that the event exists by the time it is signalled. It is
  // manual-reset and stays set, and the window is looked up only after it.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "WireAsyncChildReady");
  HANDLE thread = CreateThread(nullptr, 0, runAsyncWindowProbe, &job, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 15000));
  HWND target = FindWindowExA(HWND_MESSAGE, nullptr, "STATIC", "WireAsyncTarget");
  ASSERT_NE(nullptr, target);
  AsyncRetStruct* a = nullptr;
  ASSERT_EQ(0, qtInitAsyncRetStruct(&a));
  memcpy(a->achRID, "A0010AAA000", 11);
  a->hwnd = reinterpret_cast<uptr>(target);
  a->usMsg = WM_USER + 9;
  // Registered before the request is sent, so the record with the window and message is in place
  // when the answer is processed. Its id is the request key without the leading letter.
  qtAddAsyncRetStruct(a);
  SendRequestBlock b = requestBlock("HELLO", "AA0010AAA000");
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  ASSERT_EQ("OK", queueCmd("SERVE", "5000"));
  ASSERT_EQ(0, cdProcDataQueue(g_sys));
  // The probe thread writes into `job` on this stack, so its result is read only after the thread
  // has ended.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 25000));
  CloseHandle(thread);
  CloseHandle(ready);
  EXPECT_EQ(0u, job.r.exitCode) << job.r.output;
  EXPECT_NE(std::string::npos, job.r.output.find("got A0010AAA000 rc 0 len 5 data HELLO")) << job.r.output;
}
