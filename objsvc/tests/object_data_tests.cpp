// Copy, move and delete of an object's data file between a PC path, the
// repository, the stage directory and optical storage, with the object
// store faked behind the communications road.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "fake_object_store.h"
#include "qrvn/object_data.h"
#include "test_files.h"

namespace {

// The folder constants end in a backslash because file names are appended to them as they are. The
// ids are 20 characters long, which with the terminator fills the 21-byte buffer of Id exactly.
const std::string ROOT = "C:\\qrvn_data\\";
const std::string PC = ROOT + "PC\\";
const std::string REPO = ROOT + "REPO\\";
const std::string STAGE = ROOT + "STAGE\\";
const char* const OBJ = "OBJ00000000000000001";
const char* const KEY = "KEY00000000000000001";
const char* const MEMBER = "MEM00000000000000001";

// Mode "wb" truncates an existing file and writes the bytes without newline translation, so sizes
// and contents compare exactly. The assertion leaves this helper alone: after a failed open the
// calling test still runs on.
void writeFile(const std::string& path, const std::string& data) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

using qrvntest::readFile;

// True for a directory as well as for a file, since nothing but the presence of attributes is
// looked at.
bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Lists names without their folder. dir must end in a backslash, because "*" is appended directly.
// A folder that cannot be searched gives an empty list, the same result as an empty folder.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled fd with the first entry, so the entry is used before the
  // next one is fetched. Skipping directories also drops "." and "..".
  do
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
  while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

// Every file of the test's folders with its bytes: what a failed copy or
// move must leave as it was.
std::map<std::string, std::string> allFiles() {
  // Keyed by full path, so comparing two snapshots shows a file that was added, removed, renamed
  // or changed. Files in subfolders are not seen.
  std::map<std::string, std::string> files;
  for (const auto& d : {PC, REPO, STAGE})
    for (const auto& f : filesIn(d)) files[d + f] = readFile(d + f);
  return files;
}

// A writable 21-byte id buffer, as the exports want.
struct Id {
  // Copies without a length check: psz may have at most 20 characters. The buffer has to be
  // writable because a copy to a key object writes the member's id over it.
  explicit Id(const char* psz) { strcpy(buf, psz); }
  char buf[21];
};

// Runs the exports on real files under ROOT, while the object's attributes and the server's
// answers come from the fake store. A test prepares files and object attributes, calls an export,
// then checks the result code, the folders, and the attribute calls in sets().
class ObjectData : public ::testing::Test {
 protected:
  // ROOT comes first because CreateDirectoryA makes one level at a time; its failure on a folder
  // that exists already is ignored. Files are cleared here and not in TearDown, so leftovers of an
  // earlier run cannot turn up as existing targets.
  void SetUp() override {
    store::install();
    for (const auto& d : {ROOT, PC, REPO, STAGE}) {
      CreateDirectoryA(d.c_str(), nullptr);
      for (const auto& f : filesIn(d)) DeleteFileA((d + f).c_str());
    }
  }
  void TearDown() override { store::removeFakes(); }
  // Returns a reference into the fake's state. Tests use it both to set an object's attributes
  // beforehand and to read what the attribute calls have made of them.
  static store::Object& object(const char* id) { return store::state().objects[id]; }
  // The setting is a list separated by semicolons: the first field enables the stage with "1", the
  // second is the stage directory.
  static void stage(const std::string& value) { fakes::settings().values["Byte Stream Files/KDXSTAGE"] = value; }
  // The attribute calls in the order they were made. The reference is to the live list, so a test
  // that counts the calls of one step clears state().sets before it.
  static const std::vector<store::SetCall>& sets() { return store::state().sets; }
};

// Refused arguments must cost nothing: no request reaches the server, the source keeps its bytes
// and the target is not created.
TEST_F(ObjectData, ArgumentsAreCheckedBeforeAnythingIsTouched) {
  writeFile(PC + "A.AVI", "source");
  std::string src = PC + "A.AVI", tgt = PC + "B.AVI";
  // 3 + 255 + 2 characters make 260. MAX_PATH counts the terminator too, so 259 is the longest
  // path that fits and this one is a single character too long.
  std::string longPath = "C:\\" + std::string(255, 'x') + ".a";  // 260 characters
  ASSERT_EQ(longPath.size(), 260u);
  struct Case {
    const char* what;
    bool move;
    u16 srcKind;
    const char* src;
    u16 tgtKind;
    const char* tgt;
    u16 force;
    u16 rc;
  };
  // Kinds are 1 for the object's data file wherever it is found, 2 for a PC path, 3 for the
  // repository, 4 for optical storage and 5 for the stage. An unusable source gives 0x8659, an
  // unusable target or pair of kinds gives 0x609, and an unusable force gives 0x61B. Force 0x8002
  // shows that bit 15 does not excuse the wrong value below it.
  const Case cases[] = {
      {"force 2", false, 2, src.c_str(), 2, tgt.c_str(), 2, 0x61B},
      {"force 0x8002", false, 2, src.c_str(), 2, tgt.c_str(), 0x8002, 0x61B},
      {"move 3 to 3", true, 3, OBJ, 3, OBJ, 0, 0x609},
      {"copy 4 to 2", false, 4, "OPT", 2, tgt.c_str(), 0, 0x609},
      {"copy 5 to 5", false, 5, OBJ, 5, nullptr, 0, 0x609},
      {"copy 1 to 4", false, 1, OBJ, 4, "OPT", 0, 0x609},
      {"move 2 to 5", true, 2, src.c_str(), 5, "A.AVI", 0, 0x609},
      {"copy 2 to 6", false, 2, src.c_str(), 6, "/A.AVI", 0, 0x609},
      {"copy from 6", false, 6, "/A.AVI", 2, tgt.c_str(), 0, 0x8659},
      {"copy from 0", false, 0, src.c_str(), 2, tgt.c_str(), 0, 0x8659},
      {"no source text", false, 2, nullptr, 2, tgt.c_str(), 0, 0x8659},
      {"no target text", false, 2, src.c_str(), 2, nullptr, 0, 0x609},
      {"move, no target text", true, 2, src.c_str(), 3, nullptr, 0, 0x609},
      {"source of 260", false, 2, longPath.c_str(), 2, tgt.c_str(), 0, 0x8659},
      {"target of 260", false, 2, src.c_str(), 2, longPath.c_str(), 0, 0x609},
      {"move, target of 260", true, 2, src.c_str(), 2, longPath.c_str(), 0, 0x609},
  };
  for (const Case& c : cases) {
    // The exports take writable text, so each argument is copied into a buffer of its own, with 21
    // zero bytes behind the text: a terminator and room for an id.
    std::string s = c.src ? c.src : "", t = c.tgt ? c.tgt : "";
    std::vector<char> sb(s.begin(), s.end()), tb(t.begin(), t.end());
    sb.resize(s.size() + 21, '\0');
    tb.resize(t.size() + 21, '\0');
    // A null argument has to arrive as null; the empty string made above just stands in so that
    // the buffer can be built.
    char* ps = c.src ? sb.data() : nullptr;
    char* pt = c.tgt ? tb.data() : nullptr;
    // A move has no force argument, so c.force matters to the copy cases alone.
    u16 rc = c.move ? obMoveObjectData(7, c.srcKind, ps, c.tgtKind, pt)
                    : obCopyObjectData(7, c.srcKind, ps, c.tgtKind, pt, c.force);
    EXPECT_EQ(rc, c.rc) << c.what;
  }
  Id id(OBJ);
  // Delete checks its one kind and text as a source is checked, hence 0x8659 for an unknown kind,
  // a null text and a path of 260 characters.
  EXPECT_EQ(obDeleteObjectData(7, 6, id.buf), 0x8659);
  EXPECT_EQ(obDeleteObjectData(7, 0, id.buf), 0x8659);
  EXPECT_EQ(obDeleteObjectData(7, 2, nullptr), 0x8659);
  EXPECT_EQ(obDeleteObjectData(7, 2, &longPath[0]), 0x8659);
  // Checked once, after the copies, moves and deletes above, so a request from one of them would
  // show here.
  EXPECT_EQ(store::serverCalls(), 0);
  EXPECT_EQ(readFile(src), "source");
  EXPECT_FALSE(exists(tgt));
}

// When one side is optical storage, the work is handed to the server as a single request. The test
// reads the items of that request: 100 is the operation (1 copy, 2 move, 3 delete), 110 and 120
// the source kind and text, 130 and 140 the target kind and text, 150 the force.
TEST_F(ObjectData, OpticalStorageIsOneRequestOfFunction20) {
  Id src(OBJ);
  char target[] = "VOL01/CLIP";
  EXPECT_EQ(obCopyObjectData(7, 3, src.buf, 4, target, 1), 0);
  ASSERT_EQ(store::state().opticalCalls, 1);
  EXPECT_EQ(store::serverCalls(), 1) << "nothing but the one request";
  // A reference, not a copy: find() reads through it, so after the delete and the move below it
  // looks into the stream of the latest request.
  const std::vector<u8>& s = store::state().opticalStream;
  auto find = [&](u16 id) {
    u32 len = 0;
    u16 kind = 0;
    const void* p = bsFindSDDSValue(s.data(), static_cast<u32>(s.size()), id, &len, &kind);
    return p ? std::string(static_cast<const char*>(p), len) : std::string("<none>");
  };
  // The two bytes of a u16 as they lie in memory, the form in which find() returns a numeric item.
  auto num = [](u16 v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  EXPECT_EQ(find(1), "<none>") << "no request variant";
  EXPECT_EQ(find(100), num(1));
  EXPECT_EQ(find(110), num(3));
  EXPECT_EQ(find(120), OBJ);
  EXPECT_EQ(find(130), num(4));
  EXPECT_EQ(find(140), "VOL01/CLIP");
  EXPECT_EQ(find(150), num(1));

  char optical[] = "VOL01/CLIP";
  // A delete has no target: its kind is sent as 0, and the target text is left out instead of
  // being sent empty.
  EXPECT_EQ(obDeleteObjectData(7, 4, optical), 0);
  EXPECT_EQ(find(100), num(3));
  EXPECT_EQ(find(130), num(0));
  EXPECT_EQ(find(140), "<none>");

  // The move goes through the same request. Its force item is still present, as 0, because a move
  // has no force to pass.
  store::state().opticalRc = 4;
  EXPECT_EQ(obMoveObjectData(7, 4, optical, 3, src.buf), 6) << "the server's 4 arrives as 6";
  EXPECT_EQ(find(100), num(2));
  EXPECT_EQ(find(150), num(0));
}

// The setting is changed between calls and takes effect on the next one. With no setting, or with
// a first field of "0", the copy is refused with 0x607 even though a directory is given.
TEST_F(ObjectData, CopyToTheStageNeedsTheStageEnabled) {
  writeFile(PC + "A.AVI", "source");
  char src[260];
  strcpy(src, (PC + "A.AVI").c_str());
  EXPECT_EQ(obCopyObjectData(7, 2, src, 5, nullptr, 0), 0x607);
  stage("0;" + STAGE + ";1;0");
  EXPECT_EQ(obCopyObjectData(7, 2, src, 5, nullptr, 0), 0x607);
  stage("1;" + STAGE + ";1;0");
  // With a null target text the stage file takes the source's own name, so PC\A.AVI becomes
  // STAGE\A.AVI.
  EXPECT_EQ(obCopyObjectData(7, 2, src, 5, nullptr, 0), 0);
  EXPECT_EQ(readFile(STAGE + "A.AVI"), "source");
}

TEST_F(ObjectData, CopyToAnObjectWithoutRepositoryFileMakesOneAndRecordsIt) {
  writeFile(PC + "clip.wav", "wave");
  // The server's new path has no extension. The copy appends the source's, in upper case: clip.wav
  // gives NEW00001.WAV.
  object(OBJ).newRepoPath = REPO + "NEW00001";
  std::string srcText = PC + "clip.wav";
  Id tgt(OBJ);
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 0), 0);
  EXPECT_EQ(readFile(REPO + "NEW00001.WAV"), "wave");
  // The PC file path is recorded first and the repository name second. The path is sent with
  // forward slashes, the repository file as its bare name without a folder.
  ASSERT_EQ(sets().size(), 2u);
  EXPECT_EQ(sets()[0].attr, ATTR_PC_FILE_PATH);
  EXPECT_EQ(sets()[0].value, "C:/qrvn_data/PC/clip.wav");
  EXPECT_EQ(sets()[1].attr, ATTR_REPOSITORY_FILE);
  EXPECT_EQ(sets()[1].variant, 1);
  EXPECT_EQ(sets()[1].action, '0');
  EXPECT_EQ(sets()[1].value, "NEW00001.WAV");

