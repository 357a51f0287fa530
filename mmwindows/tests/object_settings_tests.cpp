// The object-settings sheets: the choices each page offers in edit mode and
// outside it, the current values they show, and what Apply writes back into
// the attribute record; the pictures of every page.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <mm/mmapi_builders.h>
#include <qrvn/mm_psheet.h>
#include <qrvnbdw.h>
#include <ui_harness.h>

#include "actions_double_library.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;

// Stands for an attribute that does not apply to the object. It is the largest u32, so code that
// clamps or compares values has to test for it first, and a zero is an ordinary value beside it.
const u32 kNone = 0xFFFFFFFFu;

// Builds a list of the given value and text pairs in their order. The caller owns the handle; the
// lists SetUp stores in options_ are destroyed in TearDown.
OptionList listOf(const std::vector<std::pair<u32, const char*>>& rows) {
  BdListHandle list = nullptr;
  bdCreateList(&list);
  for (const auto& r : rows) {
    OptionRow row = {};
    row.ulValue = r.first;
    // The row was zeroed, so copying at most one byte less than the field keeps the text
    // terminated even when it is cut.
    strncpy(row.szText, r.second, sizeof row.szText - 1);
    bdAppendListEntry(list, &row, sizeof row, nullptr);
  }
  return list;
}

