// Sending, reading and reassembling, and the receive loop, in an ordinary
// process against a data queue of the test.
#include <gtest/gtest.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fake_data_queue.h"
#include "qrvn/qrvncsw.h"
#include "records.h"
#include "server_records.h"
#include "test_exports.h"
#include "async_window_probe.h"
#include "test_process.h"
#include "transport.h"

// Drives the transport within one process against a fake data queue. fakedq::put places the
// records it is to read and fakedq::written returns those it wrote, so headers are checked field
// by field. The first tests send requests and answers, the next read and reassemble answers
// through cdRtvData, and the last run passes of cdProcDataQueue, which give server requests to a
// processor and post asynchronous answers to windows. The fixture's tests share one JRVSysStruct,
// and SetUp installs the fake queue before each. Tests that replace the request processor, the
// queue calls or the communication state put them back.
extern "C" void qtSetRequestProcessor(u16 (*pfn)(JRVReqStruct*, JRVSysStruct*));
extern "C" AsyncRetStruct* qtRetAsyncRetFromRid(const char* pszRID);

namespace {

using serverform::getBE;
using serverform::text;

JRVSysStruct* g_sys = nullptr;

class Transport : public ::testing::Test {
 protected:
  // Runs once for the suite. The IDs set here matter later: a request ID such as R0007AAA000 ends
  // in the workstation's AAA and the system's 000, and cdReturnError goes by them.
  static void SetUpTestSuite() {
    ASSERT_EQ(0, cbInitJRVSysStruct(&g_sys));
    strcpy(g_sys->szSysName, "WIRESYS");
    memcpy(g_sys->szSysID, "000", 4);
    memcpy(g_sys->achPWSId, "AAA", 3);
    strcpy(g_sys->szDQLib, "QRVNLIB");
    strcpy(g_sys->szDQName, "PCQUEUE");
    g_sys->usCommState = COMM_STATE_RUNNING;
    g_sys->pReadBuffer = static_cast<u8*>(malloc(g_sys->ulMaxRecLen));
    ASSERT_EQ(0, cbAddJRVSysStruct(g_sys));
  }
  void SetUp() override {
    fakedq::install();
    // 8320 is the 128-byte header plus 8192 bytes of data, the split on which the sizes in these
    // tests rest.
    g_sys->ulMaxRecLen = 8320;
  }
};

// The fake queue holds keys in server form, so both queued and expected keys pass through here.
std::string fromPC(const char* key) { return text(key); }

// The block points into data without copying it, so the string must live until the send is done.
// Version 0 sends the bytes as they are; version 1 treats them as packets and converts them.
SendRequestBlock requestBlock(const std::string& data, u32 version) {
  SendRequestBlock b = {};
  b.pData = reinterpret_cast<u8*>(const_cast<char*>(data.data()));
  b.ulDataLen = static_cast<u32>(data.size());
  b.ulDataVersion = version;
  strcpy(b.achKey, "AS0000AAA000");
  strcpy(b.achPgmName, "KDX/JRV/RRP/PGM      ");
  b.ulFunctionId = 3;
  return b;
}

}  // namespace

TEST_F(Transport, RequestIsBlockedIntoRecordsOfTheMaximumLength) {
  const std::string data = serverform::pattern(20000);
  SendRequestBlock b = requestBlock(data, 0);
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  auto w = fakedq::written();
  ASSERT_EQ(3u, w.size());
  const char* keys[] = {"AS0000AAA000", "BS0000AAA000", "BS0000AAA000"};
  // Each size is the length plus 128. What is left counts down from the total: 20000 - 8192 =
  // 11808, 11808 - 8192 = 3616, and 0 in the last record.
  const u32 sizes[] = {8320, 8320, 3744}, lengths[] = {8192, 8192, 3616}, left[] = {11808, 3616, 0};
  std::string joined;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fromPC(keys[i]), w[i].key) << i;
    ASSERT_EQ(sizes[i], w[i].data.size()) << i;
    EXPECT_EQ(text("KDX/JRV000"), w[i].data.substr(0, 10));
    EXPECT_EQ(text("KDX/JRV/RRP/PGM      "), w[i].data.substr(10, 21));
    // The numbers lie at fixed offsets: function at 32, version at 36, total at 40, this record's
    // length at 44 and what is left at 48.
    EXPECT_EQ(3u, getBE(w[i].data, 32));
    EXPECT_EQ(0u, getBE(w[i].data, 36));
    EXPECT_EQ(20000u, getBE(w[i].data, 40)) << i;
    EXPECT_EQ(lengths[i], getBE(w[i].data, 44)) << i;
    EXPECT_EQ(left[i], getBE(w[i].data, 48)) << i;
    // The header's unused rest, from 52 up to 128, must be zero and not hold leftovers of earlier
    // records.
    EXPECT_EQ(std::string(76, '\0'), w[i].data.substr(52, 76));
    joined += w[i].data.substr(128);
  }
  EXPECT_EQ(data, joined);  // version 0 goes byte for byte
  // Only the records get the key with B; the change must not show in the caller's block.
  EXPECT_EQ("AS0000AAA000", std::string(b.achKey));  // the caller's block stays as it was
}

