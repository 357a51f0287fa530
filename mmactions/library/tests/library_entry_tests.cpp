// The library entry binds QRVNAPW's four entry points from the library's own
// folder: a QRVNAPW.DLL in the current folder is never the one bound, and
// the library loads without any.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ap_entries.h"

namespace {

std::string programFolder() {
  char path[MAX_PATH];
  DWORD len = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, len);
  return s.substr(0, s.rfind('\\') + 1);
}

// Loads a copy of the library with the folder of another fake QRVNAPW as the
// current folder; reads the entry points it bound.
class CopyOfLibrary {
 public:
  explicit CopyOfLibrary(const std::string& folder) {
    // The libraries the copy imports are those of the program's folder,
    // loaded before the current folder changes.
    for (const char* name : {"QRVNOSW.DLL", "QRVNAEW.DLL", "QRVNAMW.DLL", "QRVNABW.DLL", "QRVNAIW.DLL", "IMGMAN31.DLL",
                             "QRVNBDW.DLL"})
      imports_.push_back(LoadLibraryA(name));
    GetCurrentDirectoryA(MAX_PATH, savedCwd_);
    SetCurrentDirectoryA((programFolder() + "apw_in_current_folder").c_str());
    // The libraries the copy imports are found in the program's folder; the
    // library binds QRVNAPW by its own folder's path, which this leaves alone.
    SetDllDirectoryA(programFolder().c_str());
    lib_ = LoadLibraryExA((programFolder() + folder + "\\QRVNACW.DLL").c_str(), nullptr,
                          LOAD_WITH_ALTERED_SEARCH_PATH);
    if (lib_) {
      auto get = reinterpret_cast<void (*)(AcApEntries*)>(
          reinterpret_cast<void*>(GetProcAddress(lib_, "acTestGetApEntries")));
      if (get) get(&entries_);
    }
  }
  ~CopyOfLibrary() {
    if (lib_) FreeLibrary(lib_);
    SetDllDirectoryA(nullptr);
    SetCurrentDirectoryA(savedCwd_);
    for (HMODULE m : imports_)
      if (m) FreeLibrary(m);
  }
  HMODULE lib() const { return lib_; }
  const AcApEntries& entries() const { return entries_; }

 private:
  char savedCwd_[MAX_PATH] = {};
  HMODULE lib_ = nullptr;
  std::vector<HMODULE> imports_;
  AcApEntries entries_ = {};
};

TEST(LibraryEntry, BindsTheFourEntriesOfTheQrvnapwBesideIt) {
  CopyOfLibrary copy("acw_beside_apw");
  ASSERT_NE(copy.lib(), nullptr);
  const AcApEntries& e = copy.entries();
  ASSERT_NE(e.apShowSelectRecordMode, nullptr);
  ASSERT_NE(e.apCreateSelectRecordMode, nullptr);
  ASSERT_NE(e.apCreateGranularity, nullptr);
  ASSERT_NE(e.apCreateScaleImage, nullptr);
  // Copy 1 lies beside the library, copy 2 in the current folder.
  EXPECT_EQ(e.apShowSelectRecordMode(), 11);
  EXPECT_EQ(e.apCreateSelectRecordMode(nullptr, nullptr), 12);
  EXPECT_EQ(e.apCreateGranularity(nullptr, nullptr), 13);
  EXPECT_EQ(e.apCreateScaleImage(nullptr, nullptr), 14);
  EXPECT_EQ(GetModuleHandleA((programFolder() + "apw_in_current_folder\\QRVNAPW.DLL").c_str()), nullptr);
}

TEST(LibraryEntry, LoadsWithEmptyEntriesWhenNoQrvnapwIsBesideIt) {
  CopyOfLibrary copy("acw_alone");
  ASSERT_NE(copy.lib(), nullptr);
  const AcApEntries& e = copy.entries();
  EXPECT_EQ(e.apShowSelectRecordMode, nullptr);
  EXPECT_EQ(e.apCreateSelectRecordMode, nullptr);
  EXPECT_EQ(e.apCreateGranularity, nullptr);
  EXPECT_EQ(e.apCreateScaleImage, nullptr);
}

TEST(LibraryEntry, TestBuildSetsTheEntriesAndTheMciCall) {
  CopyOfLibrary copy("acw_alone");
  ASSERT_NE(copy.lib(), nullptr);
  auto set = reinterpret_cast<void (*)(AP_SHOW_SELECT_RECORD_MODE, AP_CREATE_SELECT_RECORD_MODE,
                                       AP_CREATE_GRANULARITY, AP_CREATE_SCALE_IMAGE)>(
      reinterpret_cast<void*>(GetProcAddress(copy.lib(), "acTestSetApEntries")));
  auto get = reinterpret_cast<void (*)(AcApEntries*)>(
      reinterpret_cast<void*>(GetProcAddress(copy.lib(), "acTestGetApEntries")));
  ASSERT_NE(set, nullptr);
  ASSERT_NE(GetProcAddress(copy.lib(), "acTestSetMciSendString"), nullptr);
  AP_SHOW_SELECT_RECORD_MODE show = [] { return 5; };
  set(show, nullptr, nullptr, nullptr);
  AcApEntries e = {};
  get(&e);
  EXPECT_EQ(e.apShowSelectRecordMode, show);
  EXPECT_EQ(e.apCreateScaleImage, nullptr);
}

}  // namespace
