// The per-system settings and the default system in "CPM SYSTEMS", against
// a settings store the tests prepare.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qrvn/qrvncaw.h"
#include "qrvngsw.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every test gets a settings file of its own in the temporary folder. SetUp points the settings
// service at it through QRVN_SETTINGS_FILE, prepare() fills it, the exports under test change it,
// and section() or stored() reads back the result.
class CpmSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    path_ = std::string(dir) + "commcfg_settings_tests.ini";
    // A file left by a run that broke off would otherwise be read as this test's settings. Tests
    // that skip prepare() start with no file at all.
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA("QRVN_SETTINGS_FILE", path_.c_str());
  }
  void TearDown() override {
    // The variables belong to the process, so a failure still switched on would reach the next
    // test. This runs even when an assertion ended the test early.
    SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_READ", nullptr);
    SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_WRITE", nullptr);
    DeleteFileA(path_.c_str());
  }
  // Replaces the whole file on each call, so a loop over cases can call it again without clearing
  // up. Binary mode keeps the line ends exactly as written, which the comparisons with stored()
  // need.
  void prepare(const Entries& entries) {
    std::ofstream out(path_, std::ios::binary);
    out << "[CPM SYSTEMS]\r\n";
    for (const auto& e : entries) out << e.first << "=" << e.second << "\r\n";
  }
  // The entries in file order, duplicates included, as the settings service reads them. A failed
  // read gives an empty list, the same as an empty section.
  Entries section() {
    GsCapField* fields = nullptr;
    uint32_t count = 0;
    Entries out;
    if (gsCapReadSection("CPM SYSTEMS", &fields, &count) == 0)
      for (uint32_t i = 0; i < count; ++i) out.emplace_back(fields[i].pszKey, fields[i].pszValue);
    free(fields);
    return out;
  }
  // The file's raw bytes, for checks that a refused call wrote nothing or that a new section has
  // the exact expected layout.
  std::string stored() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string path_;
};

// The order here is not that of the entry, which holds name, RRP, public flag, buffer:
// "SYS1,4,2,16" reads as {4, 16, 1}.
struct Reading {
  u16 rrp, buffer, isPublic;
};

// Goes through the public getters, and checks on the way that the accessible flag and the public
// flag give the same answer.
Reading readSettings(const char* system) {
  u16 pub = QRVNIsSystemPublic(system);
  EXPECT_EQ(pub, QRVNIsPWSAccesibleFromJRV(system)) << "the same setting";
  return {QRVNGetRRPValue(system), QRVNGetBufferSizeValue(system), pub};
}

// A value outside 1 to 15 for RRP or 1 to 30 for the buffer reads as its default, 1 or 8, and only
// a stored 2 means public. Runs of commas count as one separator: "SYS1,,2,16" gives RRP 2, then
// 16 in the public field, which is not 2, and no buffer, so {2, 8, 0}. The last entry counts
// alone: "SYS1,7,1" lacks a buffer and reads 8, not the 20 of the earlier entry.
TEST_F(CpmSystemsTest, HostEntriesReadWithTheTokenizerAndTheDefaults) {
  struct Case {
    const char* what;
    Entries entries;
    Reading want;
  } cases[] = {
      {"no entry", {}, {1, 8, 0}},
      {"in range", {{"HOST", "SYS1,4,2,16"}}, {4, 16, 1}},
      {"out of range", {{"HOST", "SYS1,20,2,64"}}, {1, 8, 1}},
      {"zeros and not public", {{"HOST", "SYS1,0,1,0"}}, {1, 8, 0}},
      {"largest", {{"HOST", "SYS1,15,2,30"}}, {15, 30, 1}},
      {"negative is large as u16", {{"HOST", "SYS1,-3,2,-1"}}, {1, 8, 1}},
      {"name differs in case", {{"HOST", "sys1,4,2,16"}}, {1, 8, 0}},
      {"longer name", {{"HOST", "SYS10,4,2,16"}}, {1, 8, 0}},
      {"run of commas skips a field", {{"HOST", "SYS1,,2,16"}}, {2, 8, 0}},
      {"leading commas", {{"HOST", ",,SYS1,3,2,9"}}, {3, 9, 1}},
      {"missing fields", {{"HOST", "SYS1,5"}}, {5, 8, 0}},
      {"not a number", {{"HOST", "SYS1,x,two,12kb"}}, {1, 12, 0}},
      {"other keys ignored", {{"DEFHOST", "SYS1,9,2,9"}, {"TP_LIB", "SYS1,9,2,9"}}, {1, 8, 0}},
      {"last entry counts",
       {{"HOST", "SYS1,3,2,20"}, {"HOST", "SYS2,9,1,9"}, {"HOST", "SYS1,7,1"}},
       {7, 8, 0}},
  };
  for (const Case& c : cases) {
    prepare(c.entries);
    Reading got = readSettings("SYS1");
    EXPECT_EQ(c.want.rrp, got.rrp) << c.what;
    EXPECT_EQ(c.want.buffer, got.buffer) << c.what;
    EXPECT_EQ(c.want.isPublic, got.isPublic) << c.what;
  }
}