TEST_F(Transport, OneRecordForFullAndEmptyRequests) {
  // record is the size of the first record. 8193 is the smallest size that needs two: the first is
  // full at 8320 bytes, and the second carries the single byte left over.
  struct Case {
    size_t size;
    u32 version;
    size_t record;
  } cases[] = {{8192, 0, 8320}, {0, 0, 128}, {0, 1, 128}, {8193, 0, 8320}};
  for (const Case& c : cases) {
    fakedq::install();
    const std::string data = serverform::pattern(c.size);
    SendRequestBlock b = requestBlock(data, c.version);
    ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
    auto w = fakedq::written();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(c.record, w[0].data.size()) << c.size;
    EXPECT_EQ(c.size, getBE(w[0].data, 40)) << c.size;
    EXPECT_EQ(c.size > 8192 ? 2u : 1u, w.size()) << c.size;
    if (c.size > 8192) {
      EXPECT_EQ(1u, getBE(w[1].data, 44));
    }
  }
}

TEST_F(Transport, RequestOfPacketsIsSentInServerForm) {
  // In PC form the packet has a 4-byte length of 12, then the 2-byte numbers 2, 37, 1 and 2, low
  // byte first. The explicit length is needed because of the zeros inside.
  const std::string pc("\x0C\0\0\0\x02\0\x25\0\x01\0\x02\0", 12);
  SendRequestBlock b = requestBlock(pc, 1);
  ASSERT_EQ(0, cdSendReqBuffer(g_sys, &b));
  auto w = fakedq::written();
  ASSERT_EQ(1u, w.size());
  // Each number is turned round by its own width: 0C 00 00 00 becomes 00 00 00 0C, and 25 00
  // becomes 00 25. Reversing the block as a whole would mix up the fields.
  EXPECT_EQ(std::string("\0\0\0\x0C\0\x02\0\x25\0\x01\0\x02", 12), w[0].data.substr(128));
  EXPECT_EQ(1u, getBE(w[0].data, 36));
}

TEST_F(Transport, ErrorAnswersCarryTheMappedCode) {
  // A code without a mapping, here 1077, goes out as it is.
  struct Case {
    u16 code;
    u32 server;
  } cases[] = {{1026, 0x8404}, {1064, 0x8403}, {1066, 0x8412}, {4, 0x0008}, {1077, 1077}};
  for (const Case& c : cases) {
    fakedq::install();
    ASSERT_EQ(0, cdReturnError("R0007AAA000", c.code));
    auto w = fakedq::written();
    ASSERT_EQ(1u, w.size());
    EXPECT_EQ(fromPC("XR0007AAA000"), w[0].key);
    ASSERT_EQ(128u, w[0].data.size());
    EXPECT_EQ(text("KDX/JRV002"), w[0].data.substr(0, 10));
    EXPECT_EQ(c.server, getBE(w[0].data, 12)) << c.code;
    EXPECT_EQ(0u, getBE(w[0].data, 20));
  }
  fakedq::install();
  // The ID ends in 999, but the only system listed here is 000. There is no queue to write to, so
  // the call fails with 1058 and nothing is sent.
  EXPECT_EQ(1058, cdReturnError("R0007AAA999", 1026));
  EXPECT_TRUE(fakedq::written().empty());
}

TEST_F(Transport, AnswerOfSeveralRecordsUnderOneKey) {
  const std::string data = serverform::pattern(9000);
  DQDataBlock b = {};
  b.pData = reinterpret_cast<u8*>(const_cast<char*>(data.data()));
  b.ulDataLen = 9000;
  strcpy(b.achKey, "XR0001AAA000");
  b.ulRC = 5;
  ASSERT_EQ(0, cdSendRetBuffer(g_sys, &b, 0));
  auto w = fakedq::written();
  ASSERT_EQ(2u, w.size());
  for (auto& e : w) {
    // All records of an answer keep one key, unlike those of a request, whose later records change
    // A to B.
    EXPECT_EQ(fromPC("XR0001AAA000"), e.key);
    EXPECT_EQ(text("KDX/JRV001"), e.data.substr(0, 10));
    EXPECT_EQ(5u, getBE(e.data, 12));
    EXPECT_EQ(9000u, getBE(e.data, 20));
  }
  // The first record leaves 9000 - 8192 = 808 bytes, which is just the length of the second.
  EXPECT_EQ(808u, getBE(w[0].data, 28));
  EXPECT_EQ(808u, getBE(w[1].data, 24));
}