  // The fake applies the recorded name to the object, so the next copy would find an existing
  // repository file.
  EXPECT_EQ(object(OBJ).repoPath, REPO + "NEW00001.WAV");

  // Bit 15: the PC file path is left alone; the repository name is recorded.
  store::state().sets.clear();
  // Both the file and the object's name for it have to go, or the next copy would meet an existing
  // target instead of asking for a new path.
  DeleteFileA((REPO + "NEW00001.WAV").c_str());
  object(OBJ).repoPath.clear();
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 0x8001), 0);
  ASSERT_EQ(sets().size(), 1u);
  EXPECT_EQ(sets()[0].attr, ATTR_REPOSITORY_FILE);

  // A record of the new file cannot be made: no file that no object names
  // stays in the repository to block the next copy.
  for (u16 refused : {ATTR_REPOSITORY_FILE, ATTR_PC_FILE_PATH}) {
    // Back to an object without a file. The PC path is emptied too, because it is recorded only
    // when empty, and the pass that refuses that attribute would otherwise never reach the
    // refusal.
    DeleteFileA((REPO + "NEW00001.WAV").c_str());
    object(OBJ).repoPath.clear();
    object(OBJ).pcPath.clear();
    // Assigning the whole map leaves exactly one attribute refused in a pass. The server's 0x8635
    // comes back from the copy unchanged.
    store::state().setRc = {{refused, 0x8635}};
    EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 0), 0x8635) << refused;
    EXPECT_EQ(filesIn(REPO), std::vector<std::string>{}) << refused;
    EXPECT_EQ(object(OBJ).repoPath, "") << refused;
  }
  store::state().setRc.clear();
  // The same call succeeds once the refusals are gone, which it could not do if a leftover
  // NEW00001.WAV were in its way.
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 0), 0);
  EXPECT_EQ(readFile(REPO + "NEW00001.WAV"), "wave");

  // The server refuses a new repository path.
  object(OBJ).repoPath.clear();
  // A refusal at this earlier step is reported as 0x604, not with the server's own code.
  object(OBJ).newRepoRc = 0x8622;
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 1), 0x604);
}

