// The presentation window's position in percent, as the remote control
// reads and sets it: a top-level window in the services' upward
// coordinates against the host's reference size, a child window against
// its parent's client area; and which blocks of a caller are used at all.
#include "edit_fixture.h"

#include <qrvnaew.h>

namespace {

using qrvnmm::MmApiBuilder;

typedef u16(__cdecl* AcPositionAction)(GuiParms*, WindowPositionBlock*);
typedef int(__cdecl* AcBlockCheck)(const void*, size_t);

class WindowPosition : public acedit::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    get_ = action<AcPositionAction>("acGetPresentationWindowPos");
    set_ = action<AcPositionAction>("acSetPresentationWindowPos");
    g_ = open(object_);
  }
  void TearDown() override {
    aeRegisterHostAnswers(object_.info(), nullptr);
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    EditTest::TearDown();
  }
  HWND window(DWORD style, HWND parent, int x, int y, int cx, int cy) {
    HWND w = CreateWindowExA(0, "STATIC", "", style, x, y, cx, cy, parent, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // A presentation window and the window whose client area is the
  // reference (the parent of a child presentation).
  void registerWindows(HWND presentation, HWND reference, bool child) {
    AeHostAnswers a = {};
    a.hwndPresentation = presentation;
    a.hwndParent = reference;
    a.aulOptions[6] = child ? 1 : 0;
    aeRegisterHostAnswers(object_.info(), &a);
  }
  // A top-level window at the services' (x, y, cx, cy): y up from the
  // screen's lower edge.
  HWND topLevel(int x, int y, int cx, int cy) {
    HWND w = window(WS_POPUP | WS_VISIBLE, nullptr, x, GetSystemMetrics(SM_CYSCREEN) - y - cy, cx, cy);
    // The reference: 1000 x 800.
    HWND reference = window(WS_POPUP, nullptr, 0, 0, 1000, 800);
    registerWindows(w, reference, false);
    return w;
  }
  static std::vector<i32> fields(const WindowPositionBlock& b) { return {b.lX, b.lY, b.lCx, b.lCy, b.usRc}; }
  std::vector<i32> placement(HWND w) {
    i32 x, y, cx, cy;
    EXPECT_EQ(aeGetWindowPos(w, &x, &y, &cx, &cy), 0);
    return {x, y, cx, cy};
  }

  MmApiBuilder object_ = MmApiBuilder::video();
  GuiParms* g_ = nullptr;
  AcPositionAction get_ = nullptr, set_ = nullptr;
  std::vector<HWND> windows_;
};

TEST_F(WindowPosition, TopLevelWindowInPercentOfTheReference) {
  HWND w = topLevel(100, 200, 500, 400);
  WindowPositionBlock pos = {-7, -7, -7, -7, 99};
  ASSERT_EQ(get_(g_, &pos), 0);
  // lY: the upper edge's distance from the reference's upper edge.
  EXPECT_EQ(fields(pos), (std::vector<i32>{10, 25, 50, 50, 0}));

  pos = {150, -1, -1, -1, 99};
  ASSERT_EQ(set_(g_, &pos), 0);
  EXPECT_EQ(placement(w), (std::vector<i32>{1000, 200, 500, 400})) << "x at the full width; the rest stays";
  EXPECT_EQ(fields(pos), (std::vector<i32>{1000, 200, 500, 400, 0}));

  pos = {10, 10, 50, 50, 99};
  ASSERT_EQ(set_(g_, &pos), 0);
  EXPECT_EQ(placement(w), (std::vector<i32>{100, 800 - 80 - 400, 500, 400}));
  pos = {};
  ASSERT_EQ(get_(g_, &pos), 0);
  EXPECT_EQ(fields(pos), (std::vector<i32>{10, 10, 50, 50, 0}));

  // A new height with lY kept keeps the upper edge.
  pos = {-1, -1, -1, 25, 99};
  ASSERT_EQ(set_(g_, &pos), 0);
  EXPECT_EQ(placement(w), (std::vector<i32>{100, 320 + 400 - 200, 500, 200}));
}

TEST_F(WindowPosition, ChildWindowInPercentOfItsParent) {
  HWND parent = window(WS_POPUP | WS_VISIBLE, nullptr, 50, 60, 400, 300);
  RECT client;
  GetClientRect(parent, &client);
  ASSERT_EQ(client.right, 400);
  HWND w = window(WS_CHILD | WS_VISIBLE, parent, 40, 30, 200, 150);
  registerWindows(w, parent, true);
  WindowPositionBlock pos = {};
  ASSERT_EQ(get_(g_, &pos), 0);
  EXPECT_EQ(fields(pos), (std::vector<i32>{10, 10, 50, 50, 0}));

  pos = {25, -1, 150, -1, 99};
  ASSERT_EQ(set_(g_, &pos), 0);
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<LONG>{100, 30, 400, 150}));
  EXPECT_EQ(fields(pos), (std::vector<i32>{100, 30, 400, 150, 0}));
}

TEST_F(WindowPosition, MissingWindowOrParentFails) {
  HWND w = topLevel(0, 0, 10, 10);
  DestroyWindow(w);
  WindowPositionBlock pos = {1, 2, 3, 4, 5};
  EXPECT_EQ(get_(g_, &pos), QRVN_MM_RC_ACTION_FAILURE);
  EXPECT_EQ(set_(g_, &pos), QRVN_MM_RC_ACTION_FAILURE);
  EXPECT_EQ(fields(pos), (std::vector<i32>{1, 2, 3, 4, 5}));
  // A child presentation without a parent the host names.
  HWND parent = window(WS_POPUP, nullptr, 0, 0, 100, 100);
  registerWindows(window(WS_CHILD, parent, 0, 0, 10, 10), nullptr, true);
  EXPECT_EQ(get_(g_, &pos), QRVN_MM_RC_ACTION_FAILURE);
}

TEST(RemoteBlocks, OnlyCommittedWritableMemoryIsUsed) {
  HMODULE actions = LoadLibraryA("QRVNACW.DLL");
  ASSERT_NE(actions, nullptr);
  auto writable = reinterpret_cast<AcBlockCheck>(reinterpret_cast<void*>(GetProcAddress(actions, "acTestBlockIsWritable")));
  ASSERT_NE(writable, nullptr);
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  const size_t page = si.dwPageSize;
  // Two pages: the first writable, the second not.
  auto* base = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(base, nullptr);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(base + page, page, PAGE_READONLY, &old));
  const size_t block = sizeof(WindowPositionBlock);
  EXPECT_EQ(writable(base, block), 1);
  EXPECT_EQ(writable(base + page - block, block), 1) << "ends at the page's end";
  EXPECT_EQ(writable(base + page - block + 1, block), 0) << "runs into the read-only page";
  EXPECT_EQ(writable(base + page, 2), 0);
  u16 onStack = 0;
  EXPECT_EQ(writable(&onStack, sizeof onStack), 1);
  EXPECT_EQ(writable(reinterpret_cast<void*>(static_cast<uptr>(16)), 2), 0) << "the null page";
  ASSERT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_EQ(writable(base, 2), 0) << "released";
  FreeLibrary(actions);
}

}  // namespace
