// What a sample host does at its end: gives its conversation id back,
// stops the system's communication through the manager program, waits
// (bounded) until it has ended, and lets the manager program end.
#pragma once
#include <windows.h>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "qrvncmw.h"

namespace hosts {

// Gives the conversation id back and stops the system's communication
// through the manager, which keeps running. True when the communication
// ended within 30 s.
inline bool stopSystem(u32 convId, const char* systemName) {
  caStopKDXComm(convId, nullptr);
  SetStartSystem(systemName);
  cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0);
  bool stopped = false;
  for (int i = 0; i < 300 && !stopped; ++i) {
    JRVSysStruct* sys = nullptr;
    stopped = cbFindJRVSysByName(systemName, &sys) != 0 || sys->usCommState == COMM_STATE_STOPPED;
    if (!stopped) Sleep(100);
  }
  return stopped;
}

// The same, and then the manager program is told to end. True when the
// system's communication ended within 30 s.
inline bool stopSystemAndManager(u32 convId, const char* systemName) {
  const bool stopped = stopSystem(convId, systemName);
  HWND manager = reinterpret_cast<HWND>(GetKDXAnchorCB()->hwndCPMgr);
  if (manager) PostMessageA(manager, QRVNCMW_MSG_END, 0, 0);
  return stopped;
}

}  // namespace hosts
