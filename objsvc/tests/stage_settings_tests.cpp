// The "KDXSTAGE" value parsed into the stage settings.
#include <gtest/gtest.h>

#include <string>

#include "file_utilities.h"
#include "qrvn/object_files.h"

namespace {

StageSettings parse(const char* value, u32 parseMin) {
  std::string copy = value;
  StageSettings s;
  memset(&s, 0xCC, sizeof s);
  EXPECT_EQ(obParseKDXStage(&copy[0], parseMin, &s), 0);
  return s;
}

// One tenth of C:'s size in MB, within 1 to 10.
u16 tenthOfC() {
  u32 total = 0;
  EXPECT_EQ(ogQueryFreeDiskSpace("C:\\", nullptr, &total), 0);
  u32 mb = (total / 10) >> 10;
  return static_cast<u16>(mb < 1 ? 1 : mb > 10 ? 10 : mb);
}

TEST(ParseKDXStage, ReadsTheFourFields) {
  struct Case { const char* value; u32 parseMin; u32 enabled; const char* dir; int minimum; u32 autoDelete; }
  cases[] = {
      {"1;C:\\STAGE;5;1", 1, 1, "C:\\STAGE\\", 5, 1},
      {"1;C:\\STAGE", 1, 1, "C:\\STAGE\\", 0, 0},
      {"1; ;5;1", 1, 0, "", 0, 0},
      {"", 1, 0, "", 0, 0},
      {" 1 ; C:\\STAGE\\ ; 7 ; 1 ", 1, 1, "C:\\STAGE\\", 7, 1},
      {"0;C:\\STAGE;5;0", 1, 0, "C:\\STAGE\\", 5, 0},
      {"1;C:\\STAGE;-5;1", 1, 1, "C:\\STAGE\\", 65531, 1},
      {"1;C:\\STAGE;;1", 1, 1, "C:\\STAGE\\", 0, 0},  // empty minimum ends the parse
      {"1;C:\\STAGE;5;1", 0, 1, "C:\\STAGE\\", 0, 1},  // without the flag: minimum 0, auto-delete read
      {"1;C:\\STAGE", 0, 1, "C:\\STAGE\\", 0, 0},
      {"1;C:\\STAGE;0;1", 1, 1, "C:\\STAGE\\", -1, 1},  // -1: one tenth of the disk
      {"1;C:\\STAGE;12345;1", 1, 1, "C:\\STAGE\\", -1, 1},
  };
  for (const auto& c : cases) {
    StageSettings s = parse(c.value, c.parseMin);
    EXPECT_EQ(s.ulEnabled, c.enabled) << c.value;
    EXPECT_STREQ(s.szDirectory, c.dir) << c.value;
    EXPECT_EQ(s.usMinFreeMB, c.minimum < 0 ? tenthOfC() : c.minimum) << c.value;
    EXPECT_EQ(s.ulAutoDelete, c.autoDelete) << c.value;
  }
}

TEST(ParseKDXStage, KeepsTheDirectoryWithinItsField) {
  // 258 characters and the added backslash fill the field; one more is the
  // default (stage off).
  std::string dir = "C:\\" + std::string(255, 's');
  StageSettings s = parse(("1;" + dir + ";5;1").c_str(), 1);
  EXPECT_EQ(s.ulEnabled, 1u);
  EXPECT_EQ(std::string(s.szDirectory), dir + "\\");
  s = parse(("1;" + dir + "x;5;1").c_str(), 1);
  EXPECT_EQ(s.ulEnabled, 0u);
  EXPECT_STREQ(s.szDirectory, "");
}

}  // namespace
