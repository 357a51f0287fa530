// Devices and connectors: sizes, rows and the PC's device type codes.
#include <gtest/gtest.h>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Checks the query that turns the server's tagged items into arrays of PC rows. A device row takes
// 117 bytes on the server and 120 on the PC, so the buffer length is scaled down for the request
// and the reply's total is scaled up for the caller. query() presets bytes and count to 0xEEEE
// before each call, which shows whether the call really set them.
class Devices : public FakeRoadTest {
 protected:
  u16 query(u16 kind, u32 bufLen, void* buf, const char* device = nullptr, u16 format = 1) {
    bytes = count = 0xEEEE;
    return ooQryDevices(kind, kConv, device, format, bufLen, &bytes, &count, buf);
  }
  u32 bytes = 0, count = 0;
};

// With a first text of 36 characters the items make up the 117 server bytes: 36 + 4 + 1 + 26 + 50.
Stream deviceRow(const std::string& text, i32 type) {
  u32 t;
  // Copies the bits of a negative type unchanged, so -1 is sent as 0xFFFFFFFF.
  memcpy(&t, &type, 4);
  return Stream()
      .text(520, text)
      .u32v(530, t)
      .text(540, "Y")
      .text(550, std::string(26, 'a'))
      .text(560, std::string(50, 'b'));
}

TEST_F(Devices, DeviceRowsWithPCTypeCodes) {
  // Types 20, -1 and 47 must give the same 0x209 as type 6.
  struct Case {
    i32 server;
    u32 pc;
  } cases[] = {{0, 0},      {1, 0x201},  {3, 0x204},  {6, 0x209},  {9, 0x20D},  {17, 0x212}, {20, 0x209},
               {-1, 0x209}, {42, 0x217}, {43, 0x213}, {46, 0x216}, {47, 0x209}};
  Stream reply;
  reply.u32v(500, 12 * 117).u32v(510, 12);
  for (const Case& c : cases) reply.append(deviceRow("DEV" + std::to_string(c.server), c.server).bytes);
  answer(0, reply);
  std::vector<u8> buf(12000, '#');
  ASSERT_EQ(0, query(1, 12000, buf.data()));
  // 12000 / 120 is room for 100 rows, asked for as 100 * 117 = 11700 server bytes.
  EXPECT_EQ(hex(Stream().u16v(1, 1).u16v(110, 1).u32v(120, 11700).bytes), hex(sent()));
  EXPECT_EQ(16u, server().request.ulFunctionId);
  EXPECT_EQ(12u, count);
  EXPECT_EQ(12u * 120, bytes);
  auto* rows = reinterpret_cast<const DeviceRow*>(buf.data());
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(cases[i].server);
    EXPECT_EQ(cases[i].pc, rows[i].ulDeviceType);
    EXPECT_EQ('Y', rows[i].chFlag);
  }
  EXPECT_EQ(std::string(26, 'a'), std::string(rows[0].achText1));
  EXPECT_EQ(std::string(50, 'b'), std::string(rows[0].achText2));
  EXPECT_EQ('#', buf[12 * 120]);
}

TEST_F(Devices, TextKeepsItsHeadAndLosesTheBlanksAfterIt) {
  // The first 16 of the 36 characters stay, blanks included; the 20 blanks after them are dropped.
  answer(0, Stream().u32v(500, 117).u32v(510, 1).append(deviceRow("ABCD" + std::string(32, ' '), 6).bytes));
  DeviceRow row;
  ASSERT_EQ(0, query(0, sizeof row, &row, "ABCD"));
  EXPECT_EQ(hex(Stream().u16v(1, 0).text(100, "ABCD").u16v(110, 1).u32v(120, 117).bytes), hex(sent()));
  EXPECT_EQ("ABCD" + std::string(12, ' '), std::string(row.achDevice));
}

