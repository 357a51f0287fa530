// Queries by attribute and by criteria: the request streams, the sizes in
// server and PC elements, and the elements copied.
#include <gtest/gtest.h>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Holds the two outputs shared by the tests, the size of the whole answer in bytes and the number
// of elements copied, with a short call for queries by attribute.
class Queries : public FakeRoadTest {
 protected:
  u16 byAttribute(u16 format, u32 bufLen, void* buf, u16 partial = 0, const char* value = "ROOT") {
    // Both outputs start from a value no test expects, so a zero found afterwards was really
    // written by the call.
    bytes = count = 0xEEEE;
    return ooQryObjectsByAttribute(1, kConv, 0, value, partial, format, bufLen, &bytes, &count, buf);
  }
  u32 bytes = 0, count = 0;
};

// A query of n terms; connectors as given.
std::vector<u8> makeQuery(std::initializer_list<u16> connectors, u16 child = 1) {
  // Builds the query as raw bytes: a head of 23 bytes, then 67 for each term, so one term makes 90
  // bytes and three make 224. The id takes bytes 0 to 20 with its terminator, and the child value
  // follows at 21, an odd offset, hence memcpy.
  std::vector<u8> q(OBJECT_QUERY_HEAD_SIZE + sizeof(ObjectQueryTerm) * connectors.size(), 0);
  memcpy(q.data(), "CON00000000000000001", 20);
  memcpy(&q[21], &child, 2);
  u16 i = 0;
  for (u16 c : connectors) {
    // Each term gets values of its own (attribute 15 + i, operator i + 1, text "value" and i), so
    // a term sent twice or out of order would show in the stream.
    ObjectQueryTerm t{};
    t.usAttributeId = static_cast<u16>(15 + i);
    t.usOperator = static_cast<u16>(i + 1);
    snprintf(t.szValue, sizeof t.szValue, "value%u", i);
    t.usConnector = c;
    memcpy(&q[OBJECT_QUERY_HEAD_SIZE + i * sizeof t], &t, sizeof t);
    ++i;
  }
  return q;
}

// The four items expected for term i of makeQuery; the two functions must use the same numbers.
Stream termItems(u16 i, u16 connector) {
  return Stream()
      .u16v(170, static_cast<u16>(15 + i))
      .u16v(180, static_cast<u16>(i + 1))
      .text(190, "value" + std::to_string(i))
      .u16v(200, connector);
}

TEST_F(Queries, ByAttributeSendsItsItems) {
  answer(0, Stream().u32v(500, 0).u32v(520, 0));
  char buf[42];
  // The 42 bytes hold two PC ids of 21, which are announced to the server as 2 * 20 = 40 in item
  // 140.
  ASSERT_EQ(0, byAttribute(1, sizeof buf, buf, 1));
  EXPECT_EQ(hex(Stream().u16v(1, 1).u16v(100, 0).text(110, "ROOT").text(120, "1").u16v(130, 1).u32v(140, 40).bytes),
            hex(sent()));
  // A size of 20 holds no complete id and is sent as 0. A null value leaves item 110 out of the
  // stream.
  ASSERT_EQ(0, byAttribute(1, 20, buf, 0, nullptr));
  EXPECT_EQ(hex(Stream().u16v(1, 1).u16v(100, 0).text(120, "0").u16v(130, 1).u32v(140, 0).bytes), hex(sent()));
}

TEST_F(Queries, IdsComeBackWithTheSizeOfTheWholeAnswer) {
  // The total of 60 stands for three ids, of which two fit. The result 0x8634 goes to the caller
  // together with the data, and the size is given in PC elements: 3 * 21 = 63.
  answer(0x8634, Stream().u32v(500, 60).u32v(520, 2).text(510, "ID000000000000000001").text(510, "ID000000000000000002"));
  char buf[43];
  // A mark just behind the 42 bytes shows that the second id's terminator is the last byte
  // written.
  buf[42] = '#';
  ASSERT_EQ(0x8634, byAttribute(1, 42, buf));
  EXPECT_EQ(63u, bytes);
  EXPECT_EQ(2u, count);
  EXPECT_STREQ("ID000000000000000001", buf);
  EXPECT_STREQ("ID000000000000000002", buf + 21);
  EXPECT_EQ('#', buf[42]);
  answer(0, Stream().u32v(500, 3 * 20).u32v(520, 0));
  // A null buffer of length 0 is allowed and asks for the size alone.
  ASSERT_EQ(0, byAttribute(1, 0, nullptr));
  EXPECT_EQ(63u, bytes);
  EXPECT_EQ(0u, count);
}

