// The end-to-end tests' session with the simulated server: one test program
// starts the communication with the default system once, as a host does,
// and stops the system through the manager program when its tests are done.
// The server starts with the sample objects; tests make objects of their own
// with names that no other test uses, since the store is shared by every
// test of the program.
#pragma once
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnosw.h"
#include "qrvncmw.h"
#include "simserver_control.h"

namespace e2e {

// Ids of the sample objects the server is seeded with.
constexpr char ROOT_ID[] = "QRVNROOT000000000001";
constexpr char FOLDER_ID[] = "QRVNFOLD000000000001";
constexpr char CLIP_ID[] = "QRVNCLIP000000000001";
constexpr char IMAGE_ID[] = "QRVNIMAG000000000001";
constexpr char KEY_ID[] = "QRVNKEY0000000000001";
constexpr char KEY_VIDEO_ID[] = "QRVNKEYM000000000001";
constexpr char KEY_GERMAN_ID[] = "QRVNKEYM000000000002";
constexpr char KEY_SEQUENCE_ID[] = "QRVNKEYM000000000003";

class Session : public ::testing::Environment {
 public:
  static u32 conv() { return convId_; }
  static bool started() { return started_; }

  void SetUp() override {
    qrvntest::SimServerControl server;
    ASSERT_TRUE(server.connected()) << "the simulated server does not run for this test";
    ASSERT_EQ(0, caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &convId_, 0));
    char name[300] = {};
    ASSERT_EQ(0, caRtvKDXCommInfo(convId_, 3, name, 0));
    systemName_ = name;
    started_ = true;
  }

  void TearDown() override {
    if (!started_) return;
    caStopKDXComm(convId_, nullptr);
    SetStartSystem(systemName_.c_str());
    cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0);
    bool stopped = false;
    for (int i = 0; i < 300 && !stopped; ++i) {
      JRVSysStruct* sys = nullptr;
      stopped = cbFindJRVSysByName(systemName_.c_str(), &sys) != 0 || sys->usCommState == COMM_STATE_STOPPED;
      if (!stopped) Sleep(100);
    }
    EXPECT_TRUE(stopped) << "the system's communication did not end within 30 s";
    HWND manager = reinterpret_cast<HWND>(GetKDXAnchorCB()->hwndCPMgr);
    if (manager) PostMessageA(manager, QRVNCMW_MSG_END, 0, 0);
  }

 private:
  static inline u32 convId_ = 0;
  static inline bool started_ = false;
  static inline std::string systemName_;
};

inline ::testing::Environment* const g_session = ::testing::AddGlobalTestEnvironment(new Session);

// A fixture whose tests need the running communication.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Session::started()) GTEST_SKIP() << "the communication did not start";
  }
  static u32 conv() { return Session::conv(); }
};

// A single text attribute read back as the caller sees it.
inline std::string textAttribute(const char* id, u16 attr, u16* rc = nullptr) {
  char buf[400];
  memset(buf, 0, sizeof buf);
  u32 bytes = 0, count = 0;
  u16 r = ooRtvObjectAttribute(1, Session::conv(), id, attr, sizeof buf, &bytes, &count, buf);
  if (rc) *rc = r;
  return r == 0 ? std::string(buf) : std::string();
}

// The values of a list attribute (stride: width + 1).
inline std::vector<std::string> listAttribute(const char* id, u16 attr, u32 width, u16* rc = nullptr) {
  std::vector<char> buf(20 * (width + 1), 0);
  u32 bytes = 0, count = 0;
  u16 r = ooRtvObjectAttribute(1, Session::conv(), id, attr, static_cast<u32>(buf.size()), &bytes, &count,
                               buf.data());
  if (rc) *rc = r;
  std::vector<std::string> values;
  for (u32 i = 0; r == 0 && i < count; ++i) {
    std::string v(buf.data() + i * (width + 1));
    while (!v.empty() && v.back() == ' ') v.pop_back();
    values.push_back(v);
  }
  return values;
}

// The ids that a query answered in format 1 (21-byte ids).
inline std::vector<std::string> idsOf(const char* buf, u32 count) {
  std::vector<std::string> ids;
  for (u32 i = 0; i < count; ++i) ids.emplace_back(buf + 21 * i);
  return ids;
}

}  // namespace e2e
