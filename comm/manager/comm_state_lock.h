// The per-system lock "COMMSTATE"<system name> around a start or stop of
// the system's communication. Each use opens its own handle, takes the
// lock, and releases and closes it when the object goes (or on release()).
#pragma once
#include <windows.h>
#include "qrvn/qrvncsw.h"

class CommStateLock {
 public:
  CommStateLock() = default;
  ~CommStateLock() { release(); }
  CommStateLock(const CommStateLock&) = delete;
  CommStateLock& operator=(const CommStateLock&) = delete;

  // cmInitCommStateSem: create or open; 1026 on failure.
  u16 open(const JRVSysStruct* pSys);
  // cmCtrlCommStateSem: take within ulMs; 1028 on failure or time-out.
  u16 take(DWORD ulMs = INFINITE);
  // cmReleaseCommStateSem and cmCloseCommStateSem.
  void release();

 private:
  HANDLE h_ = nullptr;
  bool held_ = false;
};

// The lock's name for a system: "COMMSTATE" and the whole system name.
void cmCommStateName(const JRVSysStruct* pSys, char* pszOut, u32 ulLen);
