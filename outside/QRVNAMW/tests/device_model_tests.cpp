// The modelled devices: play and record in virtual time with their
// notifications, stop, pause and seek, position advice, the display window,
// the host's close, and still images through the imaging library.
#include <windows.h>
#include <gtest/gtest.h>

#include <imgman31.h>
#include <mm/standin.h>
#include <qrvnamw.h>

#include <string>
#include <vector>

#include "posted.h"

namespace {

// Drives one modelled device through the amw calls and compares its status, position and posted
// messages with worked values. The fixture defines the device anew for each test as 4000 ms long
// at 25 frames a second, and the tests move its clock by amwAdvance, so no real time has to pass.
// Messages gather in the queue of hwnd_ until takePosted empties it, so each check sees just what
// was posted since the one before. The image test works on its own window and image blocks
// instead.
const uint16_t kDevice = 0x7001;

// The tests share one device id, so devices are reset both before and after each test; otherwise a
// changed length, mode or pending notification would carry over into the next.
class DeviceModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(amw_.loaded());
    amw_.reset();
    amwResetDevices();
    AmwDeviceModel model = {QRVN_DEV_DIGITAL_VIDEO, "video1", 4000, 25};
    amwDefineDevice(kDevice, &model);
    mci_.usDeviceId = kDevice;
    hwnd_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    amwResetDevices();
  }
  // Reads one item and records a test failure if the call gives a nonzero code; v starts at 0, so
  // a failed call still returns a defined value.
  uptr status(uint32_t item) {
    uptr v = 0;
    EXPECT_EQ(amwStatus(kDevice, item, 0, nullptr, &v), 0);
    return v;
  }
  // The message expected when a play or record ends: the flag in wParam and the device id in
  // lParam.
  Posted notify(WPARAM flag) const { return {953, flag, kDevice}; }
  qrvnmm::StandIn amw_{"QRVNAMW"};
  MciInfo mci_ = {};
  HWND hwnd_ = nullptr;
};

TEST_F(DeviceModel, PlayAdvancesInVirtualTimeAndNotifiesItsEnd) {
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_STOPPED);
  // A start of 0xFFFFFFFF keeps the current position, here 0, and an end of 0 means the end of the
  // data, 4000 ms.
  EXPECT_EQ(amwPlay(&mci_, hwnd_, 0xFFFFFFFF, 0), 0);
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_PLAYING);
  amwAdvance(1500);
  uint32_t pos = 0;
  amwGetPosition(&mci_, nullptr, &pos);
  EXPECT_EQ(pos, 1500u);
  EXPECT_TRUE(takePosted(hwnd_).empty());
  // 1500 + 5000 would be 6500 ms, but the play ends at 4000 and the position stays there.
  amwAdvance(5000);
  EXPECT_EQ(takePosted(hwnd_), (std::vector<Posted>{notify(AMW_NOTIFY_SUCCESSFUL)}));
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_STOPPED);
  amwGetPosition(&mci_, nullptr, &pos);
  EXPECT_EQ(pos, 4000u);

  // In frames, from a position to an end offset; a second play supersedes.
  amwSetTimeFormat(&mci_, nullptr, QRVN_TF_FRAMES);
  // 4000 ms at 25 frames a second are 100 frames.
  EXPECT_EQ(status(AMW_ITEM_LENGTH), 100u);
  // Frames 25 to 50 are 1000 to 2000 ms, so the later advance of 1000 ms lands exactly on the end.
  amwPlay(&mci_, hwnd_, 25, 50);
  amwPlay(&mci_, hwnd_, 25, 50);
  EXPECT_EQ(takePosted(hwnd_), (std::vector<Posted>{notify(AMW_NOTIFY_SUPERSEDED)}));
  amwAdvance(1000);
  amwGetPosition(&mci_, nullptr, &pos);
  EXPECT_EQ(pos, 50u);
  EXPECT_EQ(takePosted(hwnd_), (std::vector<Posted>{notify(AMW_NOTIFY_SUCCESSFUL)}));
}