// Force bit 0 decides whether the object's present file may be replaced. Without it the copy ends
// with 0x60F and the old bytes stay.
TEST_F(ObjectData, CopyOntoAnExistingRepositoryFile) {
  writeFile(PC + "clip.wav", "new wave");
  writeFile(REPO + "OBJ.WAV", "old wave");
  object(OBJ).repoPath = REPO + "OBJ.WAV";
  // A PC file path that is already set is not overwritten by a copy, so no call for it is expected
  // below.
  object(OBJ).pcPath = "C:\\somewhere\\clip.wav";
  std::string srcText = PC + "clip.wav";
  Id tgt(OBJ);
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 0), 0x60F);
  EXPECT_EQ(readFile(REPO + "OBJ.WAV"), "old wave");
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 1), 0);
  EXPECT_EQ(readFile(REPO + "OBJ.WAV"), "new wave");
  EXPECT_TRUE(sets().empty()) << "same file, same name; attribute 7 was not empty";

  // Another extension: the file is replaced, then takes the source's.
  DeleteFileA((REPO + "OBJ.WAV").c_str());
  writeFile(REPO + "OBJ.AU", "old au");
  object(OBJ).repoPath = REPO + "OBJ.AU";
  // The object's file was OBJ.AU and the source is a .wav, so the data ends up in OBJ.WAV and
  // OBJ.AU goes. As the name has changed, this time it must be recorded.
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 1), 0);
  EXPECT_FALSE(exists(REPO + "OBJ.AU"));
  EXPECT_EQ(readFile(REPO + "OBJ.WAV"), "new wave");
  ASSERT_EQ(sets().size(), 1u);
  EXPECT_EQ(sets()[0].attr, ATTR_REPOSITORY_FILE);
  EXPECT_EQ(sets()[0].value, "OBJ.WAV");
}