// Reads the combo box's rows in display order. A CB_GETCOUNT that fails returns CB_ERR, which is
// -1, so the loop does not run and the result is empty.
std::vector<std::string> itemsOf(HWND combo) {
  std::vector<std::string> items;
  const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // CB_GETLBTEXT is given no buffer size, so an item may have at most 79 characters here.
    char text[80] = "";
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// Returns the text of the selected row, or an empty string when CB_GETCURSEL reports CB_ERR
// because nothing is selected.
std::string selectedOf(HWND combo) {
  const LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (i < 0) return "";
  char text[80] = "";
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  return text;
}

std::string textOf(HWND control) {
  char text[80] = "";
  GetWindowTextA(control, text, sizeof text);
  return text;
}

// Each test queues its script first and then calls audioSheet or videoSheet, whose sheet the
// script operates. The lambdas therefore run inside that call, while the sheet is open, and the
// attribute record is checked after it returns.
class ObjectSettings : public ::testing::Test {
 protected:
  // Only the connector and format lists are filled. The sample rates and sample sizes the tests
  // expect to see come from the sheet itself. ulBalance is not set here; the test that checks it
  // sets its own value.
  void SetUp() override {
    object_.info()->pPsheetOptions = &options_;
    options_.pbdllAudioConnectors = listOf({{7, "Line in"}, {8, "Microphone"}});
    options_.pbdllAudioFormat = listOf({{1, "PCM"}, {2, "ADPCM"}});
    AttributeInfo& a = object_.attributes;
    a.ulAudioConnector = 8;
    a.ulRecordMode = QRVN_REC_ASK;
    a.ulExistingObject = 1;
    a.ulAudioFormat = 2;
    a.ulBitsPerSample = 16;
    a.ulSampleRate = 22050;
    a.ulChannels = 2;
    a.ulBass = 30;
    a.ulTreble = 70;
    a.ulBrightness = 50;
    a.ulContrast = 60;
    a.ulTint = 50;
    a.ulSaturation = 70;
    a.ulSharpness = 40;
  }
  void TearDown() override {
    // The lists SetUp did not make are null unless something stored one there since, hence the
    // test before each destroy.
    for (OptionList list : {options_.pbdllAudioConnectors, options_.pbdllAudioFormat, options_.pbdllAudioSampleRates,
                            options_.pbdllAudioBitsPerSample, options_.pbdllVideoCompressionsPrepared})
      if (list) bdDestroyList(list);
  }
  void editMode(bool bOn) { object_.panel.usMode = bOn ? QRVN_PANEL_EDIT : QRVN_PANEL_PRESENT; }
  // The entry point is looked up by name, so nothing checks the cast: the signature written here
  // must match the library's function.
  int audioSheet() { return library_.named<int (*)(MmApiInfo*, u32)>("apCreatePropsheetAudio")(object_.info(), 0); }
  int videoSheet() { return library_.named<int (*)(MmApiInfo*, u32)>("apCreatePropsheetVideo")(object_.info(), 0); }
  // Adds a screenshot step at the current end of the script, so the place of the call decides
  // which page is pictured.
  static void picture(qrvnui::Step& step, const char* name) {
    if (qrvnui::screenshotsTaken()) step.screenshot(name);
  }

  // Members are destroyed in reverse order, so the library goes last, after the records its sheets
  // worked on.
  apwtest::ActionsDoubleLibrary library_;
  qrvnui::OwnerWindow owner_;
  qrvnmm::MmApiBuilder object_ = qrvnmm::MmApiBuilder::audio();
  MmValidPsheetOptions options_ = {};
};

TEST_F(ObjectSettings, InEditModeTheAudioSheetOffersEveryChoiceAndAppliesTheChosenOnes) {
  editMode(true);
  object_.attributes.ulBalance = kNone;
  UiScript script;
  qrvnui::Step& step = script.expect(Match::window("Object Settings for Audio"));
  picture(step, "GENERAL_PAGE_AUDIO");
  step.run("general",
           [](HWND sheet) {
             // The control is searched for in the whole sheet, but IsDlgButtonChecked looks only
             // among a dialog's direct children. The page is therefore taken as the parent of a
             // control known to be on it.
             HWND connector = qrvnui::findControl(sheet, 2319);
             EXPECT_EQ(itemsOf(connector), (std::vector<std::string>{"Line in", "Microphone"}));
             EXPECT_EQ(selectedOf(connector), "Microphone");
             EXPECT_EQ(IsDlgButtonChecked(GetParent(connector), 2328), BST_CHECKED);
           })
      .select(2319, 0)
      .setPage(1);
  picture(step, "AUDIO_DATA_PAGE_AUDIO");
  step.run("audio data",
           [](HWND sheet) {
             EXPECT_EQ(itemsOf(qrvnui::findControl(sheet, 2371)),
                       (std::vector<std::string>{"8.268 kHz", "11.025 kHz", "11.129 kHz", "22.05 kHz", "33.075 kHz",
                                                 "44.1 kHz"}));
             EXPECT_EQ(selectedOf(qrvnui::findControl(sheet, 2371)), "22.05 kHz");
             EXPECT_EQ(selectedOf(qrvnui::findControl(sheet, 2369)), "16 bits");
             EXPECT_EQ(selectedOf(qrvnui::findControl(sheet, 2367)), "ADPCM");
             EXPECT_EQ(IsDlgButtonChecked(GetParent(qrvnui::findControl(sheet, 2132)), 2132), BST_CHECKED);
           })
      .select(2371, 5)
      .click(2190)
      .setPage(2);
  picture(step, "AUDIO_PAGE");
  step.run("audio",
           [](HWND sheet) {
             HWND balance = qrvnui::findControl(sheet, 1103);
             // The bar of a balance that does not apply still stands at a position, 100. That
             // number must not reach the record, which has to keep kNone after OK.
             EXPECT_FALSE(IsWindowEnabled(balance));
             EXPECT_EQ(SendMessageA(balance, TBM_GETPOS, 0, 0), 100);
             EXPECT_EQ(SendMessageA(qrvnui::findControl(sheet, 1101), TBM_GETPOS, 0, 0), 30);
             EXPECT_EQ(SendMessageA(qrvnui::findControl(sheet, 1101), TBM_GETRANGEMAX, 0, 0), 100);
           })
      .trackTo(1101, 55)
      .pressButton(PSBTN_OK);
  EXPECT_EQ(audioSheet(), 0);
  EXPECT_TRUE(script.finished());
  const AttributeInfo& a = object_.attributes;
  EXPECT_EQ(object_.propsheetMode, MM_OBJECT_SETTINGS);
  // The script chose row 0, "Line in", whose list value is 7, and rate row 5, 44.1 kHz, which is
  // stored as 44100. The click on 2190 turned two channels into one.
  EXPECT_EQ(a.ulAudioConnector, 7u);
  EXPECT_EQ(a.ulSampleRate, 44100u);
  EXPECT_EQ(a.ulChannels, 1u);
  EXPECT_EQ(a.ulBass, 55u);
  EXPECT_EQ(a.ulTreble, 70u);
  EXPECT_EQ(a.ulBalance, kNone) << "a balance that does not apply stays so";
  EXPECT_EQ(a.ulRecordMode, static_cast<u32>(QRVN_REC_ASK));
  // Each of the sheet's three pages sets its own flag to 1, which makes 3. The video data page is
  // not part of this sheet, so its flag stays 0.
  EXPECT_EQ(options_.ulGeneralReady + options_.ulAudioDataReady + options_.ulAudioReady, 3u);
  EXPECT_EQ(options_.ulVideoDataReady, 0u);
}

TEST_F(ObjectSettings, OutsideEditModeEachListShowsOnlyTheCurrentValueAndTheChannelsStay) {
  editMode(false);
  UiScript script;
  script.expect(Match::window("Object Settings for Audio"))
      .run("general",
           [](HWND sheet) {
             EXPECT_EQ(itemsOf(qrvnui::findControl(sheet, 2319)), std::vector<std::string>{"Microphone"});
             HWND page = GetParent(qrvnui::findControl(sheet, 2319));
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 2326)));
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 2328)));
             // SetUp asked for QRVN_REC_ASK, yet outside edit mode the overwrite button is the
             // checked one, and OK stores that mode.
             EXPECT_EQ(IsDlgButtonChecked(page, 2327), BST_CHECKED);
           })
      .setPage(1)
      .run("audio data",
           [](HWND sheet) {
             for (int id : {2367, 2369, 2371}) EXPECT_EQ(itemsOf(qrvnui::findControl(sheet, id)).size(), 1u) << id;
             EXPECT_EQ(itemsOf(qrvnui::findControl(sheet, 2369)), std::vector<std::string>{"16 bits"});
             EXPECT_FALSE(IsWindowEnabled(qrvnui::findControl(sheet, 2132)));
           })
      .pressButton(PSBTN_OK);
  audioSheet();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(object_.attributes.ulChannels, 2u) << "disabled channel radios change nothing";
  EXPECT_EQ(object_.attributes.ulRecordMode, static_cast<u32>(QRVN_REC_OVERWRITE));
}