TEST_F(Queries, BytesAvailableAreCappedAtTheirFieldsLargestValue) {
  // Server elements of 20 (ids) and 872 bytes (general records) take 21
  // and 887 bytes on the PC.
  const struct {
    u16 format;
    u32 total;
    u32 bytes;
  } cases[] = {
      {1, 4000000000u, 4200000000u},  // fits
      {1, 4294967280u, 0xFFFFFFFFu},  // 214748364 ids of 21 bytes
      {2, 872u * 4842000 + 871, 887u * 4842000},  // whole records only; fits
      {2, 872u * 4843000, 0xFFFFFFFFu},
  };
  // The product needs more than 32 bits: 214748364 ids take 4509715644 bytes, which would wrap to
  // a small size. In the third case the 871 spare bytes are no complete record and are dropped
  // before multiplying: 4842000 * 887 = 4294854000 still fits.
  for (const auto& c : cases) {
    answer(0, Stream().u32v(500, c.total).u32v(520, 0));
    ASSERT_EQ(0, byAttribute(c.format, 0, nullptr)) << c.total;
    EXPECT_EQ(c.bytes, bytes) << c.total;
    EXPECT_EQ(0u, count);
  }
}

// Each call breaks one rule and has its own code. The last check shows that none of them got as
// far as the server.
TEST_F(Queries, ArgumentChecksSetBothOutputsToZero) {
  char buf[10];
  EXPECT_EQ(0x617, byAttribute(3, sizeof buf, buf));
  EXPECT_EQ(0u, bytes);
  EXPECT_EQ(0u, count);
  EXPECT_EQ(0x863D, byAttribute(1, sizeof buf, buf, 2));
  // Null is an error here because the length is not 0.
  EXPECT_EQ(0x863A, byAttribute(1, 10, nullptr));
  EXPECT_EQ(0x610, ooQryObjectsByAttribute(1, kConv, 0, "X", 0, 1, sizeof buf, nullptr, nullptr, buf));
  auto q = makeQuery({2});
  auto query = reinterpret_cast<const ObjectQuery*>(q.data());
  EXPECT_EQ(0x61A, ooQryObjects(1, kConv, 2, 90, query, 1, 0, &bytes, &count, nullptr));
  // One byte less than the head and one term need.
  EXPECT_EQ(0x618, ooQryObjects(1, kConv, 1, 89, query, 1, 0, &bytes, &count, nullptr));
  EXPECT_EQ(0x865C, ooQryObjects(1, kConv, 1, 90, nullptr, 1, 0, &bytes, &count, nullptr));
  auto badChild = makeQuery({2}, 2);
  EXPECT_EQ(0x8661, ooQryObjects(1, kConv, 1, 90, reinterpret_cast<const ObjectQuery*>(badChild.data()), 1, 0,
                                 &bytes, &count, nullptr));
  EXPECT_EQ(0x617, ooQryObjects(1, kConv, 1, 90, query, 2000, 0, &bytes, &count, nullptr));
  // Three terms, so the size 224 is right and the connector 7 in the middle is the one thing
  // wrong.
  auto badConnector = makeQuery({0, 7, 2});
  EXPECT_EQ(0x865D, ooQryObjects(1, kConv, 1, 224, reinterpret_cast<const ObjectQuery*>(badConnector.data()), 1, 0,
                                 &bytes, &count, nullptr));
  EXPECT_EQ(0, server().calls);
}

// Connector 2 ends the query. Terms behind it are neither sent nor counted, though the size passed
// in covers them: {0, 2, 0} sends two terms.
TEST_F(Queries, CriteriaSendTheTermsUpToTheLastOne) {
  struct Case {
    std::initializer_list<u16> connectors;
    u32 terms;
  } cases[] = {{{0, 1, 2}, 3}, {{0, 2, 0}, 2}, {{2, 0, 0}, 1}};
  for (const Case& c : cases) {
    auto q = makeQuery(c.connectors);
    answer(0, Stream().u32v(500, 0).u32v(520, 0));
    // Room for ten records of 967 bytes on the PC, announced to the server as ten of 949.
    std::vector<u8> buf(9670);
    ASSERT_EQ(0, ooQryObjects(1, kConv, 1, static_cast<u32>(q.size()), reinterpret_cast<const ObjectQuery*>(q.data()),
                              9998, 9670, &bytes, &count, buf.data()));
    Stream expected;
    // Item 110 is the query's size in the server's layout, not the PC's: three terms give 36 + 76
    // * 3 = 264.
    expected.u16v(1, 1).u16v(100, 1).u32v(110, 36 + 76 * c.terms);
    expected.raw(120, "CON00000000000000001\0", 21, 1).text(130, "1").u16v(140, 9998).u32v(150, 10 * 949);
    expected.u32v(160, c.terms);
    auto it = c.connectors.begin();
    for (u16 i = 0; i < c.terms; ++i, ++it) expected.append(termItems(i, *it).bytes);
    EXPECT_EQ(hex(expected.bytes), hex(sent()));
    EXPECT_EQ(19u, server().request.ulFunctionId);
    EXPECT_EQ(480u, server().request.ulWaitSecs);
  }
}

