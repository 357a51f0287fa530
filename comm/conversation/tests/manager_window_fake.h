// The test plays the manager: a message-only window registered in the
// anchor records the reports of the communication thread, and runs the
// thread to its end while pumping.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"

class ManagerWindow {
 public:
  struct Report {
    UINT msg;
    uptr wParam;
    uptr lParam;
  };

  ManagerWindow() {
    reports().clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "CommTestManagerWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    cbSetCPMgrHwnd(hwnd_);
  }
  ~ManagerWindow() {
    cbSetCPMgrHwnd(nullptr);
    DestroyWindow(hwnd_);
  }
  ManagerWindow(const ManagerWindow&) = delete;
  ManagerWindow& operator=(const ManagerWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

  static std::vector<Report>& reports() {
    static std::vector<Report> r;
    return r;
  }
  // The posted state reports in order. The sent 0x411 is counted apart: a
  // sent message overtakes posted ones that are still queued.
  static std::vector<u32> stateReports() {
    std::vector<u32> v;
    for (const Report& r : reports())
      if (r.msg == CPMGR_MSG_COMM_STATE) v.push_back(static_cast<u32>(r.wParam));
    return v;
  }
  static int errorStateReports(JRVSysStruct* sys) {
    int n = 0;
    for (const Report& r : reports()) {
      if (r.msg != CPMGR_MSG_ERROR_STATE) continue;
      EXPECT_EQ(reinterpret_cast<uptr>(sys), r.lParam);
      ++n;
    }
    return n;
  }
  static int countState(u16 state) {
    int n = 0;
    for (const Report& r : reports()) n += (r.msg == CPMGR_MSG_COMM_STATE && (r.wParam >> 16) == state);
    return n;
  }

  // Runs ccCommThread for the system to its end (at most limitMs); once the
  // communication runs, onRunning is called once on this thread.
  void runThread(JRVSysStruct* sys, std::function<void()> onRunning, DWORD limitMs = 30000) {
    HANDLE h = CreateThread(nullptr, 0, ccCommThread, sys, 0, nullptr);
    ASSERT_NE(nullptr, h);
    DWORD deadline = GetTickCount() + limitMs;
    bool runningSeen = false;
    for (;;) {
      DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, 50, QS_ALLINPUT);
      pump();
      if (!runningSeen && countState(6) > 0) {
        runningSeen = true;
        if (onRunning) onRunning();
      }
      if (r == WAIT_OBJECT_0) break;
      if (GetTickCount() > deadline) {
        ADD_FAILURE() << "communication thread did not end";
        break;
      }
    }
    CloseHandle(h);
    pump();
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }

 private:
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == CPMGR_MSG_COMM_STATE || msg == CPMGR_MSG_ERROR_STATE) {
      reports().push_back({msg, static_cast<uptr>(wp), static_cast<uptr>(lp)});
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  HWND hwnd_ = nullptr;
};