// Goes through the failures of a copy that changes the extension. Until the new name is recorded,
// the old file and the object's name for it must both survive, or a refusal would leave the object
// without data.
TEST_F(ObjectData, ACopyOfAnotherExtensionKeepsTheOldFileUntilTheNewOneIsNamed) {
  writeFile(PC + "clip.wav", "new wave");
  writeFile(REPO + "OBJ.AU", "old au");
  object(OBJ).repoPath = REPO + "OBJ.AU";
  object(OBJ).pcPath = PC + "clip.wav";
  std::string srcText = PC + "clip.wav";
  Id tgt(OBJ);
  // A file of the new name is there already: nothing is touched.
  writeFile(REPO + "OBJ.WAV", "someone's wave");
  auto before = allFiles();
  // Force 1 covers the object's own file, OBJ.AU. It does not allow replacing OBJ.WAV, which this
  // object does not name.
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 1), 0x60F);
  EXPECT_EQ(allFiles(), before);
  EXPECT_TRUE(sets().empty());
  DeleteFileA((REPO + "OBJ.WAV").c_str());
  // Without overwriting, the object's file is an existing target.
  before = allFiles();
  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 0), 0x60F);
  EXPECT_EQ(allFiles(), before);
  // A record of the new file cannot be made (its name, or the object's empty
  // PC file path): the object keeps its old file, and no new one is left
  // beside it to block the next copy.
  for (u16 refused : {ATTR_REPOSITORY_FILE, ATTR_PC_FILE_PATH}) {
    // Emptied in each pass so that the copy tries to record the PC file path as well; with a path
    // set, the second refusal would not come into play.
    object(OBJ).pcPath.clear();
    store::state().setRc = {{refused, 0x8635}};
    EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 1), 0x8635) << refused;
    EXPECT_EQ(allFiles(), before) << refused;
    EXPECT_EQ(object(OBJ).repoPath, REPO + "OBJ.AU") << refused;
  }
  // The path is set again and the list of calls emptied, so the count below sees the successful
  // copy alone, and in it just the new repository name.
  object(OBJ).pcPath = PC + "clip.wav";
  store::state().setRc.clear();
  store::state().sets.clear();

  EXPECT_EQ(obCopyObjectData(7, 2, &srcText[0], 3, tgt.buf, 1), 0);
  EXPECT_FALSE(exists(REPO + "OBJ.AU"));
  EXPECT_EQ(readFile(REPO + "OBJ.WAV"), "new wave");
  EXPECT_EQ(filesIn(REPO), std::vector<std::string>{"OBJ.WAV"}) << "no temporary file stays";
  ASSERT_EQ(sets().size(), 1u);
  EXPECT_EQ(sets()[0].attr, ATTR_REPOSITORY_FILE);
  EXPECT_EQ(sets()[0].value, "OBJ.WAV");
  EXPECT_EQ(object(OBJ).repoPath, REPO + "OBJ.WAV");
}

// Moves have no force argument, so an existing target always ends in 0x60F, with the files and the
// objects' names for them unchanged.
TEST_F(ObjectData, AMoveNeverReplacesAFile) {
  const char* const OTHER = "OTH00000000000000001";
  writeFile(PC + "A.AVI", "source");
  writeFile(PC + "B.AVI", "existing");
  writeFile(REPO + "OBJ.AVI", "repository data");
  // Moving A.AVI here would make OTH.AVI, a name that is still free. The move is refused all the
  // same, because the object already has a repository file.
  writeFile(REPO + "OTH.AU", "other repository data");
  object(OBJ).repoPath = REPO + "OBJ.AVI";
  object(OTHER).repoPath = REPO + "OTH.AU";
  struct Case {
    const char* what;
    u16 srcKind;
    std::string src;
    u16 tgtKind;
    std::string tgt;
  };
  const Case cases[] = {
      {"a PC file onto a PC file", 2, PC + "A.AVI", 2, PC + "B.AVI"},
      {"the repository file onto a PC file", 3, OBJ, 2, PC + "B.AVI"},
      {"a PC file onto the repository file", 2, PC + "A.AVI", 3, OBJ},
      {"a PC file onto the repository file of another extension", 2, PC + "A.AVI", 3, OTHER},
  };
  const auto before = allFiles();
  // The case is taken by value because its texts are padded in place. The 21 added zero bytes give
  // an id the room the exports expect.
  for (Case c : cases) {
    c.src.resize(c.src.size() + 21, '\0');
    c.tgt.resize(c.tgt.size() + 21, '\0');
    EXPECT_EQ(obMoveObjectData(7, c.srcKind, &c.src[0], c.tgtKind, &c.tgt[0]), 0x60F) << c.what;
    EXPECT_EQ(allFiles(), before) << c.what;
  }
  EXPECT_TRUE(sets().empty()) << "the objects name their files as before";
}