// A setter takes the other two fields as the getters read them, so bad stored values are replaced
// by defaults: "SYS1,20,7,64" with RRP 2 becomes "SYS1,2,1,8". With several entries the values
// come from the last one and go into each of them: 3,1,8 and 7,2,12 with RRP 9 both become 9,2,12.
// The new value itself is not range-checked; 40 is stored, though a getter would read it as 1.
TEST_F(CpmSystemsTest, ChangesRewriteEveryEntryOfTheSystemOrAppendOne) {
  struct Case {
    const char* what;
    Entries before;
    int field;  // 5 RRP, 7 buffer, 9 public, 11 accessible
    u16 value;
    Entries after;
  } cases[] = {
      {"append with defaults", {}, 5, 3, {{"HOST", "SYS1,3,1,8"}}},
      {"buffer of an entry", {{"HOST", "SYS1,4,2,16"}}, 7, 24, {{"HOST", "SYS1,4,2,24"}}},
      {"public any non-zero", {{"HOST", "SYS1,4,1,16"}}, 9, 5, {{"HOST", "SYS1,4,2,16"}}},
      {"not public", {{"HOST", "SYS1,4,2,16"}}, 11, 0, {{"HOST", "SYS1,4,1,16"}}},
      {"other fields with defaults", {{"HOST", "SYS1,20,7,64"}}, 5, 2, {{"HOST", "SYS1,2,1,8"}}},
      {"RRP written as given", {{"HOST", "SYS1,4,2,16"}}, 5, 40, {{"HOST", "SYS1,40,2,16"}}},
      {"case differs: appended",
       {{"HOST", "sys1,4,2,16"}},
       5,
       3,
       {{"HOST", "sys1,4,2,16"}, {"HOST", "SYS1,3,1,8"}}},
      {"all entries of the system, others kept in order",
       {{"HOST", "SYS1,3,1,8"}, {"DEFHOST", "SYS2"}, {"HOST", "SYS2,5,2,8"}, {"HOST", "SYS1,7,2,12"}},
       5,
       9,
       {{"HOST", "SYS1,9,2,12"}, {"DEFHOST", "SYS2"}, {"HOST", "SYS2,5,2,8"}, {"HOST", "SYS1,9,2,12"}}},
  };
  for (const Case& c : cases) {
    prepare(c.before);
    u16 rc = c.field == 5   ? QRVNSetRRPValue("SYS1", c.value)
             : c.field == 7 ? QRVNSetBufferSizeValue("SYS1", c.value)
             : c.field == 9 ? QRVNSetSystemPublic("SYS1", c.value)
                            : QRVNSetPWSAccesibleFromJRV("SYS1", c.value);
    EXPECT_EQ(0, rc) << c.what;
    EXPECT_EQ(c.after, section()) << c.what;
  }
}

// No file exists at this point. The append has to create both file and section, with the defaults
// 1 for RRP and 1 for not public around the given buffer size.
TEST_F(CpmSystemsTest, ChangeWithoutASectionMakesIt) {
  EXPECT_EQ(0, QRVNSetBufferSizeValue("SYS1", 16));
  EXPECT_EQ("[CPM SYSTEMS]\r\nHOST=SYS1,1,1,16\r\n", stored());
}

