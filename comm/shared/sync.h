// Small helpers around the named mutexes of the library.
#pragma once
#include <windows.h>

// Holds a mutex for one scope. held() tells whether the wait succeeded;
// release() gives it back early and tells whether that worked.
class MutexLock {
 public:
  explicit MutexLock(HANDLE h, DWORD ms = INFINITE) : h_(h) {
    if (h_) {
      DWORD w = WaitForSingleObject(h_, ms);
      held_ = (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED);
      timedOut_ = (w == WAIT_TIMEOUT);
    }
  }
  ~MutexLock() { release(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  bool held() const { return held_; }
  bool timedOut() const { return timedOut_; }
  bool release() {
    if (!held_) return true;
    held_ = false;
    return ReleaseMutex(h_) != 0;
  }

 private:
  HANDLE h_;
  bool held_ = false;
  bool timedOut_ = false;
};