// A key object as the source of a copy or move to a PC path: the file of its
// best digital member is used, and that member records where it went.
TEST_F(ObjectData, ACopyOrMoveFromAKeyObjectRecordsItOnTheMember) {
  // The key names a single member, so that member is the one whose file must be used.
  object(KEY).keyMembers = {MEMBER};
  for (u16 kind : {1, 3}) {
    for (bool move : {false, true}) {
      SCOPED_TRACE(std::string(move ? "move" : "copy") + " from kind " + std::to_string(kind));
      // Each of the four passes starts afresh: a move has taken MEM.AVI away, and an OUT.AVI left
      // behind would be refused as an existing target, since none of these calls may overwrite.
      writeFile(REPO + "MEM.AVI", "member data");
      object(MEMBER).repoPath = REPO + "MEM.AVI";
      object(MEMBER).pcPath.clear();
      store::state().sets.clear();
      DeleteFileA((PC + "OUT.AVI").c_str());
      Id key(KEY);
      std::string tgt = PC + "OUT.AVI";
      u16 rc = move ? obMoveObjectData(7, kind, key.buf, 2, &tgt[0]) : obCopyObjectData(7, kind, key.buf, 2, &tgt[0], 0);
      EXPECT_EQ(rc, 0);
      EXPECT_STREQ(key.buf, KEY) << "the caller's id stays";
      EXPECT_EQ(readFile(tgt), "member data");
      EXPECT_EQ(exists(REPO + "MEM.AVI"), !move);
      // The path was sent with forward slashes; the fake keeps it with backslashes, so it compares
      // equal to tgt.
      EXPECT_EQ(object(MEMBER).pcPath, tgt);
      EXPECT_EQ(object(MEMBER).repoPath, move ? "" : REPO + "MEM.AVI") << "no name of a file that has gone";
      for (const auto& set : sets()) EXPECT_EQ(set.id, MEMBER) << set.attr;
    }
  }
}

// As a target, the key is replaced by its member, and the caller learns the member's id through
// its own buffer. As a source, the key's buffer stays as it was.
TEST_F(ObjectData, ACopyToAKeyObjectGoesToItsBestDigitalMember) {
  writeFile(PC + "clip.avi", "video");
  writeFile(REPO + "MEM.AVI", "old");
  object(KEY).keyMembers = {MEMBER};
  object(MEMBER).repoPath = REPO + "MEM.AVI";
  // With a PC path already set and the target name unchanged (.avi becomes .AVI, as in MEM.AVI),
  // the copy has nothing to record.
  object(MEMBER).pcPath = "D:\\clip.avi";
  std::string src = PC + "clip.avi";
  Id tgt(KEY);
  EXPECT_EQ(obCopyObjectData(7, 2, &src[0], 3, tgt.buf, 1), 0);
  EXPECT_STREQ(tgt.buf, MEMBER) << "the member's id is written over the key's";
  EXPECT_EQ(readFile(REPO + "MEM.AVI"), "video");
  EXPECT_TRUE(sets().empty());

  // A key object without a digital member.
  object(KEY).keyMembers = {"NONE0000000000000001"};
  // The key's one member has members itself, which makes it a key object too, so no digital member
  // is left and the copy gives 0x615.
  store::state().objects["NONE0000000000000001"].keyMembers = {"X"};  // itself a key: not digital
  Id key(KEY);
  EXPECT_EQ(obCopyObjectData(7, 2, &src[0], 3, key.buf, 1), 0x615);
}

TEST_F(ObjectData, ACopyFromAnObjectRecordsThePcPathOnlyWhenItHasNone) {
  writeFile(REPO + "OBJ.AVI", "repository data");
  object(OBJ).repoPath = REPO + "OBJ.AVI";
  struct Case {
    const char* pcPath;
    u16 force;
    size_t sets;
  };
  // An empty path is recorded, a path that is set stays, and bit 15 suppresses the recording even
  // when the path is empty.
  for (Case c : {Case{"", 0, 1}, Case{"D:\\mine.avi", 0, 0}, Case{"", 0x8000, 0}}) {
    object(OBJ).pcPath = c.pcPath;
    store::state().sets.clear();
    Id src(OBJ);
    std::string tgt = PC + "OUT.AVI";
    // Bit 0 is added in each pass because OUT.AVI is still there from the pass before.
    EXPECT_EQ(obCopyObjectData(7, 3, src.buf, 2, &tgt[0], static_cast<u16>(c.force | 1)), 0);
    EXPECT_EQ(readFile(tgt), "repository data");
    ASSERT_EQ(sets().size(), c.sets) << c.pcPath << " " << c.force;
    if (c.sets) {
      EXPECT_EQ(sets()[0].value, "C:/qrvn_data/PC/OUT.AVI");
    }
  }
}