// One general record as the server sends it, with forward slashes and no drive in the repository
// paths. The last digit of the id goes into the name and the new path, so records can be told
// apart.
Stream record(const std::string& id, const std::string& repo) {
  Stream s;
  s.text(1000, id).text(1010, "Name " + id.substr(19)).text(1020, "Desc").text(1030, "UMS     ").text(1040, "0");
  s.text(1050, "202612181957").text(1060, "2026121819571234").text(1070, "P/T").text(1080, "C:/A.WAV");
  s.text(1090, repo).text(1100, "t").u32v(1110, 1).text(1120, std::string(20, ' ')).u32v(1130, 0);
  s.text(1140, "NEW/" + id.substr(19));
  return s;
}

TEST_F(Queries, RecordsAreFilledWithTheShareDrive) {
  Stream reply;
  reply.append(record("ID000000000000000001", "F/ONE").bytes).append(record("ID000000000000000002", "F/TWO").bytes);
  // The total and the count follow the records here, so they have to be found wherever they stand
  // in the reply.
  reply.u32v(500, 3 * 949).u32v(520, 2);
  answer(0x8634, reply);
  server().drive = 'Q';
  std::vector<ObjectAttributeRecord> recs(2);
  auto q = makeQuery({2});
  ASSERT_EQ(0x8634, ooQryObjects(1, kConv, 1, 90, reinterpret_cast<const ObjectQuery*>(q.data()), 9998,
                                 2 * sizeof(ObjectAttributeRecord), &bytes, &count, recs.data()));
  // Three records in the whole answer, 3 * 967 bytes, though two were copied.
  EXPECT_EQ(2901u, bytes);
  EXPECT_EQ(2u, count);
  // The drive is asked for once and used for both records. The PC path has a drive of its own, so
  // only its slashes are turned.
  EXPECT_EQ(1, server().driveCalls);
  EXPECT_STREQ("ID000000000000000001", recs[0].szObjectId);
  EXPECT_STREQ("Q:\\F\\ONE", recs[0].szRepositoryPath);
  EXPECT_STREQ("Q:\\NEW\\1", recs[0].szNewRepositoryPath);
  EXPECT_STREQ("Name 1", recs[0].szName);
  EXPECT_STREQ("ID000000000000000002", recs[1].szObjectId);
  EXPECT_STREQ("Q:\\F\\TWO", recs[1].szRepositoryPath);
  EXPECT_STREQ("C:\\A.WAV", recs[1].szPCFilePath);
}

TEST_F(Queries, MalformedAnswersLeaveTheBufferAndZeroOutputs) {
  // One character more than the 76 a path may have.
  std::string longRepo(77, 'R');
  struct Case {
    const char* what;
    u16 format;
    Bytes reply;
    u16 expected;
  } cases[] = {
      {"count above the buffer", 1,
       Stream().u32v(500, 60).u32v(520, 3).text(510, "ID000000000000000001").text(510, "ID000000000000000002").text(
           510, "ID000000000000000003").bytes,
       0x614},
      {"count above the total", 1, Stream().u32v(500, 20).u32v(520, 2).text(510, "ID000000000000000001").text(
                                       510, "ID000000000000000002").bytes,
       0x614},
      {"id of 19 characters", 1, Stream().u32v(500, 20).u32v(520, 1).text(510, "ID00000000000000001").bytes, 0x614},
      {"id missing", 1, Stream().u32v(500, 40).u32v(520, 2).text(510, "ID000000000000000001").bytes, 0x614},
      {"total missing", 1, Stream().u32v(520, 0).bytes, 0x614},
      {"record path over 76", 9998, Stream(record("ID000000000000000001", longRepo)).u32v(500, 949).u32v(520, 1).bytes,
       0x614},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply = c.reply;
    // Larger than the room reported to the call, so a write past that room would show as well as
    // one inside it.
    std::vector<u8> buf(2 * 967, '#');
    u32 room = c.format == 1 ? 42 : 967;
    EXPECT_EQ(c.expected, byAttribute(c.format, room, buf.data()));
    EXPECT_EQ(0u, bytes);
    EXPECT_EQ(0u, count);
    EXPECT_EQ(std::string(buf.size(), '#'), std::string(buf.begin(), buf.end()));
  }
  // The reply counts a record it does not contain, yet the result is the drive's error 1032 and
  // not 0x614: the drive is fetched before the records are read.
  server().reply = Stream().u32v(500, 949).u32v(520, 1).bytes;
  server().driveRc = 1032;
  std::vector<u8> buf(967);
  EXPECT_EQ(1032, byAttribute(9998, 967, buf.data()));
}

}  // namespace