TEST_F(DeviceModel, CompleteStopPauseAndSeekActOnThePendingNotification) {
  amwPlay(&mci_, hwnd_, 0xFFFFFFFF, 0);
  // Ends the play without moving the clock; the notification comes at once.
  amwComplete(kDevice);
  EXPECT_EQ(takePosted(hwnd_), (std::vector<Posted>{notify(AMW_NOTIFY_SUCCESSFUL)}));

  // A stop with a window posts the pending one ABORTED; with 0 drops it.
  amwPlay(&mci_, hwnd_, 0, 0);
  EXPECT_EQ(amwStop(&mci_, hwnd_), 0);
  EXPECT_EQ(takePosted(hwnd_), (std::vector<Posted>{notify(AMW_NOTIFY_ABORTED)}));
  amwPlay(&mci_, hwnd_, 0, 0);
  // With the pending window dropped, the amwComplete that follows has nobody to tell.
  EXPECT_EQ(amwStop(&mci_, nullptr), 0);
  amwComplete(kDevice);
  EXPECT_TRUE(takePosted(hwnd_).empty());

  // A seek during play keeps playing; when stopped it stays stopped.
  amwPlay(&mci_, hwnd_, 0, 0);
  EXPECT_EQ(amwSeek(&mci_, 0, 0, 3000), 0);
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_PLAYING);
  amwStop(&mci_, nullptr);
  // Mode 2 goes to the start whatever position is given. The recording below therefore begins at
  // 0, and its 5000 ms become the new length.
  EXPECT_EQ(amwSeek(&mci_, 0, 2, 0), 0);
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_STOPPED);
  // 9000 ms lies beyond the length of 4000, so the seek is refused.
  EXPECT_NE(amwSeek(&mci_, 0, 0, 9000), 0);

  // A pause on a recording posts its notification; a pause on play not.
  amwRecord(&mci_, hwnd_, 0);
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_RECORDING);
  amwAdvance(5000);
  EXPECT_EQ(status(AMW_ITEM_LENGTH), 5000u);
  EXPECT_EQ(amwPause(&mci_, hwnd_), 0);
  EXPECT_EQ(takePosted(hwnd_), (std::vector<Posted>{notify(AMW_NOTIFY_SUCCESSFUL)}));
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_PAUSED);
  // Resuming after the pause returns to recording, not to play, and awaits a new notification for
  // hwnd_.
  amwResume(&mci_, hwnd_);
  EXPECT_EQ(status(AMW_ITEM_MODE), AMW_MODE_RECORDING);
  amwPlay(&mci_, hwnd_, 0, 0);
  // The play superseded the notification of the resumed recording; that message is taken off here
  // so that the next check sees only what the pause posts.
  takePosted(hwnd_);
  amwPause(&mci_, hwnd_);
  EXPECT_TRUE(takePosted(hwnd_).empty());
}

TEST_F(DeviceModel, PositionAdvicePostsATickPerCheckpoint) {
  EXPECT_EQ(amwPositionAdvice(&mci_, hwnd_, 1000), 0);
  // Played without a window, so that no end notification can mix with the ticks.
  amwPlay(&mci_, nullptr, 0, 0);
  amwAdvance(500);
  // The first advance stops at 500, before any checkpoint. This one goes from 500 to 2200 and
  // passes two, so a single advance must post both 1000 and 2000.
  amwAdvance(1700);
  const std::vector<Posted> ticks = takePosted(hwnd_);
  EXPECT_EQ(ticks, (std::vector<Posted>{{971, kDevice, 1000}, {971, kDevice, 2000}}));
}

TEST_F(DeviceModel, DisplayWindowIsTheDevicesOwnAndSettingsDefaultToNone) {
  const HWND display = reinterpret_cast<HWND>(status(AMW_ITEM_DISPLAY_WINDOW));
  EXPECT_TRUE(IsWindow(display));
  EXPECT_EQ(reinterpret_cast<HWND>(status(AMW_ITEM_DISPLAY_WINDOW)), display);
  AmwDeviceModel other = {QRVN_DEV_OVERLAY, "overlay1", 0, 0};
  amwDefineDevice(kDevice + 1, &other);
  uptr second = 0;
  amwStatus(kDevice + 1, AMW_ITEM_DISPLAY_WINDOW, 0, nullptr, &second);
  EXPECT_NE(reinterpret_cast<HWND>(second), display);
  // An item that was never set answers 0xFFFFFFFF with a code of 0, so it is not an error.
  EXPECT_EQ(status(0x4003), 0xFFFFFFFFu);
  amwSetSetting(kDevice, 0x4003, 7);
  EXPECT_EQ(status(0x4003), 7u);
}

TEST_F(DeviceModel, CloseAbortsTheAwaitedNotificationAndForgetsTheDevice) {
  // Fetched before the close, since the device can no longer be asked for it afterwards.
  const HWND display = reinterpret_cast<HWND>(status(AMW_ITEM_DISPLAY_WINDOW));
  EXPECT_EQ(amwOpenDeviceCount(), 1u);
  amwPlay(&mci_, hwnd_, 0, 0);
  EXPECT_EQ(amwCloseDevice(kDevice), 0);
  EXPECT_EQ(takePosted(hwnd_), (std::vector<Posted>{notify(AMW_NOTIFY_ABORTED)}));
  EXPECT_FALSE(IsWindow(display));
  EXPECT_EQ(amwOpenDeviceCount(), 0u);
  // The id is no device of the model now, nor one the system's MCI opened.
  uptr mode = 0;
  EXPECT_NE(amwStatus(kDevice, AMW_ITEM_MODE, 0, nullptr, &mode), 0);
  EXPECT_NE(amwCloseDevice(kDevice), 0);
}

