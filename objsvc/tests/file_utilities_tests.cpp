// Path parts, stripping, file sizes and deletion.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>

#include <string>

#include "file_utilities.h"
#include "qrvn/object_files.h"
#include "sparse_file.h"

namespace {

// Checks the path, text, disk and file helpers through their return codes and their outputs, with
// fixed strings for the path and text cases and real files for sizes and deletion. Tests that need
// a file make it in one folder below the temp path, which workDir creates on demand and reuses
// when it already exists. Each test then compares what the call gives with what was put there.
// Several start their outputs at odd values, so that an untouched output can be told from a
// written one.
std::string workDir() {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  std::string d = std::string(tmp) + "qrvn_futil\\";
  CreateDirectoryA(d.c_str(), nullptr);
  return d;
}

// ASSERT_NE needs a function that returns void, and a failure leaves only this function, so the
// calling test goes on.
void writeFile(const std::string& path, size_t bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string data(bytes, 'x');
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

TEST(PathToFilename, GivesEachPartOfAPath) {
  // Part 1 is the name with extension, 2 the extension with its dot, 3 drive and directory, 4 all
  // but the extension, 5 the bare name, 6 directory and bare name without the drive. The last row
  // shows that a dot in a directory is no extension.
  struct Case { u16 part; const char* path; const char* text; } cases[] = {
      {1, "C:\\DIR\\SUB\\CLIP.AVI", "CLIP.AVI"},
      {2, "C:\\DIR\\SUB\\CLIP.AVI", ".AVI"},
      {3, "C:\\DIR\\SUB\\CLIP.AVI", "C:\\DIR\\SUB\\"},
      {4, "C:\\DIR\\SUB\\CLIP.AVI", "C:\\DIR\\SUB\\CLIP"},
      {5, "C:\\DIR\\SUB\\CLIP.AVI", "CLIP"},
      {6, "C:\\DIR\\SUB\\CLIP.AVI", "\\DIR\\SUB\\CLIP"},
      {1, "ARCHIVE.TAR.GZ", "ARCHIVE.TAR.GZ"},
      {2, "ARCHIVE.TAR.GZ", ".GZ"},
      {3, "D:NAME", "D:"},
      {2, "C:\\DIR.X\\NOEXT", ""},
  };
  for (const auto& c : cases) {
    char* psz = nullptr;
    u32 len = 99;
    ASSERT_EQ(ogPathToFilename(c.part, const_cast<char*>(c.path), &len, &psz), 0) << c.path << " " << c.part;
    EXPECT_STREQ(psz, c.text) << c.path << " part " << c.part;
    EXPECT_EQ(len, strlen(c.text));
    // The text is allocated for the caller, who frees it with free(); the length leaves out the
    // terminator.
    free(psz);
  }
}

TEST(PathToFilename, RefusesUnknownPartsAndOverlongParts) {
  char path[] = "C:\\DIR\\SUB\\CLIP.AVI";
  char* psz = nullptr;
  u32 len = 77;
  EXPECT_EQ(ogPathToFilename(7, path, &len, &psz), 0x614);
  EXPECT_EQ(ogPathToFilename(0, path, &len, &psz), 0x614);
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(len, 77u);
  // A directory part longer than its 256-byte work text is refused, not cut.
  std::string longDir = "C:\\" + std::string(300, 'd') + "\\F.AVI";
  // Only the short name F.AVI is asked for, yet the call fails, because the whole path is split
  // first.
  EXPECT_EQ(ogPathToFilename(1, &longDir[0], &len, &psz), 0x606);
  // A result above 259 characters is refused when the text is asked...
  std::string longPath = "C:\\" + std::string(250, 'd') + "\\" + std::string(20, 'n') + ".AVI";
  // The path has 3 + 250 + 1 + 20 + 4 = 278 characters, so part 4 has 274.
  EXPECT_EQ(ogPathToFilename(4, &longPath[0], &len, &psz), 0x606);
  EXPECT_EQ(psz, nullptr);
  // ...but its length alone can be had.
  EXPECT_EQ(ogPathToFilename(4, &longPath[0], &len, nullptr), 0);
  EXPECT_EQ(len, longPath.size() - 4);
}

TEST(StrStrip, RemovesBlanksTabsAndLineEndsAtBothEnds) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"\t abc\r", "abc"}, {"  a b  ", "a b"}, {"", ""}, {" \t\r\n", ""}, {"x", "x"}, {"\nx\ty\n", "x\ty"},
  };
  for (const auto& c : cases) {
    char buf[32];
    strcpy(buf, c.in);
    // The text is stripped in place and the caller's own pointer comes back.
    EXPECT_EQ(ogStrStrip(buf), buf);
    EXPECT_STREQ(buf, c.out) << "[" << c.in << "]";
  }
  EXPECT_EQ(ogStrStrip(nullptr), nullptr);
}

TEST(QueryFreeDiskSpace, RefusesNetworkPathsAndBadDrivesWithoutAQuery) {
  u32 free = 1, total = 1;
  EXPECT_EQ(ogQueryFreeDiskSpace("\\\\server\\share\\x", &free, &total), 0x605);
  EXPECT_EQ(ogQueryFreeDiskSpace("1:\\x", &free, &total), 0x605);
  // A refused path leaves the output as it was.
  EXPECT_EQ(free, 1u);
  EXPECT_EQ(ogQueryFreeDiskSpace("C:\\", &free, &total), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
}

TEST(QueryFileSize, GivesTheSizeOr5WhenMissing) {
  std::string d = workDir();
  writeFile(d + "size.bin", 1234);
  uint64_t size = 0;
  EXPECT_EQ(ogQueryFileSize((d + "size.bin").c_str(), &size), 0);
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(ogQueryFileSize((d + "missing.bin").c_str(), &size), 5);
}

TEST(QueryFileSize, FilesOf2GBAndMoreHaveTheirWholeSize) {
  std::string path = workDir() + "large.bin";
  // The first size no longer fits a signed 32-bit number; the second is 5 GiB and 3 bytes, which
  // cut to 32 bits would read as 0x40000003.
  for (uint64_t bytes : {0x80000000ull, 0x140000003ull}) {
    if (!makeSparseFile(path, bytes)) GTEST_SKIP() << "no sparse file of " << bytes << " bytes here";
    uint64_t size = 0;
    EXPECT_EQ(ogQueryFileSize(path.c_str(), &size), 0) << bytes;
    EXPECT_EQ(size, bytes);
  }
  DeleteFileA(path.c_str());
}

TEST(DeleteFile, DeletesOrTellsDeniedFromMissing) {
  std::string d = workDir();
  std::string path = d + "del.bin";
  writeFile(path, 10);
  EXPECT_EQ(obDeleteFile(path.c_str()), 0);
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(obDeleteFile(path.c_str()), 0x60D);

  writeFile(path, 10);
  // The handle shares reading but not deletion, so Windows refuses to delete the file until it is
  // closed.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(obDeleteFile(path.c_str()), 0x604);
  CloseHandle(h);
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(obDeleteFile(path.c_str()), 0);
}

}  // namespace
