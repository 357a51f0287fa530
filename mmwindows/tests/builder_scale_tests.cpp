// The builder's scale on the three screen sizes it knows: the test runs on a
// virtual desktop of the size QRVN_EXPECT_SCREEN names, which the system
// metrics then report; an item (10, 20, 40, 16) of a template lands where
// the factors of that size put it, its y counted from the top of the
// window's outer frame.
#include <windows.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include <ui_harness.h>

#include "runtime.h"
#include "test_window.h"

namespace {

struct Expected {
  int cx, cy;       // screen
  int x, y, w, h;   // the item, y before the frame is taken off
};

const Expected kSizes[] = {
    {640, 480, 15, 40, 60, 32},
    {800, 600, 20, 50, 80, 40},
    {1024, 768, 25, 60, 100, 48},
};

TEST(BuilderScale, ItemIsScaledForTheScreenAndCountsFromTheOuterFrame) {
  const char* want = getenv("QRVN_EXPECT_SCREEN");
  ASSERT_NE(want, nullptr);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_EQ(std::to_string(cx) + "x" + std::to_string(cy), want);
  const Expected* e = nullptr;
  for (const Expected& s : kSizes)
    if (s.cx == cx && s.cy == cy) e = &s;
  ASSERT_NE(e, nullptr);

  apwtest::registerTestClasses();
  HWND hwnd = GuiCreateWindowFromDialog(apwtest::templates(), "BUILDTEST", nullptr, 0, 0);
  ASSERT_NE(hwnd, nullptr);
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  const int nonClient = (window.bottom - window.top) - client.bottom;
  EXPECT_GT(nonClient, 0);

  HWND item = GetDlgItem(hwnd, 3001);
  ASSERT_NE(item, nullptr);
  RECT r;
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, e->x);
  EXPECT_EQ(r.top, e->y - nonClient);
  EXPECT_EQ(r.right - r.left, e->w);
  EXPECT_EQ(r.bottom - r.top, e->h);

  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  qrvnui::saveScreenshot(hwnd, std::string("builder_") + want);
  DestroyWindow(hwnd);
}

}  // namespace
