// The presentation window: its class by presentation kind and file type,
// registered once per process; its style from the host's flags, as a popup
// (owned by the capture layer's window for owner kind 2) or a child of the
// host's parent; the edit control of a text; and the routing of help, moves
// and closes.
#include "presentation_fixture.h"

#include <qrvnamw.h>

namespace {

using qrvnmm::MmApiBuilder;
using qrvnpres::callsOf;
using qrvnpres::noAnswers;
using qrvnpres::PresentationTest;

std::string classOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

COLORREF brushColour(HWND hwnd) {
  LOGBRUSH lb = {};
  GetObjectA(reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND)), sizeof lb, &lb);
  return lb.lbColor;
}

MmApiBuilder videoWithType(const char* type, AeHostAnswers* answers) {
  MmApiBuilder video = MmApiBuilder::video();
  video.objectId("VIDEO1").title("Harbour").device(0x7001, "vid1", 4000);
  video.object.usDisplayWidth = 320;
  video.object.usDisplayHeight = 240;
  *answers = noAnswers();
  lstrcpynA(answers->szFileType, type, sizeof answers->szFileType);
  return video;
}

class PresentationWindow : public PresentationTest {};

TEST_F(PresentationWindow, ClassFollowsTheFileTypeAndIsRegisteredOnce) {
  struct Case {
    const char* type;
    const char* cls;
    COLORREF colour;
  };
  const Case cases[] = {{"avi", "MMAPIVIDEOWINBLACKCLASS", RGB(0, 0, 0)},
                        {"AvS", "MMAPIVIDEOWINBLACKCLASS", RGB(0, 0, 0)},
                        {"MPG", "MMAPIVIDEOWINMAGENTACLASS", RGB(0xFF, 0, 0xFF)}};
  HBRUSH firstBlack = nullptr;
  for (const Case& c : cases) {
    AeHostAnswers answers;
    open(videoWithType(c.type, &answers), &answers);
    HWND hwnd = nullptr;
    ASSERT_EQ(create(&hwnd), 0) << c.type;
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(classOf(hwnd), c.cls) << c.type;
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCL_STYLE), 0xBu);
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCL_CBWNDEXTRA), static_cast<ULONG_PTR>(QRVN_GUI_WINDOW_EXTRA));
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCL_CBCLSEXTRA), 4u);
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HMODULE),
              static_cast<ULONG_PTR>(GetWindowLongPtrA(panel_->hwnd(), GWLP_HINSTANCE)));
    EXPECT_EQ(brushColour(hwnd), c.colour) << c.type;
    // A second window of the class reuses the registration and its brush.
    const HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND));
    if (c.colour == RGB(0, 0, 0)) {
      if (!firstBlack) firstBlack = brush;
      EXPECT_EQ(brush, firstBlack);
    }
    DestroyWindow(hwnd);
  }
  MmApiBuilder image = MmApiBuilder::image();
  image.mode(QRVN_PANEL_EDIT);  // nothing to load yet
  AeHostAnswers none = noAnswers();
  open(std::move(image), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  EXPECT_EQ(classOf(hwnd), "MMAPIDEFAULTPRESENTWINCLASS");
  EXPECT_EQ(brushColour(hwnd), RGB(0xFF, 0xFF, 0xFF));
}

TEST_F(PresentationWindow, StyleFollowsTheHostsFlagsAndParent) {
  struct Case {
    u16 flags;
    DWORD style;
  };
  const Case cases[] = {{0x01 | 0x08, 0x84C30000}, {0x10, 0x84040000}, {0x00, 0x84CF0000},
                        {0x02 | 0x04, 0x84C40000 | WS_SYSMENU}};
  for (const Case& c : cases) {
    AeHostAnswers answers;
    MmApiBuilder video = videoWithType("MPG", &answers);
    video.request.usStyleFlags = static_cast<u16>(c.flags << 8 | 0x55);  // the low byte is not read
    open(std::move(video), &answers);
    HWND hwnd = nullptr;
    ASSERT_EQ(create(&hwnd), 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & ~static_cast<DWORD>(WS_VISIBLE), c.style)
        << std::hex << c.flags;
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
    DestroyWindow(hwnd);
  }

  // With the host's parent: a child with id 0xFFFF.
  AeHostAnswers answers;
  MmApiBuilder video = videoWithType("MPG", &answers);
  answers.hwndParent = owner_.hwnd();
  open(std::move(video), &answers);
  HWND child = nullptr;
  ASSERT_EQ(create(&child), 0);
  EXPECT_EQ(GetParent(child), owner_.hwnd());
  EXPECT_EQ(GetWindowLongPtrA(child, GWL_STYLE) & (WS_CHILD | WS_CLIPSIBLINGS | WS_POPUP), WS_CHILD | WS_CLIPSIBLINGS);
  EXPECT_EQ(GetDlgCtrlID(child), 0xFFFF);
  DestroyWindow(child);

  // Owner kind 2: owned by the capture layer's window.
  MmApiBuilder owned2 = videoWithType("MPG", &answers);
  owned2.panel.usOwnerKind = 2;
  aiSetOwnerWindow(owner_.hwnd());
  open(std::move(owned2), &answers);
  HWND owned = nullptr;
  ASSERT_EQ(create(&owned), 0);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner_.hwnd());
}

