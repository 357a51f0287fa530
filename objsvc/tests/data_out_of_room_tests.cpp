// Copies and moves whose target filesystem runs out of room in the middle,
// on a small filesystem of their own (drive S:, mounted by the test
// fixture): the source and any existing target stay as they were, and the
// object's path attributes still name files that exist. Also the stage
// directory's auto-delete, which makes room before a copy is refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_object_store.h"
#include "file_utilities.h"
#include "qrvn/object_data.h"
#include "sparse_file.h"

namespace {

const std::string SMALL = "S:\\DATA\\";
const std::string STAGE = "S:\\STAGE\\";
const std::string LOCAL = "C:\\qrvn_room\\";
const char* const OBJ = "OBJ00000000000000001";

void writeFile(const std::string& path, u32 bytes, char fill) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  std::vector<char> data(64 * 1024, fill);
  for (u32 left = bytes; left;) {
    DWORD n = left < data.size() ? left : static_cast<DWORD>(data.size()), done = 0;
    ASSERT_TRUE(WriteFile(h, data.data(), n, &done, nullptr)) << path;
    left -= done;
  }
  CloseHandle(h);
}

// Size and fill of a file written by writeFile; size -1 when it is missing.
struct Content {
  long long size;
  bool uniform;
  char fill;
  bool operator==(const Content& o) const { return size == o.size && uniform == o.uniform && fill == o.fill; }
};
Content contentOf(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return {-1, false, 0};
  Content c{0, true, 0};
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    if (c.size == 0) c.fill = buf[0];
    for (size_t i = 0; i < n; ++i) c.uniform = c.uniform && buf[i] == c.fill;
    c.size += static_cast<long long>(n);
  }
  fclose(f);
  return c;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
  while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

void emptyDir(const std::string& dir) {
  CreateDirectoryA(dir.c_str(), nullptr);
  for (const auto& f : filesIn(dir)) DeleteFileA((dir + f).c_str());
}

u32 freeKB(const std::string& dir) {
  u32 kb = 0;
  EXPECT_EQ(ogQueryFreeDiskSpace(dir.c_str(), &kb, nullptr), 0);
  return kb;
}

class OutOfRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    u32 total = 0;
    if (GetFileAttributesA("S:\\") == INVALID_FILE_ATTRIBUTES || ogQueryFreeDiskSpace("S:\\", nullptr, &total) != 0 ||
        total > 64 * 1024)
      GTEST_SKIP() << "no small filesystem as drive S: (it needs a tmpfs mount, made as root)";
    store::install();
    for (const auto& d : {SMALL, STAGE, LOCAL}) emptyDir(d);
    // An existing target on the small disk, and a source bigger than the
    // room that is left there.
    writeFile(SMALL + "T.AVI", 512 * 1024, 'o');
    source_ = LOCAL + "BIG.AVI";
    writeFile(source_, (freeKB(SMALL) + 256) * 1024, 'n');
    sourceContent_ = contentOf(source_);
    targetContent_ = contentOf(SMALL + "T.AVI");
  }
  void TearDown() override {
    store::removeFakes();
    for (const auto& d : {SMALL, STAGE, LOCAL}) emptyDir(d);
  }
  // The source and the existing target as they were, and nothing else left
  // on the small disk.
  void expectUntouched() {
    EXPECT_EQ(contentOf(source_), sourceContent_);
    EXPECT_EQ(contentOf(SMALL + "T.AVI"), targetContent_);
    EXPECT_EQ(filesIn(SMALL), std::vector<std::string>{"T.AVI"});
  }
  std::string source_;
  Content sourceContent_{}, targetContent_{};
};

TEST_F(OutOfRoom, ACopyKeepsTheSourceAndTheTargetItWouldReplace) {
  std::string tgt = SMALL + "T.AVI";
  EXPECT_EQ(obCopyObjectData(7, 2, &source_[0], 2, &tgt[0], 1), 0x60C);
  expectUntouched();
}

TEST_F(OutOfRoom, AMoveToAnotherDriveKeepsTheSourceAndTheTarget) {
  std::string tgt = SMALL + "NEW.AVI";
  EXPECT_EQ(obMoveObjectData(7, 2, &source_[0], 2, &tgt[0]), 0x60C);
  expectUntouched();
  // A move never replaces a file of the target's name, whether the source
  // would fit or not.
  std::string small = LOCAL + "SMALL.AVI";
  writeFile(small, 64 * 1024, 's');
  std::string existing = SMALL + "T.AVI";
  for (std::string* src : {&source_, &small}) {
    EXPECT_EQ(obMoveObjectData(7, 2, &(*src)[0], 2, &existing[0]), 0x60F) << *src;
    expectUntouched();
    EXPECT_EQ(contentOf(small), (Content{64 * 1024, true, 's'}));
  }
  // One that fits is copied, and then the source is gone.
  EXPECT_EQ(obMoveObjectData(7, 2, &small[0], 2, &tgt[0]), 0);
  EXPECT_EQ(contentOf(small).size, -1);
  EXPECT_EQ(contentOf(tgt), (Content{64 * 1024, true, 's'}));
}

