// The data-queue stand-in against the simulated server.
#include "simserver_control.h"
#include "server_form.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "zvkdq.h"
#include "zvksv.h"

namespace {

using qrvntest::SimServerControl;
using qrvntest::simSystem;

// Runs the data-queue calls against a running simulated server and checks their result codes, the
// entries they deliver and what the server did. SetUp resets the server, creates TESTQ and opens
// it, so no test depends on another's entries. The write and read helpers work on the fixture's
// hQueue and hError, so a test can redirect them by swapping hQueue. Keys are written as PC text
// and brought into server form before the call, while records go unconverted. SimServerControl is
// a second channel to the server, for injecting faults and for looking at its state and log.
std::string server(const std::string& pc) { return qrvntest::toServerForm(pc); }
std::string hex(const std::string& bytes) { return qrvntest::hexOf(bytes); }

// key and data are filled only when rc is 0. The key is in server form, so it compares with
// server(...), not with PC text.
struct ReadResult {
  uint32_t rc = 0xFFFFFFFF;
  std::string key, data;
  DWORD elapsedMs = 0;
};

class DataQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.connected()) << "the simulated server is not running";
    // Has to precede createQueue: creating a queue that exists fails, so a TESTQ left by an
    // earlier test would stop this one here.
    ASSERT_TRUE(control.reset());
    ASSERT_EQ(0u, zvkSV_CreateErrorHandle(&hError));
    ASSERT_EQ(0u, createQueue(kName, 200));
    ASSERT_EQ(0u, zvkDQ_Open(kName, kLib, simSystem(), &hQueue, hError));
  }
  // GoogleTest calls this even after a failed ASSERT in SetUp, so either handle may still be 0;
  // the results are therefore not checked.
  void TearDown() override {
    zvkDQ_Close(hQueue);
    zvkSV_DeleteErrorHandle(hError);
  }

  // Hands back the code of zvkDQ_Create unjudged, because SetUp expects success and
  // BadInputGivesCodesNeverACrash expects a refusal. The attribute handle must live until the
  // create has used it.
  uint32_t createQueue(const char* name, uint32_t maxRecLen) {
    uint32_t hAttr = zvkDQ_CreateAttr();
    EXPECT_NE(0u, hAttr);
    EXPECT_EQ(0u, zvkDQ_SetMaxRecLen(hAttr, maxRecLen));
    EXPECT_EQ(0u, zvkDQ_SetOrder(hAttr, 2));
    EXPECT_EQ(0u, zvkDQ_SetKeySize(hAttr, 12));
    EXPECT_EQ(0u, zvkDQ_SetAuthority(hAttr, 1));
    EXPECT_EQ(0u, zvkDQ_SetForceToStorage(hAttr, 0));
    EXPECT_EQ(0u, zvkDQ_SetSenderID(hAttr, 0));
    uint32_t rc = zvkDQ_Create(name, kLib, simSystem(), hAttr, hError);
    EXPECT_EQ(0u, zvkDQ_DeleteAttr(hAttr));
    return rc;
  }

  // Returns the code of zvkDQ_Write alone; the codes of the preparing calls are dropped. The key's
  // real length is passed on.
  uint32_t write(const std::string& pcKey, const std::string& record) {
    uint32_t hData = zvkDQ_CreateData();
    std::string key = server(pcKey);
    zvkDQ_SetDataAddr(hData, const_cast<char*>(record.data()), static_cast<uint32_t>(record.size()));
    zvkDQ_SetConvert(hData, 0);
    zvkDQ_SetKey(hData, key.data(), static_cast<uint32_t>(key.size()));
    uint32_t rc = zvkDQ_Write(hQueue, hData, 1, hError);
    zvkDQ_DeleteData(hData);
    return rc;
  }

  // A read as the transport makes it: start, then check every 200 ms
  // while pending, within a limit of the test's own.
  ReadResult read(const std::string& pcKey, uint16_t order, int32_t waitSecs, uint32_t bufferSize = 200,
                  DWORD limitMs = 15000) {
    ReadResult r;
    std::vector<char> buffer(bufferSize);
    uint32_t hData = zvkDQ_CreateData();
    std::string key = server(pcKey);
    zvkDQ_SetDataAddr(hData, buffer.data(), bufferSize);
    zvkDQ_SetConvert(hData, 0);
    // The length is fixed at the queue's key size, so pcKey must give at least 12 bytes; a shorter
    // one would be read past its end.
    zvkDQ_SetKey(hData, key.data(), 12);
    zvkDQ_SetSearchOrder(hData, order);
    // Taken before the start, so elapsedMs covers the start as well as the checks. The unsigned
    // subtractions stay right when the tick count wraps.
    DWORD t0 = GetTickCount();
    uint32_t hRead = 0;
    r.rc = zvkDQ_AsyncRead(hQueue, hData, waitSecs, &hRead, hError);
    // A failed start skips the checks and keeps its code. If limitMs runs out first, rc stays
    // ZVKDQ_PENDING, so a test fails on the code instead of hanging.
    if (r.rc == 0)
      while ((r.rc = zvkDQ_CheckData(hRead, hError)) == ZVKDQ_PENDING && GetTickCount() - t0 < limitMs) Sleep(200);
    r.elapsedMs = GetTickCount() - t0;
    if (r.rc == 0) {
      // Room for the 12 key bytes and no terminator, hence the assign with a length below.
      char k[12];
      uint32_t len = 0;
      zvkDQ_GetRetKey(hData, k);
      zvkDQ_GetDataLen(hData, &len);
      r.key.assign(k, 12);
      // len is the entry's length; taking the whole buffer would append its zero filling.
      r.data.assign(buffer.data(), len);
    }
    zvkDQ_DeleteData(hData);
    return r;
  }

  static constexpr const char* kLib = "QRVNDQLIB";
  static constexpr const char* kName = "TESTQ";
  SimServerControl control;
  uint32_t hError = 0, hQueue = 0;
};

