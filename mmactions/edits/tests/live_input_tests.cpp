// Live View and Live Feed start the device's input in the display window
// (MCI strings and #73 for an overlay device, #41 for the others), Stop
// ends it, and Grab Frame captures a frame.
#include "edit_fixture.h"

#include <qrvnaew.h>
#include <qrvnamw.h>

namespace {

using acedit::AcBlockAction;
using acedit::AcControlAction;
using acedit::AcSetMciSend;
using acedit::linesOf;
using qrvnmm::MmApiBuilder;

// Appears in decimal in the recorded calls: 0x7001 is the 28673 of the expected log lines.
const u16 kDevice = 0x7001;


// Each MCI string, and how many live-video calls the device had before it.
std::vector<std::string> g_strings;
qrvnmm::StandIn* g_amw = nullptr;
// Packs three facts into each entry, so that one comparison checks them all: the text, whether a
// callback window was passed (" [panel]"), and the number of amwLiveVideo calls so far. "#73:0"
// means that the string went out before live video was started. The 0 returned tells the caller
// that the string succeeded.
MCIERROR WINAPI recordString(LPCSTR command, LPSTR, UINT, HWND callback) {
  g_strings.push_back(std::string(command) + (callback ? " [panel]" : "") + " #73:" +
                      std::to_string(g_amw->calls("amwLiveVideo")));
  return 0;
}

class LiveInput : public acedit::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    amwResetDevices();
    g_strings.clear();
    g_amw = &amw_;
    action<AcSetMciSend>("acTestSetMciSendString")(recordString);
    edit_ = action<AcBlockAction>("acEditControlActions");
    // A bare popup has no border, so its client area is the full 320 x 240, the rectangle expected
    // in the PUT string.
    display_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, owner_.hwnd(), nullptr, nullptr,
                               nullptr);
  }
  void TearDown() override {
    // Takes the recorder out first, so that no later string reaches it with a g_amw that belongs
    // to a finished test.
    action<AcSetMciSend>("acTestSetMciSendString")(nullptr);
    DestroyWindow(display_);
    amwResetDevices();
    EditTest::TearDown();
  }
  // Defines the device with the given type and alias, presents it in edit mode with display_ as
  // its window, and opens the panel. The same alias goes to the model and to the object.
  GuiParms* openVideo(MmApiBuilder& object, u16 type, const char* alias) {
    AmwDeviceModel model = {type, {}, 10000, 25};
    lstrcpyA(model.szAlias, alias);
    amwDefineDevice(kDevice, &model);
    object.objectId("VID1").mode(QRVN_PANEL_EDIT).device(kDevice, alias, 10000);
    object.mci.usDeviceType = type;
    object.mci.hWndDisplay = display_;
    object.panel.ulPositionControl = 1;
    GuiParms* g = open(object);
    // Comes after open(), so that the logs hold only what the tested command causes, not the calls
    // made while opening.
    for (qrvnmm::StandIn* s : standIns()) s->reset();
    return g;
  }
  u16 stop(GuiParms* g) { return action<AcControlAction>("acProcessControlActions")(g, QRVN_ID_STOP); }

  AcBlockAction edit_ = nullptr;
  HWND display_ = nullptr;
};