TEST_F(OutOfRoom, AMoveToAnotherDriveWhoseSourceCannotBeDeletedFailsWhole) {
  // A read-only source on C:, a PC path or the object's repository file:
  // the move fails with the code of the delete, its copy is removed, and
  // the source with every record of it stays.
  std::string small = LOCAL + "RO.AVI";
  const struct {
    const char* what;
    u16 kind;
  } cases[] = {{"a PC path", 2}, {"the repository file", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(small, 64 * 1024, 'r');
    ASSERT_TRUE(SetFileAttributesA(small.c_str(), FILE_ATTRIBUTE_READONLY));
    store::state().objects[OBJ].repoPath = small;
    store::state().sets.clear();
    char id[21];
    strcpy(id, OBJ);
    std::string tgt = SMALL + "NEW.AVI";
    EXPECT_EQ(obMoveObjectData(7, c.kind, c.kind == 3 ? id : &small[0], 2, &tgt[0]), 0x604);
    EXPECT_EQ(contentOf(small), (Content{64 * 1024, true, 'r'}));
    expectUntouched();
    EXPECT_TRUE(store::state().sets.empty()) << "no record names the copy";
    SetFileAttributesA(small.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(small.c_str());
  }
}

TEST_F(OutOfRoom, AMoveOutOfTheRepositoryLeavesTheObjectItsFile) {
  store::state().objects[OBJ].repoPath = source_;
  char id[21];
  strcpy(id, OBJ);
  std::string tgt = SMALL + "NEW.AVI";
  EXPECT_EQ(obMoveObjectData(7, 3, id, 2, &tgt[0]), 0x60C);
  expectUntouched();
  // A repository file that fits, onto an existing file.
  std::string small = LOCAL + "SMALL.AVI";
  writeFile(small, 64 * 1024, 's');
  store::state().objects[OBJ].repoPath = small;
  std::string existing = SMALL + "T.AVI";
  EXPECT_EQ(obMoveObjectData(7, 3, id, 2, &existing[0]), 0x60F);
  expectUntouched();
  EXPECT_EQ(contentOf(small), (Content{64 * 1024, true, 's'}));
  EXPECT_TRUE(store::state().sets.empty()) << "the repository name stays with the object";
}

TEST_F(OutOfRoom, ACopyOntoTheRepositoryFileKeepsIt) {
  store::state().objects[OBJ].repoPath = SMALL + "T.AVI";
  store::state().objects[OBJ].pcPath = source_;
  char id[21];
  strcpy(id, OBJ);
  EXPECT_EQ(obCopyObjectData(7, 2, &source_[0], 3, id, 1), 0x60C);
  expectUntouched();
  EXPECT_TRUE(store::state().sets.empty());
}

// A file of 2 GB and more is measured whole: refused for room, never as a
// file that cannot be read.
TEST_F(OutOfRoom, AFileOf3GBIsRefusedForRoomOnTheStage) {
  emptyDir(SMALL);
  for (const char* n : {"OLD1.AVI", "OLD2.AVI"}) writeFile(STAGE + n, 1024 * 1024, 'x');
  std::string src = LOCAL + "HUGE.AVI";
  if (!makeSparseFile(src, 3ull << 30)) GTEST_SKIP() << "no sparse file of 3 GB here";
  auto& settings = fakes::settings().values["Byte Stream Files/KDXSTAGE"];
  for (const char* stage : {"1;S:\\STAGE;1;0", "1;S:\\STAGE;1;1"}) {
    settings = stage;
    EXPECT_EQ(obCopyObjectData(7, 2, &src[0], 5, nullptr, 0), 0x608) << stage;
    std::vector<std::string> left = filesIn(STAGE);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"OLD1.AVI", "OLD2.AVI"})) << "nothing deleted in vain";
  }
}