TEST_F(DataQueueTest, EntriesOfOneKeyComeOutInTheOrderWritten) {
  for (auto d : {"first", "second", "third"}) ASSERT_EQ(0u, write("SS0000AAA000", d));
  // Still on the queue when the last read reports no data, which shows that an equal search passes
  // over other keys.
  ASSERT_EQ(0u, write("SS0001AAA000", "other key"));
  for (auto d : {"first", "second", "third"}) {
    ReadResult r = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 0);
    ASSERT_EQ(0u, r.rc);
    EXPECT_EQ(d, r.data);
    EXPECT_EQ(server("SS0000AAA000"), r.key);
  }
  EXPECT_EQ(uint32_t(ZVKDQ_NO_DATA), read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 0).rc);
}

TEST_F(DataQueueTest, WaitsEndAsAskedAndAnEntryEndsAWaitAtOnce) {
  ReadResult none = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 0);
  EXPECT_EQ(uint32_t(ZVKDQ_NO_DATA), none.rc);
  EXPECT_LT(none.elapsedMs, 5000u);
  ReadResult oneSecond = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 1);
  EXPECT_EQ(uint32_t(ZVKDQ_NO_DATA), oneSecond.rc);
  // The tick count moves in steps of some 10 to 16 ms, so a wait of 1000 ms can measure a little
  // short.
  EXPECT_GE(oneSecond.elapsedMs, 900u);
  EXPECT_LT(oneSecond.elapsedMs, 4000u);
  // Without limit: the entry written by another thread meanwhile ends it.
  uint32_t written = 1;
  std::thread writer([&] {
    // Gives the read time to be pending; an entry written earlier would be found without any wait.
    Sleep(500);
    written = write("SS0000AAA000", "late");
  });
  ReadResult late = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, -1);
  // Must come before written is looked at, which the other thread sets.
  writer.join();
  EXPECT_EQ(0u, written);
  EXPECT_EQ(0u, late.rc);
  EXPECT_EQ("late", late.data);
  EXPECT_LT(late.elapsedMs, 10000u);
}

