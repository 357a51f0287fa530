// The road that every request takes: the request block, the codes of the
// communications and of the server, the reply's data version, and the
// server's date and time as the simplest request.
#include <gtest/gtest.h>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Sends calls through a fake server and checks both directions of the trip: the request block that
// was filled in, and the code that the caller gets back. A test first sets up the reply with
// answer() or in the fields of server(), then makes the call, and afterwards reads
// server().request, which holds the latest request. Errors arise before sending, from the
// communications or server code, or while the reply is unpacked.
class RequestRoad : public FakeRoadTest {};

TEST_F(RequestRoad, DateAndTimeIsARequestWithoutData) {
  answer(0, Stream().text(500, "2026121819571234"));
  char out[17];
  ASSERT_EQ(0, ooRtvSysDateTime(kConv, out));
  EXPECT_STREQ("2026121819571234", out);
  const ProcessRequestBlock& r = server().request;
  EXPECT_EQ(sizeof(ProcessRequestBlock), r.usLength);
  EXPECT_EQ(kConv, r.ulConvId);
  EXPECT_STREQ("KDX/JRV/RRP/PGM", r.szPgmName);
  EXPECT_EQ(14u, r.ulFunctionId);
  EXPECT_EQ(0u, r.ulDataVersion);
  EXPECT_EQ(nullptr, r.pData);
  EXPECT_EQ(0u, r.ulDataLen);
  EXPECT_EQ(30u, r.ulWaitSecs);
  EXPECT_EQ(sizeof(ProcessReplyBlock), server().replyLength);
}

TEST_F(RequestRoad, RequestsCarryVersionOneAndTheirFunctionsWait) {
  answer(0, Stream());
  ASSERT_EQ(0, ooSetObjectAttribute(1, kConv, kId, ATTR_NAME, 0, "N", nullptr));
  EXPECT_EQ(3u, server().request.ulFunctionId);
  EXPECT_EQ(1u, server().request.ulDataVersion);
  EXPECT_EQ(60u, server().request.ulWaitSecs);
  u32 bytes, count;
  char buf[100];
  answer(0, Stream().u32v(500, 0).u32v(520, 0));
  ASSERT_EQ(0, ooQryObjectsByAttribute(1, kConv, 0, kId, 0, 1, sizeof buf, &bytes, &count, buf));
  EXPECT_EQ(4u, server().request.ulFunctionId);
  EXPECT_EQ(240u, server().request.ulWaitSecs);
}

TEST_F(RequestRoad, DateAndTimeChecksItsOutputAndTheReply) {
  // A null output is refused before anything is sent, so the fake's call count stays at zero.
  EXPECT_EQ(0x614, ooRtvSysDateTime(kConv, nullptr));
  EXPECT_EQ(0, server().calls);

  struct Case {
    const char* what;
    u16 commRc;
    u32 serverRc;
    u32 version;
    Bytes reply;
    u16 expected;
  } cases[] = {
      {"communications code passes", 1032, 0, 1, Stream().text(500, "X").bytes, 1032},
      {"server 4 becomes 6", 0, 4, 1, Stream().text(500, "X").bytes, 6},
      {"other server code passes", 0, 0x8616, 1, Stream().text(500, "X").bytes, 0x8616},
      {"data version 2", 0, 0, 2, Stream().text(500, "X").bytes, 0x614},
      {"item missing", 0, 0, 1, Stream().text(510, "X").bytes, 0x614},
      {"17 characters", 0, 0, 1, Stream().text(500, "20261218195712345").bytes, 0x614},
      {"stream the packer refuses", 0, 0, 1, Bytes{0x30, 0, 0, 0, 1, 0, 0xF4, 1, 'X'}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four fields are set anew, so no case inherits a code or a reply from the one before. A 4
    // from the server comes back as 6, while a stream that cannot be unpacked gives 4 itself.
    server().commRc = c.commRc;
    server().serverRc = c.serverRc;
    server().dataVersion = c.version;
    server().reply = c.reply;
    char out[32];
    // All 32 bytes are marked, more than the 17 that a good answer takes, so even a partial copy
    // of a refused reply would show.
    memset(out, '#', sizeof out);
    EXPECT_EQ(c.expected, ooRtvSysDateTime(kConv, out));
    EXPECT_EQ(std::string(32, '#'), std::string(out, 32));
  }
}

}  // namespace