TEST_F(Transport, RefusedWriteGives1034) {
  fakedq::refuseKey(fromPC("XR0002AAA000"));
  // The block has no data, yet a header record is still written, so the refusal is met.
  DQDataBlock b = {};
  strcpy(b.achKey, "XR0002AAA000");
  EXPECT_EQ(1034, cdSendRetBuffer(g_sys, &b, 0));
}

// ---- retrieval ----

namespace {
DQDataBlock retrievalBlock(const char* key, u32 wait) {
  DQDataBlock b = {};
  strcpy(b.achKey, key);
  b.ulWait = wait;
  return b;
}
const char kAnswerKey[] = "SS0001AAA000";
}  // namespace

TEST_F(Transport, AnswerOfThreeRecordsIsReassembled) {
  const std::string data = serverform::pattern(20000);
  // The return code is repeated in each record, and what is left must fit the next one: 20000 -
  // 8192 = 11808, then 3616, then 0.
  fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV001", 0x8634, 0, 20000, 8192, 11808, data.substr(0, 8192)));
  fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV001", 0x8634, 0, 20000, 8192, 3616, data.substr(8192, 8192)));
  fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV001", 0x8634, 0, 20000, 3616, 0, data.substr(16384)));
  DQDataBlock b = retrievalBlock(kAnswerKey, 5);
  ASSERT_EQ(0, cdRtvData(g_sys, &b));
  // With type KDX/JRV001 the server's code arrives in ulRC while the call itself returns 0.
  EXPECT_EQ(0x8634u, b.ulRC);
  EXPECT_EQ(0u, b.ulDataVersion);
  ASSERT_EQ(20000u, b.ulDataLen);
  EXPECT_EQ(data, std::string(reinterpret_cast<char*>(b.pData), 20000));
  // The caller owns the reassembled block and frees it with free.
  free(b.pData);
}

TEST_F(Transport, AnswerOfPacketsComesInPCForm) {
  // A packet in server form: the length 12 in four bytes, the numbers 1 and 9 in two each, then D2
  // C4 E7 61, which is "KDX/" in code page 37.
  const std::string server("\0\0\0\x0C\0\x01\0\x09\xD2\xC4\xE7\x61", 12);
  fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV001", 0, 1, 12, 12, 0, server));
  DQDataBlock b = retrievalBlock(kAnswerKey, 5);
  ASSERT_EQ(0, cdRtvData(g_sys, &b));
  EXPECT_EQ(1u, b.ulDataVersion);
  ASSERT_EQ(12u, b.ulDataLen);
  // The numbers now have the low byte first, and the text is in the PC's code page.
  EXPECT_EQ(std::string("\x0C\0\0\0\x01\0\x09\0KDX/", 12), std::string(reinterpret_cast<char*>(b.pData), 12));
  free(b.pData);
}

TEST_F(Transport, EmptyAndErrorAnswers) {
  fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV001", 0x8615, 0, 0, 0, 0, ""));
  DQDataBlock b = retrievalBlock(kAnswerKey, 5);
  // A value that is not null shows whether the call really sets the pointer for an answer without
  // data.
  b.pData = reinterpret_cast<u8*>(1);
  ASSERT_EQ(0, cdRtvData(g_sys, &b));
  EXPECT_EQ(nullptr, b.pData);
  EXPECT_EQ(0u, b.ulDataLen);
  EXPECT_EQ(0x8615u, b.ulRC);

  // For KDX/JRV002 the low 16 bits become the return value, so 0x00018404 gives 0x8404. With
  // 0x00010000 those bits are 0 although the code is not; 1026 keeps that error from passing as
  // success. Only a full 0 counts as success.
  struct Case {
    u32 code;
    u16 rc;
  } cases[] = {{0x8404, 0x8404}, {0, 0}, {0x00010000, 1026}, {0x00018404, 0x8404}};
  for (const Case& c : cases) {
    fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV002", c.code, 0, 0, 0, 0, ""));
    DQDataBlock e = retrievalBlock(kAnswerKey, 5);
    // Starts at 77 so that the 0 expected after a successful call must have been written by it.
    e.ulRC = 77;
    EXPECT_EQ(c.rc, cdRtvData(g_sys, &e)) << std::hex << c.code;
    if (c.rc == 0) {
      EXPECT_EQ(0u, e.ulRC);
      EXPECT_EQ(nullptr, e.pData);
    }
  }
}

