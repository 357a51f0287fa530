// An object's data file found on the PC, in the "KDXPATH" directories, in
// the stage directory and in the repository.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_peers.h"
#include "key_to_digital.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_files.h"

namespace {

// Checks which existing files obResolveFilename lists for an object, in which order, and what it
// returns when the buffer or the arguments do not fit. The tests work on real files in directories
// below ROOT, while the settings and attribute reads come from fakes. SetUp removes the files, a
// test creates those it wants found and sets "KDXPATH", and resolve() makes the call and turns the
// packed buffer into a list of path and kind. The kinds expected are 2 for a PC file, 3 for the
// repository and 5 for the stage.
const std::string ROOT = "C:\\qrvn_resolve\\";
const std::string PC = ROOT + "PC\\";
const std::string STAGE = ROOT + "STAGE\\";
const std::string REPO = ROOT + "REPO\\";
const std::string EXTRA = ROOT + "EXTRA\\";
const std::string PC_FILE = PC + "CLIP.AVI";
const std::string STAGE_FILE = STAGE + "CLIP.AVI";
const std::string REPO_FILE = REPO + "OBJ00001.AVI";
const std::string EXTRA_FILE = EXTRA + "CLIP.AVI";

void touch(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fputs("data", f);
  fclose(f);
}

using Names = std::vector<std::pair<std::string, u16>>;

struct Result {
  u16 rc;
  u32 needed;
  u32 names;
  Names list;
};

class ResolveFilename : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::install();
    // ROOT comes first because CreateDirectoryA makes one level at a time. Directories left by an
    // earlier run are kept, but the four files are deleted, so a test finds just what it creates
    // itself.
    for (const auto& d : {ROOT, PC, STAGE, REPO, EXTRA}) CreateDirectoryA(d.c_str(), nullptr);
    for (const auto& f : {PC_FILE, STAGE_FILE, REPO_FILE, EXTRA_FILE}) DeleteFileA(f.c_str());
    // The stage directory is given without its closing backslash, yet the expected stage paths
    // have one before the file name.
    setting("KDXSTAGE", "1;" + STAGE.substr(0, STAGE.size() - 1) + ";5;1");
  }
  void TearDown() override { qoSetPeerServices(nullptr); }
  static void setting(const char* key, const std::string& value) {
    fakes::settings().values[std::string("Byte Stream Files/") + key] = value;
  }
  static Result resolve(const std::string& pcPath, const std::string& repoPath, u32 bufLen, bool wantNeeded = true) {
    // The block takes pointers to writable characters, so the paths are copied into local strings
    // that live until the call is over.
    std::string pc = pcPath, repo = repoPath;
    FileInfoBlock info{sizeof(FileInfoBlock), &pc[0], &repo[0], 0};
    // One byte more than the function is told of: the last one is a guard that must still hold
    // 0x5A after the call.
    std::vector<char> buf(bufLen + 1, '\x5A');
    Result r{};
    // 77 is a count that no test expects, so an output that the function fails to set is noticed.
    r.needed = r.names = 77;
    r.rc = obResolveFilename(1, nullptr, &info, 1, bufLen, wantNeeded ? &r.needed : nullptr, &r.names,
                             bufLen ? buf.data() : nullptr);
    // Bounded by the buffer as well as by the reported count, so a wrong count cannot make the
    // loop read past the end. An entry takes 301 bytes: with 301 bytes of room, one entry is read
    // even if more names are reported.
    for (u32 i = 0; i < r.names && (i + 1) * sizeof(ResolvedFileEntry) <= bufLen; ++i) {
      ResolvedFileEntry e;
      memcpy(&e, buf.data() + i * sizeof e, sizeof e);
      r.list.emplace_back(e.szPath, e.usKind);
    }
    EXPECT_EQ(buf[bufLen], '\x5A') << "written past the buffer";
    return r;
  }
};

