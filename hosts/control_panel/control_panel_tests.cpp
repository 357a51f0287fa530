// The sample control panel lists and changes the settings of the systems.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "test_process.h"

namespace {

TEST(ControlPanel, ListsAndChangesTheConfiguredSystems) {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  std::string path = std::string(dir) + "control_panel_tests.ini";
  std::ofstream(path, std::ios::binary) << "[CPM SYSTEMS]\r\nHOST=SYS1,4,2,16\r\nHOST=SYS2\r\n"
                                           "HOST=SYS1,5,2,16\r\nDEFHOST=SYS2\r\n";
  SetEnvironmentVariableA("QRVN_SETTINGS_FILE", path.c_str());

  auto run = [](const std::string& args) { return qrvntest::runProgram("control_panel.exe", args).output; };
  // The first line of a listing tells whether the product is installed,
  // which depends on the prefix.
  auto listing = [&] {
    std::string out = run("list");
    EXPECT_EQ(0u, out.find("installed ")) << out;
    return out.substr(out.find('\n') + 1);
  };
  EXPECT_EQ(
      "default SYS2\r\n"
      "system SYS1 rrp 5 buffer 16 public 1 default 0 started 0\r\n"
      "system SYS2 rrp 1 buffer 8 public 0 default 1 started 0\r\n",
      listing());
  EXPECT_EQ("set-buffer rc 0\r\n", run("set-buffer SYS2 24"));
  EXPECT_EQ("set-default rc 0\r\n", run("set-default SYS1"));
  EXPECT_EQ("set-public rc 0\r\n", run("set-public SYS1 0"));
  EXPECT_EQ(
      "default SYS1\r\n"
      "system SYS1 rrp 5 buffer 16 public 0 default 1 started 0\r\n"
      "system SYS2 rrp 1 buffer 24 public 0 default 0 started 0\r\n",
      listing());
  DeleteFileA(path.c_str());
}

}  // namespace
