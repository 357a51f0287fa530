// What the tests of the library's windows share: the library, the host's
// resource module as the library-wide HostModule, an owner window.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "mdw_library.h"
#include "test_declarations.h"
#include "ui/ui_harness.h"

namespace mdwtest {

struct MdwUiTest : ::testing::Test {
  MdwLibrary mdw;
  HMODULE host = LoadLibraryA((qrvntest::programDir() + "OMHOSTRS.DLL").c_str());
  qrvnui::OwnerWindow owner{"Object management host"};

  void SetUp() override {
    ASSERT_TRUE(mdw.loaded());
    ASSERT_NE(nullptr, host);
    setState("Host");
  }
  ~MdwUiTest() override { FreeLibrary(host); }

  void setState(const char* suffix, u32 titleForm = 1) {
    MDW_FN(mdw, mtSetLibraryState)(host, 7, suffix, titleForm);
  }
  // A dialog of the host's module, shown without a modal loop.
  HWND modeless(const char* name) {
    HWND dialog = CreateDialogParamA(host, name, owner.hwnd(), plainProc, 0);
    EXPECT_NE(nullptr, dialog) << name;
    return dialog;
  }
  static INT_PTR CALLBACK plainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
};

}  // namespace mdwtest