TEST_F(ResolveFilename, ListsThePlacesInTheOrderOfKdxPath) {
  touch(PC_FILE);
  touch(STAGE_FILE);
  touch(REPO_FILE);
  setting("KDXPATH", "<2> <1>");
  Result r = resolve(PC_FILE, REPO_FILE, 5 * 301);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.needed, 903u);
  EXPECT_EQ(r.names, 3u);
  EXPECT_EQ(r.list, (Names{{PC_FILE, 2}, {STAGE_FILE, 5}, {REPO_FILE, 3}}));

  // Not set: the repository first, the stage copy last.
  fakes::settings().values.erase("Byte Stream Files/KDXPATH");
  r = resolve(PC_FILE, REPO_FILE, 5 * 301);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.list, (Names{{REPO_FILE, 3}, {PC_FILE, 2}, {STAGE_FILE, 5}}));

  // Only blanks count as "<1>"; a directory token comes in its place, a
  // drive that does not answer is dropped.
  setting("KDXPATH", "   ");
  EXPECT_EQ(resolve(PC_FILE, REPO_FILE, 5 * 301).list, r.list);
  touch(EXTRA_FILE);
  // The PC file now leads, although no token names its directory. EXTRA is searched for the PC
  // file's name and its find also has kind 2; "<1>" then adds the repository and the stage.
  setting("KDXPATH", "Q:\\NOWHERE;" + EXTRA + ";<1>");
  r = resolve(PC_FILE, REPO_FILE, 5 * 301);
  EXPECT_EQ(r.list, (Names{{PC_FILE, 2}, {EXTRA_FILE, 2}, {REPO_FILE, 3}, {STAGE_FILE, 5}}));
}

TEST_F(ResolveFilename, GivesOneAnswerPerDirectory) {
  touch(PC_FILE);
  // The same directory three times: with a closing backslash, without one, and as the PC file's
  // own place through "<1>".
  setting("KDXPATH", PC + " " + PC.substr(0, PC.size() - 1) + " <1>");
  Result r = resolve(PC_FILE, "", 5 * 301);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.list, (Names{{PC_FILE, 2}}));
}

TEST_F(ResolveFilename, ReportsBuffersThatAreTooSmall) {
  touch(PC_FILE);
  // One byte short of a single entry: nothing is listed, but the bytes needed are still reported.
  Result r = resolve(PC_FILE, REPO_FILE, 300);
  EXPECT_EQ(r.rc, 0x8633);
  EXPECT_EQ(r.names, 0u);
  EXPECT_EQ(r.needed, 301u);

  touch(REPO_FILE);
  // Two files need 602 bytes and 301 hold one entry. "KDXPATH" is not set here, so the repository
  // file comes first and is the one that fits.
  r = resolve(PC_FILE, REPO_FILE, 301);
  EXPECT_EQ(r.rc, 0x8634);
  EXPECT_EQ(r.names, 1u);
  EXPECT_EQ(r.needed, 602u);
  EXPECT_EQ(r.list, (Names{{REPO_FILE, 3}}));
  // Without the bytes-needed output the search stops at the first file.
  r = resolve(PC_FILE, REPO_FILE, 301, false);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.names, 1u);
}

TEST_F(ResolveFilename, ListsNoDirectoryAndStaysInsideTheStage) {
  // A PC file name of ".." names the parent directory: neither it nor the
  // stage's own parent is a data file.
  Result r = resolve(PC + "..", "", 5 * 301);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.names, 0u);
  EXPECT_EQ(r.needed, 0u);
}