TEST_F(Transport, NoEntryWithWaitZeroIs1059AtOnce) {
  fakedq::put(fromPC("SS0002AAA000"), serverform::answer("KDX/JRV001", 0, 0, 0, 0, 0, ""));
  DQDataBlock b = retrievalBlock(kAnswerKey, 0);
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1059, cdRtvData(g_sys, &b));
  EXPECT_LT(GetTickCount() - t0, 5000u);
  EXPECT_EQ(1u, fakedq::queued());  // the other key's entry is left alone
}

// A check of the queue service that reports "pending" a number of times
// first, each time after waiting checkMs; the time the reader spends
// between checks is summed, and the shortest of those gaps kept.
namespace pendingchecks {
// State shared by the replaced check and the test; the test sets it anew for each case. lastReturn
// 0 means that no check has been made yet, so no gap is measured before the first.
DWORD checkMs = 0;
int pendingLeft = 0;
DWORD lastReturn = 0, between = 0, shortest = 0xFFFFFFFFu;
// Measures the gap on entry, before its own Sleep, so only the reader's time between checks
// counts. Once pendingLeft is used up, it passes the call on to the fake queue, which finds the
// entry.
uint32_t CheckData(uint32_t hRead, uint32_t hError) {
  if (lastReturn) {
    DWORD gap = GetTickCount() - lastReturn;
    between += gap;
    if (gap < shortest) shortest = gap;
  }
  uint32_t rc = ZVKDQ_PENDING;
  if (pendingLeft > 0) {
    --pendingLeft;
    Sleep(checkMs);
  } else {
    rc = fakedq::CheckData(hRead, hError);
  }
  // Taken after the Sleep, as otherwise the next gap would include the check's own wait.
  lastReturn = GetTickCount();
  return rc;
}
}  // namespace pendingchecks

// The reader checks a pending read at least every 200 ms: after a check
// that waited that long itself it checks again at once, after one that
// came back at once it waits what is left of the interval, never spinning.
TEST_F(Transport, APendingReadIsCheckedAgainAfterWhatIsLeftOf200ms) {
  // One case has checks that use up the whole 200 ms, the other has checks that return at once.
  struct Case {
    DWORD checkMs;
    bool sleepsBetween;
  } cases[] = {{200, false}, {0, true}};
  for (const Case& c : cases) {
    fakedq::install();
    // A copy of the fake's table, so that one call can be replaced and the others go on working.
    DataQueueCalls calls = *fakedq::calls();
    calls.CheckData = pendingchecks::CheckData;
    qtSetDataQueueCalls(&calls);
    pendingchecks::checkMs = c.checkMs;
    // Four pending results and the final check give four gaps. A reader that slept 200 ms after
    // each would reach 800 ms in total, well above the limit of 400; the lower limit of 150 allows
    // for the coarse timer.
    pendingchecks::pendingLeft = 4;
    pendingchecks::lastReturn = pendingchecks::between = 0;
    pendingchecks::shortest = 0xFFFFFFFFu;
    fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV001", 0, 0, 0, 0, 0, ""));
    DQDataBlock b = retrievalBlock(kAnswerKey, 5);
    EXPECT_EQ(0, cdRtvData(g_sys, &b)) << c.checkMs;
    // Put back before calls goes out of scope. The EXPECT above, unlike an ASSERT, lets the test
    // get here after a failure too.
    qtSetDataQueueCalls(fakedq::calls());
    if (c.sleepsBetween)
      EXPECT_GE(pendingchecks::shortest, 150u) << "the reader polls faster than every 200 ms";
    else
      EXPECT_LT(pendingchecks::between, 400u) << "the reader slept after checks that had waited";
  }
}

TEST_F(Transport, BrokenAnswersGive1026WithoutOverrun) {
  const std::string d = serverform::pattern(8192);
  // Some cases pass a plain 32-bit sum. 0xFFFFFF80 + 0x180 wraps to the total of 0x100, and 8192 +
  // 0xFFFFE328 wraps to 808, just what is missing. Only comparing the length with the record or
  // with the room left catches these. In the others the sums fail openly: 50 + 40 is not 100, and
  // 800 + 0 is not 808.
  struct Case {
    const char* what;
    std::vector<std::string> records;
  } cases[] = {
      {"first record's lengths do not add up", {serverform::answer("KDX/JRV001", 0, 0, 100, 50, 40, d.substr(0, 50))}},
      {"length runs past the record", {serverform::answer("KDX/JRV001", 0, 0, 200, 200, 0, d.substr(0, 100))}},
      {"lengths wrap", {serverform::answer("KDX/JRV001", 0, 0, 0x100, 0xFFFFFF80u, 0x180, d.substr(0, 64))}},
      {"changed total",
       {serverform::answer("KDX/JRV001", 0, 0, 9000, 8192, 808, d),
        serverform::answer("KDX/JRV001", 0, 0, 9001, 808, 0, d.substr(0, 808))}},
      {"broken chain",
       {serverform::answer("KDX/JRV001", 0, 0, 9000, 8192, 808, d),
        serverform::answer("KDX/JRV001", 0, 0, 9000, 800, 0, d.substr(0, 800))}},
      {"later record longer than what is missing",
       {serverform::answer("KDX/JRV001", 0, 0, 9000, 8192, 808, d),
        serverform::answer("KDX/JRV001", 0, 0, 9000, 8192, 0xFFFFE328u, d)}},
      {"not an answer", {serverform::request("PGM", 1, 0, 0, 0, 0, "")}},
      {"record shorter than a header", {std::string(60, '\0')}},
  };
  for (const Case& c : cases) {
    fakedq::install();
    // All records of a case go under the same key, in the order in which the reader will take
    // them.
    for (const std::string& r : c.records) fakedq::put(fromPC(kAnswerKey), r);
    DQDataBlock b = retrievalBlock(kAnswerKey, 5);
    EXPECT_EQ(1026, cdRtvData(g_sys, &b)) << c.what;
  }
}

