// Date order and date texts, upper case, character search, bounded copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qrvnbdw.h"

namespace {

struct DateTest : ::testing::Test {
  // The environment belongs to the whole process, so a setting left behind would reach the tests
  // that run later.
  void TearDown() override { SetEnvironmentVariableA("QRVN_DATE_ORDER", nullptr); }
};

TEST_F(DateTest, TheOrderComesFromTheLocaleUnlessTheTestSetsIt) {
  // LOCALE_IDATE comes back as one digit in text form, so taking '0' from it gives the number.
  char locale[4] = {};
  ASSERT_TRUE(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDATE, locale, sizeof locale));
  uint16_t order = 9;
  ASSERT_EQ(BD_OK, bdGetDateOrder(&order));
  EXPECT_EQ(locale[0] - '0', order);

  SetEnvironmentVariableA("QRVN_DATE_ORDER", "2");
  ASSERT_EQ(BD_OK, bdGetDateOrder(&order));
  EXPECT_EQ(2, order);
  // Order 3 is refused, and the 7 set beforehand must survive the call.
  SetEnvironmentVariableA("QRVN_DATE_ORDER", "3");
  order = 7;
  EXPECT_EQ(BD_FAILED, bdGetDateOrder(&order));
  EXPECT_EQ(7, order) << "a failed call leaves the order";
}

TEST_F(DateTest, TextsFollowTheOrder) {
  // Setting "9" is expected to give month first, as order 0 does: day 1, month 2 becomes
  // 02/01/2000. The last two rows have day 0 and month 13.
  struct Case {
    const char* order;
    uint8_t day, month;
    uint16_t year;
    uint16_t rc;
    const char* text;
  } cases[] = {
      {"0", 12, 3, 1997, BD_OK, "03/12/1997"}, {"1", 12, 3, 1997, BD_OK, "12.03.1997"},
      {"2", 12, 3, 1997, BD_OK, "1997-03-12"}, {"9", 1, 2, 2000, BD_OK, "02/01/2000"},
      {"1", 0, 3, 1997, BD_BAD_ARGUMENT, ""},  {"1", 12, 13, 1997, BD_BAD_ARGUMENT, ""},
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableA("QRVN_DATE_ORDER", c.order);
    // The buffer starts with a text, so an empty result for a refused date shows that the call
    // cleared it.
    char text[BD_DATE_TEXT_SIZE] = "x";
    EXPECT_EQ(c.rc, bdGetDateString(c.day, c.month, c.year, text)) << c.order << " " << int(c.day);
    EXPECT_STREQ(c.text, text) << c.order << " " << int(c.day);
  }
}

TEST(Texts, TimeTextsAndTheirLimits) {
  // Each refused row puts one field just past its last value: hour 24, minute 60 or second 60.
  struct Case {
    uint8_t h, m, s;
    uint16_t rc;
    const char* text;
  } cases[] = {{9, 5, 7, BD_OK, "09:05:07"}, {23, 59, 59, BD_OK, "23:59:59"}, {24, 0, 0, BD_BAD_ARGUMENT, ""},
               {0, 60, 0, BD_BAD_ARGUMENT, ""}, {0, 0, 60, BD_BAD_ARGUMENT, ""}};
  for (const Case& c : cases) {
    char text[BD_TIME_TEXT_SIZE] = "xxxxxxxx";
    EXPECT_EQ(c.rc, bdGetTimeString(c.h, c.m, c.s, text)) << int(c.h) << ":" << int(c.m) << ":" << int(c.s);
    EXPECT_STREQ(c.text, text);
  }
}

TEST(Texts, UpperCaseSearchAndBoundedCopy) {
  char name[] = "user1 *public";
  EXPECT_EQ(name, bdStrUpper(name));
  EXPECT_STREQ("USER1 *PUBLIC", name);
  // Offset 5 is the blank right after the five characters of USER1.
  EXPECT_EQ(name + 5, bdStrChr(name, ' '));
  EXPECT_EQ(nullptr, bdStrChr(name, '\t'));
  EXPECT_EQ(nullptr, bdStrChr(nullptr, ' '));

  char target[8];
  memset(target, 'x', sizeof target);
  // The limit counts characters without the zero byte: "clip." fills 0 to 4, the zero byte goes to
  // 5, and 6 must keep its 'x'.
  EXPECT_STREQ("clip.", bdStrNCopy(target, "clip.avi", 5));
  EXPECT_EQ('x', target[6]) << "nothing written past the zero byte";
  EXPECT_STREQ("ab", bdStrNCopy(target, "ab", 5));
  EXPECT_STREQ("", bdStrNCopy(target, nullptr, 5));
}

}  // namespace
