// The preparation of an object's device: audio and video settings applied
// in edit mode, the device's own window hidden and found, the commands to
// that window, and the MCI picture stretched over a resized presentation
// window.
#include <qrvnabw.h>

#include "panel_test_support.h"

#include <functional>

namespace {

using namespace actest;

class Attributes : public PanelTest {
 protected:
  // Each field gets a different number, so a recorded line such as "5 291" shows both the item and
  // the field it came from. ulSettingsGiven must not be 0, or acSetObjectAudioAttributes leaves
  // before it sends an item.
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

// The same object is opened twice, first empty and then with ulLoaded set. The first run expects
// the connector followed by the five items of the table in acSetObjectAudioAttributes; the second
// stops after the connector.
TEST_F(Attributes, EmptyAudioObjectInEditModeGetsEveryAudioItemAndLoadedOneOnlyItsConnector) {
  MmApiBuilder object = shownAudio();
  settings(object);
  object.mode(QRVN_PANEL_EDIT);
  object.mci.ulVolume = 77;
  definePlayableDevice(object, 0x7001, 4000);
  openAndStart(object);
  EXPECT_EQ(calls(abw, "abAudioSetting"),
            std::vector<std::string>({"8 51", "2 61", "7 191", "4 91", "5 291", "6 281"}));
  EXPECT_EQ(lastCall(amw, "amwSetVolume"), "");
  // The one wave set-up and the absence of amwVideoOff both follow from the device type: the first
  // is for waveform audio, the second for sound on a digital-video device.
  EXPECT_EQ(amw.calls("amwWaveSettings"), 1u);
  EXPECT_EQ(abw.calls("abVideoSetting"), 0u);
  EXPECT_EQ(amw.calls("amwVideoOff"), 0u);
  // The first panel is closed before the log is cleared, so that the list compared below holds the
  // second opening alone.
  panel_.reset();

  abw.reset();
  object.object.ulLoaded = 1;
  openAndStart(object);
  EXPECT_EQ(calls(abw, "abAudioSetting"), std::vector<std::string>({"8 51"}));
}

// Covers the digital-video path: the device's window is hidden, both video items are sent, and the
// audio format changes its item number.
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
  // Just the first command is compared, so the opening may send others after it, but none before
  // the hide.
  EXPECT_EQ(calls(amw, "amwSendString").front(), "\"window dev1 state hide\"");
  // 131072 is 0x20000, sent with the compression, and 65536 is 0x10000, sent with the quality, in
  // the order of acSetObjectVideoAttributes.
  EXPECT_EQ(calls(abw, "abVideoSetting"), std::vector<std::string>({"131072 71", "65536 101"}));
  // The format goes as item 3 to a digital-video device.
  EXPECT_EQ(calls(abw, "abAudioSetting"),
            std::vector<std::string>({"8 51", "2 61", "3 191", "4 91", "5 291", "6 281"}));
  EXPECT_NE(lastCall(amw, "amwStatus"), "(none)");
  // The panel goes first, while hwndDevice still names an existing window.
  panel_.reset();
  DestroyWindow(own);
}

// The commands to the device's own window name the device by its alias;
// an alias that is not plain is never put in a command.
TEST_F(Attributes, DeviceWindowStateCommandsGoOnlyToTheirDeviceTypesWithAPlainAlias) {
  // One row: the action by name, the device type and alias it finds, the one command expected and
  // the code it answers.
  struct Case {
    const char* action;
    u16 deviceType;
    const char* alias;
    const char* sent;  // nullptr: nothing sent
    u16 rc;
  };
  // A device type that an action does not serve gives 0 with nothing sent, whereas a served type
  // with an empty alias or one holding a blank gives QRVN_MM_RC_STEP_FAILED. An overlay device is
  // served by both hide and show, a digital-video device by hide alone.
  const Case cases[] = {
      {"acHideMciDefaultWindow", QRVN_DEV_DIGITAL_VIDEO, "dev1", "\"window dev1 state hide\"", 0},
      {"acHideMciDefaultWindow", QRVN_DEV_OVERLAY, "dev1", "\"window dev1 state hide\"", 0},
      {"acHideMciDefaultWindow", QRVN_DEV_WAVEAUDIO, "dev1", nullptr, 0},
      {"acHideMciDefaultWindow", QRVN_DEV_DIGITAL_VIDEO, "dev1 wait", nullptr, QRVN_MM_RC_STEP_FAILED},
      {"acMoveObjectDisplay", QRVN_DEV_OVERLAY, "dev1", "\"window dev1 state show\"", 0},
      {"acMoveObjectDisplay", QRVN_DEV_DIGITAL_VIDEO, "dev1", nullptr, 0},
      {"acMoveObjectDisplay", QRVN_DEV_OVERLAY, "", nullptr, QRVN_MM_RC_STEP_FAILED},
      {"acPresentWindowMoveActions", QRVN_DEV_OVERLAY, "dev1", "\"window dev1 state show\"", 0},
  };
  MmApiBuilder object = MmApiBuilder::video();
  open(object);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " on type " + std::to_string(c.deviceType) + " alias \"" + c.alias + "\"");
    // The log is cleared for each row, so a command left from the row before cannot satisfy or
    // spoil the comparison.
    amw.reset();
    amw.script("amwSendString", 0, 0);
    // The record is changed in place under the open panel; the action reads the type and alias
    // when it is called, so no row needs a new panel.
    object.mci.usDeviceType = c.deviceType;
    lstrcpyA(object.mci.szAlias, c.alias);
    EXPECT_EQ(action<BlockAction>(c.action)(block()), c.rc);
    EXPECT_EQ(calls(amw, "amwSendString"), c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
  }
}

