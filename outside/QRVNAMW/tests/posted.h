// The messages posted to a window of the test thread, taken off the queue.
#pragma once
#include <windows.h>

#include <vector>

struct Posted {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
};

inline std::vector<Posted> takePosted(HWND hwnd) {
  std::vector<Posted> out;
  MSG m;
  while (PeekMessageA(&m, hwnd, 0, 0, PM_REMOVE))
    if (m.message >= WM_USER || m.message == 953 || m.message == 971) out.push_back({m.message, m.wParam, m.lParam});
  return out;
}
