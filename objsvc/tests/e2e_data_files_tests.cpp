// Against the simulated server end to end: an object's data file found in
// the repository through the folder-share drive, the members of the sample
// key object ranked by the user's preferences, and a key object's data
// copied and moved through its best digital member.
#include <stdio.h>

#include <utility>

#include "e2e_session.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_data.h"
#include "qrvn/object_files.h"
#include "test_process.h"
#include "test_files.h"

namespace {

using e2e::ServerTest;
using e2e::textAttribute;

// The settings of this test program, in a file of its own.
std::string settingsFile() { return qrvntest::programDir() + "..\\logs\\objsvc_e2e_data_files.ini"; }

void writeSettings(const std::string& text) {
  FILE* f = fopen(settingsFile().c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs(text.c_str(), f);
  fclose(f);
}

using qrvntest::readFile;

bool writeFile(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fputs("RIFF sample data", f);
  fclose(f);
  return true;
}

class EndToEndDataFiles : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    SetEnvironmentVariableA("QRVN_SETTINGS_FILE", settingsFile().c_str());
    writeSettings("");
    char drive[3] = {};
    ASSERT_EQ(0, caRtvKDXCommInfo(conv(), 2, drive, 0));
    share_ = std::string(drive) + ":\\";
    CreateDirectoryA((share_ + "OBJECTS").c_str(), nullptr);
    clipFile_ = share_ + "OBJECTS\\WELCOME.WAV";
    DeleteFileA(clipFile_.c_str());
    // The server seeds its objects' repository files; here the test alone
    // decides which members can be reached.
    for (const char* seeded : {"OBJECTS\\WELCOME-EN.AVI", "OBJECTS\\WELCOME-DE.WAV"})
      DeleteFileA((share_ + seeded).c_str());
  }
  void TearDown() override {
    if (!clipFile_.empty()) DeleteFileA(clipFile_.c_str());
  }

  using Names = std::vector<std::pair<std::string, u16>>;
  struct Resolved {
    u16 rc;
    u32 needed, names;
    Names list;
  };
  static Resolved resolve(const char* id, u32 bufLen) {
    std::vector<char> buf(bufLen + 1, 0x5A);
    Resolved r{};
    r.rc = obResolveFilename(conv(), const_cast<char*>(id), nullptr, 1, bufLen, &r.needed, &r.names, buf.data());
    for (u32 i = 0; i < r.names; ++i) {
      ResolvedFileEntry e;
      memcpy(&e, buf.data() + i * sizeof e, sizeof e);
      r.list.emplace_back(e.szPath, e.usKind);
    }
    EXPECT_EQ(0x5A, buf[bufLen]) << "written past the buffer";
    return r;
  }

  std::string share_, clipFile_;
};

TEST_F(EndToEndDataFiles, DataFileIsFoundInTheRepositoryThroughTheShareDrive) {
  Resolved none = resolve(e2e::CLIP_ID, 3 * 301);
  EXPECT_EQ(0u, none.names);

  // The file the server's repository holds, written through the drive.
  ASSERT_TRUE(writeFile(clipFile_)) << clipFile_;
  Resolved r = resolve(e2e::CLIP_ID, 3 * 301);
  EXPECT_EQ(0, r.rc);
  EXPECT_EQ(301u, r.needed);
  EXPECT_EQ((Names{{clipFile_, RESOLVED_REPOSITORY}}), r.list);

  // With the object's own PC file present as well, in the order of KDXPATH.
  std::string pcFile = qrvntest::programDir() + "..\\logs\\E2E-WELCOME.WAV";
  ASSERT_TRUE(writeFile(pcFile));
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), e2e::CLIP_ID, ATTR_PC_FILE_PATH, 0, pcFile.c_str(), nullptr));
  writeSettings("[Byte Stream Files]\nKDXPATH=<2> <1>\n");
  r = resolve(e2e::CLIP_ID, 3 * 301);
  EXPECT_EQ(0, r.rc);
  EXPECT_EQ(602u, r.needed);
  ASSERT_EQ(2u, r.list.size());
  EXPECT_EQ(RESOLVED_PC_FILE, r.list[0].second);
  EXPECT_EQ(0, _stricmp(pcFile.c_str(), r.list[0].first.c_str())) << r.list[0].first;
  EXPECT_EQ(r.list[1], (std::pair<std::string, u16>{clipFile_, RESOLVED_REPOSITORY}));
  // Room for one name: nothing, and the size needed.
  r = resolve(e2e::CLIP_ID, 300);
  EXPECT_EQ(OS_RC_BUFFER_TOO_SMALL, r.rc);
  EXPECT_EQ(0u, r.names);
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), e2e::CLIP_ID, ATTR_PC_FILE_PATH, 3, nullptr, nullptr));
  DeleteFileA(pcFile.c_str());
}