// Walks one overlay object through changes of file type, second device and alias, then repeats the
// two actions on new objects whose file types hold "AVI" or "AVS".
TEST_F(Attributes, VideoPositionAndKeyColourAreAskedOnlyOfDevicesThatDoNotDrawOnBlack) {
  typedef u16 (*KeyColourAction)(GuiParms*, COLORREF);
  typedef u32 (*ColourQuery)(GuiParms*);
  MmApiBuilder object = MmApiBuilder::video();
  open(object);
  object.mci.usDeviceType = QRVN_DEV_OVERLAY;
  lstrcpyA(object.mci.szAlias, "dev1");
  lstrcpyA(object.mci.szSecondAlias, "dev2");
  amw.script("amwSendString", 0, 0);
  const auto position = action<BlockAction>("acShowVideoAtNewLocation");
  const auto keyColour = action<KeyColourAction>("acSetVideoKeyColor");
  // Runs one call against an empty log and returns the commands which that call sent.
  const auto sendsOf = [&](const std::function<void()>& call) {
    amw.reset();
    amw.script("amwSendString", 0, 0);
    call();
    return calls(amw, "amwSendString");
  };
  const auto fileType = [&](const char* type) {
    lstrcpyA(answers_.szFileType, type);
    aeRegisterHostAnswers(object.info(), &answers_);
  };

  fileType("MPG");
  EXPECT_EQ(sendsOf([&] { EXPECT_EQ(position(block()), 0); }), std::vector<std::string>{"\"status dev1 position\""});
  // The file type is asked once for each object.
  fileType("avi");
  EXPECT_EQ(sendsOf([&] { position(block()); }), std::vector<std::string>{"\"status dev1 position\""});
  // Unlike the position action above, the key colour action does act on the changed type: it sends
  // nothing for "avi" and still answers 0.
  EXPECT_EQ(sendsOf([&] { EXPECT_EQ(keyColour(block(), RGB(255, 0, 255)), 0); }), std::vector<std::string>{});

  fileType("MPG");
  // The colour is sent as the decimal COLORREF, with red in the lowest byte and blue in the third:
  // 255 + 255 * 65536 = 16711935. RGB(0, 0, 1) below is therefore 65536.
  EXPECT_EQ(sendsOf([&] { EXPECT_EQ(keyColour(block(), RGB(255, 0, 255)), 0); }),
            std::vector<std::string>{"\"setvideo dev1 key color to 16711935\""});
  // A second device id other than 0 moves the command from the first alias to the second.
  object.mci.usSecondDeviceId = 7;
  EXPECT_EQ(sendsOf([&] { keyColour(block(), RGB(0, 0, 1)); }),
            std::vector<std::string>{"\"setvideo dev2 key color to 65536\""});
  // The second alias is held to the same rule as the first: with a blank in it the action fails
  // before a command is sent.
  lstrcpyA(object.mci.szSecondAlias, "dev2 notify");
  EXPECT_EQ(sendsOf([&] { EXPECT_EQ(keyColour(block(), 0), QRVN_MM_RC_STEP_FAILED); }), std::vector<std::string>{});

  EXPECT_EQ(action<ColourQuery>("acGetDeviceTransparentColor")(block()), 0u);

  // A file type that holds "AVI" or "AVS" names such a device too.
  for (const char* type : {"AVI2", "dvavs"}) {
    SCOPED_TRACE(type);
    MmApiBuilder other = MmApiBuilder::video();
    open(other);
    other.mci.usDeviceType = QRVN_DEV_OVERLAY;
    lstrcpyA(other.mci.szAlias, "dev3");
    lstrcpynA(answers_.szFileType, type, sizeof answers_.szFileType);
    aeRegisterHostAnswers(other.info(), &answers_);
    EXPECT_EQ(sendsOf([&] { EXPECT_EQ(position(block()), 0); }), std::vector<std::string>{});
    EXPECT_EQ(sendsOf([&] { EXPECT_EQ(keyColour(block(), 0), 0); }), std::vector<std::string>{});
    panel_.reset();  // before its object goes
  }
}

