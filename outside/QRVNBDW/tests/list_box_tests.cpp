// The selection of a list box, read as the slider-increment list reads it.
#include <windows.h>
#include <gtest/gtest.h>

#include "qrvnbdw.h"

TEST(ListBox, SelectionIsTheSelectedIndexOrMinusOne) {
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (const char* t : {"1 seconds", "2 seconds", "5 seconds"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  EXPECT_EQ(bdListBoxSelection(list, 0), -1);
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(bdListBoxSelection(list, 0), 2);
  DestroyWindow(list);
}
