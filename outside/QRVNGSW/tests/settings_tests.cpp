// The settings service against a store file the tests prepare.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qrvngsw.h"
#include "test_process.h"

namespace {

const char* const kSection = "CPM SYSTEMS";

// Gives each test an absent store file and no requested failures. The settings travel through the
// process environment, which store.cpp reads anew on each call, so a test can change them between
// two calls.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    path_ = std::string(dir) + "qrvngsw_tests.ini";
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA("QRVN_SETTINGS_FILE", path_.c_str());
    SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_READ", nullptr);
    SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_WRITE", nullptr);
  }
  void TearDown() override { DeleteFileA(path_.c_str()); }

  // Binary mode keeps the line ends exactly as the test spells them; text mode would turn "\r\n"
  // into "\r\r\n". The temporary stream closes the file at the end of the statement, before the
  // service opens it.
  void prepare(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string stored() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Reads a section through the service and copies it into strings, so that the service's block
  // can be freed here and tests compare plain values.
  std::vector<std::pair<std::string, std::string>> section(const char* name, uint16_t* pRc = nullptr) {
    GsCapField* fields = nullptr;
    // Starts at a non-zero count on purpose: a call that failed without setting it to 0 would send
    // the loop below through a null array.
    uint32_t count = 99;
    uint16_t rc = gsCapReadSection(name, &fields, &count);
    if (pRc) *pRc = rc;
    std::vector<std::pair<std::string, std::string>> out;
    for (uint32_t i = 0; i < count; ++i) out.emplace_back(fields[i].pszKey, fields[i].pszValue);
    free(fields);  // one block holds everything
    return out;
  }
  std::string path_;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// The second header differs from the first only in case, so HOST=lower must not show up among the
// four entries of the first. That line also ends in a bare "\n", which has to be accepted like
// "\r\n".
TEST_F(SettingsTest, SectionsKeepOrderAndRepeatedKeys) {
  prepare(
      "; prepared by the test\r\n"
      "[CPM SYSTEMS]\r\n"
      "HOST=SYS1,4,2,16\r\n"
      "TP_LIB=QTARVEN\r\n"
      "HOST=SYS2,,1\r\n"
      "DEFHOST=\r\n"
      "[cpm systems]\r\n"
      "HOST=lower\n"
      "[Empty]\r\n");
  uint16_t rc;
  EXPECT_EQ((Entries{{"HOST", "SYS1,4,2,16"}, {"TP_LIB", "QTARVEN"}, {"HOST", "SYS2,,1"}, {"DEFHOST", ""}}),
            section(kSection, &rc));
  EXPECT_EQ(0, rc);
  EXPECT_EQ(Entries{}, section("Empty", &rc));
  EXPECT_EQ(0, rc) << "a section without entries is set";
  EXPECT_EQ(Entries{}, section("Byte Stream Files", &rc));
  EXPECT_EQ(GSW_NOT_SET, rc);

  struct Case {
    const char* section;
    const char* key;
    uint16_t rc;
    const char* value;
  } cases[] = {
      {kSection, "HOST", 0, "SYS1,4,2,16"},  // the first of several
      {kSection, "DEFHOST", 0, ""},          // set, and empty
      {kSection, "host", GSW_NOT_SET, nullptr},
      {"cpm systems", "HOST", 0, "lower"},
      {kSection, "KDXPATH", GSW_NOT_SET, nullptr},
      {"Byte Stream Files", "KDXPATH", GSW_NOT_SET, nullptr},
  };
  for (const Case& c : cases) {
    // Starts as a non-null pointer so that the check for null below proves the call itself cleared
    // it when the key is not set.
    char* value = reinterpret_cast<char*>(1);
    EXPECT_EQ(c.rc, gsCapReadKey(c.section, c.key, &value)) << c.section << "/" << c.key;
    if (c.value) {
      ASSERT_NE(nullptr, value);
      EXPECT_STREQ(c.value, value);
    } else {
      EXPECT_EQ(nullptr, value);
    }
    free(value);
  }
}

TEST_F(SettingsTest, MissingStoreHoldsNothing) {
  char* value = nullptr;
  EXPECT_EQ(GSW_NOT_SET, gsCapReadKey(kSection, "TP_LIB", &value));
  uint16_t rc;
  section(kSection, &rc);
  EXPECT_EQ(GSW_NOT_SET, rc);
}

// The new entries go where the first old one stood. OLD1 and OLD2 both disappear, while the
// comment between them stays and now follows the three new lines.
TEST_F(SettingsTest, WritingASectionReplacesOnlyItsEntries) {
  prepare(
      "[Byte Stream Files]\r\n"
      "KDXPATH=C:\\KDX\r\n"
      "[CPM SYSTEMS]\r\n"
      "HOST=OLD1\r\n"
      "; kept\r\n"
      "HOST=OLD2\r\n"
      "[SYS1\\KEY OBJECT]\r\n"
      "ACCESSIBLE=1\r\n");
  GsCapField fields[] = {{const_cast<char*>("HOST"), const_cast<char*>("SYS1,3,1,8")},
                         {const_cast<char*>("HOST"), const_cast<char*>("SYS2,1,2,8")},
                         {const_cast<char*>("DEFHOST"), const_cast<char*>("SYS2")}};
  ASSERT_EQ(0, gsCapWriteSection(kSection, fields, 3));
  EXPECT_EQ(
      "[Byte Stream Files]\r\n"
      "KDXPATH=C:\\KDX\r\n"
      "[CPM SYSTEMS]\r\n"
      "HOST=SYS1,3,1,8\r\n"
      "HOST=SYS2,1,2,8\r\n"
      "DEFHOST=SYS2\r\n"
      "; kept\r\n"
      "[SYS1\\KEY OBJECT]\r\n"
      "ACCESSIBLE=1\r\n",
      stored());
  // No entries and a null array are a valid request: it leaves a header with nothing under it,
  // which reads back as set rather than GSW_NOT_SET.
  ASSERT_EQ(0, gsCapWriteSection("SEQUENCE EDITOR", nullptr, 0));
  uint16_t rc;
  EXPECT_EQ(Entries{}, section("SEQUENCE EDITOR", &rc));
  EXPECT_EQ(0, rc) << "written empty, the section is there";
}

// Three cases in one file: both DEFHOST lines take the new value in place, TP_LIB is added at the
// end of its section and so before [Other], and a section that is not there is added at the end of
// the file.
TEST_F(SettingsTest, WritingAKeySetsEveryEntryOfItOrAppendsOne) {
  prepare("[CPM SYSTEMS]\r\nDEFHOST=A\r\nHOST=SYS1\r\nDEFHOST=B\r\n[Other]\r\nX=1\r\n");
  ASSERT_EQ(0, gsCapWriteKey(kSection, "DEFHOST", "SYS9"));
  ASSERT_EQ(0, gsCapWriteKey(kSection, "TP_LIB", "MYLIB"));
  ASSERT_EQ(0, gsCapWriteKey("SEQUENCE EDITOR", "WIN WIDTH", "640"));
  EXPECT_EQ(
      "[CPM SYSTEMS]\r\nDEFHOST=SYS9\r\nHOST=SYS1\r\nDEFHOST=SYS9\r\nTP_LIB=MYLIB\r\n"
      "[Other]\r\nX=1\r\n"
      "[SEQUENCE EDITOR]\r\nWIN WIDTH=640\r\n",
      stored());
}

// A line break in a value would add lines of its own to the file, and a key such as "[X]" would
// look like a header. Each case goes through both write calls, and the final comparison shows that
// not one of them touched the file.
TEST_F(SettingsTest, TextsThatWouldChangeTheFileAreRefused) {
  const std::string before = "[CPM SYSTEMS]\r\nHOST=SYS1\r\n";
  prepare(before);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {kSection, "DEFHOST", "SYS1\r\n[CPM SYSTEMS]\r\nHOST=EVIL"},
      {kSection, "DEFHOST", "SYS1\nHOST=EVIL"},
      {kSection, "A=B", "x"},
      {kSection, "[X]", "x"},
      {kSection, "", "x"},
      {kSection, nullptr, "x"},
      {kSection, "DEFHOST", nullptr},
      {"A]\r\n[B", "K", "x"},
      {"", "K", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GSW_BAD_ARGUMENT, gsCapWriteKey(c.section, c.key, c.value)) << c.key;
    GsCapField f = {const_cast<char*>(c.key), const_cast<char*>(c.value)};
    EXPECT_EQ(GSW_BAD_ARGUMENT, gsCapWriteSection(c.section, &f, 1)) << c.key;
  }
  EXPECT_EQ(before, stored());
}

