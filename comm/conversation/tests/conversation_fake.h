// A scripted start program and data queue that stand in
// for the client suite and the transport in the tests of the conversation,
// the obtain and the communication thread. The library's outside calls are
// pointed at it through the test export qtSetCommLinks; the library's own
// character conversion stays real.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <string.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "comm_links.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/start_program_records.h"

extern "C" {
void qtSetCommLinks(const CommLinks* pLinks);
void qtDefaultCommLinks(CommLinks* pOut);
u16 qtObtainJRVRRP(JRVSysStruct* pSys);
u16 qtSendStartJRVRRP(JRVSysStruct* pSys);
u16 qtInitJRVSendData(JRVSysStruct* pSys, StartProgramRecord* pRecord, u8 bAction);
u16 qtHandleCommState(JRVSysStruct* pSys);
u32 qtObtainJRVRRPThread(void* pOutstanding);
void qtSetNextSysID(const char* pszId);
u16 qtResetCtrlBlks(void);
}

namespace fake {

using Bytes = std::vector<u8>;

// Converts between the PC's characters and code page 37.
inline std::string recode(const char* p, u32 n, UINT from, UINT to) {
  if (n == 0) return {};
  std::wstring w(n, 0);
  int wn = MultiByteToWideChar(from, 0, p, static_cast<int>(n), &w[0], static_cast<int>(n));
  std::string out(n * 2, 0);
  int on = WideCharToMultiByte(to, 0, w.c_str(), wn, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(on > 0 ? on : 0);
  return out;
}
inline std::string toServer(const std::string& s) { return recode(s.data(), (u32)s.size(), CP_ACP, 37); }
inline std::string toPC(const std::string& s) { return recode(s.data(), (u32)s.size(), 37, CP_ACP); }

// One answer of the start program: bytes, or a failed receive.
struct Answer {
  Bytes bytes;
  bool fails = false;
};

inline Answer stationInfo(const char* profile, const char* lib, const char* name, u8 type = 1) {
  StationInfoRecord r = {};
  r.bType = type;
  std::string p = toServer(profile), l = toServer(lib), n = toServer(name);
  memcpy(r.achUserProfile, p.data(), p.size() < 11 ? p.size() : 11);
  memcpy(r.achDQLib, l.data(), l.size() < 11 ? l.size() : 11);
  memcpy(r.achDQName, n.data(), n.size() < 11 ? n.size() : 11);
  const u8* b = reinterpret_cast<const u8*>(&r);
  return {Bytes(b, b + sizeof r)};
}

inline Answer rrpStarted(u32 serverRC, const char* pwsId = "ABC", u8 type = 2) {
  RRPStartedRecord r = {};
  r.bType = type;
  r.abServerRC[0] = u8(serverRC >> 24), r.abServerRC[1] = u8(serverRC >> 16);
  r.abServerRC[2] = u8(serverRC >> 8), r.abServerRC[3] = u8(serverRC);
  std::string id = toServer(pwsId);
  memcpy(r.achPWSId, id.data(), id.size() < 4 ? id.size() : 4);
  const u8* b = reinterpret_cast<const u8*>(&r);
  return {Bytes(b, b + sizeof r)};
}

inline Answer termAck() { return {Bytes{3, 0, 0}}; }

// Everything the library did through its outside calls, and the scripts
// that answer them.
struct World {
  std::mutex m;
  // Conversation
  u32 allocateRC = 0;
  u32 sendRC = 0;
  std::vector<Bytes> sent;
  std::deque<Answer> answers;
  int deallocations = 0;
  std::string allocatedSystem, appConfig;
  // Settings
  u16 tpLibRC = 0xF03;
  std::string tpLib;
  // Queues
  std::vector<std::pair<std::string, u32>> attributes;  // name, value
  std::vector<std::string> created, opened, deletedQueues;
  std::vector<u16> stateAtDelete;  // usCommState when a delete was made
  int closes = 0;
  u32 openRC = 0;
  JRVSysStruct* sys = nullptr;
  // Free-processor reads: the codes to answer and the waits asked for
  std::deque<u16> readResults;
  std::vector<u32> readWaits;
  std::vector<std::string> readKeys;
  // Receive loop: waits for the termination entry, then moves to state 7
  HANDLE hTermination = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  u16 receiveRC = 0;
  int passes = 0;
  // Manager road and hand-off
  u32 inManager = 0;
  std::vector<u8> handedSteps;
  u16 handOffRC = 0;
  std::function<u16(JRVSysStruct*, u8)> onHandOff;
  u8 workerStep = 0;              // the step a worker of the manager is given
  std::vector<u16> workerReports;  // codes the worker reported
  // Reads in progress at once (the obtain mutex keeps it at 1)
  LONG readsInFlight = 0, maxReadsInFlight = 0;
  DWORD readDelayMs = 0;
  // System names
  std::deque<std::pair<u32, std::string>> names;  // code, name
  u32 suiteNeeded = 0;
  // The double-byte blank's code (a double-byte PC whose conversion fails)
  u16 dbSpaceRC = 0;

  ~World() { CloseHandle(hTermination); }
};

inline World*& world() {
  static World* w = nullptr;
  return w;
}

inline CommLinks links() {
  CommLinks l;
  qtDefaultCommLinks(&l);
  l.convSetApplConfig = [](const void* p) -> u32 { world()->appConfig = static_cast<const char*>(p); return 0; };
  l.convAllocate = [](const char* sys, const void*, u32* h, u32) -> u32 {
    world()->allocatedSystem = sys;
    *h = 77;
    return world()->allocateRC;
  };
  l.convSend = [](u32, const void* p, u32 n, u32) -> u32 {
    std::lock_guard<std::mutex> g(world()->m);
    const u8* b = static_cast<const u8*>(p);
    world()->sent.emplace_back(b, b + n);
    return world()->sendRC;
  };
  l.convReceive = [](u32, void* p, u32* n, u32) -> u32 {
    std::lock_guard<std::mutex> g(world()->m);
    if (world()->answers.empty()) return 99;  // a silent server
    Answer a = world()->answers.front();
    world()->answers.pop_front();
    if (a.fails) return 99;
    u32 len = a.bytes.size() < *n ? static_cast<u32>(a.bytes.size()) : *n;
    memcpy(p, a.bytes.data(), len);
    *n = len;
    return 0;
  };
  l.convDeallocate = [](u32) -> u32 { world()->deallocations++; return 0; };
  l.nextSysName = [](u32, char* p, u32 n, u32* needed) -> u32 {
    auto& q = world()->names;
    if (q.empty()) return 1;  // end of the list
    auto e = q.front();
    q.pop_front();
    *needed = world()->suiteNeeded;
    strncpy(p, e.second.c_str(), n - 1);
    return e.first;
  };
  l.readSetting = [](const char* section, const char* key, char** pp) -> u16 {
    *pp = nullptr;
    if (strcmp(section, "CPM SYSTEMS") || strcmp(key, "TP_LIB")) return 0xF03;
    if (world()->tpLibRC == 0) *pp = _strdup(world()->tpLib.c_str());
    return world()->tpLibRC;
  };
  l.dqCreateAttr = []() -> u32 { return 5; };
  l.dqDeleteAttr = [](u32) -> u32 { return 0; };
  l.dqSetMaxRecLen = [](u32, u32 v) -> u32 { world()->attributes.push_back({"maxreclen", v}); return 0; };
  l.dqSetOrder = [](u32, u32 v) -> u32 { world()->attributes.push_back({"order", v}); return 0; };
  l.dqSetKeySize = [](u32, u32 v) -> u32 { world()->attributes.push_back({"keysize", v}); return 0; };
  l.dqSetAuthority = [](u32, u32 v) -> u32 { world()->attributes.push_back({"authority", v}); return 0; };
  l.dqSetForceToStorage = [](u32, u32 v) -> u32 { world()->attributes.push_back({"force", v}); return 0; };
  l.dqSetSenderID = [](u32, u32 v) -> u32 { world()->attributes.push_back({"senderid", v}); return 0; };
  l.dqCreate = [](const char* n, const char* lib, const char*, u32, u32) -> u32 {
    world()->created.push_back(std::string(lib) + "/" + n);
    return 0;
  };
  l.dqOpen = [](const char* n, const char* lib, const char*, u32* h, u32) -> u32 {
    world()->opened.push_back(std::string(lib) + "/" + n);
    *h = 42;
    return world()->openRC;
  };
  l.dqClose = [](u32) -> u32 { world()->closes++; return 0; };
  l.dqDelete = [](const char* n, const char* lib, const char*, u32) -> u32 {
    world()->deletedQueues.push_back(std::string(lib) + "/" + n);
    world()->stateAtDelete.push_back(world()->sys ? world()->sys->usCommState : 0);
    return 0;
  };
  l.dbSpaceValues = [](u8* a, u8* b) -> u16 {
    *a = *b = 0;
    return world()->dbSpaceRC;
  };
  l.readDataQueue = [](JRVSysStruct*, u8*, u32, const char* key, u16, u32 wait) -> u16 {
    LONG now = InterlockedIncrement(&world()->readsInFlight);
    if (now > world()->maxReadsInFlight) world()->maxReadsInFlight = now;
    Sleep(world()->readDelayMs);
    InterlockedDecrement(&world()->readsInFlight);
    std::lock_guard<std::mutex> g(world()->m);
    world()->readWaits.push_back(wait);
    world()->readKeys.push_back(toPC(std::string(key, 12)));
    if (world()->readResults.empty()) return 1059;
    u16 rc = world()->readResults.front();
    world()->readResults.pop_front();
    return rc;
  };
  l.procDataQueue = [](JRVSysStruct* sys) -> u16 {
    world()->passes++;
    if (world()->receiveRC) return world()->receiveRC;
    if (WaitForSingleObject(world()->hTermination, 20000) != WAIT_OBJECT_0) return 1059;
    sys->usCommState = 7;
    return 0;
  };
  l.deleteDataQueue = [](JRVSysStruct* s) -> u16 {
    world()->deletedQueues.push_back(std::string(s->szDQLib) + "/" + s->szDQName);
    world()->stateAtDelete.push_back(s->usCommState);
    return 6;  // the queue is gone already
  };
  l.waitOutstandingRequests = [](JRVSysStruct*) -> u16 { return 0; };
  l.checkWithinCPMgr = [](u32* p) -> u16 { *p = world()->inManager; return 0; };
  l.handOffObtain = [](JRVSysStruct* s, u8 step) -> u16 {
    world()->handedSteps.push_back(step);
    return world()->onHandOff ? world()->onHandOff(s, step) : world()->handOffRC;
  };
  l.takeHandedObtain = [](void* p, JRVSysStruct** pp, u8* step) -> u16 {
    *pp = static_cast<JRVSysStruct*>(p);
    *step = world()->workerStep;
    return 0;
  };
  l.reportHandedObtain = [](void*, u16 rc) { world()->workerReports.push_back(rc); };
  return l;
}

// Installs the fake for one test and takes it away again.
class Fixture : public ::testing::Test {
 protected:
  World w;
  void SetUp() override {
    world() = &w;
    CommLinks l = links();
    qtSetCommLinks(&l);
    qtResetCtrlBlks();
    qtSetNextSysID("000");
  }
  void TearDown() override {
    qtSetCommLinks(nullptr);
    world() = nullptr;
  }
  JRVSysStruct* newSystem(const char* name = "SYS1") {
    JRVSysStruct* sys = nullptr;
    EXPECT_EQ(0, cbInitJRVSysStruct(&sys));
    strcpy(sys->szSysName, name);
    w.sys = sys;
    return sys;
  }
  // The record of a sent message, behind its 4-byte frame.
  static Bytes record(const Bytes& framed) { return Bytes(framed.begin() + 4, framed.end()); }
  static std::string serverText(const Bytes& b, size_t at, size_t n) {
    std::string s(reinterpret_cast<const char*>(b.data()) + at, n);
    return toPC(s.substr(0, strnlen(s.c_str(), n)));
  }
};

}  // namespace fake
