// Against the simulated server, through the manager, the data queue and the
// request processors: the server's date and time, attributes set and read
// back, and the attribute record of a sample object.
#include <stdlib.h>
#include <time.h>

#include "e2e_session.h"
#include "qrvn/object_attributes.h"

namespace {

using e2e::ServerTest;

// Seconds since 1970 of "YYYYMMDDHHMMSS..." in UTC, or -1.
long long utcSeconds(const std::string& t) {
  if (t.size() < 14 || t.find_first_not_of("0123456789") < 14) return -1;
  auto num = [&](size_t at, size_t n) { return atoi(t.substr(at, n).c_str()); };
  int y = num(0, 4), mo = num(4, 2), d = num(6, 2);
  // Days from the civil date (proleptic Gregorian).
  y -= mo <= 2;
  long long era = y / 400, yoe = y - era * 400;
  long long doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  return days * 86400 + num(8, 2) * 3600 + num(10, 2) * 60 + num(12, 2);
}

class EndToEndAttributes : public ServerTest {};

TEST_F(EndToEndAttributes, ServerDateAndTimeIsTheServersClock) {
  char text[40];
  memset(text, 'x', sizeof text);
  ASSERT_EQ(0, ooRtvSysDateTime(conv(), text));
  ASSERT_LT(strnlen(text, sizeof text), 17u);
  EXPECT_EQ(16u, strlen(text)) << text;
  long long server = utcSeconds(text);
  ASSERT_GE(server, 0) << text;
  long long pc = static_cast<long long>(time(nullptr));
  EXPECT_LT(llabs(server - pc), 120) << "server " << text;
}

TEST_F(EndToEndAttributes, RootContainerIdComesWithoutAnObjectId) {
  char id[21] = {};
  u32 bytes = 0, count = 0;
  ASSERT_EQ(0, ooRtvObjectAttribute(1, conv(), nullptr, ATTR_ROOT_CONTAINER, sizeof id, &bytes, &count, id));
  EXPECT_STREQ(e2e::ROOT_ID, id);
  EXPECT_EQ(1u, count);
  EXPECT_EQ(21u, bytes);
}

// Texts with characters outside plain ASCII travel in the server's code
// page and come back as they were set.
TEST_F(EndToEndAttributes, SingleTextsAreReadBackUnchanged) {
  struct Case {
    u16 attr;
    const char* value;
  } cases[] = {
      {ATTR_DESCRIPTION, "Caf\xE9 M\xFCller, \xC4pfel & \xDF - ok?"},
      {ATTR_TEXT, "Text with {braces} [brackets] | bar ~ tilde"},
      {ATTR_DEVICE, "VCR1            STUDIO A DECK"},  // 16-character head, then the rest
      {ATTR_NAME, "Welcome clip \xE0 la fran\xE7" "aise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), e2e::CLIP_ID, c.attr, 0, c.value, nullptr));
    EXPECT_EQ(c.value, e2e::textAttribute(e2e::CLIP_ID, c.attr));
  }
  // On the way the description was in the server's code page: "Caf\xE9 M\xFCller".
  qrvntest::SimServerControl server;
  EXPECT_NE(std::string::npos, server.log().find("C381865140D4DC93938599"));
  // The name is a query key on the server: it finds the object by it.
  char ids[5 * 21];
  u32 avail = 0, count = 0;
  ASSERT_EQ(0, ooQryObjectsByAttribute(1, conv(), ATTR_NAME, cases[3].value, 0, 1, sizeof ids, &avail, &count, ids));
  EXPECT_EQ(std::vector<std::string>{e2e::CLIP_ID}, e2e::idsOf(ids, count));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), e2e::CLIP_ID, ATTR_NAME, 0, "Welcome clip", nullptr));
}

