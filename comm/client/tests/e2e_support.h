// Helpers of the end-to-end tests: a client of the real manager program and
// its communication thread against the simulated server.
#pragma once
#include "simserver_control.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "manager_fixture.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/transport_blocks.h"
#include "server_form.h"

namespace qrvntest {

inline JRVSysStruct* systemNamed(const char* name) {
  JRVSysStruct* p = nullptr;
  return cbFindJRVSysByName(name, &p) == 0 ? p : nullptr;
}

// The manager stand-in as the next start will see it, running the
// library's communication thread (not its stand-in one).
struct RealManager : ManagerSetup {
  explicit RealManager(const std::string& tag) : ManagerSetup(tag) {
    SetEnvironmentVariableA("QRVNCMW_FAKE_COMM", nullptr);
  }
};

// Waits (bounded) until the system's communication shows the state.
inline bool waitForCommState(const char* name, u16 state, DWORD ms = 20000) {
  DWORD t0 = GetTickCount();
  while (GetTickCount() - t0 < ms) {
    JRVSysStruct* s = systemNamed(name);
    if (s && s->usCommState == state) return true;
    Sleep(20);
  }
  return false;
}

// Stops a system the way the configuration interface does.
inline void stopThroughManager(const char* name) {
  SetStartSystem(name);
  cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0);
}

// A synchronous request to the server's echo handler.
inline u16 echoRequest(u32 convId, const std::string& data, u32 waitSecs, ProcessReplyBlock* reply,
                       std::string* back = nullptr) {
  ProcessRequestBlock req = {};
  req.usLength = sizeof req;
  req.ulConvId = convId;
  strcpy(req.szPgmName, "TEST/ECHO");
  req.ulFunctionId = 7;
  req.pData = const_cast<char*>(data.data());
  req.ulDataLen = static_cast<u32>(data.size());
  req.ulWaitSecs = waitSecs;
  *reply = ProcessReplyBlock();
  reply->usLength = sizeof *reply;
  u16 rc = caProcessSync(&req, reply, 0);
  if (rc == 0 && back) back->assign(static_cast<const char*>(reply->pData), reply->ulDataLen);
  if (rc == 0) free(reply->pData);
  return rc;
}

// Bytes of every value, zeros and 0xFF included, varied by the seed.
inline std::string pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

// The system's queue as simserver's commands name it.
inline std::string queueOf(const JRVSysStruct* s) {
  return std::string(s->szSysName) + " " + s->szDQLib + " " + s->szDQName;
}

// The same queue as simserver's log shows it.
inline std::string logQueueOf(const JRVSysStruct* s) {
  return std::string(s->szSysName) + " " + s->szDQLib + "/" + s->szDQName;
}

// Conversation messages of a record type that the start program received.
inline size_t messagesOfType(const std::string& log, const char* system, unsigned type) {
  char want[3];
  snprintf(want, sizeof want, "%02X", type);
  std::string marker = std::string("PI ") + system + " RECV ";
  size_t n = 0;
  for (size_t p = log.find(marker); p != std::string::npos; p = log.find(marker, p + 1))
    if (log.compare(p + marker.size() + 8, 2, want) == 0) ++n;
  return n;
}

// Log lines of simserver that hold the text.
inline size_t serverLogCount(SimServerControl& ctl, const std::string& what) { return countOf(ctl.log(), what); }

// The key of an entry as simserver shows it: prefix and request id in the
// server's characters, in hexadecimal.
inline std::string serverKeyHex(char prefix, const char* rid) {
  return hexOf(toServerForm(std::string(1, prefix) + std::string(rid, 11)));
}

}  // namespace qrvntest