TEST_F(Transport, MissingLaterRecordEndsWithinItsWait) {
  const std::string d = serverform::pattern(8192);
  // Announces 808 more bytes that never come.
  fakedq::put(fromPC(kAnswerKey), serverform::answer("KDX/JRV001", 0, 0, 9000, 8192, 808, d));
  DQDataBlock b = retrievalBlock(kAnswerKey, 5);
  DWORD t0 = GetTickCount();
  EXPECT_EQ(1059, cdRtvData(g_sys, &b));
  DWORD took = GetTickCount() - t0;
  // The block's wait of 5 covers the first record only. A later record has a wait of its own of
  // about 30 seconds, and the limits leave room for the timer and a busy machine.
  EXPECT_GE(took, 29000u);
  EXPECT_LT(took, 40000u);
}

TEST(ReceivedBuffers, UsesOfTheResult) {
  // From malloc, because cdConvRcvdDataBuffer takes the block over and may give it back itself.
  u8* in = static_cast<u8*>(malloc(5));
  memcpy(in, "ABCDE", 5);
  uptr buf = reinterpret_cast<uptr>(in);
  u32 len = 5;
  // Use 3 with version 0 needs neither conversion nor a new block, so the input comes back as the
  // result.
  ASSERT_EQ(0, cdConvRcvdDataBuffer(3, 0, &len, &buf));
  EXPECT_EQ(reinterpret_cast<uptr>(in), buf);  // the very input block
  EXPECT_EQ(5u, len);

  ASSERT_EQ(0, cdConvRcvdDataBuffer(2, 0, &len, &buf));  // takes the input over
  u8* block = reinterpret_cast<u8*>(buf);
  // Use 2 gives a global block with room for an AsyncReturnBlock in front of the data. That header
  // is still zero and is left for the caller to fill.
  EXPECT_EQ(sizeof(AsyncReturnBlock) + 5, GlobalSize(block));
  EXPECT_EQ(0, memcmp(block + sizeof(AsyncReturnBlock), "ABCDE", 5));
  for (size_t i = 0; i < sizeof(AsyncReturnBlock); ++i) EXPECT_EQ(0, block[i]);
  GlobalFree(block);

  struct Case {
    u32 use, version;
    u16 rc;
  } bad[] = {{6, 0, 1026}, {0, 0, 1026}, {3, 2, 1026}};
  for (const Case& c : bad) {
    // Each case needs a fresh block: on a refusal the call drops the input and sets the pointer to
    // 0, so the test has nothing to free.
    u8* p = static_cast<u8*>(malloc(3));
    uptr b = reinterpret_cast<uptr>(p);
    u32 n = 3;
    EXPECT_EQ(c.rc, cdConvRcvdDataBuffer(c.use, c.version, &n, &b));
    EXPECT_EQ(0u, b);
  }
  // A stream that does not convert: the result is dropped, the code given.
  u8* p = static_cast<u8*>(malloc(3));
  // Three bytes cannot hold the 4-byte length with which a packet begins.
  memcpy(p, "\0\0\0", 3);
  uptr b = reinterpret_cast<uptr>(p);
  u32 n = 3;
  EXPECT_EQ(1063, cdConvRcvdDataBuffer(1, 1, &n, &b));
  EXPECT_EQ(0u, b);
}

// ---- receive loop ----