// A server that holds a read and says nothing: the read still ends a
// little after its wait, as one whose wait ran out, and the entry that the
// server had kept back is there for the next read.
TEST_F(DataQueueTest, AReadEndsByItsWaitWhenTheServerSaysNothing) {
  // Written before the fault is set, so that a read without data is due to the held answer and not
  // to an empty queue.
  ASSERT_EQ(0u, write("SS0000AAA000", "kept"));
  ASSERT_TRUE(control.fault("dq.hold_answer_read"));
  // The limit of 30000 lies above the 15000 allowed below, so a read that never ends fails on its
  // code and on its time.
  ReadResult held = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 1, 200, 30000);
  control.command("RESUME");  // should the read not have ended by itself
  EXPECT_EQ(uint32_t(ZVKDQ_NO_DATA), held.rc);
  EXPECT_GE(held.elapsedMs, 900u);
  EXPECT_LT(held.elapsedMs, 15000u);
  ReadResult next = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 5);
  EXPECT_EQ(0u, next.rc);
  EXPECT_EQ("kept", next.data);
}

// Z and eleven blanks sort below any key of Z followed by letters or digits, in ASCII as in
// EBCDIC, and Z is the highest capital in both. Greater-or-equal thus reaches ZA0003AAA000 but not
// XR0002AAA000.
TEST_F(DataQueueTest, ZAndElevenBlanksWithOrder4TakesOnlyTheReceiveLoopsEntries) {
  const char* others[] = {"FFFFFFFFFFFF", "SS0000AAA000", "AS0001AAA000", "BS0001AAA000", "XR0002AAA000"};
  const char* loops[] = {"ZA0003AAA000", "ZR0004AAA000", "ZZZZZZZZZZZZ"};
  for (auto k : others) ASSERT_EQ(0u, write(k, k));
  // Written in rising key order, so order of age and order of key lead to the same expectation in
  // the loop below.
  for (auto k : loops) ASSERT_EQ(0u, write(k, k));
  for (auto k : loops) {
    ReadResult r = read("Z           ", ZVKDQ_SEARCH_GREATER_OR_EQUAL, 0);
    ASSERT_EQ(0u, r.rc);
    EXPECT_EQ(server(k), r.key);
    EXPECT_EQ(k, r.data);
  }
  EXPECT_EQ(uint32_t(ZVKDQ_NO_DATA), read("Z           ", ZVKDQ_SEARCH_GREATER_OR_EQUAL, 0).rc);
  // Asks the server for its entries, since reading them through the queue would take them off.
  std::string entries = control.body(std::string("ENTRIES ") + simSystem() + " " + kLib + " " + kName);
  for (auto k : others) EXPECT_NE(std::string::npos, entries.find("key=" + hex(server(k)))) << k;
}

TEST_F(DataQueueTest, DeletingTheQueueEndsAPendingReadWithAFailure) {
  uint32_t deleted = 1;
  std::thread deleter([&] {
    Sleep(700);
    // A handle of its own keeps this thread's calls away from hError, whose text is checked below
    // for the read's failure.
    uint32_t hOwnError = 0;
    zvkSV_CreateErrorHandle(&hOwnError);
    deleted = zvkDQ_Delete(kName, kLib, simSystem(), hOwnError);
    zvkSV_DeleteErrorHandle(hOwnError);
  });
  ReadResult r = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, -1);
  deleter.join();
  EXPECT_EQ(0u, deleted);
  EXPECT_NE(0u, r.rc);
  // PENDING would mean that read() gave up at its limit, NO_DATA that the deletion passed for a
  // wait that ran out.
  EXPECT_NE(uint32_t(ZVKDQ_PENDING), r.rc);
  EXPECT_NE(uint32_t(ZVKDQ_NO_DATA), r.rc);
  EXPECT_LT(r.elapsedMs, 10000u);
  char text[256];
  zvkSV_GetErrorText(hError, text, sizeof text);
  EXPECT_NE('\0', text[0]);
}

