// The repository files of objects (attributes 1900 and 1904) and
// function 20, the optical storage.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "object_test_support.h"

using namespace objects_test;
namespace fs = std::filesystem;

// Gives each test a temporary directory with a share for repository files and a separate optical
// storage. Requests go through the store, while write, read and fs check what really happened on
// disk.
class DataFileTest : public ObjectServerTest {
 protected:
  void SetUp() override {
    ObjectServerTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/objstore-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    root = pattern;
    store.shareRoot = root + "/share";
    store.opticalRoot = root + "/optical";
    fs::create_directories(store.shareRoot + "/OBJECTS");
    fs::create_directories(store.opticalRoot);
    // This is the path the clip's attribute 18 holds. The image gets no file, which
    // OpticalRequestsAreChecked relies on.
    write(store.shareRoot + "/OBJECTS/WELCOME.WAV", "welcome");
  }
  void TearDown() override { fs::remove_all(root); }

  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Operation 1 copies, 2 moves and 3 deletes. Kind 3 names an object whose repository file is
  // meant, kind 4 a path below the optical root. A null target leaves item 140 out.
  uint32_t optical(uint16_t operation, uint16_t sourceKind, const std::string& source, uint16_t targetKind,
                   const char* target, uint16_t overwrite = 0) {
    StreamWriter w;
    w.u16(100, operation).u16(110, sourceKind).text(120, source).u16(130, targetKind);
    if (target) w.text(140, target);
    w.u16(150, overwrite);
    return call(20, w).code;
  }

  std::string root;
};

TEST_F(DataFileTest, KeyObjectsHaveNoFilesOfTheirOwn) {
  EXPECT_EQ(readAttribute("QRVNKEY0000000000001", 7, 259).code, 0x8619u);
  EXPECT_EQ(readAttribute("QRVNKEY0000000000001", 18, 76).code, 0x8619u);
  EXPECT_EQ(readAttribute("QRVNKEY0000000000001", 15, 50).code, 0u);
}

TEST_F(DataFileTest, NewRepositoryPathAndTheFileNameThatFollows) {
  const std::string video = "QRVNKEYM000000000001";
  Answer path = readAttribute(kImage, 1904, 76);
  EXPECT_EQ(path.code, 0u);
  // The suggested path is the object's id without an extension; the PC adds one when it names the
  // file.
  EXPECT_EQ(path.text(510), "OBJECTS/" + kImage);
  EXPECT_EQ(readAttribute(kFolder, 1904, 76).code, 0x8622u) << "a folder holds no data file";
  // The public's *USE on the image is enough for reading but not for getting a path to write to.
  EXPECT_EQ(readAttribute(kImage, 1904, 76, "STRANGER").code, 0x860Au);

  // The PC wrote the new file and names it.
  ASSERT_EQ(setAttribute(kFolder, 1900, '0', "X.WAV"), 0u) << "the name is the PC's to give";
  ASSERT_EQ(setAttribute(kClip, 1900, '0', "WELCOME.AU"), 0u);
  // Attribute 1900 takes a bare file name and changes attribute 18, keeping the directory of the
  // old path.
  EXPECT_EQ(readAttribute(kClip, 18, 76).text(510), "OBJECTS/WELCOME.AU") << "beside the old file";
  // Clears the path first, so there is no old directory to follow and the new name has to land in
  // OBJECTS.
  ASSERT_EQ(setAttribute(video, 18, '3', nullptr), 0u);
  ASSERT_EQ(setAttribute(video, 1900, '0', (video + ".AVI").c_str()), 0u);
  EXPECT_EQ(readAttribute(video, 18, 76).text(510), "OBJECTS/" + video + ".AVI");
  // A name with a directory part, or one that is itself "..", is refused, since it would lead out
  // of the old file's directory.
  for (const char* bad : {"../ESCAPE.WAV", "SUB/X.WAV", ".."})
    EXPECT_EQ(setAttribute(kClip, 1900, '0', bad), 0x614u) << bad;
}

