/*
 * Drives QueueStore directly, without a network or control commands, against one keyed queue that
 * is created afresh for each test. Entries are written and then read back by search order and key;
 * a successful read removes its entry, so later reads and the count of entries show what was
 * taken. Waiting reads run on a second thread while the test writes to the queue or removes it.
 * Return codes for bad input and the text left in the log are checked as well.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "queue_store.h"
#include "server_chars.h"

namespace {

const QueueName Q{"SYS1", "QRVNDQLIB", "PCQ"};

class QueueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QueueAttributes a;
    a.maxRecLen = 200;
    a.order = DQ_ORDER_KEYED;
    a.keySize = 12;
    a.authority = 1;
    ASSERT_EQ(DQ_OK, store.create(Q, a));
  }
  std::string key(const std::string& pc) { return toServerChars(pc); }
  // The buffer size of 200 equals the queue's longest record, so size cannot be why a read fails
  // here; the check of DQ_BUFFER_TOO_SMALL calls the store itself.
  uint32_t readKey(uint16_t order, const std::string& pcKey, int64_t waitMs, QueueEntry& e) {
    return store.readBySearch(Q, order, key(pcKey), waitMs, 200, e, nullptr);
  }
  ServerLog log;
  // Built from log, so log has to stay declared before it.
  QueueStore store{log};
};

TEST_F(QueueStoreTest, EntriesOfOneKeyComeOutInTheOrderWritten) {
  for (auto d : {"one", "two", "three"}) ASSERT_EQ(DQ_OK, store.write(Q, key("SS0000AAA000"), d));
  ASSERT_EQ(DQ_OK, store.write(Q, key("SS0001AAA000"), "other"));
  QueueEntry e;
  for (auto d : {"one", "two", "three"}) {
    ASSERT_EQ(DQ_OK, readKey(DQ_SEARCH_EQUAL, "SS0000AAA000", 0, e));
    EXPECT_EQ(d, e.data);
  }
  // The fourth read finds nothing although another key is still queued: a search for equal does
  // not fall through to it.
  EXPECT_EQ(DQ_NO_DATA, readKey(DQ_SEARCH_EQUAL, "SS0000AAA000", 0, e));
  EXPECT_EQ(1u, store.entries(Q).size());
}

TEST_F(QueueStoreTest, WaitZeroWithoutMatchEndsAtOnceAndWaitNEndsAfterN) {
  QueueEntry e;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(DQ_NO_DATA, readKey(DQ_SEARCH_EQUAL, "SS0000AAA000", 0, e));
  EXPECT_EQ(DQ_NO_DATA, readKey(DQ_SEARCH_EQUAL, "SS0000AAA000", 300, e));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // The clock spans both reads, so the second must last its 300 ms, and the upper bound leaves no
  // room for a long first one.
  EXPECT_GE(ms, 300);
  EXPECT_LT(ms, 2000);
}

TEST_F(QueueStoreTest, GreaterOrEqualOnZAndBlanksTakesOnlyTheLoopsEntries) {
  for (auto k : {"FFFFFFFFFFFF", "SS0000AAA000", "AS0001AAA000", "BS0001AAA000", "XR0001AAA000"})
    ASSERT_EQ(DQ_OK, store.write(Q, key(k), k));
  // In server characters a blank sorts below letters and digits, so Z with eleven blanks is below
  // each of these three keys. F, S, A, B and X sort below Z there, which keeps the other five
  // entries out.
  for (auto k : {"ZA0002AAA000", "ZR0003AAA000", "ZZZZZZZZZZZZ"}) ASSERT_EQ(DQ_OK, store.write(Q, key(k), k));
  QueueEntry e;
  for (auto k : {"ZA0002AAA000", "ZR0003AAA000", "ZZZZZZZZZZZZ"}) {
    ASSERT_EQ(DQ_OK, readKey(DQ_SEARCH_GREATER_OR_EQUAL, "Z           ", 0, e));
    EXPECT_EQ(key(k), e.key);
  }
  EXPECT_EQ(DQ_NO_DATA, readKey(DQ_SEARCH_GREATER_OR_EQUAL, "Z           ", 0, e));
  EXPECT_EQ(5u, store.entries(Q).size());
}

TEST_F(QueueStoreTest, ReadWaitsForTheEntryAndDeleteEndsAPendingRead) {
  auto reader = std::async(std::launch::async, [&] {
    QueueEntry e;
    uint32_t rc = readKey(DQ_SEARCH_EQUAL, "SS0000AAA000", -1, e);
    return std::make_pair(rc, e.data);
  });
  // Gives the reader time to start waiting; had the write come first, the read would succeed
  // without testing the wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(DQ_OK, store.write(Q, key("SS0000AAA000"), "late"));
  ASSERT_EQ(std::future_status::ready, reader.wait_for(std::chrono::seconds(5)));
  EXPECT_EQ(std::make_pair(uint32_t(DQ_OK), std::string("late")), reader.get());

  auto pending = std::async(std::launch::async, [&] {
    QueueEntry e;
    return readKey(DQ_SEARCH_EQUAL, "SS0000AAA000", -1, e);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(DQ_OK, store.remove(Q));
  ASSERT_EQ(std::future_status::ready, pending.wait_for(std::chrono::seconds(5)));
  // Removing the queue has to wake the unlimited read, which then reports the deletion and not
  // missing data.
  EXPECT_EQ(uint32_t(DQ_DELETED), pending.get());
}

TEST_F(QueueStoreTest, BadInputGivesCodes) {
  QueueEntry e;
  EXPECT_EQ(DQ_BAD_KEY, store.write(Q, "short", "x"));
  EXPECT_EQ(DQ_RECORD_TOO_LONG, store.write(Q, key("SS0000AAA000"), std::string(201, 'x')));
  EXPECT_EQ(DQ_BAD_KEY, store.readBySearch(Q, DQ_SEARCH_EQUAL, "k", 0, 200, e, nullptr));
  EXPECT_EQ(DQ_UNSUPPORTED, readKey(3, "SS0000AAA000", 0, e));
  EXPECT_EQ(DQ_NOT_FOUND, store.write(QueueName{"SYS1", "QRVNDQLIB", "NONE"}, key("SS0000AAA000"), "x"));
  QueueAttributes a;
  a.maxRecLen = 100;
  a.order = DQ_ORDER_KEYED;
  a.keySize = 12;
  a.authority = 1;
  // The name alone decides: the differing record length of 100 does not matter.
  EXPECT_EQ(DQ_EXISTS, store.create(Q, a));
  EXPECT_EQ(DQ_BAD_ARGUMENT, store.create(QueueName{"SYS1", "LIBRARY1234", "Q"}, a));
  a.order = 0;
  EXPECT_EQ(DQ_UNSUPPORTED, store.create(QueueName{"SYS1", "L", "Q"}, a));
  // An entry longer than the reader's buffer is refused and stays.
  ASSERT_EQ(DQ_OK, store.write(Q, key("SS0000AAA000"), std::string(150, 'y')));
  EXPECT_EQ(DQ_BUFFER_TOO_SMALL, store.readBySearch(Q, DQ_SEARCH_EQUAL, key("SS0000AAA000"), 0, 100, e, nullptr));
  EXPECT_EQ(1u, store.entries(Q).size());
}

TEST_F(QueueStoreTest, EveryOperationIsLoggedWithKeyAndDataInHex) {
  ASSERT_EQ(DQ_OK, store.write(Q, key("SS0000AAA000"), "\x01\xFF"));
  QueueEntry e;
  readKey(DQ_SEARCH_EQUAL, "SS0000AAA000", 0, e);
  const std::string all = log.all();
  EXPECT_NE(std::string::npos, all.find("DQ CREATE SYS1 QRVNDQLIB/PCQ maxreclen=200"));
  // The key is SS0000AAA000 in server characters: S is E2, 0 is F0 and A is C1.
  EXPECT_NE(std::string::npos, all.find("DQ WRITE SYS1 QRVNDQLIB/PCQ key=E2E2F0F0F0F0C1C1C1F0F0F0 len=2 data=01FF rc=0"));
  EXPECT_NE(std::string::npos, all.find("got key=E2E2F0F0F0F0C1C1C1F0F0F0 len=2 data=01FF"));
}

}  // namespace