namespace {

struct SeenRequest {
  std::string rid, pgm, data;
  u32 function = 0, version = 0;
  int calls = 0;
};
SeenRequest g_seen;
u16 g_processorResult = 0;

// Copies what it needs while the request still exists; its block is gone after the pass. The
// result is sent to the server as an error answer unless it is 0.
u16 testProcessor(JRVReqStruct* req, JRVSysStruct*) {
  g_seen.rid.assign(req->achRID, 11);
  g_seen.pgm = req->szPgmName;
  g_seen.data = req->pData ? std::string(reinterpret_cast<char*>(req->pData), req->ulTotalLen) : "";
  g_seen.function = req->ulFunctionId;
  g_seen.version = req->ulDataVersion;
  ++g_seen.calls;
  return g_processorResult;
}

// One pass takes one entry, so n must be the number of records meant for the loop. An ASSERT in a
// helper leaves only the helper, not the test that called it.
void passes(int n) {
  for (int i = 0; i < n; ++i) ASSERT_EQ(0, cdProcDataQueue(g_sys)) << i;
}

}  // namespace

TEST_F(Transport, ServerRequestsReachTheRequestProcessor) {
  qtSetRequestProcessor(testProcessor);
  g_seen = SeenRequest();
  g_processorResult = 0;
  const std::string d = serverform::pattern(9000);
  fakedq::put(fromPC("ZR0005AAA000"), serverform::request("KDX/JRV/PWS/PGM", 12, 0, 9000, 8192, 808, d.substr(0, 8192)));
  fakedq::put(fromPC("SS0001AAA000"), serverform::answer("KDX/JRV001", 0, 0, 0, 0, 0, ""));  // not for the loop
  fakedq::put(fromPC("ZR0005AAA000"), serverform::request("KDX/JRV/PWS/PGM", 12, 0, 9000, 808, 0, d.substr(8192)));
  passes(1);
  // The first record only lists the request. The processor runs when the last record has come, and
  // then the request leaves the list.
  EXPECT_EQ(0, g_seen.calls);
  EXPECT_NE(nullptr, cbRetJRVReqFromRid("R0005AAA000"));
  passes(1);
  EXPECT_EQ(1, g_seen.calls);
  EXPECT_EQ("R0005AAA000", g_seen.rid);
  EXPECT_EQ("KDX/JRV/PWS/PGM", g_seen.pgm);
  EXPECT_EQ(12u, g_seen.function);
  EXPECT_EQ(d, g_seen.data);
  EXPECT_EQ(nullptr, cbRetJRVReqFromRid("R0005AAA000"));
  EXPECT_TRUE(fakedq::written().empty());
  // What remains is the SS answer queued between the two records; the loop passed over it, since
  // it belongs to a cdRtvData caller.
  EXPECT_EQ(1u, fakedq::queued());

  // A request of one record without data; its handler refuses it with 0x8642.
  g_processorResult = 0x8642;
  fakedq::put(fromPC("ZR0006AAA000"), serverform::request("PGM2", 1, 0, 0, 0, 0, ""));
  passes(1);
  EXPECT_EQ(2, g_seen.calls);
  EXPECT_EQ("", g_seen.data);
  auto w = fakedq::written();
  // One record in all: the first request, whose result was 0, caused no answer.
  ASSERT_EQ(1u, w.size());
  EXPECT_EQ(fromPC("XR0006AAA000"), w[0].key);
  EXPECT_EQ(text("KDX/JRV002"), w[0].data.substr(0, 10));
  EXPECT_EQ(0x8642u, getBE(w[0].data, 12));
  qtSetRequestProcessor(nullptr);
}

TEST_F(Transport, BrokenServerRequestsAreAnsweredWith8404) {
  qtSetRequestProcessor(testProcessor);
  g_seen = SeenRequest();
  const std::string d = serverform::pattern(8192);
  // An 808-byte record with nothing left out of 9000 needs 8192 bytes before it, and none are
  // listed. A total that changes from 9000 to 9001 ends a request already begun. A length of 8000
  // in a record with ten bytes of data would read past its end.
  struct Case {
    const char* what;
    std::vector<std::string> records;
  } cases[] = {
      {"later record of an unlisted request", {serverform::request("P", 1, 0, 9000, 808, 0, d.substr(0, 808))}},
      {"changed total",
       {serverform::request("P", 1, 0, 9000, 8192, 808, d), serverform::request("P", 1, 0, 9001, 808, 0, d.substr(0, 808))}},
      {"length past the record", {serverform::request("P", 1, 0, 8000, 8000, 0, d.substr(0, 10))}},
      {"not a request", {serverform::answer("KDX/JRV001", 0, 0, 0, 0, 0, "")}},
  };
  for (const Case& c : cases) {
    fakedq::install();
    for (const std::string& r : c.records) fakedq::put(fromPC("ZR0009AAA000"), r);
    passes(static_cast<int>(c.records.size()));
    auto w = fakedq::written();
    // One answer for each case, even where two records came: the first record of a sound beginning
    // is not answered.
    ASSERT_EQ(1u, w.size()) << c.what;
    EXPECT_EQ(fromPC("XR0009AAA000"), w[0].key) << c.what;
    EXPECT_EQ(0x8404u, getBE(w[0].data, 12)) << c.what;
    EXPECT_EQ(nullptr, cbRetJRVReqFromRid("R0009AAA000")) << c.what;
  }
  EXPECT_EQ(0, g_seen.calls);
  qtSetRequestProcessor(nullptr);
}