TEST_F(ResolveFilename, ChecksItsArguments) {
  char id[] = "OBJECT00000000000001";
  char buf[301];
  u32 needed = 77, names = 77;
  std::string pc = PC_FILE;
  FileInfoBlock info{sizeof(FileInfoBlock), &pc[0], nullptr, 0};
  // The object id and the file block exclude each other: both together give 0x610, and so does
  // neither. The outputs are cleared even though the call is refused.
  EXPECT_EQ(obResolveFilename(1, id, &info, 1, sizeof buf, &needed, &names, buf), 0x610);
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(names, 0u);
  EXPECT_EQ(obResolveFilename(1, nullptr, nullptr, 1, sizeof buf, &needed, &names, buf), 0x610);
  EXPECT_EQ(obResolveFilename(1, nullptr, &info, 2, sizeof buf, &needed, &names, buf), 0x617);
  EXPECT_EQ(obResolveFilename(1, nullptr, &info, 1, sizeof buf, &needed, &names, nullptr), 0x863A);
  // The bytes-needed output alone may be left out, as resolve() does on request, but not together
  // with the count of names.
  EXPECT_EQ(obResolveFilename(1, nullptr, &info, 1, sizeof buf, nullptr, nullptr, buf), 0x610);
  // Each bad block starts as a copy of the good one, so that a single field accounts for the code.
  FileInfoBlock bad = info;
  bad.usSize = 10;
  EXPECT_EQ(obResolveFilename(1, nullptr, &bad, 1, sizeof buf, &needed, &names, buf), 0x601);
  bad = info;
  bad.usReserved = 1;
  EXPECT_EQ(obResolveFilename(1, nullptr, &bad, 1, sizeof buf, &needed, &names, buf), 0x611);
  // 3 + 257 = 260 characters, which leaves no room for the closing null in a buffer of MAX_PATH.
  std::string longPath = "C:\\" + std::string(257, 'p');
  bad = info;
  bad.pszRepoPath = &longPath[0];
  EXPECT_EQ(obResolveFilename(1, nullptr, &bad, 1, sizeof buf, &needed, &names, buf), 0x603);
  fakes::settings().failWith = 0x0F02;
  EXPECT_EQ(obResolveFilename(1, nullptr, &info, 1, sizeof buf, &needed, &names, buf), 0x60E);
  EXPECT_EQ(needed, 0u);
}

// Attribute reads answered from one general record.
char g_type[9];
u16 generalRecord(u16, u32, const char*, u16 usAttrId, u32 ulBufLen, u32* pulBytes, u32*, void* pBuffer) {
  // Any other attribute or length is refused, so the test passes only if the resolver asks for the
  // whole general record in one read.
  if (usAttrId != ATTR_GENERAL_RECORD || ulBufLen != GENERAL_RECORD_SIZE) return 0x614;
  ObjectAttributeRecord rec{};
  memcpy(rec.szType, g_type, sizeof rec.szType);
  strcpy(rec.szPCFilePath, PC_FILE.c_str());
  strcpy(rec.szRepositoryPath, REPO_FILE.c_str());
  memcpy(pBuffer, &rec, GENERAL_RECORD_SIZE);
  *pulBytes = GENERAL_RECORD_SIZE;
  return 0;
}

TEST_F(ResolveFilename, ReadsTheObjectsRecordForAnObjectId) {
  fakes::install(&generalRecord);
  setting("KDXPATH", "<2> <1>");
  touch(PC_FILE);
  touch(REPO_FILE);
  char id[] = "OBJECT00000000000001";
  char buf[3 * 301];
  u32 needed = 0, names = 0;
  // The type is padded with blanks to eight characters, and the ninth byte is the closing null.
  memcpy(g_type, "UMDV    ", 9);
  EXPECT_EQ(obResolveFilename(1, id, nullptr, 1, sizeof buf, &needed, &names, buf), 0);
  EXPECT_EQ(names, 2u);
  EXPECT_STREQ(buf, PC_FILE.c_str());
  EXPECT_STREQ(buf + 301, REPO_FILE.c_str());
  // Both files are still there and the first call has left names at 2, so 0x615 comes from the
  // type alone and the zero shows that the count is cleared.
  memcpy(g_type, "UMS     ", 9);
  EXPECT_EQ(obResolveFilename(1, id, nullptr, 1, sizeof buf, &needed, &names, buf), 0x615);
  EXPECT_EQ(names, 0u);
}

}  // namespace