TEST_F(DataQueueTest, BadInputGivesCodesNeverACrash) {
  // Record and key the queue cannot take.
  EXPECT_NE(0u, write("SS0000AAA000", std::string(201, 'x')));
  uint32_t hData = zvkDQ_CreateData();
  std::string longKey = server("SS0000AAA000X");
  zvkDQ_SetDataAddr(hData, const_cast<char*>("r"), 1);
  zvkDQ_SetKey(hData, longKey.data(), 13);
  EXPECT_NE(0u, zvkDQ_Write(hQueue, hData, 1, hError));
  EXPECT_NE(0u, zvkDQ_SetDataAddr(hData, nullptr, 5));
  EXPECT_NE(0u, zvkDQ_SetKey(hData, nullptr, 12));
  EXPECT_NE(0u, zvkDQ_SetConvert(hData, 1));
  // From here on hData is a deleted handle, used below on purpose.
  zvkDQ_DeleteData(hData);
  // Closed and unknown handles.
  EXPECT_NE(0u, zvkDQ_Write(hQueue, hData, 1, hError));
  EXPECT_NE(0u, zvkDQ_SetMaxRecLen(4711, 100));
  EXPECT_NE(0u, zvkDQ_CheckData(4711, hError));
  uint32_t len = 0;
  EXPECT_NE(0u, zvkDQ_GetDataLen(hData, &len));
  uint32_t hOther = 0;
  ASSERT_EQ(0u, zvkDQ_Open(kName, kLib, simSystem(), &hOther, hError));
  EXPECT_EQ(0u, zvkDQ_Close(hOther));
  EXPECT_NE(0u, zvkDQ_Close(hOther));
  EXPECT_NE(0u, zvkDQ_Open("", kLib, simSystem(), &hOther, hError));
  // hOther still held the closed handle's number before this open, so the failed call itself must
  // have set it to 0.
  EXPECT_EQ(0u, hOther);
  EXPECT_NE(0u, createQueue(kName, 200));   // exists already
  EXPECT_NE(0u, zvkDQ_Create(nullptr, kLib, simSystem(), 1, hError));
  // An entry longer than the reader's buffer is refused and stays on the queue.
  ASSERT_EQ(0u, write("SS0000AAA000", std::string(150, 'y')));
  EXPECT_NE(0u, read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 0, 100).rc);
  ReadResult whole = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 0, 200);
  EXPECT_EQ(0u, whole.rc);
  EXPECT_EQ(150u, whole.data.size());
}

// Opening asks the server nothing; the write or read that needs a queue
// that is not there fails with ZVKDQ_NO_QUEUE, one on a system that is
// not configured as unreachable.
TEST_F(DataQueueTest, OpenAsksTheServerNothingAndAMissingQueueFailsItsWriteAndRead) {
  const std::string before = control.command("DQCOUNT");
  uint32_t hMissing = 0, hNoSystem = 0;
  ASSERT_EQ(0u, zvkDQ_Open("NOSUCHQ", kLib, simSystem(), &hMissing, hError));
  ASSERT_EQ(0u, zvkDQ_Open(kName, kLib, "NOSYSTEM", &hNoSystem, hError));
  EXPECT_EQ(before, control.command("DQCOUNT"));
  std::swap(hQueue, hMissing);
  EXPECT_EQ(uint32_t(ZVKDQ_NO_QUEUE), write("SS0000AAA000", "nowhere"));
  EXPECT_EQ(uint32_t(ZVKDQ_NO_QUEUE), read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 0).rc);
  // hQueue now holds the NOSYSTEM handle, hNoSystem the NOSUCHQ one, and hMissing still the one of
  // TESTQ.
  std::swap(hQueue, hNoSystem);
  uint32_t unreachable = write("SS0000AAA000", "nowhere");
  EXPECT_NE(0u, unreachable);
  EXPECT_NE(uint32_t(ZVKDQ_NO_QUEUE), unreachable);
  // The swaps are undone in reverse order. The other way round hNoSystem would end up with TESTQ,
  // which would be closed below, and the last write would go to NOSUCHQ.
  std::swap(hQueue, hNoSystem);
  std::swap(hQueue, hMissing);
  EXPECT_EQ(0u, zvkDQ_Close(hMissing));
  EXPECT_EQ(0u, zvkDQ_Close(hNoSystem));
  EXPECT_EQ(0u, write("SS0000AAA000", "here"));
}

