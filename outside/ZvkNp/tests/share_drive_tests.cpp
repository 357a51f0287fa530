// The folder share of a system as a drive letter through the platform's
// network-drive functions and the "Tolvane Network" provider.
#include <gtest/gtest.h>
#include <windows.h>
#include <winnetwk.h>

#include <string>

#include "test_process.h"

namespace {

// Only Wine's kernel32 exports this converter, so it is looked up at run time. Elsewhere the
// lookup gives null and the result is empty, which SetUp turns into a failure.
std::string unixPathOf(const std::string& windowsPath) {
  typedef char*(CDECL * UnixName)(LPCWSTR);
  auto toUnix = reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
  if (!toUnix) return {};
  std::wstring w(windowsPath.begin(), windowsPath.end());
  char* p = toUnix(w.c_str());
  std::string s = p ? p : "";
  // The converter allocates its result on the process heap, hence HeapFree and not free(). The
  // text is already copied into s.
  if (p) HeapFree(GetProcessHeap(), 0, p);
  return s;
}

class ShareDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    shareDir_ = qrvntest::programDir() + "..\\share_SYS1";
    // The result is ignored because the folder may remain from an earlier run.
    CreateDirectoryA(shareDir_.c_str(), nullptr);
    std::string unix = unixPathOf(shareDir_);
    ASSERT_FALSE(unix.empty());
    SetEnvironmentVariableA("QRVN_SHARE_SYS1", unix.c_str());
  }
  // Runs after a failed assertion too, so H: does not stay connected for the next test. TRUE drops
  // the letter even while files on it are open.
  void TearDown() override { WNetCancelConnection2A("H:", 0, TRUE); }
  std::string shareDir_;
};

// lpProvider stays null, so the system finds the provider by the remote name.
DWORD connect(const char* local, const char* remote) {
  NETRESOURCEA nr = {};
  nr.dwType = RESOURCETYPE_DISK;
  nr.lpLocalName = const_cast<char*>(local);
  nr.lpRemoteName = const_cast<char*>(remote);
  return WNetAddConnection2A(&nr, nullptr, nullptr, 0);
}

TEST_F(ShareDrive, ConnectedLetterReachesTheShareFolderAndIsEnumerated) {
  ASSERT_EQ(static_cast<DWORD>(NO_ERROR), connect("H:", "\\\\SYS1\\QFVX"));

  HANDLE f = CreateFileA("H:\\hello.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  DWORD n;
  WriteFile(f, "share", 5, &n, nullptr);
  CloseHandle(f);
  // Reads back through the folder's own path, which shows that the letter and the folder lead to
  // the same file.
  f = CreateFileA((shareDir_ + "\\hello.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                  nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  char buf[8] = {};
  ReadFile(f, buf, sizeof buf, &n, nullptr);
  CloseHandle(f);
  EXPECT_STREQ("share", buf);

  HANDLE e;
  ASSERT_EQ(static_cast<DWORD>(NO_ERROR), WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &e));
  bool found = false;
  for (;;) {
    alignas(8) char entries[16384];
    // 0xFFFFFFFF asks for as many entries as fit. The call overwrites both values, so they are set
    // afresh each round.
    DWORD count = 0xFFFFFFFF, size = sizeof entries;
    if (WNetEnumResourceA(e, &count, entries, &size) != NO_ERROR) break;
    auto* r = reinterpret_cast<NETRESOURCEA*>(entries);
    for (DWORD i = 0; i < count; ++i)
      if (r[i].lpLocalName && !strcmp(r[i].lpLocalName, "H:")) {
        found = true;
        EXPECT_STREQ("\\\\SYS1\\QFVX", r[i].lpRemoteName);
        EXPECT_STREQ("Tolvane Network", r[i].lpProvider);
        EXPECT_EQ(static_cast<DWORD>(RESOURCE_CONNECTED), r[i].dwScope);
      }
  }
  WNetCloseEnum(e);
  EXPECT_TRUE(found);

  EXPECT_EQ(static_cast<DWORD>(NO_ERROR), WNetCancelConnection2A("H:", 0, TRUE));
  // The file still exists in the folder; only the way through H: is gone.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("H:\\hello.txt"));
}

TEST_F(ShareDrive, OtherSharesAndUnknownSystemsAreRefused) {
  EXPECT_NE(static_cast<DWORD>(NO_ERROR), connect("H:", "\\\\SYS1\\OTHER"));
  EXPECT_NE(static_cast<DWORD>(NO_ERROR), connect("H:", "\\\\NOSUCH\\QFVX"));
  // Neither refused connection may leave a usable H: behind.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("H:\\"));
}

}  // namespace