TEST_F(ObjectSettings, WithoutDataARecordingOverwritesBeforeApplyAndAfterIt) {
  struct Case {
    u32 mode;
    u32 after;
  };
  // Ask and insert both become overwrite when there is no data to ask about or insert into. A mode
  // that does not apply is left alone, and no button is checked for it.
  for (const Case& c : {Case{QRVN_REC_ASK, QRVN_REC_OVERWRITE}, Case{QRVN_REC_INSERT, QRVN_REC_OVERWRITE},
                        Case{kNone, kNone}}) {
    SCOPED_TRACE(c.mode);
    editMode(true);
    object_.attributes.ulExistingObject = 0;
    // The previous pass may have changed the mode in the record, so it is set anew for each case.
    object_.attributes.ulRecordMode = c.mode;
    UiScript script;
    script.expect(Match::window("Object Settings for Audio"))
        .run("general",
             [this, c](HWND sheet) {
               HWND page = GetParent(qrvnui::findControl(sheet, 2319));
               EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 2326)));
               EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 2328)));
               EXPECT_EQ(IsDlgButtonChecked(page, 2327), c.mode == kNone ? BST_UNCHECKED : BST_CHECKED);
               // Read through this while the sheet is still open: the record already holds the new
               // mode before OK is pressed.
               EXPECT_EQ(object_.attributes.ulRecordMode, c.after) << "before Apply";
             })
        .pressButton(PSBTN_OK);
    audioSheet();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(object_.attributes.ulRecordMode, c.after);
  }
}

