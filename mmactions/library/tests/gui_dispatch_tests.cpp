// The dispatch protocol on a window of a test class: a message sent to the
// window from inside its own handler gives every field back; a handler that
// destroys its window leaves the freed block alone; default processing gets
// the full wParam: WM_ERASEBKGND paints the class brush into the context it
// is given, and a child hands a wheel message to its parent with its delta
// (the upper word) whole.
#include <gtest/gtest.h>
#include <qrvn/gui_dispatch.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <functional>

namespace {

const UINT kOuter = WM_USER + 1, kInner = WM_USER + 2, kSelfDestroy = WM_USER + 3;
const COLORREF kBrushColour = RGB(0x12, 0x34, 0x56);

// What the test's handler does with each message.
std::function<LRESULT(GuiParms*)> g_process;

LRESULT CALLBACK testProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return qrvnGuiDispatch(hwnd, msg, wParam, lParam, QRVN_GUI_PARMS_INDEX, [](GuiParms* g) -> LRESULT {
    if (g_process) return g_process(g);
    if (g->usMsg == WM_NCDESTROY) qrvnGuiParmsFree(g->hwnd, QRVN_GUI_PARMS_INDEX);
    return qrvnGuiDefault(g);
  });
}

class GuiDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    static ATOM atom = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = testProc;
      wc.cbWndExtra = QRVN_GUI_WINDOW_EXTRA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hbrBackground = CreateSolidBrush(kBrushColour);
      wc.lpszClassName = "QrvnGuiDispatchTest";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    g_process = nullptr;
    hwnd_ = CreateWindowExA(0, "QrvnGuiDispatchTest", "dispatch", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    g_process = nullptr;
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  HWND hwnd_ = nullptr;
};

// A wParam whose upper bits matter (in the 64-bit build, above 32 bits too).
const WPARAM kWideWParam = (~static_cast<WPARAM>(0) & ~static_cast<WPARAM>(0xFFFF)) | 0x2345;

TEST_F(GuiDispatch, NestedSelfSendRestoresEveryField) {
  GuiParms outerBefore = {}, outerAfter = {}, inner = {};
  g_process = [&](GuiParms* g) -> LRESULT {
    if (g->usMsg == kOuter) {
      g->lResult = 77;
      g->usControlId = 2015;
      g->usNotifyCode = SB_THUMBTRACK;
      g->hwndControl = g->hwnd;
      g->ulSavedWord = 0xABCD;
      g->hdc = reinterpret_cast<HDC>(static_cast<uptr>(0x1234));
      outerBefore = *g;
      EXPECT_EQ(SendMessageA(g->hwnd, kInner, kWideWParam, 0x5566), 9);
      outerAfter = *g;
      return 1;
    }
    if (g->usMsg == kInner) {
      inner = *g;
      g->usControlId = 1;
      g->usNotifyCode = 2;
      g->hwndControl = nullptr;
      g->ulSavedWord = 3;
      g->lResult = 4;
      return 9;
    }
    if (g->usMsg == WM_NCDESTROY) qrvnGuiParmsFree(g->hwnd, QRVN_GUI_PARMS_INDEX);
    return qrvnGuiDefault(g);
  };
  EXPECT_EQ(SendMessageA(hwnd_, kOuter, 0x10002, 0x3344), 1);

  // The inner message saw its own fields, cleared where the protocol says.
  EXPECT_EQ(inner.usMsg, kInner);
  EXPECT_EQ(inner.usWParam, 0x2345);
  EXPECT_EQ(inner.wParamFull, kWideWParam);
  EXPECT_EQ(inner.lParam, 0x5566);
  EXPECT_EQ(inner.lResult, 0);
  EXPECT_EQ(inner.hdc, nullptr);
  EXPECT_EQ(inner.usControlId, 0);
  EXPECT_EQ(inner.usNotifyCode, 0);

  // The outer message's fields are all back.
  EXPECT_EQ(outerAfter.hwnd, outerBefore.hwnd);
  EXPECT_EQ(outerAfter.usMsg, kOuter);
  EXPECT_EQ(outerAfter.usWParam, 0x0002);
  EXPECT_EQ(outerAfter.wParamFull, static_cast<WPARAM>(0x10002));
  EXPECT_EQ(outerAfter.lParam, 0x3344);
  EXPECT_EQ(outerAfter.lResult, 77);
  EXPECT_EQ(outerAfter.hdc, outerBefore.hdc);
  EXPECT_EQ(outerAfter.usControlId, 2015);
  EXPECT_EQ(outerAfter.usNotifyCode, SB_THUMBTRACK);
  EXPECT_EQ(outerAfter.hwndControl, hwnd_);
  EXPECT_EQ(outerAfter.ulSavedWord, 0xABCDu);
}

TEST_F(GuiDispatch, SelfDestroyingHandlerLeavesTheFreedBlockAlone) {
  // The block is taken out of the window at WM_NCDESTROY as a free would,
  // but kept, so that a late write into it shows.
  GuiParms* released = nullptr;
  g_process = [&](GuiParms* g) -> LRESULT {
    if (g->usMsg == kSelfDestroy) {
      DestroyWindow(g->hwnd);
      return 42;
    }
    if (g->usMsg == WM_NCDESTROY) {
      released = g;
      SetWindowLongPtrA(g->hwnd, QRVN_GUI_PARMS_INDEX, 0);
      LRESULT r = qrvnGuiDefault(g);
      memset(released, 0xAB, sizeof(GuiParms));
      return r;
    }
    return qrvnGuiDefault(g);
  };
  EXPECT_EQ(SendMessageA(hwnd_, kSelfDestroy, 0, 0), 42);
  EXPECT_FALSE(IsWindow(hwnd_));
  ASSERT_NE(released, nullptr);
  const auto* bytes = reinterpret_cast<const unsigned char*>(released);
  size_t touched = 0;
  for (size_t i = 0; i < sizeof(GuiParms); ++i) touched += bytes[i] != 0xAB;
  EXPECT_EQ(touched, 0u);
  free(released);
}

TEST_F(GuiDispatch, EraseBackgroundPaintsTheClassBrushIntoTheGivenContext) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 16;
  bi.bmiHeader.biHeight = -16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  memset(bits, 0, 16 * 16 * 4);

  EXPECT_NE(SendMessageA(hwnd_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  const uint32_t expected = (0x12u << 16) | (0x34u << 8) | 0x56u;  // BGRA in memory
  EXPECT_EQ(px[0] & 0xFFFFFF, expected);
  EXPECT_EQ(px[16 * 16 - 1] & 0xFFFFFF, expected);

  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST_F(GuiDispatch, DefaultProcessingGetsTheWholeWParam) {
  HWND child = CreateWindowExA(0, "QrvnGuiDispatchTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, hwnd_, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  WPARAM atParent = 0;
  g_process = [&](GuiParms* g) -> LRESULT {
    if (g->hwnd == hwnd_ && g->usMsg == WM_MOUSEWHEEL) {
      atParent = g->wParamFull;
      return 0;
    }
    if (g->usMsg == WM_NCDESTROY) qrvnGuiParmsFree(g->hwnd, QRVN_GUI_PARMS_INDEX);
    return qrvnGuiDefault(g);
  };
  const WPARAM wheel = MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-WHEEL_DELTA));
  SendMessageA(child, WM_MOUSEWHEEL, wheel, MAKELPARAM(10, 10));
  EXPECT_EQ(atParent, wheel);
}

}  // namespace
