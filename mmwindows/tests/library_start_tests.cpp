// The library's start and the help initialisation, each case in a process
// of its own (help_probe): the imaging library started at load and not
// ended by the host's free; help without qrvnars loaded; each failing step
// of the help initialisation taken to its error point, with the semaphore
// given back.
#include <windows.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include <test_process.h>

namespace {

std::map<std::string, std::string> probe(const std::string& which) {
  const qrvntest::ProcessResult r = qrvntest::runProgram("apw_help_probe.exe", which, 60000);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  std::map<std::string, std::string> seen;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq != std::string::npos) seen[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return seen;
}

std::string traceOf(const std::map<std::string, std::string>& seen) {
  auto pid = seen.find("pid");
  return pid == seen.end() ? std::string() : qrvntest::traceOfProcess(std::stoul(pid->second));
}

TEST(LibraryStart, WithoutQrvnarsHelpFailsAfterTheCaptionAndTheImagingLibraryFollowsTheLoad) {
  auto seen = probe("fresh");
  EXPECT_EQ(seen["init_after_load"], "1");
  EXPECT_EQ(seen["first"], "0");
  EXPECT_EQ(seen["qrvnars_loaded"], "0");
  // The caption came from the qrvnars beside the utilities, as data.
  EXPECT_EQ(seen["strings"], "1");
  EXPECT_EQ(seen["semaphores"], "1,1,1,1");
  // The multimedia actions, which this library imports, load it too and let
  // it go only at their own detach: the host's free leaves it loaded.
  EXPECT_EQ(seen["shutdown_before_free"], "0");
  EXPECT_EQ(seen["shutdown_after_free"], "0");
  const std::string trace = traceOf(seen);
  EXPECT_NE(trace.find("AP ENTRY apInitializeHelp"), std::string::npos) << trace;
  EXPECT_NE(trace.find("EXIT_LOAD_MRI_ERROR"), std::string::npos) << trace;
}

TEST(LibraryStart, EachFailingStepEndsAtItsErrorPoint) {
  struct Case {
    const char* which;
    const char* tag;
    const char* semaphores;  // create, request, release, close
  };
  for (const Case& c : {Case{"abCreateAliasSem_fails", "EXIT_CREATE_HELP_SEM_ERROR", "1,0,0,0"},
                        Case{"abRequestAliasSem_fails", "EXIT_REQUEST_HELP_SEM_ERROR", "1,1,0,1"},
                        Case{"abLoadMRIString_fails", "EXIT_LOAD_STRING_ERROR", "1,1,1,1"},
                        Case{"abReleaseAliasSem_fails", "EXIT_RELEASE_HELP_SEM_ERROR", "1,1,1,1"},
                        Case{"abCloseAliasSem_fails", "EXIT_CLOSE_HELP_SEM_ERROR", "1,1,1,1"}}) {
    SCOPED_TRACE(c.which);
    auto seen = probe(c.which);
    EXPECT_EQ(seen["first"], "0");
    EXPECT_EQ(seen["semaphores"], c.semaphores);
    EXPECT_NE(traceOf(seen).find(c.tag), std::string::npos);
  }
}

}  // namespace
