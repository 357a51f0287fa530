/*
 * Talks to StartProgram as the PC does, with framed 48-byte records whose first byte is their
 * type: 1 to be assigned a queue, 2 to start request processors, 3 to end. The answer normally
 * repeats the type, and for a start it adds a return code and the PC id. The queue has to be
 * created before the start record is sent, since a start is refused until the queue exists with
 * the expected attributes. Each processor started shows as one free entry on that queue.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bytes.h"
#include "server_chars.h"
#include "start_program.h"

namespace {

// A message as the PC frames it: u16 length + 4, 0x12, 0xFF, the record.
std::string framed(const std::string& record) {
  // The length is stored high byte first and includes these four bytes: a 48-byte record gives 52,
  // or 00 34.
  std::string m(4, '\0');
  m[0] = static_cast<char>((record.size() + 4) >> 8);
  m[1] = static_cast<char>((record.size() + 4) & 0xFF);
  m[2] = '\x12';
  m[3] = '\xFF';
  return m + record;
}

std::string initRecord(const std::string& proposed) {
  // Begins as zeros, so a name shorter than its field is ended by the zeros behind it.
  std::string r(48, '\0');
  r[0] = 1;
  // Replaces as many bytes as the name has, which keeps later offsets in place and the record at
  // 48 bytes.
  r.replace(17, proposed.size(), toServerChars(proposed));
  r.replace(32, 3, toServerChars("000"));
  return r;
}

// The library at 6 and the queue at 17 each have 11 bytes, ten characters and an end. Count and
// record length are stored high byte first at 2 and 28.
std::string startRecord(uint32_t count, const std::string& lib, const std::string& name, uint32_t maxRecLen) {
  std::string r(48, '\0');
  r[0] = 2;
  putBE32(r, 2, count);
  r.replace(6, lib.size(), toServerChars(lib));
  r.replace(17, name.size(), toServerChars(name));
  putBE32(r, 28, maxRecLen);
  r.replace(32, 3, toServerChars("000"));
  return r;
}

class StartProgramTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Ends the request processors' threads before the state goes.
    state.reset();
    // The pause gives the threads time to leave before state, a member of this fixture, is
    // destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void createQueue(const std::string& name, uint32_t authority = 1) {
    QueueAttributes a;
    a.maxRecLen = 8320;
    a.order = DQ_ORDER_KEYED;
    a.keySize = 12;
    a.authority = authority;
    ASSERT_EQ(DQ_OK, state.store.create(QueueName{"SYS1", STATION_QUEUE_LIBRARY, name}, a));
  }
  size_t tokens(const std::string& name) {
    size_t n = 0;
    for (const auto& e : state.store.entries(QueueName{"SYS1", STATION_QUEUE_LIBRARY, name}))
      n += e.key == toServerChars("FFFFFFFFFFFF");
    return n;
  }
  ServerState state;
  StartProgram program{state, "SYS1"};
};

TEST_F(StartProgramTest, ConversationAssignsQueueStartsProcessorsAndTerminates) {
  auto station = program.onMessage(framed(initRecord("100000A")));
  ASSERT_TRUE(station);
  // One type byte and three texts of 11 bytes each, at 1, 12 and 23.
  ASSERT_EQ(34u, station->size());
  EXPECT_EQ(1, (*station)[0]);
  EXPECT_EQ(STATION_USER_PROFILE, pcTextOfField(*station, 1, 11));
  EXPECT_EQ(STATION_QUEUE_LIBRARY, pcTextOfField(*station, 12, 11));
  EXPECT_EQ("100000A", pcTextOfField(*station, 23, 11));

  createQueue("100000A");
  auto started = program.onMessage(framed(startRecord(3, STATION_QUEUE_LIBRARY, "100000A", 8320)));
  ASSERT_TRUE(started);
  // The type, four bytes of return code at 1, and the PC id with its end at 5.
  ASSERT_EQ(9u, started->size());
  EXPECT_EQ(2, (*started)[0]);
  EXPECT_EQ(0u, readBE32(*started, 1));
  EXPECT_EQ("AAA", pcTextOfField(*started, 5, 4));
  EXPECT_EQ(3u, tokens("100000A"));

  // One more: the same PC id, one more entry.
  auto more = program.onMessage(framed(startRecord(1, STATION_QUEUE_LIBRARY, "100000A", 8320)));
  ASSERT_TRUE(more);
  EXPECT_EQ("AAA", pcTextOfField(*more, 5, 4));
  EXPECT_EQ(4u, tokens("100000A"));

  std::string term(48, '\0');
  term[0] = 3;
  auto bye = program.onMessage(framed(term));
  ASSERT_TRUE(bye);
  EXPECT_EQ(9u, bye->size());
  EXPECT_EQ(3, (*bye)[0]);
}

TEST_F(StartProgramTest, QueueMissingOrOtherwiseSetUpIsRefused) {
  program.onMessage(framed(initRecord("PCQ")));
  auto missing = program.onMessage(framed(startRecord(1, STATION_QUEUE_LIBRARY, "PCQ", 8320)));
  ASSERT_TRUE(missing);
  EXPECT_EQ(uint32_t(START_CODE_QUEUE_NOT_READY), readBE32(*missing, 1));
  createQueue("PCQ", 2);   // public, but the start record does not ask for it
  auto other = program.onMessage(framed(startRecord(1, STATION_QUEUE_LIBRARY, "PCQ", 8320)));
  EXPECT_EQ(uint32_t(START_CODE_QUEUE_NOT_READY), readBE32(*other, 1));
  // Neither of the refused starts may leave a free-processor entry behind.
  EXPECT_EQ(0u, tokens("PCQ"));
}

TEST_F(StartProgramTest, FaultsChangeTheAnswers) {
  createQueue("PCQ");
  // Each fault is set for a single use, so it does not carry over to the next message.
  state.faults.set("pi.wrong_type", 0, 1);
  EXPECT_EQ(2, (*program.onMessage(framed(initRecord("PCQ"))))[0]);
  state.faults.set("pi.unterminated", 0, 1);
  auto unterminated = program.onMessage(framed(initRecord("PCQ")));
  // The 33 bytes behind the type are the three text fields; without a zero in them a reader finds
  // no end to any of the texts.
  EXPECT_EQ(std::string::npos, unterminated->substr(1, 33).find('\0'));
  state.faults.set("pi.short", 0, 1);
  EXPECT_EQ(2u, program.onMessage(framed(initRecord("PCQ")))->size());
  state.faults.set("pi.no_answer", 0, 1);
  EXPECT_FALSE(program.onMessage(framed(initRecord("PCQ"))));
  for (uint32_t code : {0x8615u, 0x00010000u}) {
    state.faults.set("pi.server_code", code, 1);
    EXPECT_EQ(code, readBE32(*program.onMessage(framed(startRecord(2, STATION_QUEUE_LIBRARY, "PCQ", 8320))), 1));
  }
  // A start that reports a server code adds no entries.
  EXPECT_EQ(0u, tokens("PCQ"));
  state.faults.set("pi.withhold_tokens", 0, 1);
  // Here the code says success although no entries follow, which the PC can notice on the queue
  // alone.
  EXPECT_EQ(0u, readBE32(*program.onMessage(framed(startRecord(2, STATION_QUEUE_LIBRARY, "PCQ", 8320))), 1));
  EXPECT_EQ(0u, tokens("PCQ"));
  // Not framed as the PC frames: no answer.
  EXPECT_FALSE(program.onMessage(initRecord("PCQ")));
}

}  // namespace