TEST_F(DataFileTest, RemovingTheFileNameDeletesTheRepositoryFile) {
  // Removing 1900 deletes the file on disk and empties attribute 18 as well.
  ASSERT_EQ(setAttribute(kClip, 1900, '3', nullptr), 0u);
  EXPECT_FALSE(fs::exists(store.shareRoot + "/OBJECTS/WELCOME.WAV"));
  EXPECT_EQ(readAttribute(kClip, 18, 76).text(510), "");
  EXPECT_EQ(setAttribute(kClip, 1900, '3', nullptr), 0x8640u) << "no repository file any more";
  // A path set from outside never reaches beyond the share.
  ASSERT_EQ(setAttribute(kImage, 18, '0', "../optical/OUTSIDE.BMP"), 0u);
  // Seen from the share, the path set above leads to this file. It has to exist, or the check that
  // it survives would say nothing.
  write(store.opticalRoot + "/OUTSIDE.BMP", "x");
  EXPECT_EQ(setAttribute(kImage, 1900, '3', nullptr), 0x864Bu);
  EXPECT_TRUE(fs::exists(store.opticalRoot + "/OUTSIDE.BMP"));
  // Root ignores the permission bits and could delete the file anyway, so this part runs for other
  // users.
  if (geteuid() != 0) {
    ASSERT_EQ(setAttribute(kImage, 18, '0', "OBJECTS/LOCKED.BMP"), 0u);
    write(store.shareRoot + "/OBJECTS/LOCKED.BMP", "x");
    // Deleting a file needs write permission on its directory, not on the file.
    fs::permissions(store.shareRoot + "/OBJECTS", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(setAttribute(kImage, 1900, '3', nullptr), 0x8635u);
    // Gives the permission back, as TearDown could not remove the directory otherwise.
    fs::permissions(store.shareRoot + "/OBJECTS", fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST_F(DataFileTest, OpticalCopyMoveAndDelete) {
  // SetUp makes no VOL1, so the server has to create the directory.
  EXPECT_EQ(optical(1, 3, kClip, 4, "VOL1/WELCOME.WAV"), 0u);
  EXPECT_EQ(read(store.opticalRoot + "/VOL1/WELCOME.WAV"), "welcome");
  EXPECT_EQ(optical(1, 3, kClip, 4, "VOL1/WELCOME.WAV"), 0x60Fu) << "an existing file stays without overwrite";
  EXPECT_EQ(optical(1, 3, kClip, 4, "VOL1/WELCOME.WAV", 1), 0u);
  EXPECT_EQ(optical(1, 3, kClip, 4, nullptr), 0u) << "without a target name: the repository file's name";
  EXPECT_TRUE(fs::exists(store.opticalRoot + "/WELCOME.WAV"));

  // Back into the repository of an object that has no file yet.
  ASSERT_EQ(setAttribute(kImage, 18, '3', nullptr), 0u);
  EXPECT_EQ(optical(1, 4, "VOL1/WELCOME.WAV", 3, kImage.c_str(), 1), 0u);
  // The new file is named after the object's id and takes the extension of the source, .WAV, even
  // though the object is an image.
  EXPECT_EQ(readAttribute(kImage, 18, 76).text(510), "OBJECTS/" + kImage + ".WAV");
  EXPECT_EQ(read(store.shareRoot + "/OBJECTS/" + kImage + ".WAV"), "welcome");

  // Moving to optical storage takes the file out of the repository.
  EXPECT_EQ(optical(2, 3, kClip, 4, "VOL2/MOVED.WAV"), 0u);
  EXPECT_FALSE(fs::exists(store.shareRoot + "/OBJECTS/WELCOME.WAV"));
  // The move also emptied the clip's path. That is why moving back names the file by the clip's id
  // and not WELCOME.WAV.
  EXPECT_EQ(readAttribute(kClip, 18, 76).text(510), "");
  EXPECT_EQ(optical(2, 4, "VOL2/MOVED.WAV", 3, kClip.c_str()), 0u);
  EXPECT_FALSE(fs::exists(store.opticalRoot + "/VOL2/MOVED.WAV"));
  EXPECT_EQ(read(store.shareRoot + "/OBJECTS/" + kClip + ".WAV"), "welcome");

  // Deletes the copy that the call without a target name left at the optical root.
  EXPECT_EQ(optical(3, 4, "WELCOME.WAV", 0, nullptr), 0u);
  EXPECT_FALSE(fs::exists(store.opticalRoot + "/WELCOME.WAV"));
  EXPECT_EQ(optical(3, 4, "WELCOME.WAV", 0, nullptr), 0x60Du);
}

TEST_F(DataFileTest, OpticalRequestsAreChecked) {
  // Refused for its path even though overwriting is allowed.
  EXPECT_EQ(optical(1, 3, kClip, 4, "../share/OBJECTS/WELCOME.WAV", 1), 0x614u);
  EXPECT_EQ(optical(3, 4, "/etc/hostname", 0, nullptr), 0x614u);
  EXPECT_EQ(optical(1, 3, kClip, 3, kImage.c_str()), 0x614u) << "repository to repository is not optical";
  EXPECT_EQ(optical(1, 3, kClip, 4, "X.WAV", 2), 0x614u);
  EXPECT_EQ(optical(1, 3, "QRVNKEY0000000000001", 4, "X.WAV"), 0x8619u);
  EXPECT_EQ(optical(1, 3, kFolder, 4, "X.WAV"), 0x8622u);
  EXPECT_EQ(optical(1, 3, kImage, 4, "X.BMP"), 0x60Du) << "the image's file is not in the share";
  // With a path but no file the answer was 0x60D; once the path is gone it is 0x8640.
  ASSERT_EQ(setAttribute(kImage, 18, '3', nullptr), 0u);
  EXPECT_EQ(optical(1, 3, kImage, 4, "X.BMP"), 0x8640u) << "the image has no repository file";
  // An empty root switches optical storage off, and the otherwise valid copy answers 1.
  store.opticalRoot.clear();
  EXPECT_EQ(optical(1, 3, kClip, 4, "X.WAV"), 1u) << "a server without optical storage";
}