// Getters have no way to report a failure, so they fall back to defaults, while setters hand on
// the service's code. Different codes for read and write show which step failed.
TEST_F(CpmSystemsTest, SettingsServiceFailures) {
  prepare({{"HOST", "SYS1,4,2,16"}});
  SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_READ", "0x0F22");
  Reading got = readSettings("SYS1");
  EXPECT_EQ(1, got.rrp);
  EXPECT_EQ(8, got.buffer);
  EXPECT_EQ(0, got.isPublic);
  EXPECT_EQ(0x0F22, QRVNSetRRPValue("SYS1", 3)) << "the read's code, nothing appended";
  SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_READ", nullptr);
  SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_WRITE", "0x0F33");
  // SYS1 has an entry and takes the rewrite path; SYS2 has none and takes the append path. Both
  // must pass the write's code on.
  EXPECT_EQ(0x0F33, QRVNSetRRPValue("SYS1", 3)) << "the rewrite's code";
  EXPECT_EQ(0x0F33, QRVNSetRRPValue("SYS2", 3)) << "the append's code";
  EXPECT_EQ(0x0F33, QRVNSetDefaultSystem("SYS1"));
  SetEnvironmentVariableA("QRVN_SETTINGS_FAIL_WRITE", nullptr);
  // Read again with both failures switched off: none of the failed changes may have left a trace.
  EXPECT_EQ((Entries{{"HOST", "SYS1,4,2,16"}}), section());
}

// The limit is 255 characters plus the zero byte. The store is prepared with an entry under the
// 256-character name, so a getter without the length check would find it and answer 4 and 16
// instead of the defaults.
TEST_F(CpmSystemsTest, NamesOf256CharactersOrMoreAreRefused) {
  const std::string longest(255, 'L'), tooLong(256, 'L');
  prepare({{"HOST", tooLong + ",4,2,16"}, {"DEFHOST", tooLong}});
  const std::string before = stored();
  Reading got = readSettings(tooLong.c_str());
  EXPECT_EQ(1, got.rrp);
  EXPECT_EQ(8, got.buffer);
  EXPECT_EQ(0, got.isPublic);
  EXPECT_NE(0, QRVNSetRRPValue(tooLong.c_str(), 3));
  EXPECT_NE(0, QRVNSetBufferSizeValue(tooLong.c_str(), 3));
  EXPECT_NE(0, QRVNSetSystemPublic(tooLong.c_str(), 1));
  EXPECT_NE(0, QRVNSetDefaultSystem(tooLong.c_str()));
  EXPECT_EQ(0, QRVNIsSystemDefault(tooLong.c_str()));
  // Answers 0 although the name is refused: there is no default to take away, and the stored
  // DEFHOST must stay as it is.
  EXPECT_EQ(0, QRVNUncheckDefaultSystem(tooLong.c_str()));
  EXPECT_EQ(1, QRVNGetRRPValue(nullptr)) << "null reads defaults";
  EXPECT_NE(0, QRVNSetRRPValue(nullptr, 3));
  EXPECT_EQ(before, stored()) << "nothing written";

  EXPECT_EQ(0, QRVNSetRRPValue(longest.c_str(), 3));
  EXPECT_EQ(3, QRVNGetRRPValue(longest.c_str()));
}

// A comma separates the fields of the entries: a name with one could be
// written but never read back, so the setters refuse it as they refuse a
// name that is too long.
TEST_F(CpmSystemsTest, NamesWithACommaAreRefusedBySetters) {
  // Written out, the name "A,9" would make an entry that reads as system A with RRP 9. The entry
  // for A is there to show that its settings stay untouched.
  prepare({{"HOST", "A,4,2,16"}, {"DEFHOST", "A"}});
  const std::string before = stored();
  for (const char* name : {"A,9", ",A", "A,"}) {
    EXPECT_NE(0, QRVNSetRRPValue(name, 3)) << name;
    EXPECT_NE(0, QRVNSetBufferSizeValue(name, 3)) << name;
    EXPECT_NE(0, QRVNSetSystemPublic(name, 1)) << name;
    EXPECT_NE(0, QRVNSetPWSAccesibleFromJRV(name, 1)) << name;
    EXPECT_NE(0, QRVNSetDefaultSystem(name)) << name;
    EXPECT_EQ(0, QRVNUncheckDefaultSystem(name)) << name;
  }
  EXPECT_EQ(before, stored()) << "nothing written";
  EXPECT_EQ(4, QRVNGetRRPValue("A"));
}

