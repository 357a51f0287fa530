// The double-byte setting and the mixed-form length.
#include <gtest/gtest.h>
#include <windows.h>

#include "qrvnbdw.h"

namespace {

struct DoubleByteTest : ::testing::Test {
  void TearDown() override { SetEnvironmentVariableA("QRVN_DBCS", nullptr); }
};

TEST_F(DoubleByteTest, SettingDefaultsToNo) {
  SetEnvironmentVariableA("QRVN_DBCS", nullptr);
  EXPECT_EQ(0, bdIsDBCS());
  EXPECT_EQ(9u, bdDBCSStrLen("\x82\xa0\x82\xa2 name")) << "single-byte PC: bytes";
  SetEnvironmentVariableA("QRVN_DBCS", "0");
  EXPECT_EQ(0, bdIsDBCS());
  SetEnvironmentVariableA("QRVN_DBCS", "1");
  EXPECT_EQ(1, bdIsDBCS());
  EXPECT_EQ(0u, bdDBCSStrLen(nullptr));
}

TEST_F(DoubleByteTest, RunsOfDoubleByteCharactersCountTheirShifts) {
  SetEnvironmentVariableA("QRVN_DBCS", "932");
  ASSERT_EQ(1, bdIsDBCS());
  struct Case {
    const char* text;
    uint32_t len;
  } cases[] = {
      {"", 0},
      {"NAME", 4},
      {"\x82\xa0", 4},                  // SO + 2 + SI
      {"\x82\xa0\x82\xa2", 6},          // one run
      {"A\x82\xa0" "B\x82\xa2", 10},    // two runs
      {"AB\x82", 3},                    // a lead byte without its second byte
  };
  for (const Case& c : cases) EXPECT_EQ(c.len, bdDBCSStrLen(c.text)) << c.text;
}

TEST_F(DoubleByteTest, SubstringMatchesBeginOnCharactersOnly) {
  // In code page 932 "\x83\x41" is one character; its second byte "A" is
  // no match for "A" on a double-byte PC, and is on a single-byte one.
  const char* text = "\x83\x41 10 frames";
  SetEnvironmentVariableA("QRVN_DBCS", "932");
  EXPECT_EQ(bdDBCSStrStr(text, "A"), nullptr);
  EXPECT_EQ(bdDBCSStrStr(text, "frame"), text + 6);
  EXPECT_EQ(bdDBCSStrStr(text, "\x83\x41"), text);
  EXPECT_EQ(bdDBCSStrStr(text, "seconds"), nullptr);
  SetEnvironmentVariableA("QRVN_DBCS", "0");
  EXPECT_EQ(bdDBCSStrStr(text, "A"), text + 1);
  EXPECT_EQ(bdDBCSStrStr(nullptr, "A"), nullptr);
}

}  // namespace
