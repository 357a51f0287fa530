// Authorities: one user's, setting one, and the whole list of an object.
#include <gtest/gtest.h>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Runs the three authority calls against the fake server: setting one authority, reading one
// user's, and reading the whole list of an object. The requests in sent() are compared with
// streams built by hand, in which field() gives the ten-byte names. listAnswer() starts the reply
// of a list, and a test appends one pair of items 540 and 550 for each entry. The list tests read
// into a byte buffer filled with '#', so that each byte the call writes, or should leave alone,
// can be checked.
class Authority : public FakeRoadTest {};

// Names travel in requests as raw fields of ten bytes filled up with zero bytes, while the
// server's replies fill up with blanks. text may have ten characters at most, since its whole
// length is copied.
Bytes field(const char* text) {
  Bytes b(10, 0);
  memcpy(b.data(), text, strlen(text));
  return b;
}

TEST_F(Authority, SetPublicAuthoritySendsNulPaddedFields) {
  answer(0, Stream());
  ASSERT_EQ(0, ooSetObjectAuthority(1, kConv, kId, "*PUBLIC", 2, 3, nullptr, 0));
  // The action goes out as a digit one lower than the argument, so 2 becomes "1", and the
  // authority code goes out as a word, here 3 as "*USE".
  Bytes user = field("*PUBLIC"), word = field("*USE");
  EXPECT_EQ(hex(Stream()
                    .u16v(1, 1)
                    .text(100, kId)
                    .raw(110, user.data(), 10, 1)
                    .text(120, "1")
                    .raw(130, word.data(), 10, 1)
                    .u32v(150, 0)
                    .bytes),
            hex(sent()));
  EXPECT_EQ(17u, server().request.ulFunctionId);

  // The authorization list itself, with no user and code 6.
  ASSERT_EQ(0, ooSetObjectAuthority(1, kConv, kId, nullptr, 1, 6, "MYLIST", 9));
  // Without a user item 110 is missing. Code 6 becomes "*AUTL" and is the one case here that sends
  // item 140, the name of the list; the last argument goes into item 150.
  Bytes autl = field("*AUTL"), list = field("MYLIST");
  EXPECT_EQ(hex(Stream()
                    .u16v(1, 1)
                    .text(100, kId)
                    .text(120, "0")
                    .raw(130, autl.data(), 10, 1)
                    .raw(140, list.data(), 10, 1)
                    .u32v(150, 9)
                    .bytes),
            hex(sent()));
  // Code 0 sends no authority word, so item 130 is missing, but item 150 is sent even when it is
  // zero.
  ASSERT_EQ(0, ooSetObjectAuthority(1, kConv, kId, "BOB", 3, 0, nullptr, 0));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).raw(110, field("BOB").data(), 10, 1).text(120, "2").u32v(150, 0).bytes),
            hex(sent()));
}

TEST_F(Authority, SetAuthorityRefusesBeforeSending) {
  // Actions run from 1 to 3. The first case has a bad action and a bad code, and the answer 0x861A
  // shows that the action is checked first.
  struct Case {
    const char* id;
    u16 action;
    u16 code;
    u16 expected;
  } cases[] = {
      {kId, 0, 5, 0x861A}, {kId, 4, 1, 0x861A}, {kId, 1, 5, 0x8650}, {kId, 1, 7, 0x8650}, {nullptr, 1, 1, 0x8616},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ooSetObjectAuthority(1, kConv, c.id, "U", c.action, c.code, nullptr, 0));
  }
  EXPECT_EQ(0, server().calls);
  answer(4, Stream());
  EXPECT_EQ(6, ooSetObjectAuthority(1, kConv, kId, "U", 1, 1, nullptr, 0));
}

TEST_F(Authority, UserAuthorityOfTheSignedOnUser) {
  u16 aut = 0;
  u32 bits = 0;
  answer(0, Stream().u16v(500, 3).u32v(510, 0x9));
  ASSERT_EQ(0, ooRtvUserAuthorityToObject(1, kConv, kId, "*CURRENT", &aut, &bits));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).raw(110, field("*CURRENT").data(), 10, 1).bytes), hex(sent()));
  EXPECT_EQ(8u, server().request.ulFunctionId);
  EXPECT_EQ(3, aut);
  EXPECT_EQ(0x9u, bits);
  // Without item 510 the answer is malformed even with code 0: both outputs must be in it.
  answer(0, Stream().u16v(500, 3));
  EXPECT_EQ(0x614, ooRtvUserAuthorityToObject(1, kConv, kId, nullptr, &aut, &bits));
  // With both outputs null the first one decides the code; 0x8626 appears only when the authority
  // pointer is given.
  EXPECT_EQ(0x8625, ooRtvUserAuthorityToObject(1, kConv, kId, nullptr, nullptr, nullptr));
  EXPECT_EQ(0x8626, ooRtvUserAuthorityToObject(1, kConv, kId, nullptr, &aut, nullptr));
}

// total counts bytes in the server's form, 20 for each entry (two names of 10), and n is the
// number of entries that the reply claims to hold. The two can be made to disagree.
Stream listAnswer(u32 total, u32 n) {
  Stream s;
  s.u32v(500, total).u32v(510, n).text(520, "MYLIST    ").text(530, "OWNER     ");
  return s;
}