// The members of the sample key object "Welcome": the English video (ENU,
// UMDV), the German clip (DEU and ENU, UMDA), the sequence (ANY, UMS) and
// the sample clip (ENU, UMDA), in that order.
TEST_F(EndToEndDataFiles, KeyObjectMembersAreRankedByThePreferences) {
  struct Case {
    const char* name;
    const char* settings;
    bool clipFilePresent;
    std::vector<std::pair<std::string, u32>> ranked;
  } cases[] = {
      {"German first", "OBJECTLANG=DEU\n", false,
       {{e2e::KEY_GERMAN_ID, 1}, {e2e::KEY_SEQUENCE_ID, 2}, {e2e::KEY_VIDEO_ID, 3}, {e2e::CLIP_ID, 4}}},
      // No language named: a member for any language leads; then the
      // preferred types, members alike sharing a number.
      {"clips before videos", "OBJECTTYPE=UMDA,UMDV\n", false,
       {{e2e::KEY_SEQUENCE_ID, 1}, {e2e::KEY_GERMAN_ID, 2}, {e2e::CLIP_ID, 2}, {e2e::KEY_VIDEO_ID, 3}}},
      // Reachable members first: a sequence always, the clip through its
      // repository file on the share drive.
      {"reachable first", "ACCESSIBLE=1\nOBJECTLANG=DEU\n", true,
       {{e2e::KEY_SEQUENCE_ID, 1}, {e2e::CLIP_ID, 2}, {e2e::KEY_GERMAN_ID, 3}, {e2e::KEY_VIDEO_ID, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettings(std::string("[KDXSYS1\\KEY OBJECT]\n") + c.settings);
    if (c.clipFilePresent) {
      ASSERT_TRUE(writeFile(clipFile_));
    }
    KeyMemberEntry rows[6];
    memset(rows, 0x5A, sizeof rows);
    u32 needed = 0, count = 0;
    ASSERT_EQ(0, okResolveKeyObject(1, conv(), e2e::KEY_ID, nullptr, 1, 4 * sizeof(KeyMemberEntry), &needed, &count,
                                    rows));
    EXPECT_EQ(4 * sizeof(KeyMemberEntry), needed);
    std::vector<std::pair<std::string, u32>> got;
    for (u32 i = 0; i < count; ++i) got.emplace_back(rows[i].szMemberId, rows[i].ulPriority);
    EXPECT_EQ(c.ranked, got);
    EXPECT_EQ(0x5A, reinterpret_cast<const unsigned char*>(&rows[4])[0]) << "written past the buffer";
  }

  // Room for two rows: the best two, and the size of all.
  writeSettings("[KDXSYS1\\KEY OBJECT]\nOBJECTLANG=DEU\n");
  KeyMemberEntry two[2];
  u32 needed = 0, count = 0;
  EXPECT_EQ(OS_RC_MORE_DATA, okResolveKeyObject(1, conv(), e2e::KEY_ID, nullptr, 1, sizeof two, &needed, &count, two));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(4 * sizeof(KeyMemberEntry), needed);
  EXPECT_STREQ(e2e::KEY_GERMAN_ID, two[0].szMemberId);
}

// A key object as the source of a copy and of a move to a PC path: the file
// of its best digital member (the German clip, with German preferred) is
// used, and the member, not the key (which has no files of its own), records
// where its data went. Afterwards its attributes name files that exist.
TEST_F(EndToEndDataFiles, ACopyAndAMoveFromAKeyObjectAreRecordedOnItsMember) {
  writeSettings("[KDXSYS1\\KEY OBJECT]\nOBJECTLANG=DEU\n");
  const char* member = e2e::KEY_GERMAN_ID;
  const std::string repoFile = share_ + "OBJECTS\\WELCOME-DE.WAV";
  const std::string logs = qrvntest::programDir() + "..\\logs\\";
  std::string copied = logs + "E2E-KEY-COPY.WAV", moved = logs + "E2E-KEY-MOVE.WAV";
  for (const std::string& f : {copied, moved}) DeleteFileA(f.c_str());
  ASSERT_TRUE(writeFile(repoFile)) << repoFile;
  ASSERT_EQ("", textAttribute(member, ATTR_PC_FILE_PATH));

  char key[21];
  strcpy(key, e2e::KEY_ID);
  ASSERT_EQ(0, obCopyObjectData(conv(), 3, key, 2, &copied[0], 0));
  EXPECT_STREQ(e2e::KEY_ID, key) << "the caller's id stays";
  EXPECT_EQ("RIFF sample data", readFile(copied));
  EXPECT_EQ(copied, textAttribute(member, ATTR_PC_FILE_PATH));
  EXPECT_EQ("RIFF sample data", readFile(repoFile));

  // Without a PC file the member's data is its repository file, which moves.
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), member, ATTR_PC_FILE_PATH, 3, nullptr, nullptr));
  DeleteFileA(copied.c_str());
  ASSERT_EQ(0, obMoveObjectData(conv(), 1, key, 2, &moved[0]));
  EXPECT_EQ("RIFF sample data", readFile(moved));
  EXPECT_EQ("<none>", readFile(repoFile));
  EXPECT_EQ(moved, textAttribute(member, ATTR_PC_FILE_PATH));
  u16 rc = 0;
  EXPECT_EQ("", textAttribute(member, ATTR_REPOSITORY_PATH, &rc)) << "no name of a file that has gone";
  EXPECT_EQ(0, rc);

  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), member, ATTR_PC_FILE_PATH, 3, nullptr, nullptr));
  DeleteFileA(moved.c_str());
}

}  // namespace