TEST_F(SettingsTest, FailuresOnRequest) {
  prepare("[CPM SYSTEMS]\r\nHOST=SYS1\r\n");
  SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_READ", "0x1234");
  char* value = nullptr;
  // The key is in the store, so only the requested failure can explain the code; the hexadecimal
  // text must arrive as the same number.
  EXPECT_EQ(0x1234, gsCapReadKey(kSection, "HOST", &value));
  EXPECT_EQ(nullptr, value);
  // This test loads no communications library, yet the requested code is expected instead of
  // GSW_NO_SYSTEM: the request has to be honoured before the conversation is looked up.
  EXPECT_EQ(0x1234, gsCapReadSysKey(7, "KEY OBJECT", "ACCESSIBLE", &value));
  uint16_t rc;
  EXPECT_EQ(Entries{}, section(kSection, &rc));
  EXPECT_EQ(0x1234, rc);
  // A write has to load the store first, and a requested read failure must not reach that inner
  // load.
  EXPECT_EQ(0, gsCapWriteKey(kSection, "DEFHOST", "SYS1")) << "writes still work";

  SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_READ", nullptr);
  SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_WRITE", "77");
  EXPECT_EQ(77, gsCapWriteKey(kSection, "DEFHOST", "SYS2"));
  EXPECT_EQ(77, gsCapWriteSection(kSection, nullptr, 0));
  // DEFHOST still has the value from the write that succeeded, so neither refused write changed
  // the file.
  EXPECT_EQ("[CPM SYSTEMS]\r\nHOST=SYS1\r\nDEFHOST=SYS1\r\n", stored());
}

