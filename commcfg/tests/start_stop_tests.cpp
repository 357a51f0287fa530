// Start, stop and is-started. A probe loads the library beside a recording
// communications library (or none) and reports what it called; is-started
// reads the system list of the real communications library in this
// process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "qrvn/qrvncaw.h"
#include "qrvn/qrvncsw.h"
#include "test_process.h"

namespace {

// The probe waits at most 5 s for each stop, so only a probe that hangs reaches this limit.
const DWORD kProbeTimeoutMs = 30000;

// The lines are compared as a whole where the order is fixed; the raw output serves searches and
// failure messages.
struct ProbeRun {
  std::string mainThread;
  std::vector<std::string> lines;  // every line but the main thread's id
  std::string output;
  DWORD exitCode;
};

// The calls of the recording library, with "main" or "other" for the
// thread that made them.
ProbeRun runProbe(const char* folder, const std::string& args) {
  // The folder decides what is tested: the probe makes its own folder the current one, so the
  // library binds the recording communications library there, or none.
  qrvntest::ProcessResult r =
      qrvntest::runProgram(std::string(folder) + "\\commcfg_probe.exe", args, kProbeTimeoutMs);
  EXPECT_FALSE(r.timedOut) << r.output;
  ProbeRun run{{}, {}, r.output, r.exitCode};
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The probe prints this line before it loads the library, so the id is known before the first
    // recorded call has to be sorted.
    if (line.compare(0, 5, "main[") == 0) {
      run.mainThread = line.substr(5, line.find(']') - 5);
      continue;
    }
    if (line.compare(0, 5, "fake[") == 0) {
      // "fake[1234] post 0x413 0 0" gives the id 1234; the +2 skips the bracket and the blank,
      // leaving "post 0x413 0 0" behind the thread's label.
      std::string tid = line.substr(5, line.find(']') - 5);
      line = (tid == run.mainThread ? "main: " : "other: ") + line.substr(line.find(']') + 2);
    }
    run.lines.push_back(line);
  }
  return run;
}

// The probe takes over this process's environment, so the object must live until runProbe returns.
// The destructor clears the variable for the tests that follow.
struct FakeInitRc {
  explicit FakeInitRc(const char* rc) { SetEnvironmentVariableA("QRVN_FAKE_INIT_RC", rc); }
  ~FakeInitRc() { SetEnvironmentVariableA("QRVN_FAKE_INIT_RC", nullptr); }
};

// Everything runs on the caller's thread. The 77 released is the id the recording library issued,
// which shows that the start hands back the very conversation it was given.
TEST(StartStop, StartNamesTheSystemStartsItAndHoldsNoConversation) {
  ProbeRun run = runProbe("commcfg_fake_comm", "start SYS1");
  EXPECT_EQ((std::vector<std::string>{
                "comm loaded 1 messages loaded 1",
                "main: SetStartSystem SYS1",
                "main: post 0x413 0 0",
                "main: init SYS1 00000000 00000413 00000000 flag 1",
                "main: release 77",
                "main: post 0x413 0 0",
                "start rc 0",
                "end",
            }),
            run.lines);
}

// Any non-zero answer counts as a refusal. The box comes before the release because the start
// waits in it until the probe's hook answers OK; the remaining calls are the same as after a good
// start.
TEST(StartStop, RefusedStartShowsTheFailureBoxAndStillAnswers0) {
  FakeInitRc refuse("1031");
  ProbeRun run = runProbe("commcfg_fake_comm", "start SYS1");
  EXPECT_EQ((std::vector<std::string>{
                "comm loaded 1 messages loaded 1",
                "main: SetStartSystem SYS1",
                "main: post 0x413 0 0",
                "main: init SYS1 00000000 00000413 00000000 flag 1",
                "box [Communications] [The communication with the server system could not be started.]",
                "main: release 77",
                "main: post 0x413 0 0",
                "start rc 0",
                "end",
            }),
            run.lines);
}

TEST(StartStop, StopAnswersAtOnceAndNamesTheSystemOnItsOwnThread) {
  ProbeRun run = runProbe("commcfg_fake_comm", "stop SYS2");
  // The stop's answer and the work of its thread may come in either order.
  std::vector<std::string> lines = run.lines;
  // Taken out before the comparison, since its place among the other lines is not fixed. Those
  // keep their order: one thread writes both calls, and the probe waits for the post before it
  // prints "end".
  auto answer = std::find(lines.begin(), lines.end(), std::string("stop rc 0"));
  ASSERT_NE(lines.end(), answer) << "the stop answered";
  lines.erase(answer);
  EXPECT_EQ((std::vector<std::string>{
                "comm loaded 1 messages loaded 1",
                "other: SetStartSystem SYS2",
                "other: post 0x414 0 0",
                "end",
            }),
            lines)
      << "no conversation released, nothing started";
}

// The probe frees the library right after the stop returns and only then waits for the post. Exit
// code 0 and the "end" line show that the thread's code stayed loaded; the order of the lines is
// left open.
TEST(StartStop, StopThreadOutlivesAnUnloadOfTheLibrary) {
  ProbeRun run = runProbe("commcfg_fake_comm", "stop-unload SYS2");
  EXPECT_EQ(0u, run.exitCode) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("post 0x414 0 0")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("end")) << run.output;
}

// The probe turns LONG256 into 256 letters. As no stop is posted, it waits its full 5 s here.
TEST(StartStop, NamesOf256CharactersDoNothing) {
  ProbeRun run = runProbe("commcfg_fake_comm", "start LONG256 stop LONG256");
  EXPECT_EQ((std::vector<std::string>{"comm loaded 1 messages loaded 1", "start rc 0", "stop rc 0", "end"}),
            run.lines);
}

TEST(StartStop, WithoutTheCommunicationsLibraryNothingHappens) {
  FakeInitRc refuse("1031");  // would show a box if anything were called
  ProbeRun run = runProbe("commcfg_no_comm", "start SYS1 stop SYS1 started SYS1");
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ((std::vector<std::string>{
                "comm loaded 0 messages loaded 0",
                "start rc 0",
                "stop rc 0",
                "started rc 0",
                "end",
            }),
            run.lines);
}

// Nothing takes the system out again, so it stays in this process's list for whatever runs later.
JRVSysStruct* addSystem(const char* name, u16 state) {
  JRVSysStruct* sys = nullptr;
  EXPECT_EQ(0, cbInitJRVSysStruct(&sys));
  strcpy(sys->szSysName, name);
  sys->usCommState = state;
  EXPECT_EQ(0, cbAddJRVSysStruct(sys));
  return sys;
}

TEST(IsStarted, OnlyARunningSystemOfExactlyThatName) {
  // Has to come before the first addSystem, and no earlier test in this process may add a system.
  EXPECT_EQ(0, QRVNIsKDXStarted("SYS1")) << "empty list";
  // Only state 6 counts as started; its neighbours 5 and 7 do not. The names below probe both
  // directions of a partial match, "SYS" and "SYS10", as well as case.
  addSystem("SYS1", 6);
  addSystem("SYS2", 5);
  addSystem("SYS3", 7);
  const std::string longest(255, 'N');
  addSystem(longest.c_str(), 6);
  struct Case {
    const char* name;
    u16 want;
  } cases[] = {
      {"SYS1", 1}, {"SYS2", 0}, {"SYS3", 0}, {"sys1", 0}, {"SYS", 0}, {"SYS10", 0}, {"", 0},
      {longest.c_str(), 1}, {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, QRVNIsKDXStarted(c.name)) << (c.name ? c.name : "null");
}

}  // namespace
