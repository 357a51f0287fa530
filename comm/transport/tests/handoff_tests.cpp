// Runs the hand-off tests in a process named as the manager (QRVNCMW.EXE)
// of their own folder, which finds the libraries of this folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_process.h"

TEST(HandOffInsideManager, AllPass) {
  std::string dir = qrvntest::programDir();
  SetCurrentDirectoryA(dir.c_str());
  char path[8192];
  DWORD n = GetEnvironmentVariableA("PATH", path, sizeof path);
  std::string newPath = dir + ";" + (n < sizeof path ? std::string(path, n) : std::string());
  SetEnvironmentVariableA("PATH", newPath.c_str());
  qrvntest::ProcessResult r = qrvntest::runProgram("wire_handoff\\QRVNCMW.EXE", "", 280000);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(0u, r.exitCode) << r.output;
  printf("%s\n", r.output.c_str());
}
