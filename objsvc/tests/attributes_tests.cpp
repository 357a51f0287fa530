// Reading and setting attributes: the request streams, the forms of the
// answer on the PC, and malformed answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Runs ooRtvObjectAttribute and ooSetObjectAttribute against the fake server of FakeRoadTest. A
// test loads a reply with answer(), makes the call, then compares sent() with a stream built by
// hand and checks the return code, the buffer and the two output counts. readRequest() builds the
// expected read request, and recordItems() the reply for the two record attributes. A loaded reply
// stays in force until the next one, so several reads may share it. bytes and count belong to the
// fixture and are overwritten by each read(), so they have to be checked before the next one.
class Attributes : public FakeRoadTest {
 protected:
  // Reads with the outputs preset, so that every path shows it writes them.
  u16 read(u16 attr, u32 bufLen, void* buf, const char* id = kId) {
    bytes = count = 0xEEEE;
    return ooRtvObjectAttribute(1, kConv, id, attr, bufLen, &bytes, &count, buf);
  }
  u32 bytes = 0, count = 0;
};

// Item 120 is the room in the server's form, not the caller's buffer length. For keywords a buffer
// of 102 bytes gives 100, because each value of 50 characters takes 51 on the PC.
Stream readRequest(const char* id, u16 attr, u32 expected) {
  return Stream().u16v(1, 1).text(100, id).u16v(110, attr).u32v(120, expected);
}

TEST_F(Attributes, SettingAPathSendsTheServersFormUnlessRemoving) {
  ASSERT_EQ(0, ooSetObjectAttribute(1, kConv, kId, ATTR_PC_FILE_PATH, 0, "D:\\MEDIA\\A.WAV", nullptr));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).u16v(110, 7).text(120, "0").text(130, "D:/MEDIA/A.WAV").bytes),
            hex(sent()));
  // Action 3 sends the path with its backslashes as given, where action 0 turned them into
  // slashes. The server has to get the spelling that belongs to the action.
  ASSERT_EQ(0, ooSetObjectAttribute(1, kConv, kId, ATTR_PC_FILE_PATH, 3, "D:\\MEDIA\\A.WAV", nullptr));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).u16v(110, 7).text(120, "3").text(130, "D:\\MEDIA\\A.WAV").bytes),
            hex(sent()));
}

TEST_F(Attributes, SecondValueTravelsOnlyWithActionTwo) {
  // Both values of a path attribute change to slashes, not just the first.
  ASSERT_EQ(0, ooSetObjectAttribute(1, kConv, kId, ATTR_PATH_TEXT, 2, "A\\B", "C\\D"));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).u16v(110, 8).text(120, "2").text(130, "A/B").text(140, "C/D").bytes),
            hex(sent()));
  // A null id leaves item 100 out of a set request altogether, and a second value given with
  // action 1 is dropped without an error.
  ASSERT_EQ(0, ooSetObjectAttribute(1, kConv, nullptr, ATTR_KEYWORDS, 1, "KW", "ignored"));
  EXPECT_EQ(hex(Stream().u16v(1, 1).u16v(110, 2).text(120, "1").text(130, "KW").bytes), hex(sent()));
  // A null value is left out too: the stream ends after the action, with no empty item 130.
  ASSERT_EQ(0, ooSetObjectAttribute(1, kConv, kId, ATTR_SEQUENCE_SAVED, 3, nullptr, nullptr));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).u16v(110, 1906).text(120, "3").bytes), hex(sent()));
}

TEST_F(Attributes, SearchCriteriaTravelAsTheRecordsOwnLength) {
  u8 record[40] = {};
  u32 len = 30;
  // The record opens with its own length in four bytes. With 30 there, bytes 0 to 29 travel and
  // the other ten of the array do not; the mark in byte 29 shows a stream that is one byte short.
  memcpy(record, &len, 4);
  record[29] = 0x5A;
  ASSERT_EQ(0, ooSetObjectAttribute(1, kConv, kId, ATTR_SEARCH_CRITERIA, 0, reinterpret_cast<char*>(record), "x"));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).u16v(110, 1903).text(120, "0").raw(130, record, 30).bytes),
            hex(sent()));
  // A length that no criteria record has would read past the caller's record.
  len = 5000;
  memcpy(record, &len, 4);
  // The valid call above has already reached the server, so the refusal is shown by an unchanged
  // count and not by zero.
  int before = server().calls;
  EXPECT_EQ(0x614, ooSetObjectAttribute(1, kConv, kId, ATTR_SEARCH_CRITERIA, 0, reinterpret_cast<char*>(record), nullptr));
  EXPECT_EQ(before, server().calls);
}