TEST_F(PresentationWindow, TextGetsItsEditControlAndAudioGetsNoWindow) {
  MmApiBuilder text = MmApiBuilder::text();
  text.objectId("TEXT1").title("Notes");
  AeHostAnswers none = noAnswers();
  open(std::move(text), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  HWND edit = GetDlgItem(hwnd, 2612);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(classOf(edit), "Edit");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(edit, GWL_STYLE)) & 0x503308C4u, 0x503308C4u);
  // Minimised, it has its icon painted by the utilities.
  ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(hwnd));
  abw_.reset();
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  EXPECT_EQ(callsOf(abw_, "abPaintIcon"), std::vector<std::string>{"abPaintIcon 4"});

  open(MmApiBuilder::audio(), &none);
  EXPECT_EQ(create(), QRVN_MM_RC_STEP_FAILED);
  MmApiBuilder noRequest = MmApiBuilder::video();
  open(std::move(noRequest), &none);
  object().info()->pRequest = nullptr;
  EXPECT_EQ(create(), QRVN_MM_RC_STEP_FAILED);
}

TEST_F(PresentationWindow, HelpMoveAndCloseAreRouted) {
  AeHostAnswers answers;
  open(videoWithType("MPG", &answers), &answers);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  EXPECT_EQ(callsOf(amw_, "amwDrawInto").size(), 1u);
  EXPECT_EQ(object().mci.hWndDisplay, hwnd);

  SendMessageA(hwnd, WM_KEYUP, VK_F1, 0);
  const auto& help = qrvnui::HelpCatcher::instance().calls();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].command, static_cast<unsigned>(HELP_CONTEXT));
  EXPECT_EQ(help[0].data, 2507u);
  EXPECT_NE(help[0].file.find("qrvnapw.hlp"), std::string::npos) << help[0].file;

  SetWindowPos(hwnd, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(hwnd, &client);
  const std::string put = "amwSendString \"PUT vid1 DESTINATION AT 0 0 " + std::to_string(client.right) + " " +
                          std::to_string(client.bottom) + " WAIT\"";
  const auto sent = callsOf(amw_, "amwSendString");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), put);

  // An overlay sends its second alias for a device object; other types nothing.
  amw_.reset();
  object().mci.usDeviceType = QRVN_DEV_WAVEAUDIO;
  SetWindowPos(hwnd, nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(callsOf(amw_, "amwSendString").empty());

  // WM_SIZE never reaches default processing; WM_CLOSE closes the display.
  EXPECT_EQ(SendMessageA(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(callsOf(amw_, "amwCloseDisplay").size(), 1u);
  EXPECT_EQ(SendMessageA(hwnd, WM_GUIDESTROY, 0, 0), 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(PresentationWindow, MciPaletteMessagesRealiseTheDevicesPalette) {
  AeHostAnswers answers;
  open(videoWithType("avi", &answers), &answers);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  EXPECT_EQ(SendMessageA(hwnd, WM_QUERYNEWPALETTE, 0, 0), 1);
  EXPECT_EQ(SendMessageA(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(owner_.hwnd()), 0), 1);
  // A change that came from the window itself is left alone.
  SendMessageA(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
  EXPECT_EQ(callsOf(amw_, "amwRealizePalette").size(), 2u);
  // Other private messages answer 0.
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 77, 0, 0), 0);
}

}  // namespace