TEST_F(EndToEndAttributes, PathsTravelInTheServersFormAndComeBackInThePcs) {
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), e2e::IMAGE_ID, ATTR_PC_FILE_PATH, 0, "C:\\MEDIA\\PICTURES\\HARBOUR.BMP",
                                    nullptr));
  EXPECT_EQ("C:\\MEDIA\\PICTURES\\HARBOUR.BMP", e2e::textAttribute(e2e::IMAGE_ID, ATTR_PC_FILE_PATH));
  char drive[3] = {};
  ASSERT_EQ(0, caRtvKDXCommInfo(conv(), 2, drive, 0));
  EXPECT_EQ(std::string(drive) + ":\\OBJECTS\\HARBOUR.BMP", e2e::textAttribute(e2e::IMAGE_ID, ATTR_REPOSITORY_PATH));
}

TEST_F(EndToEndAttributes, ListValuesAreAddedReplacedAndRemoved) {
  const char* id = e2e::IMAGE_ID;
  EXPECT_EQ((std::vector<std::string>{"IMAGE", "HARBOUR"}), e2e::listAttribute(id, ATTR_KEYWORDS, 50));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_KEYWORDS, 1, "H\xC4" "FEN", nullptr));
  EXPECT_EQ((std::vector<std::string>{"IMAGE", "HARBOUR", "H\xC4" "FEN"}), e2e::listAttribute(id, ATTR_KEYWORDS, 50));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_KEYWORDS, 2, "HARBOUR", "PORT"));
  EXPECT_EQ((std::vector<std::string>{"IMAGE", "PORT", "H\xC4" "FEN"}), e2e::listAttribute(id, ATTR_KEYWORDS, 50));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_KEYWORDS, 3, "IMAGE", nullptr));
  EXPECT_EQ((std::vector<std::string>{"PORT", "H\xC4" "FEN"}), e2e::listAttribute(id, ATTR_KEYWORDS, 50));

  // Two 50-character values into room for one: what fits, and the whole size.
  char one[51 + 10];
  memset(one, 0x5A, sizeof one);
  u32 bytes = 0, count = 0;
  EXPECT_EQ(OS_RC_MORE_DATA, ooRtvObjectAttribute(1, conv(), id, ATTR_KEYWORDS, 51, &bytes, &count, one));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(102u, bytes);
  EXPECT_STREQ("PORT", one);  // keywords lose the blanks that pad them
  EXPECT_EQ(0x5A, one[51]) << "written past the buffer";

  // Languages: 3-character values, stride 4.
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_LANGUAGES, 0, "DEU", nullptr));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_LANGUAGES, 1, "FRA", nullptr));
  EXPECT_EQ((std::vector<std::string>{"DEU", "FRA"}), e2e::listAttribute(id, ATTR_LANGUAGES, 3));
}

TEST_F(EndToEndAttributes, LongTextBlockComesBackWhole) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + " of the long text, \xE9t\xE9. ";
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), e2e::FOLDER_ID, ATTR_LONG_TEXT, 0, text.c_str(), nullptr));
  std::vector<char> buf(text.size() + 1 + 16, 0x5A);
  u32 bytes = 0, count = 0;
  ASSERT_EQ(0, ooRtvObjectAttribute(1, conv(), e2e::FOLDER_ID, ATTR_LONG_TEXT, static_cast<u32>(text.size() + 1),
                                    &bytes, &count, buf.data()));
  EXPECT_EQ(text, std::string(buf.data()));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(0x5A, buf[text.size() + 1]);
}

// Search criteria are raw bytes, zeros and high bytes included, that come
// back exactly as stored.
TEST_F(EndToEndAttributes, SearchCriteriaBlockComesBackByteForByte) {
  std::vector<unsigned char> criteria(250);
  for (size_t i = 0; i < criteria.size(); ++i) criteria[i] = static_cast<unsigned char>(i * 37);
  u32 length = static_cast<u32>(criteria.size());
  memcpy(criteria.data(), &length, 4);
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), e2e::FOLDER_ID, ATTR_SEARCH_CRITERIA, 0,
                                    reinterpret_cast<const char*>(criteria.data()), nullptr));
  std::vector<unsigned char> back(criteria.size() + 8, 0x5A);
  u32 bytes = 0, count = 0;
  ASSERT_EQ(0, ooRtvObjectAttribute(1, conv(), e2e::FOLDER_ID, ATTR_SEARCH_CRITERIA, length, &bytes, &count,
                                    back.data()));
  EXPECT_EQ(length, bytes);
  EXPECT_EQ(1u, count);
  EXPECT_EQ(0, memcmp(criteria.data(), back.data(), criteria.size()));
  EXPECT_EQ(0x5A, back[criteria.size()]);
}