TEST_F(Attributes, ArgumentsAreRefusedBeforeAnythingIsSent) {
  char buf[10];
  EXPECT_EQ(0x861A, ooSetObjectAttribute(1, kConv, kId, ATTR_NAME, 4, "N", nullptr));
  // A null id is refused for the name, while the root container is read with one. The two outputs
  // are set to zero even though the call stops before sending.
  EXPECT_EQ(0x8616, read(ATTR_NAME, sizeof buf, buf, nullptr));
  EXPECT_EQ(0u, bytes);
  EXPECT_EQ(0u, count);
  EXPECT_EQ(0x863A, read(ATTR_NAME, 10, nullptr));
  EXPECT_EQ(0x8618, read(1900, sizeof buf, buf));
  EXPECT_EQ(0x8618, read(21, sizeof buf, buf));
  EXPECT_EQ(0, server().calls);
}

TEST_F(Attributes, RootContainerIsAskedWithAnEmptyId) {
  answer(0, Stream().text(510, "ROOT0000000000000001"));
  char buf[21];
  // Here the null id travels as an empty item 100, unlike a set request, which omits it. The 21
  // bytes are the 20 characters of the id and the zero byte, so item 120 is 20.
  ASSERT_EQ(0, read(ATTR_ROOT_CONTAINER, sizeof buf, buf, nullptr));
  EXPECT_EQ(hex(readRequest("", 12, 20).bytes), hex(sent()));
  EXPECT_STREQ("ROOT0000000000000001", buf);
  EXPECT_EQ(21u, bytes);
  EXPECT_EQ(1u, count);
}

TEST_F(Attributes, ListCopiesTheValuesThatFitAndKeepsTheServersCode) {
  std::string kw1 = "KW1" + std::string(47, ' '), kw2 = "KW2" + std::string(47, ' ');
  // A total of 150 means the server has three values of 50, but only the two that fit are in the
  // reply. count gives the two copied, and bytes the room for all three: 3 * 51 = 153.
  answer(0x8634, Stream().u32v(530, 150).text(500, kw1).text(500, kw2));
  char buf[102];
  memset(buf, '#', sizeof buf);
  ASSERT_EQ(0x8634, read(ATTR_KEYWORDS, sizeof buf, buf));
  EXPECT_EQ(hex(readRequest(kId, 2, 100).bytes), hex(sent()));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(153u, bytes);
  EXPECT_STREQ("KW1", buf);
  // Values lie at fixed steps of 51 bytes, whatever is left of them after the blanks are cut, so
  // the second starts at 51 and not right behind "KW1".
  EXPECT_STREQ("KW2", buf + 51);
}

TEST_F(Attributes, ListTooSmallGivesTheSizeOnly) {
  // Each value takes one byte more on the PC; a size past what the field
  // holds is given as its largest value.
  const struct {
    u16 attr;
    u32 total;
    // 60 is three values of 20 characters, so 3 * 21 = 63. 3000000000 is 1000000000 values of 3,
    // at 4 bytes each. The last case needs 4400000000 bytes, more than 32 bits hold, and must not
    // wrap to a small size.
    u32 bytes;
  } cases[] = {
      {ATTR_KEY_MEMBERS, 60, 63},
      {ATTR_LANGUAGES, 3000000000u, 4000000000u},
      {ATTR_LANGUAGES, 3300000000u, 0xFFFFFFFFu},  // 1100000000 values of 4 bytes
  };
  for (const auto& c : cases) {
    answer(0x8633, Stream().u32v(530, c.total));
    // The reply has a total but no values, so the buffer must keep its fill.
    char buf[4] = {'#', '#', '#', '#'};
    ASSERT_EQ(0x8633, read(c.attr, sizeof buf, buf)) << c.total;
    EXPECT_EQ(0u, count) << c.total;
    EXPECT_EQ(c.bytes, bytes) << c.total;
    EXPECT_EQ('#', buf[0]) << c.total;
  }
}

