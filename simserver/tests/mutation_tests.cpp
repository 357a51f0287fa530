#include <gtest/gtest.h>

#include <map>

#include "bytes.h"
#include "control.h"
#include "messages.h"
#include "mutation.h"
#include "objects/server_stream.h"
#include "server_chars.h"

namespace {

const QueueName Q{"SYS1", "QRVNDQLIB", "PCQ"};
const uint32_t MAX_RECORD = 400;

// An answer's data in the server's stream form: a text, a count and a u16 list.
std::string sampleStream() {
  objects::StreamWriter w;
  w.text(110, "OBJECTS/WELCOME.WAV").u32(510, 3).u16Array(200, {1, 2, 3});
  return std::string(w.bytes().begin(), w.bytes().end());
}

// A PC's queue as the start program expects it.
QueueAttributes pcQueue() {
  QueueAttributes a;
  a.maxRecLen = MAX_RECORD;
  a.order = DQ_ORDER_KEYED;
  a.keySize = 12;
  a.authority = 1;
  return a;
}

struct Written {
  std::vector<QueueEntry> entries;
  std::string log;
};

// One message written for an event class, with the mode on for the seed
// and the kinds given (none: the mode off); what landed on the queue and
// the log.
Written writeOne(uint64_t seed, const std::string& kinds, EventClass cls, const std::string& data) {
  ServerState state;
  EXPECT_EQ(DQ_OK, state.store.create(Q, pcQueue()));
  if (!kinds.empty()) {
    std::set<MutationKind> set;
    EXPECT_TRUE(parseMutationKinds(kinds, set)) << kinds;
    state.mutator.enable(seed, 1, set);
  }
  OutgoingMessage m;
  m.header.entryType = cls == EventClass::ServerRequest ? ENTRY_REQUEST : ENTRY_RETURN;
  m.header.pgmName = "KDX/JRV/PWS/PGM";
  m.header.dataVersion = 1;
  m.data = data;
  m.firstKey = m.laterKey = makeKey('S', "S0001AAA000");
  writeMessage(state.store, state.faults, "rrp.", Q, MAX_RECORD, m, &state.mutator, cls);
  return Written{state.store.entries(Q), state.log.all()};
}

std::string flat(const Written& w) {
  std::string all;
  for (const auto& e : w.entries) all += e.key + e.data;
  return all;
}

// The lengths of the packets of the first record's data, as the PC would
// walk them (no bounds trusted).
std::vector<uint32_t> packetLengths(const Written& w) {
  std::vector<uint32_t> out;
  if (w.entries.empty() || w.entries[0].data.size() < RECORD_HEADER_SIZE) return out;
  const std::string d = w.entries[0].data.substr(RECORD_HEADER_SIZE);
  for (size_t at = 0; at + 8 <= d.size();) {
    uint32_t n = readBE32(d, at);
    out.push_back(n);
    if (n < 8) break;
    at += n;
  }
  return out;
}

// Every kind changes what is written, logs itself with the seed and its
// index, and leaves the mark of its kind.
TEST(Mutation, EveryKindChangesTheMessageInItsOwnWay) {
  const std::string data = sampleStream();
  const std::string big(1000, 'x');  // three records: room for reordering
  struct Case {
    const char* kind;
    EventClass cls;
    std::string data;
    std::function<bool(const Written&)> shows;
  };
  auto textOfFirst = [](const Written& w) { return toPcChars(w.entries.at(0).data.substr(RECORD_HEADER_SIZE)); };
  auto hasPathOf = [&](size_t n) {
    return [n, textOfFirst](const Written& w) {
      std::string t = textOfFirst(w);
      return t.find("C:\\QRVN\\logs\\" + std::string(1, 'A')) != std::string::npos && readBE32(w.entries[0].data, RECORD_HEADER_SIZE) == 8 + n;
    };
  };
  const Case cases[] = {
      {"header.zero", EventClass::Answer, data, [](const Written& w) { return w.entries.size() == 1; }},
      {"header.max", EventClass::Answer, data,
       [](const Written& w) { return w.entries[0].data.find(std::string(4, '\xFF')) < RECORD_HEADER_SIZE; }},
      {"header.off_by_one", EventClass::Answer, data, [](const Written& w) { return w.entries.size() == 1; }},
      {"header.disagree", EventClass::Answer, data,
       [](const Written& w) {
         RecordHeader h;
         return parseRecordHeader(w.entries[0].data, h) && uint64_t(h.dataLength) + h.bytesLeft != h.totalData;
       }},
      {"header.type", EventClass::Answer, data,
       [](const Written& w) { return w.entries[0].data.compare(0, 10, toServerChars(ENTRY_RETURN)) != 0; }},
      {"header.key", EventClass::Answer, data,
       [](const Written& w) { return w.entries[0].key != makeKey('S', "S0001AAA000"); }},
      {"header.version", EventClass::Answer, data, [](const Written& w) { return readBE32(w.entries[0].data, 16) != 1; }},
      {"record.truncate", EventClass::Answer, data,
       [&](const Written& w) { return w.entries[0].data.size() < RECORD_HEADER_SIZE + data.size(); }},
      {"record.duplicate", EventClass::Answer, data, [](const Written& w) { return w.entries.size() == 2; }},
      {"record.reorder", EventClass::Answer, big,
       [](const Written& w) { return readBE32(w.entries[0].data, 28) != 1000 - (MAX_RECORD - RECORD_HEADER_SIZE); }},
      {"record.drop", EventClass::Answer, data, [](const Written& w) { return w.entries.empty(); }},
      {"packet.length", EventClass::Answer, data,
       [](const Written& w) {
         auto l = packetLengths(w);
         return l.empty() || (l[0] != 8 + 19) || l.size() < 3 || l[1] != 12 || l[2] != 14;
       }},
      {"packet.format", EventClass::Answer, data, [](const Written& w) { return w.entries.size() == 1; }},
      {"packet.code_point", EventClass::Answer, data, [](const Written& w) { return w.entries.size() == 1; }},
      {"stream.length_large", EventClass::Answer, data,
       [&](const Written& w) {
         size_t at = 0;
         for (uint32_t n : packetLengths(w)) {
           if (at + n > data.size()) return true;
           at += n;
         }
         return false;
       }},
      {"stream.length_small", EventClass::Answer, data,
       [](const Written& w) {
         for (uint32_t n : packetLengths(w))
           if (n < 8) return true;
         return false;
       }},
      {"stream.length_negative", EventClass::Answer, data,
       [](const Written& w) {
         for (uint32_t n : packetLengths(w))
           if (n >= 0x80000000u) return true;
         return false;
       }},
      {"stream.count", EventClass::Answer, data, [](const Written& w) { return packetLengths(w).size() == 3; }},
      {"text.unterminated", EventClass::Answer, data,
       [&](const Written& w) { return textOfFirst(w).find("WELCOME.WAVX") != std::string::npos; }},
      {"text.longest", EventClass::Answer, data,
       [](const Written& w) { return readBE32(w.entries[0].data, 20) >= 255 + 8; }},
      {"text.unmapped", EventClass::Answer, data, [](const Written& w) { return w.entries.size() == 1; }},
      {"path.dotdot", EventClass::ServerRequest, data,
       [&](const Written& w) { return textOfFirst(w).find("..") != std::string::npos; }},
      {"path.drive", EventClass::ServerRequest, data,
       [&](const Written& w) { return textOfFirst(w).find(':') != std::string::npos || textOfFirst(w).find("\\\\") != std::string::npos; }},
      {"path.device", EventClass::ServerRequest, data,
       [&](const Written& w) {
         std::string t = textOfFirst(w);
         for (const char* d : {"CON", "NUL", "COM1", "LPT1", "AUX", "PRN", "PHYSICALDRIVE0"})
           if (t.find(d) != std::string::npos) return true;
         return false;
       }},
      {"path.259", EventClass::ServerRequest, data, hasPathOf(259)},
      {"path.260", EventClass::ServerRequest, data, hasPathOf(260)},
  };
  EXPECT_EQ(static_cast<size_t>(MutationKind::Count), sizeof cases / sizeof cases[0]);
  for (const Case& c : cases) {
    for (uint64_t seed : {1u, 2u, 77u}) {
      Written w = writeOne(seed, c.kind, c.cls, c.data);
      EXPECT_NE(flat(writeOne(seed, "", c.cls, c.data)), flat(w)) << c.kind << " seed " << seed;
      EXPECT_NE(std::string::npos, w.log.find("MUTATE seed=" + std::to_string(seed) + " index=0 kind=" + c.kind))
          << c.kind << "\n" << w.log;
      if (c.kind != std::string("record.drop")) ASSERT_FALSE(w.entries.empty()) << c.kind;
      EXPECT_TRUE(c.shows(w)) << c.kind << " seed " << seed << "\n" << w.log;
    }
  }
}

// The seed alone decides: the same seed mutates the same events the same
// way, whatever ran before; another seed differs. One in N is about that.
TEST(Mutation, TheSeedAloneReproducesARunAndTheRateThinsIt) {
  auto run = [](uint64_t seed, uint32_t rate) {
    Mutator m([](const std::string&) {});
    std::set<MutationKind> all;
    parseMutationKinds("all", all);
    m.enable(seed, rate, all);
    std::string drawn;
    for (int i = 0; i < 400; ++i) {
      auto mu = m.draw(EventClass::Answer, sampleStream(), 1, false);
      drawn += mu ? std::string(mutationKindName(mu->kind())) + ";" : "-;";
      if (mu) {
        std::string d = sampleStream();
        mu->onData(d);
        drawn += toHex(d) + ";";
      }
    }
    return drawn;
  };
  EXPECT_EQ(run(42, 1), run(42, 1));
  EXPECT_NE(run(42, 1), run(43, 1));
  const std::string thin = run(42, 10);
  size_t skipped = 0;
  for (size_t p = thin.find("-;"); p != std::string::npos; p = thin.find("-;", p + 1)) ++skipped;
  EXPECT_GT(skipped, 300u);
  EXPECT_LT(skipped, 390u);
}

// The start program's answers and the free-processor entries are events too.
TEST(Mutation, ConversationAnswersAndFreeProcessorEntriesAreMutated) {
  std::set<MutationKind> kinds;
  ASSERT_TRUE(parseMutationKinds("record.drop", kinds));
  ServerState state;
  state.mutator.enable(5, 1, kinds);
  std::optional<std::string> answer = std::string("\x02\0\0\0\0AAA\0", 9);
  auto mu = state.mutator.draw(EventClass::Conversation, *answer, 1, false);
  ASSERT_TRUE(mu);
  mu->onConversation(answer);
  EXPECT_FALSE(answer);

  ASSERT_TRUE(parseMutationKinds("header.max", kinds));
  state.mutator.enable(5, 1, kinds);
  answer = std::string("\x02\0\0\0\0AAA\0", 9);
  mu = state.mutator.draw(EventClass::Conversation, *answer, 1, false);
  ASSERT_TRUE(mu);
  mu->onConversation(answer);
  EXPECT_EQ(0xFFFFFFFFu, readBE32(*answer, 1));

  // Kinds that do not apply to an event leave it alone.
  EXPECT_FALSE(state.mutator.draw(EventClass::FreeProcessorEntry, "RRP FREE", 1, false));
  // Events of classes left out are not even counted.
  ASSERT_TRUE(parseMutationKinds("record", kinds));
  state.mutator.enable(5, 1, kinds, {EventClass::Conversation});
  EXPECT_FALSE(state.mutator.draw(EventClass::FreeProcessorEntry, "RRP FREE", 1, false));
  EXPECT_NE(std::string::npos, state.mutator.status().find("events=0 "));
}

// The control channel turns the mode on and off, reports what was drawn,
// and a reset ends it.
TEST(Mutation, TheControlChannelSetsReportsAndResetsTheMode) {
  ServerState state;
  ConnectionRegistry connections;
  EXPECT_EQ(0u, runControlCommand(state, connections, -1, "MUTATE 9 1 nonsense").rfind("ERR", 0));
  EXPECT_EQ(0u, runControlCommand(state, connections, -1, "MUTATE 9 0").rfind("ERR", 0));
  EXPECT_EQ("OK", runControlCommand(state, connections, -1, "MUTATE 9 1 record,header.key"));
  ASSERT_EQ(DQ_OK, state.store.create(Q, pcQueue()));
  EXPECT_EQ("OK", runControlCommand(state, connections, -1, "TOKEN SYS1 QRVNDQLIB PCQ"));
  const std::string status = runControlCommand(state, connections, -1, "MUTATIONS");
  EXPECT_EQ(0u, status.find("OK seed=9 rate=1 events=1 mutated=1 kinds=1/5 seen=")) << status;
  EXPECT_NE(std::string::npos, state.log.all().find("MUTATE seed=9 index=0 kind="));
  runControlCommand(state, connections, -1, "RESET");
  EXPECT_FALSE(state.mutator.enabled());
}

}  // namespace