TEST_F(Transport, TerminationEntryEndsTheLoopWithState7) {
  // The length of 13 takes in the zero after the twelve characters.
  fakedq::put(fromPC("ZZZZZZZZZZZZ"), std::string("ZZZZZZZZZZZZ\0", 13));
  passes(1);
  EXPECT_EQ(7, g_sys->usCommState);
  // Later tests use the same block and expect the loop to be running.
  g_sys->usCommState = COMM_STATE_RUNNING;
}

namespace {

// The posted block is freed on receipt, so its header and data are kept here as copies.
struct Posted {
  UINT msg = 0;
  WPARAM wp = 0;
  std::string head;
  std::string data;
};

// Takes the posted answer off this thread's queue, within a second.
bool receive(HWND hwnd, UINT msg, Posted* out) {
  DWORD t0 = GetTickCount();
  MSG m;
  while (GetTickCount() - t0 < 1000) {
    if (PeekMessageA(&m, hwnd, msg, msg, PM_REMOVE)) {
      auto* block = reinterpret_cast<u8*>(m.lParam);
      out->msg = m.message;
      out->wp = m.wParam;
      // wParam tells which header lies at lParam: 0 for an answer with data, anything else for an
      // error. Copying the wrong size could read past the end of the smaller block.
      out->head.assign(reinterpret_cast<char*>(block), m.wParam == 0 ? sizeof(AsyncReturnBlock) : sizeof(AsyncErrorReturnBlock));
      if (m.wParam == 0) {
        auto* arb = reinterpret_cast<AsyncReturnBlock*>(block);
        // The data follows the header in the same global block, so one free covers both.
        EXPECT_EQ(block + sizeof *arb, arb->pData);
        out->data.assign(reinterpret_cast<char*>(arb->pData), arb->ulDataLen);
      }
      // The receiver owns the block. GlobalFree returns null when it succeeds.
      EXPECT_EQ(nullptr, GlobalFree(block));
      return true;
    }
    Sleep(10);
  }
  return false;
}

// Puts an entry on the list under which an answer finds its window. The returned pointer is good
// only while the entry is listed; the pass that completes the answer removes it.
AsyncRetStruct* listAsync(const char* rid, HWND hwnd, u16 msg) {
  AsyncRetStruct* a = nullptr;
  EXPECT_EQ(0, qtInitAsyncRetStruct(&a));
  memcpy(a->achRID, rid, 11);
  a->hwnd = reinterpret_cast<uptr>(hwnd);
  a->usMsg = msg;
  qtAddAsyncRetStruct(a);
  return a;
}

}  // namespace

TEST_F(Transport, AsynchronousAnswersArePostedInTheirLayout) {
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, hwnd);
  listAsync("A0003AAA000", hwnd, WM_USER + 7);
  const std::string d = serverform::pattern(9000);
  fakedq::put(fromPC("ZA0003AAA000"), serverform::answer("KDX/JRV001", 0x8634, 0, 9000, 8192, 808, d.substr(0, 8192)));
  fakedq::put(fromPC("ZA0003AAA000"), serverform::answer("KDX/JRV001", 0x8634, 0, 9000, 808, 0, d.substr(8192)));
  passes(2);
  Posted p;
  ASSERT_TRUE(receive(hwnd, WM_USER + 7, &p));
  EXPECT_EQ(0u, p.wp);
  EXPECT_EQ("A0003AAA000", p.head.substr(0, 11));
  // The code follows the 11 bytes of the ID directly, so the layout is packed without filler
  // bytes.
  EXPECT_EQ(0x8634u, *reinterpret_cast<const u32*>(p.head.data() + 11));
  EXPECT_EQ(9000u, *reinterpret_cast<const u32*>(p.head.data() + offsetof(AsyncReturnBlock, ulDataLen)));
  EXPECT_EQ(d, p.data);
  EXPECT_EQ(nullptr, qtRetAsyncRetFromRid("A0003AAA000"));

  listAsync("A0004AAA000", hwnd, WM_USER + 8);
  fakedq::put(fromPC("ZA0004AAA000"), serverform::answer("KDX/JRV002", 0x8615, 0, 0, 0, 0, ""));
  passes(1);
  ASSERT_TRUE(receive(hwnd, WM_USER + 8, &p));
  EXPECT_EQ(1u, p.wp);
  // The error block has the order reversed: the 2-byte code first, then the ID at offset 2.
  EXPECT_EQ(0x8615, *reinterpret_cast<const u16*>(p.head.data()));
  EXPECT_EQ("A0004AAA000", p.head.substr(2, 11));

  // An answer for which nobody waits is read and dropped.
  fakedq::put(fromPC("ZA0099AAA000"), serverform::answer("KDX/JRV001", 0, 0, 0, 0, 0, ""));
  passes(1);
  // The answer must be taken off even without a listed entry, or it would stay on the queue.
  EXPECT_EQ(0u, fakedq::queued());
  DestroyWindow(hwnd);
}

