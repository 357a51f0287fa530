// The builder: the window's class and menu from the template, the creation
// parameter of WM_INITDIALOG, the template's font and the controls that
// share it, the scroll bar's fixed id, creation data from RCDATA, and the
// templates it does not build.
#include <windows.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ui_harness.h>

#include "runtime.h"
#include "test_window.h"

namespace {

class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    apwtest::registerTestClasses();
    apwtest::g_handler = nullptr;
    ASSERT_NE(apwtest::templates(), nullptr);
  }
  void TearDown() override {
    apwtest::g_handler = nullptr;
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
  }
  HWND build(const char* name, HWND parent = nullptr, u16 id = 0, uptr parm = 0) {
    HWND h = GuiCreateWindowFromDialog(apwtest::templates(), name, parent, id, parm);
    if (h) made_.push_back(h);
    return h;
  }
  std::vector<HWND> made_;
};

// The creation parameter of the control with id 3003, seen at its creation.
const char* s_seen;
LRESULT CALLBACK watchCreation(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(l)->lpcs;
    if (cs->hMenu == reinterpret_cast<HMENU>(static_cast<uptr>(3003)))
      s_seen = static_cast<const char*>(cs->lpCreateParams);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

std::string classOf(HWND h) {
  char name[64] = "";
  GetClassNameA(h, name, sizeof name);
  return name;
}

TEST_F(Builder, ClassMenuAndCreationParameterComeFromTheTemplate) {
  int info = 0;
  HWND named = build("BUILDTEST", nullptr, 0, reinterpret_cast<uptr>(&info));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(classOf(named), "ApwTestWindow");
  EXPECT_EQ(apwtest::g_initDialogParam, reinterpret_cast<LPARAM>(&info));
  HMENU menu = GetMenu(named);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 3100u);
  // Hidden, whatever the template says; clipping its siblings; the modal
  // frame as an extended style.
  const LONG_PTR style = GetWindowLongPtrA(named, GWL_STYLE);
  EXPECT_FALSE(style & WS_VISIBLE);
  EXPECT_TRUE(style & WS_CLIPSIBLINGS);
  EXPECT_TRUE(GetWindowLongPtrA(named, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  HWND plain = build("ApwTestPlain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(classOf(plain), "ApwTestPlain");
  EXPECT_EQ(GetMenu(plain), nullptr);

  HWND child = build("APWTESTCHILD", named, 2134);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), 2134);
  EXPECT_EQ(GetParent(child), named);
}

TEST_F(Builder, ControlsGetTheirCreationDataAndTheScrollBarItsFixedId) {
  HWND h = build("BUILDTEST");
  ASSERT_NE(h, nullptr);
  // The scroll bar's own id is not kept.
  EXPECT_EQ(GetDlgItem(h, 3002), nullptr);
  HWND bar = GetDlgItem(h, 1003);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(classOf(bar), "ScrollBar");
  // A control of a class that does not exist is left out; the others stand.
  EXPECT_EQ(GetDlgItem(h, 3004), nullptr);
  EXPECT_NE(GetDlgItem(h, 3005), nullptr);

  // The creation data reaches the control's creation: the button's, seen
  // through a CBT hook.
  s_seen = nullptr;
  HHOOK hook = SetWindowsHookExA(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  HWND again = build("BUILDTEST");
  UnhookWindowsHookEx(hook);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(s_seen, nullptr);
  EXPECT_STREQ(s_seen, "creation data");
}

TEST_F(Builder, FontOfTheTemplateIsSharedByEveryControl) {
  struct Case {
    const char* name;
    LONG weight;
    BYTE italic;
  };
  for (const Case& c : {Case{"BUILDTEST", FW_NORMAL, FALSE}, Case{"APWTESTBOLD", FW_BOLD, TRUE}}) {
    SCOPED_TRACE(c.name);
    HWND h = build(c.name);
    ASSERT_NE(h, nullptr);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA lf = {};
    ASSERT_TRUE(GetObjectA(font, sizeof lf, &lf));
    HDC dc = GetDC(h);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(h, dc);
    ASSERT_EQ(dpi, 96);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    // Every control that keeps a font (a scroll bar keeps none).
    for (HWND child = GetWindow(h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (classOf(child) != "ScrollBar") {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)), font) << GetDlgCtrlID(child);
      }
  }
}

TEST_F(Builder, MissingAndExtendedTemplatesBuildNothing) {
  EXPECT_EQ(build("NOSUCHTEMPLATE"), nullptr);
  EXPECT_EQ(build("APWTESTEX"), nullptr);
  EXPECT_EQ(FindWindowA("ApwTestWindow", "Extended"), nullptr);
}

}  // namespace