TEST_F(Attributes, SingleValuesTakeTheirPCForms) {
  // Only the repository path gets the share drive H: in front. Trailing blanks are cut from it,
  // the PC path and the name, but stay in the path text and the type; the device is filled up with
  // blanks to 16 characters.
  struct Case {
    u16 attr;
    std::string server;
    std::string pc;
  } cases[] = {
      {ATTR_REPOSITORY_PATH, "FOLDER/FILE.AVI", "H:\\FOLDER\\FILE.AVI"},
      {ATTR_PC_FILE_PATH, "C:/A/B.WAV   ", "C:\\A\\B.WAV"},
      {ATTR_PATH_TEXT, "X/Y ", "X\\Y "},
      {ATTR_NAME, "Clip  ", "Clip"},
      {ATTR_TYPE, "UGC     ", "UGC     "},
      {ATTR_DEVICE, "HEAD1234        REST", "HEAD1234        REST"},
      {ATTR_DEVICE, "AB", "AB              "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    answer(0, Stream().text(510, c.server));
    char buf[400];
    ASSERT_EQ(0, read(c.attr, sizeof buf, buf));
    EXPECT_EQ(c.pc, std::string(buf));
    EXPECT_EQ(1u, count);
    // The size is that of the PC form: "FOLDER/FILE.AVI" has 15 characters, becomes 18 with the
    // drive, and takes 19 bytes with the zero byte.
    EXPECT_EQ(c.pc.size() + 1, bytes);
  }
}

TEST_F(Attributes, SingleValueThatDoesNotFitIsNotWritten) {
  answer(0, Stream().text(510, "C:/12345678/0123.WAV"));
  char buf[12];
  memset(buf, '#', sizeof buf);
  // The call is told 10 of the 12 bytes, so the last two show a write past the stated length. The
  // path has 20 characters and needs 21 bytes; it is refused whole, never cut short.
  ASSERT_EQ(0x8633, read(ATTR_PC_FILE_PATH, 10, buf));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(21u, bytes);
  EXPECT_EQ(std::string(12, '#'), std::string(buf, 12));
}

Stream recordItems(bool whole);

TEST_F(Attributes, ShareDriveThatCannotBeFoundGivesNoSharePath) {
  // Without its drive a share path would name a file on the current
  // drive. Asked for alone, the read fails with the look-up's code and
  // writes nothing; in a record the share paths are left empty.
  server().driveRc = 1032;
  for (u16 attr : {ATTR_REPOSITORY_PATH, ATTR_NEW_REPOSITORY_PATH}) {
    answer(0, Stream().text(510, "FOLDER/FILE.AVI"));
    char buf[80];
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(1032, read(attr, sizeof buf, buf)) << attr;
    EXPECT_TRUE(std::all_of(buf, buf + sizeof buf, [](char ch) { return ch == '#'; })) << attr;
    EXPECT_EQ(0u, count) << attr;
  }
  for (u16 attr : {ATTR_GENERAL_RECORD, ATTR_ATTRIBUTE_RECORD}) {
    answer(0, recordItems(attr == ATTR_ATTRIBUTE_RECORD));
    ObjectAttributeRecord r;
    // The fill makes the empty strings below meaningful: an untouched path field would start with
    // '#'.
    memset(&r, '#', sizeof r);
    ASSERT_EQ(0, read(attr, sizeof r, &r)) << attr;
    EXPECT_STREQ("", r.szRepositoryPath) << attr;
    // The general record's reply has no item 1140, so its new repository path is not looked at.
    if (attr == ATTR_ATTRIBUTE_RECORD) {
      EXPECT_STREQ("", r.szNewRepositoryPath);
    }
    EXPECT_STREQ("C:\\MEDIA\\A.WAV", r.szPCFilePath) << attr;
    EXPECT_STREQ("Clip", r.szName) << attr;
    EXPECT_EQ(1u, count) << attr;
  }
  // An empty path needs no drive.
  answer(0, Stream().text(510, ""));
  char buf[80];
  // driveRc is still 1032 here, so success shows that the look-up's failure does not reach an
  // empty path.
  ASSERT_EQ(0, read(ATTR_NEW_REPOSITORY_PATH, sizeof buf, buf));
  EXPECT_STREQ("", buf);
}

TEST_F(Attributes, BlocksCarryTheirWholeValue) {
  // Item 530 gives the length of the block in item 520, and the two have to agree; a total of 9
  // for these five characters is refused as malformed.
  answer(0, Stream().u32v(530, 5).raw(520, "hello", 5, 1));
  char buf[6];
  ASSERT_EQ(0, read(ATTR_LONG_TEXT, sizeof buf, buf));
  EXPECT_EQ(hex(readRequest(kId, 1902, 5).bytes), hex(sent()));
  EXPECT_STREQ("hello", buf);
  EXPECT_EQ(6u, bytes);
  EXPECT_EQ(1u, count);
  // Five bytes would hold the text but not its zero byte. The block is refused whole and the
  // needed size of 6 is given.
  char small[5] = {'#', '#', '#', '#', '#'};
  ASSERT_EQ(0x8633, read(ATTR_LONG_TEXT, sizeof small, small));
  EXPECT_EQ(6u, bytes);
  EXPECT_EQ(0u, count);
  EXPECT_EQ('#', small[4]);
}

// The reply for one record in the server's form: blanks behind most texts and slashes in the
// paths. Item 1140 is added only for the attribute record, so a stream made with false doubles as
// an attribute record that lacks an item.
Stream recordItems(bool whole) {
  Stream s;
  s.text(1000, "OBJ00000000000000001").text(1010, "Clip   ").text(1020, "A clip  ").text(1030, "UMS     ");
  s.text(1040, "0").text(1050, "202612181957").text(1060, "2026121819571234").text(1070, "PATH/TEXT  ");
  s.text(1080, "C:/MEDIA/A.WAV  ").text(1090, "FOLDER/A.WAV  ").text(1100, "some text ").u32v(1110, 0x11223344);
  s.text(1120, "OBJ00000000000000002").u32v(1130, 0x55667788);
  if (whole) s.text(1140, "NEW/B.WAV ");
  return s;
}

TEST_F(Attributes, AttributeRecordIsFilledFieldForField) {
  answer(0, recordItems(true));
  ObjectAttributeRecord r;
  memset(&r, '#', sizeof r);
  ASSERT_EQ(0, read(ATTR_ATTRIBUTE_RECORD, sizeof r, &r));
  // The record has two sizes: 949 is asked for in the server's form, and 968 is what it takes on
  // the PC. A change to the structure has to keep both in step.
  EXPECT_EQ(hex(readRequest(kId, 1905, 949).bytes), hex(sent()));
  EXPECT_EQ(968u, bytes);
  EXPECT_EQ(1u, count);
  EXPECT_STREQ("OBJ00000000000000001", r.szObjectId);
  EXPECT_STREQ("Clip", r.szName);
  EXPECT_STREQ("A clip", r.szDescription);
  // The type keeps its blanks up to eight characters, while the name and the description beside it
  // lose theirs.
  EXPECT_STREQ("UMS     ", r.szType);
  EXPECT_STREQ("0", r.szShadowFlag);
  EXPECT_STREQ("202612181957", r.szCreated);
  EXPECT_STREQ("2026121819571234", r.szChanged);
  EXPECT_STREQ("PATH\\TEXT", r.szPathText);
  EXPECT_STREQ("C:\\MEDIA\\A.WAV", r.szPCFilePath);
  EXPECT_STREQ("H:\\FOLDER\\A.WAV", r.szRepositoryPath);
  EXPECT_STREQ("some text", r.szText);
  EXPECT_EQ(0x11223344u, r.ulMask);
  EXPECT_STREQ("OBJ00000000000000002", r.szShadowTargetId);
  EXPECT_EQ(0x55667788u, r.ulShadowTargetMask);
  EXPECT_STREQ("H:\\NEW\\B.WAV", r.szNewRepositoryPath);
}

TEST_F(Attributes, GeneralRecordFillsItsPartOnly) {
  answer(0, recordItems(false));
  u8 buf[GENERAL_RECORD_SIZE + 1];
  // The byte behind the record is a guard: a write of even one byte more than the 888 would change
  // it.
  buf[GENERAL_RECORD_SIZE] = 0x5A;
  ASSERT_EQ(0, read(ATTR_GENERAL_RECORD, GENERAL_RECORD_SIZE, buf));
  EXPECT_EQ(hex(readRequest(kId, 17, 872).bytes), hex(sent()));
  EXPECT_EQ(888u, bytes);
  EXPECT_EQ(0x5A, buf[GENERAL_RECORD_SIZE]);
  // Too small a buffer never receives a record, whatever the server says.
  u8 small[100];
  memset(small, '#', sizeof small);
  // The answer loaded above still stands, with code 0 and a full record, so 0x8633 can only come
  // from the client's own check of the buffer.
  ASSERT_EQ(0x8633, read(ATTR_GENERAL_RECORD, sizeof small, small));
  EXPECT_EQ(888u, bytes);
  EXPECT_EQ(0u, count);
  EXPECT_EQ('#', small[0]);
}

TEST_F(Attributes, MalformedAnswersWriteNothing) {
  const std::string kw(50, 'K');
  std::string longPath(77, 'P');
  // Each reply breaks one rule. Keywords are 50 wide: a total of 75 is no whole number of values,
  // 100 promises two where one comes, and 50 allows one where two come. A list with code 0 must be
  // complete; only 0x8634 lets values be missing. The long texts are one character over their
  // limits, such as 77 for 76.
  struct Case {
    const char* what;
    u16 attr;
    u32 serverRc;
    Bytes reply;
    u16 expected;
  } cases[] = {
      {"list total missing", ATTR_KEYWORDS, 0, Stream().text(500, kw).bytes, 0x614},
      {"list total not whole values", ATTR_KEYWORDS, 0, Stream().u32v(530, 75).text(500, kw).bytes, 0x614},
      {"list value of another width", ATTR_KEYWORDS, 0, Stream().u32v(530, 50).text(500, "short").bytes, 0x614},
      {"list value not text", ATTR_KEYWORDS, 0, Stream().u32v(530, 50).raw(500, kw.data(), 50).bytes, 0x614},
      {"more list values than the total", ATTR_KEYWORDS, 0x8634,
       Stream().u32v(530, 50).text(500, kw).text(500, kw).bytes, 0x614},
      {"complete list missing values", ATTR_KEYWORDS, 0, Stream().u32v(530, 100).text(500, kw).bytes, 0x614},
      {"repository path over 76", ATTR_REPOSITORY_PATH, 0, Stream().text(510, longPath).bytes, 0x614},
      {"PC path over 259", ATTR_PC_FILE_PATH, 0, Stream().text(510, std::string(260, 'P')).bytes, 0x614},
      {"path text over 298", ATTR_PATH_TEXT, 0, Stream().text(510, std::string(299, 'P')).bytes, 0x614},
      {"name over 50", ATTR_NAME, 0, Stream().text(510, std::string(51, 'N')).bytes, 0x614},
      {"single value answered too small", ATTR_NAME, 0x8633, Stream().text(510, "N").bytes, 0x614},
      {"single value missing", ATTR_NAME, 0, Stream().text(500, "N").bytes, 0x614},
      {"block total disagrees", ATTR_LONG_TEXT, 0, Stream().u32v(530, 9).text(520, "hello").bytes, 0x614},
      {"record path over 76", ATTR_ATTRIBUTE_RECORD, 0,
       Stream(recordItems(false)).text(1140, longPath).bytes, 0x614},
      {"record item missing", ATTR_ATTRIBUTE_RECORD, 0, recordItems(false).bytes, 0x614},
      {"stream the packer refuses", ATTR_NAME, 0, Bytes{0x40, 0, 0, 0, 1, 0, 0xFE, 1, 'N'}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().serverRc = c.serverRc;
    server().reply = c.reply;
    // 1000 bytes are room enough even for the record of 968, so no case fails for lack of room.
    // The last 100 bytes lie beyond the stated length.
    std::vector<u8> buf(1100, '#');
    EXPECT_EQ(c.expected, read(c.attr, 1000, buf.data()));
    EXPECT_EQ(0u, bytes);
    EXPECT_EQ(0u, count);
    // In the two record cases the fault is in item 1140, behind thirteen good items. An untouched
    // buffer therefore shows that the whole answer is checked before the first field is written.
    EXPECT_EQ(std::string(1100, '#'), std::string(buf.begin(), buf.end()));
  }
}

TEST_F(Attributes, FailuresOfTheRoadComeBackWithZeroOutputs) {
  server().commRc = 1032;
  char buf[60];
  EXPECT_EQ(1032, read(ATTR_NAME, sizeof buf, buf));
  EXPECT_EQ(0u, bytes);
  server().commRc = 0;
  // A failure of the road comes back as it is, but the server's code 4 reaches the caller as 6.
  answer(4, Stream());
  EXPECT_EQ(6, read(ATTR_NAME, sizeof buf, buf));
  answer(0, Stream().text(510, "N"));
  // The code is 0 and the reply is well formed; the data version of 0 alone makes the read fail.
  server().dataVersion = 0;
  EXPECT_EQ(0x614, read(ATTR_NAME, sizeof buf, buf));
  EXPECT_EQ(0u, count);
}

}  // namespace