TEST_F(Transport, AsynchronousAnswerReachesAWindowOfAnotherProcess) {
  // The other process makes its window and relay, prints the window's
  // handle, waits for the answer and prints what it read.
  ProbeJob job;
  // Created before the thread starts, so the event is there when the other process signals it.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "WireAsyncChildReady");
  HANDLE thread = CreateThread(nullptr, 0, runAsyncWindowProbe, &job, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 15000));
  HWND target = FindWindowExA(HWND_MESSAGE, nullptr, "STATIC", "WireAsyncTarget");
  ASSERT_NE(nullptr, target);
  listAsync("A0010AAA000", target, WM_USER + 9);
  fakedq::put(fromPC("ZA0010AAA000"), serverform::answer("KDX/JRV001", 3, 0, 5, 5, 0, "HELLO"));
  passes(1);
  // The thread fills job, which lies on this stack, so it must have ended before job.r is read.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 25000));
  CloseHandle(thread);
  CloseHandle(ready);
  EXPECT_EQ(0u, job.r.exitCode) << job.r.output;
  EXPECT_NE(std::string::npos, job.r.output.find("got A0010AAA000 rc 3 len 5 data HELLO")) << job.r.output;
  EXPECT_EQ(nullptr, qtRetAsyncRetFromRid("A0010AAA000"));
}

TEST_F(Transport, AbortedAnswerIsReadAndDroppedToItsLastRecord) {
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  AsyncRetStruct* a = listAsync("A0020AAA000", hwnd, WM_USER + 10);
  // Set after listing, as when a request is given up while its answer is still under way.
  a->ulAbort = 1;
  const std::string d = serverform::pattern(8192);
  fakedq::put(fromPC("ZA0020AAA000"), serverform::answer("KDX/JRV001", 0, 0, 20000, 8192, 11808, d));
  fakedq::put(fromPC("ZA0020AAA000"), serverform::answer("KDX/JRV001", 0, 0, 20000, 8192, 3616, d));
  passes(2);
  // After two records 3616 bytes are still to come. The entry stays listed until then, so that the
  // last record can be recognised and dropped with the others.
  EXPECT_EQ(a, qtRetAsyncRetFromRid("A0020AAA000"));
  fakedq::put(fromPC("ZA0020AAA000"), serverform::answer("KDX/JRV001", 0, 0, 20000, 3616, 0, d.substr(0, 3616)));
  passes(1);
  EXPECT_EQ(nullptr, qtRetAsyncRetFromRid("A0020AAA000"));
  MSG m;
  // With both limits 0 any message for the window would be found, not just the one listed.
  EXPECT_FALSE(PeekMessageA(&m, hwnd, 0, 0, PM_REMOVE));  // nothing was posted
  DestroyWindow(hwnd);
}

// An answer whose post failed is kept in the global block that was to be
// posted. A first record of that request coming after it starts the answer
// anew, and the kept block goes back as the global block it is (the run's
// heap checks would show a free of it with the standard library's free).
TEST_F(Transport, AFirstRecordAfterAFailedPostGivesTheKeptBlockBack) {
  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  AsyncRetStruct* a = listAsync("A0030AAA000", hwnd, WM_USER + 11);
  // Built by hand as a failed post leaves it: a global block with the header and five bytes of
  // data, and the state set to match. The state tells the pass which kind of block pData is.
  a->pData = static_cast<u8*>(GlobalAlloc(GPTR | GMEM_SHARE, sizeof(AsyncReturnBlock) + 5));
  a->ulTotalLen = 5;
  a->usPostState = ASYNC_POST_STATE_FAILED;
  fakedq::put(fromPC("ZA0030AAA000"), serverform::answer("KDX/JRV001", 0, 0, 5, 5, 0, "AGAIN"));
  passes(1);
  Posted p;
  ASSERT_TRUE(receive(hwnd, WM_USER + 11, &p));
  EXPECT_EQ(0u, p.wp);
  // The new record's data arrives, not the zeros of the kept block.
  EXPECT_EQ("AGAIN", p.data);
  EXPECT_EQ(nullptr, qtRetAsyncRetFromRid("A0030AAA000"));
  DestroyWindow(hwnd);
}
