// The preparation of an object's device: audio and video settings applied
// in edit mode, the device's own window hidden and found, and the MCI
// picture stretched over a resized presentation window.
#include <qrvnabw.h>

#include "panel_test_support.h"

namespace {

using namespace actest;

class Attributes : public PanelTest {
 protected:
  // Every value is different, so a logged pair such as "2 61" shows which field was sent under
  // which item number.
  static void settings(MmApiBuilder& o) {
    AttributeInfo& a = o.attributes;
    a.ulSettingsGiven = 1;
    a.ulAudioConnector = 51;
    a.ulChannels = 61;
    a.ulAudioFormat = 191;
    a.ulAudioItem4 = 91;
    a.ulSampleRate = 291;
    a.ulBitsPerSample = 281;
    a.ulVideoCompression = 71;
    a.ulVideoQuality = 101;
  }
};

TEST_F(Attributes, EmptyAudioObjectInEditModeGetsEveryAudioItemAndLoadedOneOnlyItsConnector) {
  MmApiBuilder object = shownAudio();
  settings(object);
  object.mode(QRVN_PANEL_EDIT);
  object.mci.ulVolume = 77;
  definePlayableDevice(object, 0x7001, 4000);
  openAndStart(object);
  // Each entry is an item number and its value, and the order of the calls is checked too.
  EXPECT_EQ(calls(abw, "abAudioSetting"),
            std::vector<std::string>({"8 51", "2 61", "7 191", "4 91", "5 291", "6 281"}));
  EXPECT_EQ(lastCall(amw, "amwSetVolume"), "");
  EXPECT_EQ(amw.calls("amwWaveSettings"), 1u);
  EXPECT_EQ(abw.calls("abVideoSetting"), 0u);
  EXPECT_EQ(amw.calls("amwVideoOff"), 0u);
  // The first panel is closed before the object's record is changed and opened again.
  panel_.reset();

  abw.reset();
  // With loaded data just the connector, item 8, is still set; the format items of the empty
  // object are left out.
  object.object.ulLoaded = 1;
  openAndStart(object);
  EXPECT_EQ(calls(abw, "abAudioSetting"), std::vector<std::string>({"8 51"}));
}

TEST_F(Attributes, VideoOnADigitalVideoDeviceWithItsOwnWindow) {
  MmApiBuilder object = MmApiBuilder::video();
  object.objectId("VIDEO1").mode(QRVN_PANEL_EDIT);
  settings(object);
  object.panel.ulPositionControl = 0;
  definePlayableDevice(object, 0x7002, 4000);
  // The device shows in a window of its own.
  HWND own = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  object.mci.hwndDevice = own;
  openAndStart(object);
  // The hide command must be the first string sent to the device, ahead of whatever else the
  // start-up sends.
  EXPECT_EQ(calls(amw, "amwSendString").front(), "\"window dev1 state hide\"");
  EXPECT_EQ(calls(abw, "abVideoSetting"), std::vector<std::string>({"131072 71", "65536 101"}));
  // The format goes as item 3 to a digital-video device.
  EXPECT_EQ(calls(abw, "abAudioSetting"),
            std::vector<std::string>({"8 51", "2 61", "3 191", "4 91", "5 291", "6 281"}));
  EXPECT_NE(lastCall(amw, "amwStatus"), "(none)");
  // The panel goes before the window, which the object's record still names as the device's own.
  panel_.reset();
  DestroyWindow(own);
}

TEST_F(Attributes, VideoThatNeedsAPresentationWindowFailsItsStartUp) {
  MmApiBuilder object = MmApiBuilder::video();
  object.objectId("VIDEO2");
  object.panel.ulPositionControl = 0;
  definePlayableDevice(object, 0x7003, 4000);
  // The second argument is the code the start-up is expected to end with; the same code must then
  // be in the panel's record.
  openAndStart(object, 2085);
  EXPECT_EQ(object.panel.usStoredCode, 2085);
}

TEST_F(Attributes, ResizedMciWindowStretchesThePictureWithinTheCapturedSize) {
  MmApiBuilder object = MmApiBuilder::image();
  object.device(0x7004, "still1", 0).mode(QRVN_PANEL_EDIT);
  object.object.usMaxWidth = 2000;
  object.object.usMaxHeight = 2000;
  // Smaller than the 120 x 90 window in both directions, so the limit shows in the command.
  object.mci.lCapturedWidth = 50;
  object.mci.lCapturedHeight = 40;
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 120, 90, nullptr, nullptr, nullptr, nullptr);
  GuiParms g = {};
  g.pMmApiInfo = object.info();
  g.hwnd = window;
  // The new client size is packed as in WM_SIZE: width in the low word, height in the high word.
  g.lParam = MAKELPARAM(120, 90);
  auto size = ordinal<BlockAction>(49);
  amw.script("amwSendString", 0, 0);
  EXPECT_EQ(size(&g), 0);
  // Nothing is loaded yet, so the picture stops at the captured 50 x 40. Once ulLoaded is set, the
  // same call fills the whole 120 x 90.
  EXPECT_EQ(lastCall(amw, "amwSendString"), "\"put still1 destination at 0 0 50 40 wait\"");
  object.object.ulLoaded = 1;
  EXPECT_EQ(size(&g), 0);
  EXPECT_EQ(lastCall(amw, "amwSendString"), "\"put still1 destination at 0 0 120 90 wait\"");
  // With a second device present the command goes to its alias instead of the first one's.
  object.mci.usSecondDeviceId = 2;
  strcpy(object.mci.szSecondAlias, "second");
  EXPECT_EQ(size(&g), 0);
  EXPECT_EQ(lastCall(amw, "amwSendString"), "\"put second destination at 0 0 120 90 wait\"");
  // A device that refuses the command.
  amw.reset();
  amw.script("amwSendString", 0, 263);
  // The device's own error 263 is not passed on; the caller gets 2057.
  EXPECT_EQ(size(&g), 2057);
  DestroyWindow(window);
}

}  // namespace
