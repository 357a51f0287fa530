// Runs of the sample multimedia host against the simulated server, each a
// process of its own with a time limit, with a script of the program
// folder; the server's log and the member-info file show what reached the
// server and the PC.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "simserver_control.h"
#include "test_process.h"

namespace mmhosttest {

// The simulated system names no drive for its folder share, so that the
// sequence's record holds no repository path: the host names its work file
// for the object's id.
const char kMemberFile[] = "C:\\QRVN\\mmwork\\QRVNKEYM000000000003.SEU";

inline size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class MmHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.connected()) << "the simulated server does not run for this test";
    // The sample objects as they were, and no member-info file.
    ASSERT_TRUE(server.reset());
    DeleteFileA(kMemberFile);
  }
  // The host with the script, which ends with the code; its output is
  // kept.
  qrvntest::ProcessResult run(const std::string& script, const std::string& device = "standin",
                              DWORD exitCode = 0) {
    qrvntest::ProcessResult r = qrvntest::runProgram(
        "mm_host.exe", "--device " + device + " --script \"" + qrvntest::programDir() + script + "\"", 240000);
    EXPECT_FALSE(r.timedOut) << script;
    EXPECT_EQ(exitCode, r.exitCode) << r.output;
    return r;
  }
  qrvntest::SimServerControl server;
};

}  // namespace mmhosttest