// Four threads write 20 distinct keys each, K0_0 to K3_19, which makes 80. Were loading and
// writing back not under one lock, two threads could start from the same text and the later one
// would drop the other's key, leaving fewer.
TEST_F(SettingsTest, ConcurrentWritersLoseNothing) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 20; ++i) {
        std::string key = "K" + std::to_string(t) + "_" + std::to_string(i);
        gsCapWriteKey("SEQUENCE EDITOR", key.c_str(), "v");
      }
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(80u, section("SEQUENCE EDITOR").size());
}

TEST_F(SettingsTest, PerSystemReadsUseTheSystemOfTheConversation) {
  prepare("[KEY OBJECT]\r\nOBJECTLANG=PC\r\n[SYS1\\KEY OBJECT]\r\nOBJECTLANG=ENU,DEU\r\n");
  char* value = nullptr;
  // This has to come before LoadLibraryA, because the service finds the library only when it is
  // already in the process.
  EXPECT_EQ(GSW_NO_SYSTEM, gsCapReadSysKey(7, "KEY OBJECT", "OBJECTLANG", &value))
      << "no communications library in the process";
  EXPECT_EQ(GSW_NO_SYSTEM, gsCapSetConvSystem(7));
  HMODULE comm = LoadLibraryA((qrvntest::programDir() + "fake_comm_for_settings\\QRVNCSW.DLL").c_str());
  ASSERT_NE(nullptr, comm);
  // OBJECTLANG is in both sections; getting "ENU,DEU" and not "PC" shows that the SYS1 section was
  // used.
  ASSERT_EQ(0, gsCapReadSysKey(7, "KEY OBJECT", "OBJECTLANG", &value));
  EXPECT_STREQ("ENU,DEU", value);
  free(value);
  EXPECT_EQ(GSW_NOT_SET, gsCapReadSysKey(7, "KEY OBJECT", "OBJECTTYPE", &value));
  EXPECT_EQ(1032, gsCapReadSysKey(8, "KEY OBJECT", "OBJECTLANG", &value)) << "the library's code";
  EXPECT_EQ(nullptr, value);
  EXPECT_EQ(GSW_OK, gsCapSetConvSystem(7));
  // The fake answers 1032 here too, but this call reports GSW_NO_SYSTEM where the read above
  // passes the code on.
  EXPECT_EQ(GSW_NO_SYSTEM, gsCapSetConvSystem(8)) << "a conversation the library does not know";
  FreeLibrary(comm);
}

}  // namespace
