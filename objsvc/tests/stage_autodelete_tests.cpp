// The stage directory's auto-delete on a small filesystem of its own (drive
// S:, mounted by the test fixture), so that free space is real.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "file_utilities.h"
#include "stage_directory.h"
#include "test_process.h"

namespace {

const std::string STAGE = "S:\\STAGE\\";
const std::string INCOMING_DIR = "C:\\qrvn_stage_in\\";
constexpr u32 STAGE_FILE_KB = 512;

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void writeFile(const std::string& path, u32 bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  std::vector<char> data(64 * 1024, 'x');
  for (u32 left = bytes; left;) {
    DWORD n = left < data.size() ? left : static_cast<DWORD>(data.size()), done = 0;
    ASSERT_TRUE(WriteFile(h, data.data(), n, &done, nullptr));
    left -= done;
  }
  CloseHandle(h);
}

u32 freeKB() {
  u32 kb = 0;
  EXPECT_EQ(ogQueryFreeDiskSpace(STAGE.c_str(), &kb, nullptr), 0);
  return kb;
}

class StageAutoDelete : public ::testing::Test {
 protected:
  void SetUp() override {
    u32 total = 0;
    if (!exists("S:\\") || ogQueryFreeDiskSpace("S:\\", nullptr, &total) != 0 || total > 64 * 1024)
      GTEST_SKIP() << "no small stage filesystem as drive S: (it needs a tmpfs mount, made as root)";
    CreateDirectoryA(STAGE.c_str(), nullptr);
    CreateDirectoryA(INCOMING_DIR.c_str(), nullptr);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((STAGE + "*.*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do DeleteFileA((STAGE + fd.cFileName).c_str());
      while (FindNextFileA(h, &fd));
      FindClose(h);
    }
  }
  // Stage files in creation order, at least 2 s apart (the sort key is the
  // creation time in whole seconds).
  void makeStageFiles(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) Sleep(2100);
      writeFile(STAGE + names[i], STAGE_FILE_KB * 1024);
    }
  }
  // An incoming file whose room is the free space plus extraKB.
  std::string incoming(u32 extraKB, const char* name = "IN.AVI") {
    std::string path = INCOMING_DIR + name;
    writeFile(path, (freeKB() + extraKB) * 1024 - 1024);
    return path;
  }
};

TEST_F(StageAutoDelete, DeletesTheOldestFilesUntilThereIsRoom) {
  makeStageFiles({"A.AVI", "B.AVI", "C.AVI"});
  std::string in = incoming(STAGE_FILE_KB / 2);
  EXPECT_EQ(ogAutoDeleteStage(STAGE.c_str(), in.c_str(), (STAGE + "IN.AVI").c_str(), 0, 0), 0);
  EXPECT_FALSE(exists(STAGE + "A.AVI"));
  EXPECT_TRUE(exists(STAGE + "B.AVI"));
  EXPECT_TRUE(exists(STAGE + "C.AVI"));
  EXPECT_GE(freeKB() + 1, STAGE_FILE_KB / 2);
}

TEST_F(StageAutoDelete, DeletesNothingWhenTheRoomCannotBeMade) {
  makeStageFiles({"A.AVI", "B.AVI", "C.AVI"});
  std::string in = incoming(STAGE_FILE_KB * 3 + 64);
  EXPECT_EQ(ogAutoDeleteStage(STAGE.c_str(), in.c_str(), (STAGE + "IN.AVI").c_str(), 0, 0), 0x608);
  for (const char* n : {"A.AVI", "B.AVI", "C.AVI"}) EXPECT_TRUE(exists(STAGE + n)) << n;
}

