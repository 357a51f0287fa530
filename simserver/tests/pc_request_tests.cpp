// The server's own requests to a PC (PCREQUEST) and the check of the PC's
// answers (PCREPLY).
#include <gtest/gtest.h>

#include "bytes.h"
#include "control.h"
#include "messages.h"
#include "objects/server_stream.h"
#include "records.h"
#include "server_chars.h"

namespace {

const QueueName kQueue{"SYS1", "QRVNDQLIB", "PCQ"};

// Plays the PC's part against the control commands: run() issues PCREQUEST or PCREPLY,
// takeRequest() reads the request off the station's queue, and answer() writes the reply that the
// next PCREPLY is to find. Both directions share the one queue and are told apart by the first key
// character, 'Z' for requests and 'X' for answers.
class PcRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QueueAttributes a;
    a.maxRecLen = 228;  // 100 data bytes per record
    a.order = DQ_ORDER_KEYED;
    a.keySize = 12;
    a.authority = 2;
    ASSERT_EQ(DQ_OK, state.store.create(kQueue, a));
    // The commands name just a system, so the queue and the PC's id must be registered here; SYS2,
    // which is left out, is refused in the list of bad commands.
    state.rememberStation("SYS1", PcStation{kQueue, "XYZ"});
  }
  std::string run(const std::string& command) { return runControlCommand(state, connections, -1, command); }
  // The id of an "OK id=<id>" answer.
  std::string request(const std::string& command) {
    std::string a = run(command);
    EXPECT_EQ(0u, a.rfind("OK id=", 0)) << a;
    // substr would throw on a text shorter than six characters, so a failed command yields an
    // empty id instead.
    return a.size() > 6 ? a.substr(6) : std::string();
  }
  // The request as the PC reads it from its queue.
  IncomingMessage takeRequest(const std::string& id) {
    IncomingMessage in;
    const std::string key = makeKey('Z', id);
    // No wait: the request must already be queued when the command returns. Reading removes it.
    EXPECT_EQ(DQ_OK, readMessage(state.store, kQueue, QueueStore::searchOrder(DQ_SEARCH_EQUAL, key), "", nullptr, 0, in));
    return in;
  }
  // The PC's answer, one record (or two, with duplicate set).
  void answer(const std::string& id, uint32_t rc, const std::vector<uint8_t>& data, bool duplicate = false,
              const char* type = ENTRY_RETURN) {
    RecordHeader h;
    h.entryType = type;
    h.returnCode = rc;
    h.dataVersion = 1;
    // Total and length are equal, so the record is a complete chain by itself; its data must fit
    // the 100 bytes the queue leaves after the header.
    h.totalData = h.dataLength = static_cast<uint32_t>(data.size());
    std::string record = makeRecordHeader(h) + std::string(data.begin(), data.end());
    for (int i = 0; i < (duplicate ? 2 : 1); ++i)
      ASSERT_EQ(DQ_OK, state.store.write(kQueue, makeKey('X', id), record));
  }
  size_t tokens() {
    size_t n = 0;
    // The comparison adds 0 or 1; this key marks a free request processor.
    for (const auto& e : state.store.entries(kQueue)) n += e.key == toServerChars("FFFFFFFFFFFF");
    return n;
  }

  ServerState state;
  ConnectionRegistry connections;
};

TEST_F(PcRequestTest, CopyMoveAndDeleteTravelAsParameterStreamsInServerForm) {
  std::string id = request("PCREQUEST SYS1 copy 6 /FOLDER/A.AVI 2 C:\\OUT\\A.AVI 1");
  EXPECT_EQ(11u, id.size());
  EXPECT_EQ("R0001SRVXYZ", id);  // the PC's system id closes the id
  IncomingMessage in = takeRequest(id);
  EXPECT_TRUE(in.problem.empty()) << in.problem;
  EXPECT_EQ("KDX/JRV/PWS/PGM", in.header.pgmName);
  // Function ids by command: copy 10, move 12, delete 13 and resolve 14.
  EXPECT_EQ(10u, in.header.functionId);
  EXPECT_EQ(1u, in.header.dataVersion);
  auto s = objects::StreamReader::parse(std::vector<uint8_t>(in.data.begin(), in.data.end()));
  ASSERT_TRUE(s);
  // Items 100 and 110 hold the source's location and name, 130 and 120 the target's, and 140 the
  // last argument of copy.
  EXPECT_EQ(6, *s->u16(100));
  EXPECT_EQ("/FOLDER/A.AVI", *s->text(110));
  EXPECT_EQ(2, *s->u16(130));
  EXPECT_EQ("C:\\OUT\\A.AVI", *s->text(120));
  EXPECT_EQ("1", *s->text(140));

  in = takeRequest(request("PCREQUEST SYS1 move 3 QRVNCLIP000000000001 2 C:\\A.WAV"));
  s = objects::StreamReader::parse(std::vector<uint8_t>(in.data.begin(), in.data.end()));
  EXPECT_EQ(12u, in.header.functionId);
  // Move has no last argument, so item 140 must be absent and not merely zero.
  EXPECT_FALSE(s->has(140));
  EXPECT_EQ("QRVNCLIP000000000001", *s->text(110));

  in = takeRequest(request("PCREQUEST SYS1 delete 2 -"));
  s = objects::StreamReader::parse(std::vector<uint8_t>(in.data.begin(), in.data.end()));
  EXPECT_EQ(13u, in.header.functionId);
  EXPECT_EQ("", *s->text(110));  // "-": an empty text
  EXPECT_FALSE(s->has(130));

  // In turn: an unregistered system, a location that is no number, a last argument other than 0 or
  // 1, a resolve without its size, an unknown verb, and a reply to an id that was not issued.
  for (auto bad : {"PCREQUEST SYS2 delete 2 C:\\A", "PCREQUEST SYS1 copy x A 2 B 0", "PCREQUEST SYS1 copy 2 A 2 B 10",
                   "PCREQUEST SYS1 resolve K", "PCREQUEST SYS1 rename 2 A", "PCREPLY SYS1 R0009SRVXYZ 0"})
    EXPECT_EQ(0u, run(bad).rfind("ERR", 0)) << bad;
}

