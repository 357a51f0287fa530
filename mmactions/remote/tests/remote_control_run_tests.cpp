// A scripted remote-control run on a video object with its presentation
// window: PLAY, PAUSE, SET WINDOW POSITION, STOP and the panel's close,
// each answered with 0 and kept as pictures of the panel and the window;
// after the close nothing is left open.
#include "edit_fixture.h"

#include <imgman31.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include <string.h>

namespace {

using acedit::AcBlockAction;
using qrvnmm::MmApiBuilder;

// What the host's release callback found.
struct HostAtRelease {
  bool released = false;
  u16 closeRc = 0xFFFF;
} g_host;

class RemoteControlRun : public acedit::EditTest {
 protected:
  void TearDown() override {
    aeRegisterHostAnswers(object_.info(), nullptr);
    if (IsWindow(presentation_)) DestroyWindow(presentation_);
    amwResetDevices();
    aiResetHost();
    EditTest::TearDown();
  }
  static void pump() {
    MSG m;
    for (int i = 0; i < 20; ++i) {
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      Sleep(10);
    }
  }
  void pictures(const std::string& step) {
    pump();
    qrvnui::saveScreenshot(panel(), "panel_after_" + step);
    if (IsWindow(presentation_)) qrvnui::saveScreenshot(presentation_, "video_after_" + step);
  }
  u16 sendCode(UINT msg) {
    u16 code = 0xBEEF;
    EXPECT_EQ(SendMessageA(panel(), msg, 0, reinterpret_cast<LPARAM>(&code)), 1) << msg;
    return code;
  }

  MmApiBuilder object_ = MmApiBuilder::video();
  HWND presentation_ = nullptr;
};

TEST_F(RemoteControlRun, PlayPausePositionStopAndClose) {
  amwResetDevices();
  aiResetHost();
  AmwDeviceModel model = {QRVN_DEV_DIGITAL_VIDEO, "vid1", 10000, 25};
  amwDefineDevice(0x7001, &model);
  object_.objectId("VID1").title("Remote video").device(0x7001, "vid1", 10000);
  // Its window is kept within the video's largest size: larger than the screen.
  object_.object.usMaxWidth = 2000;
  object_.object.usMaxHeight = 2000;
  AeHostAnswers answers = {};
  answers.winPos = {-1, -1, -1, -1};
  lstrcpyA(answers.szFileType, "AVI");
  aeRegisterHostAnswers(object_.info(), &answers);
  GuiParms* g = open(object_);
  ASSERT_EQ(action<AcBlockAction>("acTestCreatePresentationWindow")(g), 0);
  presentation_ = object_.mci.hWndDisplay;
  ASSERT_TRUE(IsWindow(presentation_));
  // Shown at a video's size until the remote control places it.
  SetWindowPos(presentation_, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(presentation_, SW_SHOWNOACTIVATE);
  // The panel beside the window, so that neither hides the other.
  SetWindowPos(panel(), nullptr, GetSystemMetrics(SM_CXSCREEN) - 340, GetSystemMetrics(SM_CYSCREEN) - 200, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  pictures("open");

  EXPECT_EQ(sendCode(2027), 0);
  EXPECT_EQ(object_.mci.ulState, static_cast<u32>(QRVN_ST_PLAYING));
  amwAdvance(2000);
  pictures("play");
  EXPECT_EQ(sendCode(2029), 0);
  EXPECT_EQ(object_.mci.ulState, static_cast<u32>(QRVN_ST_PAUSED));
  pictures("pause");
  WindowPositionBlock pos = {10, 10, 50, 50, 0xBEEF};
  EXPECT_EQ(SendMessageA(panel(), 2040, 0, reinterpret_cast<LPARAM>(&pos)), 1);
  // The reference is the screen; the block gets the pixels, y upward.
  const i32 w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ((std::vector<i32>{pos.lX, pos.lY, pos.lCx, pos.lCy, pos.usRc}),
            (std::vector<i32>{w / 10, h - h / 10 - h / 2, w / 2, h / 2, 0}));
  RECT r;
  GetWindowRect(presentation_, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<LONG>{w / 10, h / 10, w / 2, h / 2}));
  pictures("set_window_position");
  EXPECT_EQ(sendCode(2033), 0);
  EXPECT_EQ(object_.mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
  pictures("stop");

  // The host, handed its block back, closes its device; a notification
  // still awaited reaches the panel after that.
  g_host = HostAtRelease();
  aiSetReleaseCallback([](MmApiInfo* info) {
    g_host.released = true;
    g_host.closeRc = amwCloseDevice(info->pMciInfo->usDeviceId);
  });
  EXPECT_EQ(sendCode(2225), 0);
  aiSetReleaseCallback(nullptr);
  pump();
  EXPECT_TRUE(g_host.released);
  EXPECT_EQ(g_host.closeRc, 0);
  const std::string log = amw_.log();
  const size_t closed = log.find("amwCloseDevice");
  ASSERT_NE(closed, std::string::npos);
  EXPECT_EQ(log.find('\n', closed) + 1, log.size()) << "no call of the device follows its close:\n" << log;
  // Nothing is left open: device, presentation window, images, busy pointer.
  EXPECT_EQ(amwOpenDeviceCount(), 0u);
  EXPECT_FALSE(IsWindow(presentation_));
  EXPECT_EQ(ImgOpenCount(), 0u);
  EXPECT_EQ(aeBusyDepth(), 0);
}

}  // namespace