TEST_F(DeviceModel, StillImageUsesTwoHandlesAndFreesEachOnce) {
  // A 4 x 2 bitmap file written through the imaging library.
  std::vector<uint8_t> px(4 * 2 * 3, 0x80);
  const uint32_t made = ImgMakeFromPixels(4, 2, 24, px.data(), nullptr, 0);
  HGLOBAL dib = ImgGetDIB(made, 0, 0);
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "qrvnamw_image.bmp";
  ASSERT_EQ(ImgXWriteDIB(path.c_str(), 0, dib, 0, 0, 6), 1);
  GlobalFree(dib);
  // The handle used to make the file is closed here, so that the open count below covers only what
  // amwLoadImage opens.
  ImgClose(made);

  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 120, 90, nullptr, nullptr, nullptr, nullptr);
  ObjectInfo object = {};
  lstrcpynA(object.szLocalFile, path.c_str(), sizeof object.szLocalFile);
  ImageInfo image = {};
  image.hwndPresentation = window;
  MmApiInfo info = {};
  info.pObjectInfo = &object;
  info.pImageInfo = &image;
  GuiParms block = {};
  block.pMmApiInfo = &info;
  block.hwnd = window;

  EXPECT_EQ(amwLoadImage(&block), 0);
  EXPECT_NE(image.hImageMan, 0u);
  EXPECT_EQ(image.hImageManOriginal, image.hImageMan);
  EXPECT_NE(image.hImageMan24Bit, image.hImageMan);
  EXPECT_EQ(image.lImageWidth, 4);
  EXPECT_EQ(image.lImageHeight, 2);
  // Three fields but two handles: hImageMan and hImageManOriginal are the same one, and
  // hImageMan24Bit is the second. Freeing must close the shared one once.
  EXPECT_EQ(ImgOpenCount(), 2u);
  EXPECT_EQ(amwFitImage(&block), 0);
  RECT client;
  GetClientRect(window, &client);
  // The image is 2:1 and the window 120 by 90, yet the display size is the whole client area:
  // fitting does not keep the proportions.
  EXPECT_EQ(image.lDisplayWidth, client.right);
  EXPECT_EQ(image.lDisplayHeight, client.bottom);
  EXPECT_EQ(amwFreeImage(&image), 0);
  EXPECT_EQ(ImgOpenCount(), 0u);
  EXPECT_EQ(amw_.calls("amwFreeImage"), 1u);
  DestroyWindow(window);
  DeleteFileA(path.c_str());
}

TEST_F(DeviceModel, CutDeleteAndPasteChangeTheLength) {
  // 25 frames a second: 4000 ms are 100 frames.
  ASSERT_EQ(amwSetTimeFormat(&mci_, nullptr, QRVN_TF_FRAMES), 0);
  EXPECT_EQ(amwCopyRange(&mci_, 0, 10, 30), 0);
  EXPECT_EQ(status(AMW_ITEM_LENGTH), 100u) << "a copy leaves the data";
  // Frames 50 up to 75 are 25 frames, leaving 75, and the position moves to the cut at 50.
  EXPECT_EQ(amwCutRange(&mci_, 0, 50, 75), 0);
  EXPECT_EQ(status(AMW_ITEM_LENGTH), 75u);
  uint32_t position = 0;
  ASSERT_EQ(amwGetPosition(&mci_, nullptr, &position), 0);
  EXPECT_EQ(position, 50u);
  // The paste adds the 25 frames of the cut: 75 + 25 = 100. Had the earlier copy of 20 frames
  // still been held, the length would be 95.
  EXPECT_EQ(amwPaste(&mci_, 0), 0);
  EXPECT_EQ(status(AMW_ITEM_LENGTH), 100u) << "the cut part comes back";
  EXPECT_EQ(amwDeleteRange(&mci_, 0, 0, 200), 0) << "a range past the end stops at it";
  EXPECT_EQ(status(AMW_ITEM_LENGTH), 0u);
  // The log writes numbers in decimal: 28673 is 0x7001.
  EXPECT_NE(amw_.log().find("amwCutRange 28673 50 75\n"), std::string::npos) << amw_.log();
  // A scripted failure changes nothing.
  amw_.script("amwPaste", 0, 263);
  EXPECT_EQ(amwPaste(&mci_, 0), 263);
  EXPECT_EQ(status(AMW_ITEM_LENGTH), 0u);
}

}  // namespace