TEST_F(PcRequestTest, AnswersAreCheckedAndOnlyOneIsExpected) {
  std::string id = request("PCREQUEST SYS1 copy 2 C:\\A 2 C:\\B 0");
  EXPECT_EQ("ERR no answer", run("PCREPLY SYS1 " + id + " 0"));  // still outstanding
  answer(id, 0x60F, {});
  // 0x60F is 1551: the PC's return code is passed on in decimal, and a nonzero code still makes an
  // OK line.
  EXPECT_EQ("OK rc=1551 version=1 items= left=0", run("PCREPLY SYS1 " + id + " 0"));
  EXPECT_EQ(0u, run("PCREPLY SYS1 " + id + " 0").rfind("ERR no request", 0));  // answered once

  id = request("PCREQUEST SYS1 delete 2 C:\\A");
  // Two records under one key: the first is taken, the second remains and shows up as left=1. The
  // requests that follow have new ids, so it does not disturb them.
  answer(id, 0, {}, true);
  EXPECT_EQ("OK rc=0 version=1 items= left=1 problem=more than one answer", run("PCREPLY SYS1 " + id + " 0"));

  id = request("PCREQUEST SYS1 delete 2 C:\\A");
  answer(id, 0x8404, {}, false, ENTRY_ERROR);
  EXPECT_NE(std::string::npos, run("PCREPLY SYS1 " + id + " 0").find("problem=not an answer record"));

  id = request("PCREQUEST SYS1 move 2 C:\\A 2 C:\\B");
  // The stream itself is well formed, but a move must come back without data.
  objects::StreamWriter junk;
  junk.u32(500, 1);
  answer(id, 0, junk.bytes());
  EXPECT_NE(std::string::npos, run("PCREPLY SYS1 " + id + " 0").find("problem=the answer to a copy, move or delete carries no data"));
}

TEST_F(PcRequestTest, ResolveKeepsAProcessorFreeAndItsMembersAreDecoded) {
  ASSERT_EQ(0u, tokens());
  std::string id = request("PCREQUEST SYS1 resolve QRVNKEY0000000000001 72 DUBBED");
  EXPECT_EQ(1u, tokens());  // for the PC's own request of the members
  // This request stays unread on the queue; tokens() compares the whole key and does not count it.
  request("PCREQUEST SYS1 resolve QRVNKEY0000000000001 72");
  EXPECT_EQ(1u, tokens());  // one was free already
  IncomingMessage in = takeRequest(id);
  auto s = objects::StreamReader::parse(std::vector<uint8_t>(in.data.begin(), in.data.end()));
  EXPECT_EQ(14u, in.header.functionId);
  EXPECT_EQ("QRVNKEY0000000000001", *s->text(100));
  EXPECT_EQ("DUBBED", *s->text(110));
  EXPECT_TRUE(s->has(120) && s->has(130));
  // 72 bytes are room for three members at 24 bytes each.
  EXPECT_EQ(72u, *s->u32(140));

  // Each member takes 24 bytes of list, 20 characters of item 520 and 4 bytes of item 530, so two
  // members give 48, 40 and 8 as in the first case; the last three cases each break one of these
  // products. The second case has no members, so items 520 and 530 are left out, and its code
  // 0x8633 prints as 34355.
  struct Case {
    uint32_t rc;
    uint32_t listBytes, count;
    std::string ids;
    std::vector<uint32_t> priorities;
    std::string expected;
  } cases[] = {
      {0, 48, 2, "QRVNKEYM000000000001QRVNKEYM000000000002", {1, 2},
       "OK rc=0 version=1 items=500:4,510:4,520:40,530:8 listbytes=48 count=2 "
       "members=QRVNKEYM000000000001,QRVNKEYM000000000002 priorities=1,2 left=0"},
      {0x8633, 72, 0, "", {}, "OK rc=34355 version=1 items=500:4,510:4 listbytes=72 count=0 left=0"},
      {0, 48, 2, "QRVNKEYM000000000001", {1, 2}, "problem=item 520 must hold 20 characters per member"},
      {0, 48, 2, "QRVNKEYM000000000001QRVNKEYM000000000002", {1}, "problem=item 530 must hold one u32 per member"},
      {0, 50, 2, "QRVNKEYM000000000001QRVNKEYM000000000002", {1, 2}, "problem=item 500 must be 24 bytes per member"},
  };
  for (const Case& c : cases) {
    // A new request for each case, since an id can be answered once.
    id = request("PCREQUEST SYS1 resolve QRVNKEY0000000000001 72");
    objects::StreamWriter w;
    w.u32(500, c.listBytes).u32(510, c.count);
    if (c.count) w.text(520, c.ids).u32Array(530, c.priorities);
    answer(id, c.rc, w.bytes());
    std::string got = run("PCREPLY SYS1 " + id + " 0");
    // Searches inside the answer, because the faulty cases give just the problem text.
    EXPECT_NE(std::string::npos, got.find(c.expected)) << got;
  }
}

}  // namespace
