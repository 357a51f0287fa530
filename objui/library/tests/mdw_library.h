// The user-interface library as a host loads it: from a folder of the test
// program (LOAD_WITH_ALTERED_SEARCH_PATH, so that the libraries it imports
// are found in that folder first: the test doubles), its exports reached by
// ordinal and the test build's internal functions by name.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_process.h"

// The folder in which the library lies beside the test doubles of the
// object services and the communications.
#define MDW_DOUBLES_FOLDER "objui_doubles\\"

namespace mdwtest {

class MdwLibrary {
 public:
  // folder: below the program folder, with a trailing '\'; empty for the
  // program folder itself.
  explicit MdwLibrary(const std::string& folder = "") {
    path_ = qrvntest::programDir() + folder + "QRVNMDW.DLL";
    // The stand-ins of the outside libraries lie in the program folder.
    SetDllDirectoryA(qrvntest::programDir().c_str());
    module_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  ~MdwLibrary() {
    if (module_) FreeLibrary(module_);
  }
  MdwLibrary(const MdwLibrary&) = delete;
  MdwLibrary& operator=(const MdwLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  const std::string& path() const { return path_; }

  template <class F>
  F ordinal(int n) const {
    FARPROC p = module_ ? GetProcAddress(module_, MAKEINTRESOURCEA(n)) : nullptr;
    if (!p) ADD_FAILURE() << "no export #" << n << " in " << path_;
    return reinterpret_cast<F>(p);
  }
  template <class F>
  F named(const char* name) const {
    FARPROC p = module_ ? GetProcAddress(module_, name) : nullptr;
    if (!p) ADD_FAILURE() << "no export " << name << " in " << path_;
    return reinterpret_cast<F>(p);
  }

 private:
  std::string path_;
  HMODULE module_ = nullptr;
};

}  // namespace mdwtest

// An internal function of the test build, typed by its declaration.
#define MDW_FN(lib, name) (lib).named<decltype(&name)>(#name)
