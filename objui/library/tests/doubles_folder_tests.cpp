// The library loaded from the doubles' folder binds the doubles, and the
// outside stand-ins of the program folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "doubles/doubles.h"
#include "mdw_library.h"

namespace {

std::string folderOf(const char* module) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(GetModuleHandleA(module), path, sizeof path);
  std::string s = path;
  return s.substr(0, s.find_last_of('\\') + 1);
}

TEST(DoublesFolder, TheLibraryBindsTheDoublesBesideIt) {
  mdwtest::MdwLibrary mdw(MDW_DOUBLES_FOLDER);
  ASSERT_TRUE(mdw.loaded()) << mdw.path() << ": " << GetLastError();
  const std::string folder = qrvntest::programDir() + MDW_DOUBLES_FOLDER;
  EXPECT_EQ(folder, folderOf("QRVNOSW.DLL"));
  EXPECT_EQ(folder, folderOf("QRVNCSW.DLL"));
  EXPECT_EQ(qrvntest::programDir(), folderOf("QRVNBTW.DLL"));
  qrvntest::ObjsvcDouble objsvc;
  objsvc.reset();
  EXPECT_EQ("", objsvc.log());
}

}  // namespace