// Both strings carry "#73:0", so the window is placed and the video switched on before the single
// amwLiveVideo call. amwLiveInput is in the filter only so that an unwanted call would show up.
TEST_F(LiveInput, OverlayDeviceGetsItsStringsThenLiveVideoAndStopEndsIt) {
  MmApiBuilder object = MmApiBuilder::video();
  GuiParms* g = openVideo(object, QRVN_DEV_OVERLAY, "ov1");
  ASSERT_EQ(edit_(command(g, 2114)), 0);
  EXPECT_EQ(g_strings, (std::vector<std::string>{"PUT ov1 DESTINATION AT 0 0 320 240 WAIT [panel] #73:0",
                                                 "SET ov1 VIDEO ON WAIT [panel] #73:0"}));
  EXPECT_EQ(linesOf(amw_.log(), {"amwLiveVideo", "amwLiveInput"}), std::vector<std::string>{"amwLiveVideo 28673 1 1"});
  EXPECT_EQ(object.mci.ulState, static_cast<u32>(QRVN_ST_MONITORING));

  // From here on the records show only what Stop does.
  g_strings.clear();
  amw_.reset();
  ASSERT_EQ(stop(g), 0);
  EXPECT_EQ(g_strings.size(), 1u);
  // Compares the first 21 characters only, which leaves the end of the string and the recorder's
  // suffix open. The size check above does not end the test, so the empty case is handled here
  // instead of reading g_strings[0].
  EXPECT_EQ(g_strings.empty() ? "" : g_strings[0].substr(0, 21), "SET ov1 VIDEO OFF WAI");
  EXPECT_NE(amw_.log().find("amwStop"), std::string::npos);
  EXPECT_EQ(object.mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
}

TEST_F(LiveInput, DigitalVideoIsStoppedFirstThenGetsLiveInput) {
  MmApiBuilder object = MmApiBuilder::video();
  GuiParms* g = openVideo(object, QRVN_DEV_DIGITAL_VIDEO, "vid1");
  ASSERT_EQ(edit_(command(g, 2143)), 0) << "Live Feed does the same";
  // The expected lines hold no amwLiveVideo although the filter asks for it: this device type gets
  // amwLiveInput instead, after a stop.
  EXPECT_EQ(linesOf(amw_.log(), {"amwStop", "amwLiveInput", "amwLiveVideo"}),
            (std::vector<std::string>{"amwStop 28673 0", "amwLiveInput 28673 1 65536 8192"}));
  EXPECT_EQ(g_strings, std::vector<std::string>{});
  EXPECT_EQ(object.mci.ulState, static_cast<u32>(QRVN_ST_MONITORING));
  ASSERT_EQ(stop(g), 0);
  EXPECT_EQ(object.mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
}

// The command still answers 0 for a wave device; it makes none of the three calls and leaves the
// state at stopped.
TEST_F(LiveInput, AudioOnAWaveDeviceIgnoresLiveView) {
  MmApiBuilder object = MmApiBuilder::audio();
  GuiParms* g = openVideo(object, QRVN_DEV_WAVEAUDIO, "wav1");
  ASSERT_EQ(edit_(command(g, 2114)), 0);
  EXPECT_EQ(linesOf(amw_.log(), {"amwStop", "amwLiveInput", "amwLiveVideo"}), std::vector<std::string>{});
  EXPECT_EQ(object.mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
}

// An MCI string is split at blanks, so the alias "ov1 wait" would put an extra word into the
// command. It is refused with one message before a string is sent, and the live video call is not
// made either.
TEST_F(LiveInput, AnAliasThatIsNotPlainIsNeverSent) {
  MmApiBuilder object = MmApiBuilder::video();
  GuiParms* g = openVideo(object, QRVN_DEV_OVERLAY, "ov1 wait");
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("The live view could not be started.")).answer(IDOK);
  EXPECT_EQ(edit_(command(g, 2114)), QRVN_MM_RC_STEP_FAILED);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(g_strings, std::vector<std::string>{});
  EXPECT_EQ(amw_.calls("amwLiveVideo"), 0u);
}

TEST_F(LiveInput, GrabFrameWhileMonitoringCapturesAndEndsTheMonitoring) {
  MmApiBuilder object = MmApiBuilder::video();
  GuiParms* g = openVideo(object, QRVN_DEV_DIGITAL_VIDEO, "vid1");
  ASSERT_EQ(edit_(command(g, 2114)), 0);
  // Drops the calls of the live view just started, so that the counts below belong to the grab
  // alone.
  amw_.reset();
  ASSERT_EQ(edit_(command(g, 2142)), 0);
  EXPECT_EQ(linesOf(amw_.log(), {"amwCaptureFrame"}), std::vector<std::string>{"amwCaptureFrame 28673 1 1"});
  EXPECT_EQ(amw_.calls("amwSave"), 1u) << "the frame goes into the private clipboard file";
  EXPECT_EQ(object.mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
  // A failed grab is shown once.
  amw_.script("amwCaptureFrame", 0, 263);
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("The frame could not be captured.")).answer(IDOK);
  // The device's own code 263 comes back as the result of the command, and the box is not repeated
  // through abMessageBox.
  EXPECT_EQ(edit_(command(g, 2119)), 263);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(abw_.calls("abMessageBox"), 0u);
}

TEST_F(LiveInput, GrabbedFrameThatCannotBeSavedIsToldOnceAsSuch) {
  MmApiBuilder object = MmApiBuilder::video();
  GuiParms* g = openVideo(object, QRVN_DEV_DIGITAL_VIDEO, "vid1");
  // The device cannot write the file, twice.
  amw_.script("amwSave", 0, 263);
  {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("The captured frame could not be saved.")).answer(IDOK);
    // Unlike a failed capture, a failed save does not pass on the device's 263 but answers with
    // the general step failure.
    EXPECT_EQ(edit_(command(g, 2119)), QRVN_MM_RC_STEP_FAILED);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(linesOf(aew_.log(), {"aeShowMessage"}), std::vector<std::string>{"aeShowMessage 6094"});
  EXPECT_EQ(abw_.calls("abMessageBox"), 0u);
  // No name for the clipboard file: the box says the same.
  for (qrvnmm::StandIn* s : standIns()) s->reset();
  aiw_.script("aiGetWorkDirectory", 0, 5);
  {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("The captured frame could not be saved.")).answer(IDOK);
    // Here the code of the failing call, 5, is passed on. The same text 6094 now comes through
    // abMessageBox and not aeShowMessage, so the two checks below are the reverse of those in the
    // first half.
    EXPECT_EQ(edit_(command(g, 2119)), 5);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(linesOf(abw_.log(), {"abMessageBox"}), std::vector<std::string>{"abMessageBox 2 2120 6094 0"});
  EXPECT_EQ(aew_.calls("aeShowMessage"), 0u);
}

}  // namespace
