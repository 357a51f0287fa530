/*
 * Runs the request processor on the test's own thread: a request is written to the queue as
 * chained records, serveOneRequest handles it without waiting, and the answer is read back by key.
 * The request's id ties the two together, with A or B in front for the request's records and S or
 * Z for the answer's. Handler choices and faults held in ServerState decide what comes back, so
 * they have to be set before the request is served.
 */
#include <gtest/gtest.h>

#include "bytes.h"
#include "messages.h"
#include "request_processor.h"
#include "server_chars.h"

namespace {

const QueueName Q{"SYS1", "QRVNDQLIB", "PCQ"};

// A PC's request as the PC writes it: first record 'A' + id, later ones 'B' + id.
void writePcRequest(QueueStore& store, const std::string& id, const std::string& data, uint32_t maxRecLen,
                    uint32_t version = 0, const std::string& pgm = "QRVNTEST/ECHO", uint32_t function = 7) {
  // Each record has room for maxRecLen less the header, here 8320 - 128 = 8192 bytes. 20000 bytes
  // therefore go out as 8192, 8192 and 3616, with bytesLeft at 11808, 3616 and 0.
  size_t room = maxRecLen - RECORD_HEADER_SIZE, done = 0;
  char prefix = 'A';
  // The condition comes last so that empty data still yields one record, a header alone.
  do {
    size_t n = std::min(room, data.size() - done);
    RecordHeader h;
    h.entryType = ENTRY_REQUEST;
    h.pgmName = pgm;
    h.functionId = function;
    h.dataVersion = version;
    // The same total stands in each record of the chain; a later record with another total makes
    // the processor answer with an error.
    h.totalData = static_cast<uint32_t>(data.size());
    h.dataLength = static_cast<uint32_t>(n);
    h.bytesLeft = static_cast<uint32_t>(data.size() - done - n);
    ASSERT_EQ(DQ_OK, store.write(Q, makeKey(prefix, id), makeRecordHeader(h) + data.substr(done, n)));
    done += n;
    prefix = 'B';
  } while (done < data.size());
}

class RequestProcessorTest : public ::testing::Test {
 protected:
  // Also called by the fault tests between their cases, after clear() has dropped the queue.
  void SetUp() override {
    QueueAttributes a;
    a.maxRecLen = 8320;
    a.order = DQ_ORDER_KEYED;
    a.keySize = 12;
    a.authority = 1;
    ASSERT_EQ(DQ_OK, state.store.create(Q, a));
  }
  // The answer as the PC would read it, by key.
  IncomingMessage answer(const std::string& pcKey) {
    IncomingMessage in;
    const std::string key = toServerChars(pcKey);
    // Collects the whole chain without waiting. A broken chain can still return DQ_OK and is then
    // described in problem, so callers have to look there.
    EXPECT_EQ(DQ_OK, readMessage(state.store, Q, QueueStore::searchOrder(DQ_SEARCH_EQUAL, key), "test", nullptr, 0, in));
    return in;
  }
  ServerState state;
};

TEST_F(RequestProcessorTest, EchoesAMultiRecordRequestUnderItsAnswerKeyAndFreesItself) {
  std::string data;
  // 7 is odd, so the pattern passes through all 256 byte values before it repeats, zeros included.
  for (int i = 0; i < 20000; ++i) data.push_back(static_cast<char>(i * 7));
  writePcRequest(state.store, "S0000AAA000", data, 8320, 1);
  ASSERT_EQ(DQ_OK, serveOneRequest(state, Q, 0));
  auto entries = state.store.entries(Q);
  ASSERT_EQ(4u, entries.size());   // three answer records and the free-processor entry
  EXPECT_EQ(8320u, entries[0].data.size());
  EXPECT_EQ(8320u, entries[1].data.size());
  EXPECT_EQ(128u + 3616u, entries[2].data.size());
  EXPECT_EQ(toServerChars("FFFFFFFFFFFF"), entries[3].key);
  IncomingMessage in = answer("SS0000AAA000");
  EXPECT_EQ("", in.problem);
  EXPECT_EQ(ENTRY_RETURN, in.header.entryType);
  EXPECT_EQ(1u, in.header.dataVersion);
  EXPECT_EQ(data, in.data);
}

TEST_F(RequestProcessorTest, AsynchronousRequestsAreAnsweredUnderZAndHandlersChooseTheAnswer) {
  HandlerChoice err{HandlerChoice::ErrorRecord, 0x8615};
  // The choice is bound to a program and a function, and the request below must carry both to get
  // it.
  state.handlers.set("OTHERPGM", 3, err);
  writePcRequest(state.store, "A0001AAA000", "abc", 8320, 0, "OTHERPGM", 3);
  ASSERT_EQ(DQ_OK, serveOneRequest(state, Q, 0));
  // The id's first letter picks the answer's prefix: A0001AAA000 comes back under Z, whereas
  // S0000AAA000 comes back under S.
  IncomingMessage in = answer("ZA0001AAA000");
  EXPECT_EQ(ENTRY_ERROR, in.header.entryType);
  EXPECT_EQ(0x8615u, in.header.returnCode);
  EXPECT_EQ(0u, in.header.totalData);
}

TEST_F(RequestProcessorTest, RequestsOfTheObjectProgramGoToTheObjectService) {
  // Function 14, the server's date and time, needs no objects.
  writePcRequest(state.store, "S0003AAA000", "", 8320, 0, OBJECT_PROGRAM, 14);
  ASSERT_EQ(DQ_OK, serveOneRequest(state, Q, 0));
  IncomingMessage in = answer("SS0003AAA000");
  EXPECT_EQ(ENTRY_RETURN, in.header.entryType);
  EXPECT_EQ(0u, in.header.returnCode);
  EXPECT_EQ(1u, in.header.dataVersion);
  EXPECT_FALSE(in.data.empty());
  // A test can still have them echoed.
  state.handlers.set(OBJECT_PROGRAM, -1, HandlerChoice{});
  // The choice set with function -1 applies to function 14 as well, and a default HandlerChoice
  // echoes.
  writePcRequest(state.store, "S0004AAA000", "raw", 8320, 0, OBJECT_PROGRAM, 14);
  ASSERT_EQ(DQ_OK, serveOneRequest(state, Q, 0));
  EXPECT_EQ("raw", answer("SS0004AAA000").data);
}

TEST_F(RequestProcessorTest, BrokenChainIsAnsweredWithAnErrorRecord) {
  // A later record whose total differs from the first's.
  writePcRequest(state.store, "S0002AAA000", std::string(9000, 'x'), 8320);
  // 9000 bytes make a second record of 808. Reading takes it off the queue, so it can be altered
  // and put back under its key.
  QueueEntry later;
  ASSERT_EQ(DQ_OK, state.store.read(Q, QueueStore::searchOrder(DQ_SEARCH_EQUAL, makeKey('B', "S0002AAA000")), "t", 0,
                                    8320, later));
  // Offset 40 is the header's total: 9001 now stands against the 9000 of the first record.
  putBE32(later.data, 40, 9001);
  ASSERT_EQ(DQ_OK, state.store.write(Q, later.key, later.data));
  ASSERT_EQ(DQ_OK, serveOneRequest(state, Q, 0));
  IncomingMessage in = answer("SS0002AAA000");
  EXPECT_EQ(ENTRY_ERROR, in.header.entryType);
  EXPECT_EQ(0x8404u, in.header.returnCode);
}

// Each answer fault, on a 20000-byte answer, breaks the chain the way the
// reader must notice.
TEST_F(RequestProcessorTest, AnswerFaultsBreakTheChainAsAsked) {
  // records is what the queue holds after the answer, where 20000 bytes without a fault would give
  // three. A null problem means that the chain is not read back here.
  const struct {
    const char* fault;
    uint32_t value;
    size_t records;
    const char* problem;
  } cases[] = {
      {"rrp.out_of_order", 0, 3, "first record's lengths do not add up to the total"},
      {"rrp.change_total", 0, 3, "later record carries another total"},
      {"rrp.drop_later", 0, 2, nullptr},
      {"rrp.bad_lengths", 0, 3, "first record's lengths do not add up to the total"},
      {"rrp.overrun", 0, 3, "first record's data length is not its size"},
      {"rrp.claim_total", 0x40000000, 1, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    state.faults.set(c.fault, c.value, 1);
    // Holds back the free-processor entry, so the number of entries is the number of answer
    // records.
    state.faults.set("rrp.keep_token", 0, 1);
    // One digit of n completes the eleven characters that follow the prefix in a 12-byte key,
    // which allows for ten cases.
    const std::string id = "S010" + std::to_string(n++) + "AAA000";
    writePcRequest(state.store, id, std::string(20000, 'q'), 8320);
    ASSERT_EQ(DQ_OK, serveOneRequest(state, Q, 0));
    EXPECT_EQ(c.records, state.store.entries(Q).size());
    // Just rrp.claim_total has a value. Its single record claims 0x40000000 bytes and its lengths
    // add up to that, so the sum gives the reader no sign of the missing data.
    if (c.value) {
      QueueEntry first;
      ASSERT_EQ(DQ_OK, state.store.read(Q, QueueStore::searchOrder(DQ_SEARCH_EQUAL, makeKey('S', id)), "t", 0, 8320,
                                        first));
      RecordHeader h;
      ASSERT_TRUE(parseRecordHeader(first.data, h));
      EXPECT_EQ(c.value, h.totalData);
      // Added in 64 bits so that the sum cannot wrap around into a match.
      EXPECT_EQ(uint64_t(c.value), uint64_t(h.dataLength) + h.bytesLeft);
    }
    if (c.problem) {
      IncomingMessage in = answer("S" + id);
      EXPECT_EQ(c.problem, in.problem);
    }
    // Answer records that were not read would otherwise be counted in the next case.
    state.store.clear();
    SetUp();
  }
}

// The faults of a first record's header: cut below the header, a type that
// is none of the three, and another data version in every record.
TEST_F(RequestProcessorTest, AnswerHeaderFaultsSpoilTheHeaderAsAsked) {
  const struct {
    const char* fault;
    uint32_t value;
    size_t firstSize;          // 0: as written
    const char* problem;       // nullptr: the chain is sound
    uint32_t dataVersion;
  } cases[] = {
      {"rrp.short_record", 20, 20, "first record has no known header", 0},
      {"rrp.bad_header", 0, 0, "first record has no known header", 0},
      {"rrp.data_version", 7, 0, nullptr, 7},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    state.faults.set(c.fault, c.value, 1);
    state.faults.set("rrp.keep_token", 0, 1);
    const std::string id = "S020" + std::to_string(n++) + "AAA000";
    writePcRequest(state.store, id, std::string(20000, 'q'), 8320);
    ASSERT_EQ(DQ_OK, serveOneRequest(state, Q, 0));
    auto entries = state.store.entries(Q);
    // These faults spoil headers but leave the number of records as it was.
    ASSERT_EQ(3u, entries.size());
    // rrp.short_record takes its value, 20, as the size to which the first record is cut.
    if (c.firstSize) EXPECT_EQ(c.firstSize, entries[0].data.size());
    IncomingMessage in = answer("S" + id);
    EXPECT_EQ(c.problem ? c.problem : "", in.problem);
    if (!c.problem) {
      // The request was written with version 0, so the 7 must come from the fault.
      EXPECT_EQ(c.dataVersion, in.header.dataVersion);
      EXPECT_EQ(20000u, in.data.size());
    }
    state.store.clear();
    SetUp();
  }
}

}  // namespace
