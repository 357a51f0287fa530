// Creating, copying and moving objects: argument rules, request streams and
// the id of the object in the way.
#include <gtest/gtest.h>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Runs ooCreateObject, ooCopyObject and ooMoveObject against the fake server and checks the
// request, the return code and the ids handed back. SetUp() fills newId and existing with '#', and
// untouched() is that same fill, so a test can tell an id that was left alone from one that was
// written or emptied. The fill is made once for each test, not for each call: after a call that
// writes an id, later checks in the same test see that id.
class CreateCopyMove : public FakeRoadTest {
 protected:
  void SetUp() override {
    FakeRoadTest::SetUp();
    memset(newId, '#', sizeof newId);
    memset(existing, '#', sizeof existing);
  }
  static std::string untouched() { return std::string(21, '#'); }
  char newId[21];
  char existing[21];
};

// The ids have exactly 20 characters, which with the zero byte fill the buffers of 21. Ids of 19
// or 21 characters in a reply are refused as malformed.
constexpr const char* kParent = "PAR00000000000000001";
constexpr const char* kNew = "NEW00000000000000009";
constexpr const char* kInTheWay = "EXI00000000000000005";

TEST_F(CreateCopyMove, CreateSendsTypeNameAndParent) {
  answer(0, Stream().text(500, kNew));
  ASSERT_EQ(0, ooCreateObject(1, kConv, "UGC", "Clip", kParent, newId, existing));
  // Written as plain bytes, so that the layout is checked without the help of Stream. An item is a
  // four-byte length that counts its own header, a two-byte form, a two-byte number and the data,
  // low byte first: "Clip" is 8 + 4 = 0x0C long, with number 0x6E = 110.
  Bytes expected = fromHex(
      "0A000000 0200 0100 0100"
      "10000000 0100 6400 55474320 20202020"
      "0C000000 0100 6E00 436C6970"
      "1C000000 0100 7800");
  expected.insert(expected.end(), kParent, kParent + 20);
  EXPECT_EQ(hex(expected), hex(sent()));
  EXPECT_EQ(1u, server().request.ulFunctionId);
  EXPECT_EQ(60u, server().request.ulWaitSecs);
  EXPECT_STREQ(kNew, newId);
  EXPECT_EQ(untouched(), std::string(existing, 21));
}

TEST_F(CreateCopyMove, CreateArgumentRules) {
  const std::string fifty(50, 'N'), fiftyOne(51, 'N');
  // "US" must come without a name, and other types need one. The type is case-sensitive, has at
  // most eight characters and may be empty but not null; the name ends at 50 characters.
  struct Case {
    const char* type;
    const char* name;
    bool newIdGiven;
    u16 expected;
  } cases[] = {
      {"US", "Clip", true, 0x860F},         {"US", nullptr, true, 0},
      {"us", nullptr, true, 0x860F},        {"UGC", nullptr, true, 0x860F},
      {"ABCDEFGHI", "Clip", true, 0x860E},  {nullptr, "Clip", true, 0x860E},
      {"ABCDEFGH", "Clip", true, 0},        {"", "Clip", true, 0},
      {"UGC", fiftyOne.c_str(), true, 0x860F},
      {"UGC", "Clip", false, 0x616},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type ? c.type : "(null)") + "/" + (c.name ? c.name : "(null)"));
    fake().calls = 0;
    answer(0, Stream().text(500, kNew));
    EXPECT_EQ(c.expected, ooCreateObject(1, kConv, c.type, c.name, nullptr, c.newIdGiven ? newId : nullptr, nullptr));
    // A refused call must not reach the server, which is why the counter is reset for each case.
    EXPECT_EQ(c.expected == 0 ? 1 : 0, server().calls);
  }
  EXPECT_EQ(0, ooCreateObject(1, kConv, "UGC", fifty.c_str(), nullptr, newId, nullptr));
  answer(0, Stream().text(500, kNew));
  ASSERT_EQ(0, ooCreateObject(1, kConv, "", "N", nullptr, newId, nullptr));
  // An empty type travels as eight blanks, while a null parent leaves item 120 out.
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, "        ").text(110, "N").bytes), hex(sent()));
}

TEST_F(CreateCopyMove, NameInTheWayGivesItsIdAndLeavesTheNewId) {
  answer(0x8615, Stream().text(510, kInTheWay));
  EXPECT_EQ(0x8615, ooCreateObject(1, kConv, "UGC", "Clip", kParent, newId, existing));
  EXPECT_STREQ(kInTheWay, existing);
  EXPECT_EQ(untouched(), std::string(newId, 21));
  EXPECT_EQ(0x8615, ooCreateObject(1, kConv, "UGC", "Clip", kParent, newId, nullptr));
  // Create accepts 0x8615 without an id and empties the buffer, so the caller finds no stale id
  // there. Copy and move treat the same gap as a malformed answer.
  answer(0x8615, Stream());
  EXPECT_EQ(0x8615, ooCreateObject(1, kConv, "UGC", "Clip", kParent, newId, existing));
  EXPECT_STREQ("", existing);
}