TEST_F(OutOfRoom, TheStageMakesRoomBeforeItRefusesACopy) {
  emptyDir(SMALL);
  for (const char* n : {"OLD1.AVI", "OLD2.AVI", "OLD3.AVI"}) writeFile(STAGE + n, 1024 * 1024, 'x');
  std::string src = LOCAL + "NEW.AVI";
  writeFile(src, (freeKB(STAGE) + 300) * 1024, 'n');  // more than is free
  auto& settings = fakes::settings().values["Byte Stream Files/KDXSTAGE"];
  settings = "1;S:\\STAGE;1;0";
  EXPECT_EQ(obCopyObjectData(7, 2, &src[0], 5, nullptr, 0), 0x608) << "auto-delete off";
  EXPECT_EQ(filesIn(STAGE).size(), 3u);
  settings = "1;S:\\STAGE;1;1";
  EXPECT_EQ(obCopyObjectData(7, 2, &src[0], 5, nullptr, 0), 0);
  EXPECT_EQ(contentOf(STAGE + "NEW.AVI"), contentOf(src));
  EXPECT_LT(filesIn(STAGE).size(), 4u) << "old files made room";
}

// An object's repository file staged under the name of its PC file path
// (CLIP.AVI), with room to make: the auto-delete goes by that name, not by
// the repository file's (OBJ.AVI), which an unrelated stage file may bear.
TEST_F(OutOfRoom, TheStageMakesRoomForTheTargetsName) {
  emptyDir(SMALL);
  auto stageHolds = [](std::vector<std::string> names) {
    emptyDir(STAGE);
    for (const auto& n : names) writeFile(STAGE + n, 512 * 1024, 'x');
  };
  stageHolds({"OLD.AVI", "OTHER.AVI", "CLIP.AVI"});
  std::string repoFile = LOCAL + "OBJ.AVI";
  writeFile(repoFile, (freeKB(STAGE) - 1024 + 256) * 1024, 'n');  // one stage file short of the 1 MB minimum
  store::state().objects[OBJ].repoPath = repoFile;
  store::state().objects[OBJ].pcPath = "D:\\videos\\CLIP.AVI";
  fakes::settings().values["Byte Stream Files/KDXSTAGE"] = "1;S:\\STAGE;1;1";
  const Content old{512 * 1024, true, 'x'};
  char id[21];
  strcpy(id, OBJ);
  // Without overwriting, the file of the target's name is in the way:
  // refused before anything is deleted.
  EXPECT_EQ(obCopyObjectData(7, 3, id, 5, nullptr, 0), 0x60F);
  for (const char* n : {"OLD.AVI", "OTHER.AVI", "CLIP.AVI"}) EXPECT_EQ(contentOf(STAGE + n), old) << n;
  // With overwriting, that file makes the room first; a stage file of the
  // repository file's name has nothing to do with the copy and stays.
  stageHolds({"OLD.AVI", "OBJ.AVI", "CLIP.AVI"});
  EXPECT_EQ(obCopyObjectData(7, 3, id, 5, nullptr, 1), 0);
  EXPECT_EQ(contentOf(STAGE + "CLIP.AVI"), contentOf(repoFile));
  for (const char* n : {"OLD.AVI", "OBJ.AVI"}) EXPECT_EQ(contentOf(STAGE + n), old) << n;
  EXPECT_TRUE(store::state().sets.empty());
}

// A copy into the stage whose source already is the staged file: a PC file
// lying in the stage, or an object whose first found file is its stage copy.
// It is refused whatever the room, and making room never deletes that file.
TEST_F(OutOfRoom, ACopyOfTheStagedFileOntoItselfIsRefusedAndKeepsIt) {
  const std::string staged = STAGE + "SELF.AVI";
  store::state().objects[OBJ].pcPath = LOCAL + "SELF.AVI";  // not there: the stage copy is found
  struct Case {
    const char* what;
    const char* stage;
    bool roomNeeded;
  };
  const Case cases[] = {
      {"enough room", "1;S:\\STAGE;1;1", false},
      {"room needed, auto-delete off", "1;S:\\STAGE;1;0", true},
      {"room needed, auto-delete on", "1;S:\\STAGE;1;1", true},
  };
  for (u16 kind : {2, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", source kind " + std::to_string(kind));
      writeFile(staged, 512 * 1024, 's');
      // Room needed: less than the file and the 1 MB minimum left free.
      if (c.roomNeeded) writeFile(SMALL + "FILL.BIN", (freeKB(SMALL) - 1280) * 1024, 'f');
      fakes::settings().values["Byte Stream Files/KDXSTAGE"] = c.stage;
      std::string src = kind == 2 ? staged : OBJ;
      src.resize(src.size() + 21, '\0');
      EXPECT_EQ(obCopyObjectData(7, kind, &src[0], 5, nullptr, 1), 0x609);
      EXPECT_EQ(contentOf(staged), (Content{512 * 1024, true, 's'}));
      EXPECT_TRUE(store::state().sets.empty());
      DeleteFileA((SMALL + "FILL.BIN").c_str());
    }
  }
}

}  // namespace