TEST_F(StageAutoDelete, NeverDeletesFilesThatAnotherProcessHoldsOpen) {
  makeStageFiles({"A.AVI", "B.AVI", "C.AVI"});
  std::string in = incoming(STAGE_FILE_KB / 2);
  std::string name = "qrvn_holder_" + std::to_string(GetCurrentProcessId());
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (name + "_READY").c_str());
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, (name + "_DONE").c_str());
  std::string cmd = "\"" + qrvntest::programDir() + "stage_file_holder.exe\" " + name + " " + STAGE + "A.AVI " +
                    STAGE + "B.AVI " + STAGE + "C.AVI";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(ogAutoDeleteStage(STAGE.c_str(), in.c_str(), (STAGE + "IN.AVI").c_str(), 0, 0), 0x608);
  SetEvent(done);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(ready);
  CloseHandle(done);
  for (const char* n : {"A.AVI", "B.AVI", "C.AVI"}) EXPECT_TRUE(exists(STAGE + n)) << n;
}

// The incoming file is to be staged as T.AVI: the stage file of that name is
// the one in the way, and the one replaced; a stage file of the incoming
// file's own name has nothing to do with it.
TEST_F(StageAutoDelete, TheFileOfTheTargetsNameGoesFirstWhenItMayBeOverwritten) {
  makeStageFiles({"A.AVI", "IN.AVI", "T.AVI"});
  std::string in = incoming(STAGE_FILE_KB / 2);
  std::string target = STAGE + "T.AVI";
  EXPECT_EQ(ogAutoDeleteStage(STAGE.c_str(), in.c_str(), target.c_str(), 0, 0), 0x60F);
  for (const char* n : {"A.AVI", "IN.AVI", "T.AVI"}) EXPECT_TRUE(exists(STAGE + n)) << n;
  EXPECT_EQ(ogAutoDeleteStage(STAGE.c_str(), in.c_str(), target.c_str(), 0, 1), 0);
  EXPECT_FALSE(exists(target));
  EXPECT_TRUE(exists(STAGE + "A.AVI"));
  EXPECT_TRUE(exists(STAGE + "IN.AVI"));
}

// The incoming file lies in the stage (the oldest file there, of its own
// name): another file makes the room, never the file that is to be copied.
TEST_F(StageAutoDelete, NeverDeletesTheIncomingFileItself) {
  makeStageFiles({"A.AVI", "B.AVI", "C.AVI"});
  // Free space some 256 KB short of the 1 MB minimum plus A.AVI's room.
  u32 kb = freeKB();
  ASSERT_GT(kb, 1400u);
  writeFile(STAGE + "FILL.BIN", (kb - 1280) * 1024);
  EXPECT_EQ(ogAutoDeleteStage(STAGE.c_str(), (STAGE + "A.AVI").c_str(), (STAGE + "A.AVI").c_str(), 1, 1), 0);
  EXPECT_TRUE(exists(STAGE + "A.AVI"));
  EXPECT_FALSE(exists(STAGE + "B.AVI"));
  EXPECT_TRUE(exists(STAGE + "C.AVI"));
}

TEST_F(StageAutoDelete, KeepsTheMinimumFreeSpace) {
  makeStageFiles({"A.AVI", "B.AVI", "C.AVI"});
  // Free space just under the 1 MB minimum: an empty incoming file (1 KB)
  // needs one stage file's room.
  u32 kb = freeKB();
  ASSERT_GT(kb, 1100u);
  writeFile(STAGE + "FILL.BIN", (kb - 1000) * 1024);
  ASSERT_LT(freeKB(), 1025u);
  std::string in = INCOMING_DIR + "EMPTY.AVI";
  writeFile(in, 0);
  EXPECT_EQ(ogAutoDeleteStage(STAGE.c_str(), in.c_str(), (STAGE + "EMPTY.AVI").c_str(), 1, 0), 0);
  EXPECT_GE(freeKB(), 1025u);
  EXPECT_FALSE(exists(STAGE + "A.AVI"));
  EXPECT_TRUE(exists(STAGE + "B.AVI"));
  EXPECT_TRUE(exists(STAGE + "C.AVI"));
}

}  // namespace