TEST_F(EndToEndAttributes, AttributeRecordOfASampleObjectIsFilledFieldForField) {
  char drive[3] = {};
  ASSERT_EQ(0, caRtvKDXCommInfo(conv(), 2, drive, 0));
  const std::string share = std::string(drive) + ":\\";
  const char* id = e2e::KEY_VIDEO_ID;
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_DESCRIPTION, 0, "English welcome, subtitled", nullptr));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_TEXT, 0, "Shown at the entrance", nullptr));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id, ATTR_PATH_TEXT, 0, "LIBRARY\\WELCOME\\ENGLISH", nullptr));
  std::string changed = e2e::textAttribute(id, ATTR_CHANGED);

  struct Guarded {
    ObjectAttributeRecord rec;
    char guard[16];
  } g;
  memset(&g, 0x5A, sizeof g);
  u32 bytes = 0, count = 0;
  ASSERT_EQ(0, ooRtvObjectAttribute(1, conv(), id, ATTR_ATTRIBUTE_RECORD, sizeof g.rec, &bytes, &count, &g.rec));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(968u, bytes);  // a record counts one byte more than it takes
  const ObjectAttributeRecord& r = g.rec;
  EXPECT_STREQ(id, r.szObjectId);
  EXPECT_STREQ("Welcome video (English)", r.szName);
  EXPECT_STREQ("English welcome, subtitled", r.szDescription);
  EXPECT_STREQ("UMDV    ", r.szType);
  EXPECT_STREQ("0", r.szShadowFlag);
  EXPECT_STREQ("202601061000", r.szCreated);
  EXPECT_EQ(16u, strlen(r.szChanged));
  EXPECT_STREQ(changed.c_str(), r.szChanged);
  EXPECT_STREQ("LIBRARY\\WELCOME\\ENGLISH", r.szPathText);
  EXPECT_STREQ("C:\\MEDIA\\WELCOME-EN.AVI", r.szPCFilePath);
  EXPECT_EQ(share + "OBJECTS\\WELCOME-EN.AVI", r.szRepositoryPath);
  EXPECT_STREQ("Shown at the entrance", r.szText);
  EXPECT_NE(0u, r.ulMask);  // the server's rights of this user, passed on
  EXPECT_STREQ("                    ", r.szShadowTargetId);  // no target: the server's blanks
  EXPECT_EQ(0u, r.ulShadowTargetMask);
  EXPECT_EQ(share + "OBJECTS\\" + id, r.szNewRepositoryPath);
  for (char c : g.guard) EXPECT_EQ(0x5A, c) << "written past the record";

  // The general record is the record's first 887 bytes, in the same form.
  std::vector<char> general(GENERAL_RECORD_SIZE + 8, 0x5A);
  ASSERT_EQ(0, ooRtvObjectAttribute(1, conv(), id, ATTR_GENERAL_RECORD, GENERAL_RECORD_SIZE, &bytes, &count,
                                    general.data()));
  EXPECT_EQ(GENERAL_RECORD_SIZE + 1, bytes);
  EXPECT_EQ(0, memcmp(general.data(), &r, GENERAL_RECORD_SIZE));
  EXPECT_EQ(0x5A, general[GENERAL_RECORD_SIZE]);
}

TEST_F(EndToEndAttributes, ServerRefusalsArriveAsTheirCodes) {
  char buf[64];
  u32 bytes = 7, count = 7;
  EXPECT_EQ(OS_RC_OBJECT_ID_MISSING,
            ooRtvObjectAttribute(1, conv(), "QRVNNONE000000000099", ATTR_NAME, sizeof buf, &bytes, &count, buf));
  EXPECT_EQ(0u, bytes);
  EXPECT_EQ(0u, count);
  // A single value may not be added to.
  EXPECT_EQ(OS_RC_INV_ACTION, ooSetObjectAttribute(1, conv(), e2e::CLIP_ID, ATTR_DESCRIPTION, 1, "more", nullptr));
}

}  // namespace
