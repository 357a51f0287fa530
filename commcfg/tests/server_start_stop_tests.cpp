// Start, stop and is-started of the configuration library against the
// simulated server, with the real communications library and the manager
// program it starts. The failure box of a refused start is answered here
// through a CBT hook and its texts are compared with the message module's.
#include "simserver_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <functional>
#include <string>

#include "qrvn/qrvncaw.h"
#include "qrvn/qrvncsw.h"

namespace {

using qrvntest::SimServerControl;

const DWORD kPollLimitMs = 30000;
const DWORD kPollStepMs = 100;
const DWORD kAtOnceMs = 1000;
const UINT kStartFailedText = 1023;
const UINT kCommunicationsCaption = 510;
// Twelve 'Z' in the server's characters.
const char kTerminationKeyHex[] = "E9E9E9E9E9E9E9E9E9E9E9E9";

// Polls until the condition holds, at most kPollLimitMs.
bool pollUntil(const std::function<bool()>& done) {
  for (DWORD waited = 0; waited < kPollLimitMs; waited += kPollStepMs) {
    if (done()) return true;
    Sleep(kPollStepMs);
  }
  return done();
}

JRVSysStruct* findSystem(const char* name) {
  JRVSysStruct* sys = nullptr;
  return cbFindJRVSysByName(name, &sys) == 0 ? sys : nullptr;
}

std::string messageString(UINT id) {
  HMODULE h = LoadLibraryExA("QRVNCMRI.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  char text[256] = "";
  if (h) {
    LoadStringA(h, id, text, sizeof text);
    FreeLibrary(h);
  }
  return text;
}

// Message boxes of this thread, answered with OK.
struct BoxAnswerer {
  static std::string caption, text;
  static int boxes;
  static HHOOK hook;

  BoxAnswerer() {
    caption.clear();
    text.clear();
    boxes = 0;
    hook = SetWindowsHookExA(WH_CBT, answer, nullptr, GetCurrentThreadId());
  }
  ~BoxAnswerer() { UnhookWindowsHookEx(hook); }

  static LRESULT CALLBACK answer(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
      HWND box = reinterpret_cast<HWND>(wParam);
      char cls[32] = "", buf[256] = "";
      GetClassNameA(box, cls, sizeof cls);
      if (!strcmp(cls, "#32770")) {
        ++boxes;
        GetWindowTextA(box, buf, sizeof buf);
        caption = buf;
        GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
        text = buf;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
  }
};
std::string BoxAnswerer::caption, BoxAnswerer::text;
int BoxAnswerer::boxes;
HHOOK BoxAnswerer::hook;

class ServerStartStop : public ::testing::Test {
 protected:
  SimServerControl ctl;
  const char* name = qrvntest::simSystem();

  void SetUp() override {
    ASSERT_TRUE(ctl.connected());
    ASSERT_TRUE(ctl.reset());
  }

  std::string queueInfo(const std::string& lib, const std::string& queue) {
    return ctl.command(std::string("QUEUE ") + name + " " + lib + " " + queue);
  }
};

TEST_F(ServerStartStop, StartRunsTheSystemAndTheStopDeletesItsQueue) {
  EXPECT_EQ(0, QRVNIsKDXStarted(name));
  BoxAnswerer boxes;
  EXPECT_EQ(0, QRVNStartKDXSystemCommunications(name));
  EXPECT_EQ(0, BoxAnswerer::boxes) << BoxAnswerer::text;
  JRVSysStruct* sys = findSystem(name);
  ASSERT_NE(nullptr, sys);
  EXPECT_EQ(COMM_STATE_RUNNING, sys->usCommState);
  EXPECT_EQ(0u, sys->ulConvCount) << "the start holds no conversation";
  EXPECT_EQ(1, QRVNIsKDXStarted(name));
  const std::string lib = sys->szDQLib, queue = sys->szDQName;
  ASSERT_EQ(0u, queueInfo(lib, queue).find("OK")) << lib << "/" << queue;

  DWORD asked = GetTickCount();
  EXPECT_EQ(0, QRVNStopKDXSystemCommunications(name));
  EXPECT_LT(GetTickCount() - asked, kAtOnceMs) << "the stop runs on its own thread";
  EXPECT_TRUE(pollUntil([&] { return QRVNIsKDXStarted(name) == 0; }));
  EXPECT_TRUE(pollUntil([&] { return queueInfo(lib, queue).compare(0, 3, "ERR") == 0; }));
  EXPECT_EQ(COMM_STATE_STOPPED, sys->usCommState);

  // The manager's termination entry reached the queue before it was deleted.
  const std::string log = ctl.log(), q = std::string(name) + " " + lib + "/" + queue;
  size_t term = log.find("DQ WRITE " + q + " key=" + kTerminationKeyHex);
  size_t deleted = log.find("DQ DELETE " + q + " rc=0");
  ASSERT_NE(std::string::npos, term) << log;
  ASSERT_NE(std::string::npos, deleted) << log;
  EXPECT_LT(term, deleted);
}

// A start the server refuses shows the failure box once, with the message
// module's texts, and leaves the system not started.
TEST_F(ServerStartStop, RefusedStartShowsTheFailureBox) {
  const std::string wantText = messageString(kStartFailedText), wantCaption = messageString(kCommunicationsCaption);
  ASSERT_FALSE(wantText.empty());
  ASSERT_FALSE(wantCaption.empty());
  struct Case {
    const char* fault;
    uint32_t value;
  } cases[] = {{"pi.refuse_allocate", 0}, {"pi.server_code", 0x8615}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(ctl.reset());
    ASSERT_TRUE(ctl.fault(c.fault, c.value));
    BoxAnswerer boxes;
    EXPECT_EQ(0, QRVNStartKDXSystemCommunications(name));
    EXPECT_EQ(1, BoxAnswerer::boxes);
    EXPECT_EQ(wantCaption, BoxAnswerer::caption);
    EXPECT_EQ(wantText, BoxAnswerer::text);
    EXPECT_EQ(0, QRVNIsKDXStarted(name));
    JRVSysStruct* sys = findSystem(name);
    if (sys) {
      EXPECT_EQ(0u, sys->ulConvCount);
    }
  }
}

}  // namespace