TEST_F(CreateCopyMove, ServerCodesAndMalformedIds) {
  struct Case {
    const char* what;
    u32 serverRc;
    Bytes reply;
    u16 expected;
  } cases[] = {
      {"server 4", 4, Stream().text(500, kNew).bytes, 6},
      {"server 0x8616", 0x8616, Stream().bytes, 0x8616},
      {"new id missing", 0, Stream().bytes, 0x614},
      {"new id of 21 characters", 0, Stream().text(500, std::string(kNew) + "X").bytes, 0x614},
      {"id in the way of 19 characters", 0x8615, Stream().text(510, std::string(kInTheWay, 19)).bytes, 0x614},
  };
  // No case may write an id, so the buffers need no new fill between the rounds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().serverRc = c.serverRc;
    server().reply = c.reply;
    EXPECT_EQ(c.expected, ooCreateObject(1, kConv, "UGC", "Clip", kParent, newId, existing));
    EXPECT_EQ(untouched(), std::string(newId, 21));
    EXPECT_EQ(untouched(), std::string(existing, 21));
  }
}

TEST_F(CreateCopyMove, CopySendsItsItemsAndReadsBothIds) {
  answer(0, Stream().text(500, kNew));
  ASSERT_EQ(0, ooCopyObject(1, kConv, kId, kParent, "Copy", 1, newId, existing));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).text(110, kParent).text(120, "Copy").text(130, "1").bytes),
            hex(sent()));
  EXPECT_EQ(12u, server().request.ulFunctionId);
  EXPECT_EQ(240u, server().request.ulWaitSecs);
  EXPECT_STREQ(kNew, newId);
  answer(0x8615, Stream().text(500, kNew).text(510, kInTheWay));
  EXPECT_EQ(0x8615, ooCopyObject(1, kConv, kId, nullptr, nullptr, 0, newId, existing));
  // Null parent and name are left out, but the flag in item 130 is sent even when it is 0.
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).text(130, "0").bytes), hex(sent()));
  EXPECT_STREQ(kInTheWay, existing);
  // With 0x8615 a copy needs both ids in the reply; the id in the way alone is not enough.
  answer(0x8615, Stream().text(510, kInTheWay));
  EXPECT_EQ(0x614, ooCopyObject(1, kConv, kId, nullptr, nullptr, 0, newId, existing));

  fake().calls = 0;
  // The flag may only be 0 or 1. A missing buffer for the new id has another code here than in
  // create, 0x860D instead of 0x616.
  EXPECT_EQ(0x8649, ooCopyObject(1, kConv, kId, kParent, nullptr, 2, newId, existing));
  EXPECT_EQ(0x860D, ooCopyObject(1, kConv, kId, kParent, nullptr, 0, nullptr, existing));
  EXPECT_EQ(0x860F, ooCopyObject(1, kConv, kId, kParent, std::string(51, 'N').c_str(), 0, newId, existing));
  EXPECT_EQ(0, server().calls);
}

TEST_F(CreateCopyMove, MoveReadsOnlyTheIdInTheWay) {
  answer(0, Stream());
  // A move that succeeds has nothing to read from the reply, so a data version of 0 does not make
  // it fail.
  server().dataVersion = 0;
  ASSERT_EQ(0, ooMoveObject(1, kConv, kId, kParent, "Moved", existing));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).text(110, kParent).text(120, "Moved").bytes), hex(sent()));
  EXPECT_EQ(13u, server().request.ulFunctionId);
  EXPECT_EQ(untouched(), std::string(existing, 21));
  server().dataVersion = 1;
  // For a move the id in the way is item 500, the number that holds the new id in the replies to
  // create and copy.
  answer(0x8615, Stream().text(500, kInTheWay));
  EXPECT_EQ(0x8615, ooMoveObject(1, kConv, kId, kParent, nullptr, existing));
  EXPECT_STREQ(kInTheWay, existing);
  answer(0x8615, Stream());
  EXPECT_EQ(0x614, ooMoveObject(1, kConv, kId, kParent, nullptr, existing));
  answer(4, Stream());
  EXPECT_EQ(6, ooMoveObject(1, kConv, kId, kParent, nullptr, existing));
  EXPECT_EQ(0x860F, ooMoveObject(1, kConv, kId, kParent, std::string(51, 'N').c_str(), existing));
}

}  // namespace