// A check of a pending read waits on its connection for up to 200 ms
// rather than coming back at once, and reports the entry once it came.
TEST_F(DataQueueTest, ACheckWaitsForTheAnswerOnTheConnection) {
  // The answer is delivered into this buffer, so it has to live until a check reports the end of
  // the read.
  std::vector<char> buffer(200);
  uint32_t hData = zvkDQ_CreateData();
  std::string key = server("SS0000AAA000");
  zvkDQ_SetDataAddr(hData, buffer.data(), 200);
  zvkDQ_SetConvert(hData, 0);
  zvkDQ_SetKey(hData, key.data(), 12);
  zvkDQ_SetSearchOrder(hData, ZVKDQ_SEARCH_EQUAL);
  uint32_t hRead = 0;
  ASSERT_EQ(0u, zvkDQ_AsyncRead(hQueue, hData, -1, &hRead, hError));
  DWORD t0 = GetTickCount();
  EXPECT_EQ(uint32_t(ZVKDQ_PENDING), zvkDQ_CheckData(hRead, hError));
  EXPECT_GE(GetTickCount() - t0, 150u);
  ASSERT_EQ(0u, write("SS0000AAA000", "came"));
  uint32_t rc = ZVKDQ_PENDING;
  // No Sleep is needed, as a pending check waits by itself; 50 checks of up to 200 ms make about
  // 10 seconds.
  for (int i = 0; i < 50 && rc == ZVKDQ_PENDING; ++i) rc = zvkDQ_CheckData(hRead, hError);
  EXPECT_EQ(0u, rc);
  uint32_t len = 0;
  zvkDQ_GetDataLen(hData, &len);
  EXPECT_EQ("came", std::string(buffer.data(), len));
  zvkDQ_DeleteData(hData);
}

TEST_F(DataQueueTest, ServerLogsOperationsInHexAndInjectsRefusals) {
  ASSERT_TRUE(control.fault("dq.refuse_write"));
  EXPECT_NE(0u, write("SS0000AAA000", "refused"));
  // Succeeds with nothing done to lift the fault, so one fault refuses one write. The record's
  // bytes 01 02 FE appear in the log unconverted, as 0102FE.
  ASSERT_EQ(0u, write("SS0000AAA000", std::string("\x01\x02\xFE", 3)));
  std::string log = control.log();
  EXPECT_NE(std::string::npos, log.find("dq.refuse_write"));
  EXPECT_NE(std::string::npos, log.find("DQ WRITE " + std::string(simSystem()) + " QRVNDQLIB/TESTQ key=" +
                                        hex(server("SS0000AAA000")) + " len=3 data=0102FE rc=0"));
}

TEST_F(DataQueueTest, AfterAServerRestartTheQueueIsGoneAndNewOperationsWork) {
  ASSERT_EQ(0u, write("SS0000AAA000", "before"));
  ASSERT_TRUE(control.ok("RESTART"));
  Sleep(100);
  // The pooled connections ended with the server; a new one finds the
  // queue gone until it is made again.
  EXPECT_NE(0u, write("SS0000AAA000", "lost"));
  ASSERT_EQ(0u, createQueue(kName, 200));
  // Goes through the hQueue opened before the restart: the handle stays usable and needs no new
  // open.
  ASSERT_EQ(0u, write("SS0000AAA000", "after"));
  ReadResult r = read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 0);
  EXPECT_EQ(0u, r.rc);
  // The same key held "before" ahead of the restart; getting "after" first shows that the old
  // entry is gone.
  EXPECT_EQ("after", r.data);
}

}  // namespace