// A target that may be overwritten must still survive a copy that fails. The listing of the stage
// directory would show a temporary file left beside it.
TEST_F(ObjectData, AFailedCopyLeavesTheExistingTargetAndNoTemporaryFile) {
  writeFile(PC + "A.AVI", "source");
  writeFile(STAGE + "A.AVI", "old target");
  std::string src = PC + "A.AVI", tgt = STAGE + "A.AVI";
  // The source is held open without sharing: the copy cannot read it.
  HANDLE h = CreateFileA(src.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The unreadable source gives 0x604, and the old target must not have been truncated or removed
  // by then.
  EXPECT_EQ(obCopyObjectData(7, 2, &src[0], 2, &tgt[0], 1), 0x604);
  CloseHandle(h);
  EXPECT_EQ(readFile(tgt), "old target");
  EXPECT_EQ(filesIn(STAGE), std::vector<std::string>{"A.AVI"});
  // The same call succeeds once the handle is closed, so the first failure left nothing behind
  // that blocks a later copy.
  EXPECT_EQ(obCopyObjectData(7, 2, &src[0], 2, &tgt[0], 1), 0);
  EXPECT_EQ(readFile(tgt), "source");
  EXPECT_EQ(filesIn(STAGE), std::vector<std::string>{"A.AVI"});
}

// If a file were moved onto itself and the source then deleted, its data would be lost. The check
// therefore has to recognise the same file before anything is done.
TEST_F(ObjectData, AMoveOntoItselfIsRefusedAndDeletesNothing) {
  writeFile(REPO + "OBJ.AVI", "repository data");
  object(OBJ).repoPath = REPO + "OBJ.AVI";
  // The second spelling goes through ".." and uses lower case, so comparing the texts as given
  // would not find that both name one file.
  for (std::string same : {REPO + "OBJ.AVI", REPO + "..\\REPO\\obj.avi"}) {
    Id src(OBJ);
    EXPECT_EQ(obMoveObjectData(7, 3, src.buf, 2, &same[0]), 0x609) << same;
    std::string pcSame = REPO + "OBJ.AVI";
    EXPECT_EQ(obMoveObjectData(7, 2, &pcSame[0], 2, &same[0]), 0x609) << same;
  }
  EXPECT_EQ(readFile(REPO + "OBJ.AVI"), "repository data");
  EXPECT_TRUE(sets().empty()) << "the repository name was not removed";
  Id src(OBJ);
  std::string same = REPO + "OBJ.AVI";
  // Force 1 does not help a copy: source and target are still one file, and the result is 0x609
  // rather than 0x60F.
  EXPECT_EQ(obCopyObjectData(7, 3, src.buf, 2, &same[0], 1), 0x609);
  EXPECT_EQ(readFile(REPO + "OBJ.AVI"), "repository data");
}

TEST_F(ObjectData, MoveFromTheRepositoryToAPcPath) {
  writeFile(REPO + "OBJ.AVI", "repository data");
  object(OBJ).repoPath = REPO + "OBJ.AVI";
  Id src(OBJ);
  std::string tgt = PC + "OUT.AVI";
  EXPECT_EQ(obMoveObjectData(7, 3, src.buf, 2, &tgt[0]), 0);
  EXPECT_FALSE(exists(REPO + "OBJ.AVI"));
  EXPECT_EQ(readFile(tgt), "repository data");
  // The new PC path is recorded before the repository name is removed. The removal is action '3'
  // and carries no value, unlike action '0', which sets a name.
  ASSERT_EQ(sets().size(), 2u);
  EXPECT_EQ(sets()[0].attr, ATTR_PC_FILE_PATH);
  EXPECT_EQ(sets()[0].value, "C:/qrvn_data/PC/OUT.AVI");
  EXPECT_EQ(sets()[1].attr, ATTR_REPOSITORY_FILE);
  EXPECT_EQ(sets()[1].action, '3');
  EXPECT_FALSE(sets()[1].hasValue);
}

// The PC file path cannot be recorded after the repository file moved to
// the PC: the object no longer names the repository file, which is gone.
TEST_F(ObjectData, AMoveOutOfTheRepositoryDropsItsNameWhenThePcPathIsRefused) {
  // The refusal stays in force for both passes; it is not used up by the first.
  store::state().setRc[ATTR_PC_FILE_PATH] = 0x8635;
  for (u16 kind : {1, 3}) {
    SCOPED_TRACE("source kind " + std::to_string(kind));
    writeFile(REPO + "OBJ.AVI", "repository data");
    object(OBJ).repoPath = REPO + "OBJ.AVI";
    object(OBJ).pcPath.clear();
    DeleteFileA((PC + "OUT.AVI").c_str());
    Id src(OBJ);
    std::string tgt = PC + "OUT.AVI";
    // The call reports the server's refusal although the data has already moved. A caller cannot
    // take an error here to mean that the file is still in its old place.
    EXPECT_EQ(obMoveObjectData(7, kind, src.buf, 2, &tgt[0]), 0x8635);
    EXPECT_EQ(readFile(tgt), "repository data");
    EXPECT_FALSE(exists(REPO + "OBJ.AVI"));
    // Whichever paths the object still holds must lead to files that exist; an empty one is
    // acceptable.
    for (const std::string& named : {object(OBJ).repoPath, object(OBJ).pcPath})
      EXPECT_TRUE(named.empty() || exists(named)) << named << " is named but gone";
  }
}

// A move to a PC path makes the object's PC file path name the file's new
// place, also when it named another file before.
TEST_F(ObjectData, AMoveToAPcPathRecordsTheNewPlace) {
  struct Case {
    const char* what;
    u16 srcKind;
    const char* pcPath;  // attribute 7 before
    const char* data;    // the object's file that is found, and moved
  };
  // Kind 1 looks for the repository file before the PC file. In the first case the object has no
  // repository file, so its PC file is found and moved.
  const Case cases[] = {
      {"its PC file, found as its data file", 1, "A.AVI", "pc data"},
      {"its repository file, found first", 1, "MINE.AVI", "repository data"},
      {"its repository file", 3, "MINE.AVI", "repository data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& f : filesIn(PC)) DeleteFileA((PC + f).c_str());
    // The two files hold different bytes, so the content of B.AVI tells which one was moved.
    writeFile(PC + c.pcPath, "pc data");
    object(OBJ).pcPath = PC + c.pcPath;
    object(OBJ).repoPath.clear();
    if (std::string(c.data) == "repository data") {
      writeFile(REPO + "OBJ.AVI", c.data);
      object(OBJ).repoPath = REPO + "OBJ.AVI";
    }
    Id src(OBJ);
    std::string tgt = PC + "B.AVI";
    EXPECT_EQ(obMoveObjectData(7, c.srcKind, src.buf, 2, &tgt[0]), 0);
    EXPECT_EQ(readFile(tgt), c.data);
    // A move replaces a PC path that was set before, from MINE.AVI to B.AVI, whereas a copy
    // records the path only when it is empty.
    EXPECT_EQ(object(OBJ).pcPath, tgt);
    EXPECT_EQ(object(OBJ).repoPath, "");
    EXPECT_EQ(filesIn(REPO), std::vector<std::string>{});
  }
}

// A move into the repository whose new file cannot be named (attribute
// 1900): the file goes back to where it came from, and every object names
// what it named before.
TEST_F(ObjectData, AMoveIntoTheRepositoryThatCannotBeNamedGoesBack) {
  const char* const OTHER = "OTH00000000000000001";
  // Needed by the third case, whose source is a stage file.
  stage("1;" + STAGE + ";1;0");
  struct Case {
    const char* what;
    u16 srcKind;
    std::string src;   // the source text
    std::string file;  // where the source's data lies
  };
  const Case cases[] = {
      {"a PC file", 2, PC + "A.WAV", PC + "A.WAV"},
      {"another object's repository file", 1, OTHER, REPO + "OTH.WAV"},
      {"another object's stage file", 5, OTHER, STAGE + "CLIP.WAV"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& d : {PC, REPO, STAGE})
      for (const auto& f : filesIn(d)) DeleteFileA((d + f).c_str());
    writeFile(c.file, "wave");
    // The stage file is found by the file name in the PC path: D:\sounds\CLIP.WAV leads to
    // CLIP.WAV in the stage directory.
    object(OTHER).pcPath = "D:\\sounds\\CLIP.WAV";
    // Only the second case gives the other object a repository file; in the stage case the name
    // stays empty.
    object(OTHER).repoPath = c.file == REPO + "OTH.WAV" ? c.file : "";
    object(OBJ).newRepoPath = REPO + "NEW00001";
    store::state().sets.clear();
    store::state().setRc = {{ATTR_REPOSITORY_FILE, 0x8635}};
    const auto before = allFiles();
    c.src.resize(c.src.size() + 21, '\0');
    Id tgt(OBJ);
    // The new file's name is refused after the data has moved, so the snapshot can only match
    // again if the file was put back under its old name.
    EXPECT_EQ(obMoveObjectData(7, c.srcKind, &c.src[0], 3, tgt.buf), 0x8635);
    EXPECT_EQ(allFiles(), before);
    EXPECT_EQ(object(OBJ).repoPath, "");
    EXPECT_EQ(object(OTHER).repoPath, c.srcKind == 1 ? c.file : "");
    // No attribute call may name the source object: its name for the file must not be dropped
    // while the new name is still in doubt.
    for (const auto& set : sets()) EXPECT_EQ(set.id, OBJ) << "the source object names its file as before";
  }
}

// The moved file cannot go back either (its old name was taken meanwhile):
// it stays in the repository. When the server takes the name on a second
// try the move is done and reports so; else it reports the refusal.
TEST_F(ObjectData, AMovedFileThatCannotGoBackIsNamedWhereItLies) {
  for (int refusals : {1, 2}) {
    SCOPED_TRACE(std::to_string(refusals) + " refusals of the name");
    for (const auto& d : {PC, REPO})
      for (const auto& f : filesIn(d)) DeleteFileA((d + f).c_str());
    std::string src = PC + "A.WAV";
    writeFile(src, "wave");
    object(OBJ).repoPath.clear();
    object(OBJ).newRepoPath = REPO + "NEW00001";
    store::state().setRc = {{ATTR_REPOSITORY_FILE, 0x8635}};
    // Limits how often the name is refused. With 1, the second try is accepted; with 2, both tries
    // fail.
    store::state().setRcTimes = {{ATTR_REPOSITORY_FILE, refusals}};
    // Runs during an attribute call, when the file has already left its old place, and puts
    // another file there. That blocks the way back. It refers to this pass's src, so each pass
    // sets its own.
    store::state().onSet = [&](const store::SetCall&) {
      if (!exists(src)) writeFile(src, "someone else's");
    };
    Id tgt(OBJ);
    EXPECT_EQ(obMoveObjectData(7, 2, &src[0], 3, tgt.buf), refusals == 1 ? 0 : 0x8635);
    EXPECT_EQ(readFile(src), "someone else's");
    EXPECT_EQ(readFile(REPO + "NEW00001.WAV"), "wave") << "the data is never deleted";
    EXPECT_EQ(object(OBJ).repoPath, refusals == 1 ? REPO + "NEW00001.WAV" : "");
  }
}

// The server is asked to remove the file through the repository attribute. MEM.AVI is never
// created on disk here, and the delete still reports success.
TEST_F(ObjectData, DeleteOfTheRepositoryFileGoesToTheServer) {
  object(KEY).keyMembers = {MEMBER};
  object(MEMBER).repoPath = REPO + "MEM.AVI";
  Id key(KEY);
  EXPECT_EQ(obDeleteObjectData(7, 3, key.buf), 0);
  // The id is first tried as the caller gave it, and the request is then repeated for the key's
  // member.
  ASSERT_EQ(sets().size(), 2u);
  EXPECT_EQ(sets()[0].id, KEY);
  EXPECT_EQ(sets()[1].id, MEMBER) << "the key's best digital member";
  EXPECT_EQ(sets()[1].attr, ATTR_REPOSITORY_FILE);
  EXPECT_EQ(sets()[1].action, '3');

  // Server codes and what the caller gets: 0x8635 and 0x864B both become 0x604, 0x8640 becomes
  // 0x612, and 0x8601 passes through unchanged.
  const std::pair<u16, u16> mapped[] = {{0x8635, 0x604}, {0x864B, 0x604}, {0x8640, 0x612}, {0x8601, 0x8601}};
  for (auto m : mapped) {
    store::state().setRc[ATTR_REPOSITORY_FILE] = m.first;
    Id obj(OBJ);
    EXPECT_EQ(obDeleteObjectData(7, 3, obj.buf), m.second) << std::hex << m.first;
  }
}

TEST_F(ObjectData, DeleteOfPcAndStageFiles) {
  writeFile(PC + "A.AVI", "x");
  std::string pc = PC + "A.AVI";
  EXPECT_EQ(obDeleteObjectData(7, 2, &pc[0]), 0);
  EXPECT_FALSE(exists(pc));
  // The file is gone after the first delete, and a missing file is an error of its own, 0x60D.
  EXPECT_EQ(obDeleteObjectData(7, 2, &pc[0]), 0x60D);

  writeFile(STAGE + "CLIP.AVI", "staged");
  // Only the file name of this path counts: the stage file deleted is CLIP.AVI in the stage
  // directory, whatever folder the path names.
  object(OBJ).pcPath = "D:\\videos\\CLIP.AVI";
  Id obj(OBJ);
  EXPECT_EQ(obDeleteObjectData(7, 5, obj.buf), 0x60D) << "no stage directory set: nothing to delete";
  stage("1;" + STAGE + ";1;0");
  EXPECT_EQ(obDeleteObjectData(7, 5, obj.buf), 0);
  EXPECT_FALSE(exists(STAGE + "CLIP.AVI"));
  // Deleting a PC or stage file leaves the object's attributes as they are.
  EXPECT_TRUE(sets().empty());
}

TEST_F(ObjectData, AStageNameGivenByTheCallerStaysInTheStageDirectory) {
  stage("1;" + STAGE + ";1;0");
  writeFile(REPO + "OBJ.AVI", "repository data");
  object(OBJ).repoPath = REPO + "OBJ.AVI";
  // Names that would lead out of the stage: ".." parts with either slash, a drive with or without
  // a backslash after it, and ".." alone.
  for (const char* bad : {"..\\ESCAPE.AVI", "sub/../../ESCAPE.AVI", "C:ESCAPE.AVI", "C:\\ESCAPE.AVI", ".."}) {
    Id src(OBJ);
    std::string name = bad;
    EXPECT_EQ(obCopyObjectData(7, 3, src.buf, 5, &name[0], 0), 0x609) << bad;
  }
  EXPECT_FALSE(exists(ROOT + "ESCAPE.AVI"));
  EXPECT_EQ(filesIn(STAGE).size(), 0u);
  EXPECT_TRUE(sets().empty());

  // No character that a file name may not hold, given by the caller or
  // found in the object's PC file path: a wildcard would match other
  // files of the stage.
  writeFile(STAGE + "KEEP.DOC", "kept");
  // Includes control characters. "A\x01" is a literal of its own because a B directly after it
  // would be read as another hex digit.
  const char* unfit[] = {"K*", "K?.AVI", "A\"B.AVI", "A<B.AVI", "A>B.AVI", "A|B.AVI", "A\x01" "B.AVI", "A\x1F"};
  for (const char* bad : unfit) {
    for (bool fromPcPath : {false, true}) {
      object(OBJ).pcPath = fromPcPath ? std::string("D:\\videos\\") + bad : "";
      Id src(OBJ);
      // When the unfit name comes from the PC path, the caller's own name is a good one, and the
      // copy is refused all the same. Force is 1 here, so KEEP.DOC is not protected by a ban on
      // overwriting.
      std::string name = fromPcPath ? "CLIP.AVI" : bad;
      EXPECT_EQ(obCopyObjectData(7, 3, src.buf, 5, &name[0], 1), 0x609) << bad << (fromPcPath ? " in the PC path" : "");
    }
  }
  EXPECT_EQ(filesIn(STAGE), std::vector<std::string>{"KEEP.DOC"});
  EXPECT_EQ(readFile(STAGE + "KEEP.DOC"), "kept");
  EXPECT_TRUE(sets().empty());
  // The last pass left an unfit name in the PC path. It must be empty for the copy below to
  // succeed and to record the path.
  object(OBJ).pcPath = "";

  Id src(OBJ);
  // A plain subfolder is not refused but dropped: the file lands directly in the stage directory,
  // and the recorded PC path is the bare name CLIP.AVI.
  std::string name = "sub\\CLIP.AVI";
  EXPECT_EQ(obCopyObjectData(7, 3, src.buf, 5, &name[0], 0), 0);
  EXPECT_EQ(readFile(STAGE + "CLIP.AVI"), "repository data");
  ASSERT_EQ(sets().size(), 1u);
  EXPECT_EQ(sets()[0].attr, ATTR_PC_FILE_PATH);
  EXPECT_EQ(sets()[0].value, "CLIP.AVI");
}

}  // namespace