TEST_F(Authority, ListIsLaidOutAsHeadAndEntries) {
  Stream s = listAnswer(60, 3);
  s.text(540, "*PUBLIC   ").text(550, "*USE      ");
  s.text(540, "BOB       ").text(550, "USER DEF  ");
  s.text(540, "ALICE     ").text(550, "*AUTL     ");
  answer(0, s);
  std::vector<u8> buf(1330 + 4, '#');
  auto* list = reinterpret_cast<ObjectAuthorityList*>(buf.data());
  ASSERT_EQ(0, ooRtvObjectAuthority(1, kConv, kId, 1, 1330, list));
  // A buffer of 1330 bytes is a head of 30 and 100 entries of 13. Item 120 asks for those 100
  // entries in the server's form, 100 * 20 = 2000.
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).u16v(110, 1).u32v(120, 2000).u16v(130, 0).bytes), hex(sent()));
  EXPECT_EQ(18u, server().request.ulFunctionId);
  // 60 bytes on the server are three entries, so the list needs 30 + 3 * 13 = 69 bytes on the PC.
  EXPECT_EQ(69u, list->ulBytesAvailable);
  EXPECT_EQ(3u, list->ulEntries);
  EXPECT_STREQ("MYLIST", list->szAuthList);
  EXPECT_STREQ("OWNER", list->szOwner);
  const ObjectAuthorityEntry* e = list->aEntries;
  EXPECT_STREQ("*PUBLIC", e[0].szUser);
  EXPECT_EQ(AUT_USE, e[0].usAuthority);
  EXPECT_STREQ("BOB", e[1].szUser);
  EXPECT_EQ(AUT_USER_DEFINED, e[1].usAuthority);
  EXPECT_STREQ("ALICE", e[2].szUser);
  EXPECT_EQ(AUT_AUTHORIZATION_LIST, e[2].usAuthority);
  EXPECT_EQ('#', buf[30 + 3 * 13]);
}

TEST_F(Authority, ListArgumentsAndMalformedAnswers) {
  std::vector<u8> buf(200, '#');
  auto* list = reinterpret_cast<ObjectAuthorityList*>(buf.data());
  // Seven bytes cannot hold the two counts of four bytes each, so nothing is written, not even
  // zeros.
  EXPECT_EQ(0x618, ooRtvObjectAuthority(1, kConv, kId, 1, 7, list));
  EXPECT_EQ(std::string(200, '#'), std::string(buf.begin(), buf.end()));
  EXPECT_EQ(0x863A, ooRtvObjectAuthority(1, kConv, kId, 1, 100, nullptr));
  // With room for the counts, a refused call does set both to zero.
  EXPECT_EQ(0x617, ooRtvObjectAuthority(1, kConv, kId, 2, 100, list));
  EXPECT_EQ(0u, list->ulBytesAvailable);
  EXPECT_EQ(0u, list->ulEntries);
  EXPECT_EQ(0, server().calls);

  // The buffer of 100 bytes takes five entries, 30 + 5 * 13 = 95, so a reply that claims ten is
  // refused. A total of 20 is one entry, so a count of two contradicts it.
  struct Case {
    const char* what;
    Stream reply;
  } cases[] = {
      {"unknown authority word", Stream(listAnswer(20, 1)).text(540, "BOB       ").text(550, "*READ     ")},
      {"user of 11 characters", Stream(listAnswer(20, 1)).text(540, "BOBBOBBOBBO").text(550, "*USE      ")},
      {"entry missing", listAnswer(40, 2).text(540, "BOB       ").text(550, "*USE      ")},
      {"more entries than the buffer takes", listAnswer(200, 10)},
      {"more entries than the total", listAnswer(20, 2)},
      {"owner of 11 characters",
       Stream().u32v(500, 20).u32v(510, 1).text(520, "L").text(530, "OWNEROWNERX").text(540, "BOB       ").text(
           550, "*USE      ")},
      {"count missing", Stream().u32v(500, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer(0, c.reply);
    std::fill(buf.begin(), buf.end(), '#');
    EXPECT_EQ(0x614, ooRtvObjectAuthority(1, kConv, kId, 1, 100, list));
    EXPECT_EQ(0u, list->ulBytesAvailable);
    EXPECT_EQ(0u, list->ulEntries);
    // The first eight bytes are the two counts, set to zero; names and entries behind them stay
    // unwritten, although some replies have a good head.
    EXPECT_EQ(std::string(200 - 8, '#'), std::string(buf.begin() + 8, buf.end()));
  }
}

TEST_F(Authority, SmallBufferAsksForTheSizeOnly) {
  answer(0x8634, listAnswer(60, 0));
  std::vector<u8> buf(20, '#');
  auto* list = reinterpret_cast<ObjectAuthorityList*>(buf.data());
  ASSERT_EQ(0x8634, ooRtvObjectAuthority(1, kConv, kId, 1, 20, list));
  // 20 bytes are less than the head of 30, so no entries are asked for: item 120 is 0 and item 130
  // is 1.
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).u16v(110, 1).u32v(120, 0).u16v(130, 1).bytes), hex(sent()));
  EXPECT_EQ(69u, list->ulBytesAvailable);
  EXPECT_EQ(0u, list->ulEntries);
  // The reply does hold the list name and the owner, but neither may be written into a buffer too
  // small for the head.
  EXPECT_EQ(std::string(12, '#'), std::string(buf.begin() + 8, buf.end()));
}

}  // namespace