// hwndDevice is not set here, in contrast to the test with the device's own window, so the opening
// has to create a window and leave it in hWndDisplay.
TEST_F(Attributes, VideoWithoutAWindowOfItsOwnGetsAPresentationWindow) {
  MmApiBuilder object = MmApiBuilder::video();
  object.objectId("VIDEO2");
  object.panel.ulPositionControl = 0;
  definePlayableDevice(object, 0x7003, 4000);
  openAndStart(object);
  EXPECT_EQ(object.panel.usStoredCode, 0);
  HWND display = object.mci.hWndDisplay;
  ASSERT_TRUE(IsWindow(display));
  char cls[64] = {};
  GetClassNameA(display, cls, sizeof cls);
  EXPECT_STREQ(cls, "MMAPIVIDEOWINMAGENTACLASS");
  // SendMessageA returns after the close was handled, so the window can be checked at once.
  SendMessageA(panelHwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(display)) << "the panel's close destroys it";
}

// An empty object is held to the captured 50 x 40 although the window measures 120 x 90; once it
// has data the picture fills the window. The maximum of 2000 x 2000 is above both and does not
// come into play.
TEST_F(Attributes, ResizedMciWindowStretchesThePictureWithinTheCapturedSize) {
  MmApiBuilder object = MmApiBuilder::image();
  object.device(0x7004, "still1", 0).mode(QRVN_PANEL_EDIT);
  object.object.usMaxWidth = 2000;
  object.object.usMaxHeight = 2000;
  object.mci.lCapturedWidth = 50;
  object.mci.lCapturedHeight = 40;
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 120, 90, nullptr, nullptr, nullptr, nullptr);
  // The block is made by hand, without a panel: the action gets the object, the window and the new
  // size, with the width in the low word of lParam and the height in the high word.
  GuiParms g = {};
  g.pMmApiInfo = object.info();
  g.hwnd = window;
  g.lParam = MAKELPARAM(120, 90);
  auto size = ordinal<BlockAction>(49);
  amw.script("amwSendString", 0, 0);
  EXPECT_EQ(size(&g), 0);
  EXPECT_EQ(lastCall(amw, "amwSendString"), "\"put still1 destination at 0 0 50 40 wait\"");
  object.object.ulLoaded = 1;
  EXPECT_EQ(size(&g), 0);
  EXPECT_EQ(lastCall(amw, "amwSendString"), "\"put still1 destination at 0 0 120 90 wait\"");
  // With a second device the same rectangle goes to that device's alias.
  object.mci.usSecondDeviceId = 2;
  strcpy(object.mci.szSecondAlias, "second");
  EXPECT_EQ(size(&g), 0);
  EXPECT_EQ(lastCall(amw, "amwSendString"), "\"put second destination at 0 0 120 90 wait\"");
  // A device that refuses the command.
  amw.reset();
  // The device's error 263 is not handed on; the action answers 2057 in its place.
  amw.script("amwSendString", 0, 263);
  EXPECT_EQ(size(&g), 2057);
  DestroyWindow(window);
}

}  // namespace
