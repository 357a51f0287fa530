// The multimedia host's calls of the application-interface stand-in: the
// release callback, the user's work folder, and thumbnails left in the
// object's record from the object or from the clipboard.
#include <windows.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <mm/standin.h>
#include <qrvn/mm_records.h>
#include <qrvnaiw.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// The release callback is a lambda that captures nothing, so it reports through this global; SetUp
// clears it so that no earlier test's pointer can pass the check.
MmApiInfo* g_released = nullptr;

class HostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(aiw_.loaded());
    aiw_.reset();
    aiResetHost();
    g_released = nullptr;
    // The copy takes the field's whole size, so the literal with its terminator must be at least
    // that long.
    memcpy(request_.szObjectId, "OBJ0000000000000000001", sizeof request_.szObjectId);
    info_.pRequest = &request_;
    info_.pObjectInfo = &object_;
    block_.pMmApiInfo = &info_;
  }
  // The record owns the malloced thumbnail once a test has made one; for the other tests this is
  // free(nullptr), which does nothing.
  void TearDown() override { free(object_.pThumbnailBuffer); }
  qrvnmm::StandIn aiw_{"QRVNAIW"};
  MmApiRequest request_ = {};
  ObjectInfo object_ = {};
  MmApiInfo info_ = {};
  GuiParms block_ = {};
};

TEST_F(HostCalls, ReleaseHandsTheInfoToTheHostAndLeavesThePanel) {
  HWND panel = CreateWindowExA(0, "STATIC", "panel", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(aiReleaseMmApiInfo(&info_), 0) << "no callback: nothing to do";
  aiSetReleaseCallback([](MmApiInfo* info) { g_released = info; });
  EXPECT_EQ(aiReleaseMmApiInfo(&info_), 0);
  EXPECT_EQ(g_released, &info_);
  EXPECT_TRUE(IsWindow(panel));
  DestroyWindow(panel);
}

TEST_F(HostCalls, WorkFolderIsTheUsersOwnAndMalloced) {
  char* folder = nullptr;
  ASSERT_EQ(aiGetWorkDirectory(&folder), 0);
  ASSERT_NE(folder, nullptr);
  char local[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local)));
  // rfind with start 0 can match only at index 0, so 0 means that the folder begins with the local
  // application data path.
  EXPECT_EQ(std::string(folder).rfind(local, 0), 0u) << folder;
  const DWORD attributes = GetFileAttributesA(folder);
  // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a missing folder would pass
  // the directory test below.
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  free(folder);
  EXPECT_NE(aiGetWorkDirectory(nullptr), 0);
}

// The length that the DIB's own header gives, 40-byte header included.
size_t dibLength(const void* dib) {
  const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
  // A biClrUsed of 0 means a full table up to 8 bits per pixel, 16 entries for 4 bits, and no
  // table above that.
  const size_t colours = h->biClrUsed ? h->biClrUsed : h->biBitCount <= 8 ? (size_t{1} << h->biBitCount) : 0;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which round up to 3 words or 12
  // bytes.
  const size_t stride = ((static_cast<size_t>(h->biWidth) * h->biBitCount + 31) / 32) * 4;
  // The height is negative in a top-down DIB, hence abs.
  return h->biSize + colours * 4 + stride * static_cast<size_t>(abs(h->biHeight));
}

TEST_F(HostCalls, ObjectThumbnailIsAMallocedDibInTheRecord) {
  EXPECT_EQ(aiMakeObjectThumbnail(1, 2, 7, &object_, QRVN_KIND_IMAGE, "OBJ1", 0, 0), 0);
  ASSERT_NE(object_.pThumbnailBuffer, nullptr);
  EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(object_.pThumbnailBuffer)->biSize, 40u);
  EXPECT_EQ(object_.ulThumbnailSize, dibLength(object_.pThumbnailBuffer));
  // A second one replaces the first.
  EXPECT_EQ(aiMakeObjectThumbnail(1, 2, 7, &object_, QRVN_KIND_IMAGE, "OBJ2", 0, 0), 0);
  EXPECT_EQ(object_.ulThumbnailSize, dibLength(object_.pThumbnailBuffer));
}

TEST_F(HostCalls, ClipboardThumbnailGoesToTheObjectThatTheStartRecorded) {
  // A 3 x 2 bitmap of 24 bits on the clipboard.
  const size_t length = 40 + 2 * 12;
  // SetClipboardData requires a movable block. Once it succeeds the system owns the block, so the
  // test doesn't free it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length);
  auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
  *h = {40, 3, 2, 1, 24, BI_RGB, 24, 0, 0, 0, 0};
  memset(h + 1, 0x5A, 24);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(CF_DIB, block), nullptr);
  CloseClipboard();

  // Built by length because the field need not end in a terminator; c_str() then supplies one.
  const std::string id(request_.szObjectId, sizeof request_.szObjectId);
  EXPECT_EQ(aiMakeClipboardThumbnail(1, 2, 7, id.c_str(), 0, 0), AI_RC_NOT_KNOWN) << "#2 has not seen it";
  EXPECT_EQ(aiStartControlPanel(&block_), 0);
  EXPECT_EQ(aiMakeClipboardThumbnail(1, 2, 7, id.c_str(), 0, 0), 0);
  ASSERT_NE(object_.pThumbnailBuffer, nullptr);
  EXPECT_EQ(object_.ulThumbnailSize, length);
  // Byte 5 after the header lies in the first row's second pixel, so this shows that the bits were
  // copied and not only the header.
  EXPECT_EQ(static_cast<const unsigned char*>(object_.pThumbnailBuffer)[40 + 5], 0x5A);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(aiMakeClipboardThumbnail(1, 2, 7, id.c_str(), 0, 0), AI_RC_NOT_KNOWN) << "nothing on the clipboard";
}

}  // namespace