TEST_F(CpmSystemsTest, DefaultSystemReading) {
  // These strings must outlive the case tables below, which keep only pointers to their
  // characters.
  const std::string name254(254, 'D'), name255(255, 'E');
  struct Case {
    const char* what;
    Entries entries;
    const char* buffer;  // after QRVNGetDefaultSystem on "untouched"
  } cases[] = {
      {"none", {}, "untouched"},
      {"only empty", {{"DEFHOST", ""}}, "untouched"},
      {"up to the first comma", {{"DEFHOST", "SYS2,whatever"}}, "SYS2"},
      {"last non-empty counts", {{"DEFHOST", "SYSA"}, {"DEFHOST", "SYSB"}, {"DEFHOST", ""}}, "SYSB"},
      {"254 characters fit", {{"DEFHOST", name254}}, name254.c_str()},
      {"255 characters do not", {{"DEFHOST", name255}}, "untouched"},
  };
  for (const Case& c : cases) {
    prepare(c.entries);
    char buffer[256];
    // The fill marks the byte behind the 255 the export may use. A name of 254 characters and its
    // zero byte just fit; one of 255 would need that byte, so the buffer is left alone.
    memset(buffer, '#', sizeof buffer);
    strcpy(buffer, "untouched");
    char* p = buffer;
    EXPECT_EQ(0, QRVNGetDefaultSystem(&p)) << c.what;
    EXPECT_STREQ(c.buffer, buffer) << c.what;
    EXPECT_EQ('#', buffer[255]) << "the caller's 255 bytes only";
  }
  EXPECT_EQ(0, QRVNGetDefaultSystem(nullptr));

  struct IsDefault {
    Entries entries;
    const char* name;
    u16 want;
  } isCases[] = {
      {{}, "", 1},
      {{}, "SYS1", 0},
      {{{"DEFHOST", "SYS1,x"}}, "SYS1", 1},
      {{{"DEFHOST", "SYS1"}}, "sys1", 0},
      {{{"DEFHOST", "SYS1"}}, "", 0},
      {{{"DEFHOST", name255}}, name255.c_str(), 1},  // fits the library's own buffer
  };
  for (const IsDefault& c : isCases) {
    prepare(c.entries);
    EXPECT_EQ(c.want, QRVNIsSystemDefault(c.name)) << "'" << c.name << "'";
  }
}

TEST_F(CpmSystemsTest, DefaultSystemWriting) {
  prepare({{"HOST", "SYS1,4,2,16"}});
  EXPECT_EQ(0, QRVNSetDefaultSystem("SYS1"));
  EXPECT_EQ((Entries{{"HOST", "SYS1,4,2,16"}, {"DEFHOST", "SYS1"}}), section());
  EXPECT_EQ(1, QRVNIsSystemDefault("SYS1"));

  const std::string before = stored();
  EXPECT_EQ(0, QRVNUncheckDefaultSystem("SYS2"));
  EXPECT_EQ(before, stored()) << "not the default: nothing written";

  // Unchecking empties the DEFHOST entry instead of removing it, and an empty entry reads the same
  // as none, so the empty name is the default again.
  EXPECT_EQ(0, QRVNUncheckDefaultSystem("SYS1"));
  EXPECT_EQ((Entries{{"HOST", "SYS1,4,2,16"}, {"DEFHOST", ""}}), section()) << "present and empty";
  EXPECT_EQ(0, QRVNIsSystemDefault("SYS1"));
  EXPECT_EQ(1, QRVNIsSystemDefault(""));
}

// Works on the real registry key, so it needs the right to create and delete keys under
// HKEY_LOCAL_MACHINE.
TEST(ProductKey, InstalledFollowsTheKey) {
  const std::string product =
      "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion\\Selectively_Installable_Components\\Brannoch";
  HKEY key;
  // Opening the key only tests whether it exists; the answer decides at the end whether the key
  // stays.
  const bool installedBefore = RegOpenKeyExA(HKEY_LOCAL_MACHINE, product.c_str(), 0, KEY_READ, &key) == 0;
  if (installedBefore) RegCloseKey(key);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, product.c_str());
  EXPECT_EQ(0, QRVNIsKDXInstalled());
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, product.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  RegCloseKey(key);
  EXPECT_EQ(1, QRVNIsKDXInstalled());
  if (!installedBefore) {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, product.c_str());
    EXPECT_EQ(0, QRVNIsKDXInstalled());
  }
}

}  // namespace