TEST_F(ObjectSettings, TheVideoSheetShowsTheSizeWithinTheDeviceLimitsAndKeepsTheChannels) {
  struct Case {
    u16 type;
    u32 width, height;
    const char* shownWidth;
    const char* shownHeight;
  };
  bool pictured = false;
  // For digital video a width of 320 comes down to 256 and a height of 200 goes up to 240, while
  // the overlay device keeps a height of 100. A size of kNone is shown as 1, not cut to the upper
  // limit as a huge number would be.
  for (const Case& c : {Case{QRVN_DEV_DIGITAL_VIDEO, 320, 200, "256", "240"}, Case{QRVN_DEV_OVERLAY, 320, 100, "256", "100"},
                        Case{QRVN_DEV_OVERLAY, kNone, kNone, "1", "1"}}) {
    SCOPED_TRACE(c.type);
    editMode(true);
    object_.mci.usDeviceType = c.type;
    object_.attributes.ulVideoWidth = c.width;
    object_.attributes.ulVideoHeight = c.height;
    object_.attributes.ulVideoCompression = 0x010000F0;
    // options_ lives through all the cases. Without this reset the flag left by one pass would
    // satisfy the check at the end of the next.
    options_.ulVideoDataReady = 0;
    UiScript script;
    qrvnui::Step& step = script.expect(Match::window("Object Settings for Video"));
    // Only the first case is pictured, since later passes would use the same picture names again.
    if (!pictured) picture(step, "GENERAL_PAGE_VIDEO");
    step.run("general: no connector but for waveform audio",
             [](HWND sheet) { EXPECT_FALSE(IsWindowEnabled(qrvnui::findControl(sheet, 2319))); })
        .setPage(1);
    if (!pictured) picture(step, "VIDEO_DATA_PAGE");
    step.run("video data",
             [c](HWND sheet) {
               EXPECT_EQ(textOf(qrvnui::findControl(sheet, 1113)), c.shownWidth);
               EXPECT_EQ(textOf(qrvnui::findControl(sheet, 1114)), c.shownHeight);
               EXPECT_EQ(selectedOf(qrvnui::findControl(sheet, 2331)), "Standard video compression");
             })
        .setPage(2);
    if (!pictured) picture(step, "AUDIO_DATA_PAGE_VIDEO");
    step.setPage(3);
    if (!pictured) picture(step, "COLORS_PAGE");
    step.pressButton(PSBTN_OK);
    pictured = true;
    EXPECT_EQ(videoSheet(), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(object_.attributes.ulChannels, 2u) << "the video sheet's page has no channel radios";
    // The connector box was disabled on this sheet, and pressing OK must still leave the stored
    // connector as it was.
    EXPECT_EQ(object_.attributes.ulAudioConnector, 8u);
    EXPECT_EQ(options_.ulVideoDataReady, 1u);
  }
}

// Brightness 40 appears on both the bar and its text. A tint of 0 is a real value and shows as
// "0", whereas the contrast of kNone disables its controls. The sheet ends with Cancel, as only
// the display is tested.
TEST_F(ObjectSettings, TheColoursPageShowsEachValueAndDisablesThoseThatDoNotApply) {
  editMode(true);
  object_.attributes.ulBrightness = 40;
  object_.attributes.ulContrast = kNone;
  object_.attributes.ulTint = 0;
  UiScript script;
  script.expect(Match::window("Object Settings for Video"))
      .setPage(3)
      .run("colours",
           [](HWND sheet) {
             EXPECT_EQ(SendMessageA(qrvnui::findControl(sheet, 2343), TBM_GETPOS, 0, 0), 40);
             EXPECT_EQ(textOf(qrvnui::findControl(sheet, 2342)), "40");
             EXPECT_EQ(textOf(qrvnui::findControl(sheet, 2348)), "0");
             for (int id : {2344, 2346, 2345}) EXPECT_FALSE(IsWindowEnabled(qrvnui::findControl(sheet, id))) << id;
           })
      .pressButton(PSBTN_CANCEL);
  videoSheet();
  EXPECT_TRUE(script.finished());
}

}  // namespace