TEST_F(Devices, ConnectorsForAnyOtherKind) {
  Stream reply;
  reply.u32v(500, 84).u32v(510, 2);
  for (char c : {'1', '2'})
    reply.text(520, std::string("CON") + c + std::string(32, ' ')).u32v(570, 40 + c).text(580, "x").text(590, "y");
  // 0x8634 is handed on to the caller, and the sizes and rows must still be delivered with it.
  answer(0x8634, reply);
  std::vector<u8> buf(86);
  ASSERT_EQ(0x8634, query(3, 86, buf.data()));
  EXPECT_EQ(hex(Stream().u16v(1, 3).u16v(110, 1).u32v(120, 84).bytes), hex(sent()));
  EXPECT_EQ(86u, bytes);
  EXPECT_EQ(2u, count);
  auto* rows = reinterpret_cast<const ConnectorRow*>(buf.data());
  EXPECT_EQ("CON2" + std::string(12, ' '), std::string(rows[1].achConnector));
  EXPECT_EQ(40u + '2', rows[1].ulValue);
  EXPECT_EQ('x', rows[1].chValue1);
  EXPECT_EQ('y', rows[1].chValue2);
}

TEST_F(Devices, SizesOnlyAndRefusals) {
  answer(0, Stream().u32v(500, 234).u32v(510, 0));
  ASSERT_EQ(0, query(1, 0, nullptr));
  EXPECT_EQ(240u, bytes);
  EXPECT_EQ(0u, count);
  // Rows of 117 server bytes take 120 on the PC (connectors 42 and 43):
  // a size past the field's largest value is given as that value.
  const struct {
    u16 kind;
    u32 total;
    u32 bytes;
  } large[] = {{1, 117u * 35791394, 120u * 35791394}, {1, 117u * 35791395, 0xFFFFFFFFu}, {3, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  // 35791394 * 120 = 4294967280 still fits in 32 bits; one row more would be 4294967400, so
  // 0xFFFFFFFF is given.
  for (const auto& c : large) {
    answer(0, Stream().u32v(500, c.total).u32v(510, 0));
    ASSERT_EQ(0, query(c.kind, 0, nullptr)) << c.total;
    EXPECT_EQ(c.bytes, bytes) << c.total;
  }
  // A buffer of 119 bytes cannot hold one 120-byte row, so the request asks for 0 bytes.
  answer(0, Stream().u32v(500, 234).u32v(510, 0));
  ASSERT_EQ(0, query(1, 119, std::vector<u8>(119).data()));
  EXPECT_EQ(hex(Stream().u16v(1, 1).u16v(110, 1).u32v(120, 0).bytes), hex(sent()));

  const int calls = server().calls;
  // Format 2 is refused without a request, yet both outputs are cleared from 0xEEEE to 0.
  EXPECT_EQ(0x617, query(1, 0, nullptr, nullptr, 2));
  EXPECT_EQ(0u, bytes);
  EXPECT_EQ(0u, count);
  EXPECT_EQ(0x610, ooQryDevices(1, kConv, nullptr, 1, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(0x863A, query(1, 120, nullptr));
  EXPECT_EQ(calls, server().calls);
}

TEST_F(Devices, MalformedAnswersLeaveTheBuffer) {
  struct Case {
    const char* what;
    Bytes reply;
  } cases[] = {
      {"rows above the buffer",
       Stream().u32v(500, 234).u32v(510, 2).append(deviceRow("A", 1).bytes).append(deviceRow("B", 1).bytes).bytes},
      {"rows above the total", Stream().u32v(500, 0).u32v(510, 1).append(deviceRow("A", 1).bytes).bytes},
      {"row count missing", Stream().u32v(500, 117).append(deviceRow("A", 1).bytes).bytes},
      {"row item missing", Stream().u32v(500, 117).u32v(510, 1).text(520, "A").u32v(530, 1).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply = c.reply;
    // The buffer is twice the 120 bytes the call is told of, so a second row written past that
    // room would show.
    std::vector<u8> buf(240, '#');
    EXPECT_EQ(0x614, query(1, 120, buf.data()));
    EXPECT_EQ(0u, bytes);
    EXPECT_EQ(0u, count);
    EXPECT_EQ(std::string(240, '#'), std::string(buf.begin(), buf.end()));
  }
}

}  // namespace
