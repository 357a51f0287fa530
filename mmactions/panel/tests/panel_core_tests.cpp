// The control panel's core on the panel fixture: slider arithmetic, the end
// rule, the position-change interval and the timers, the time format, the
// record mode and the slider increment list.
#include <stdlib.h>

#include <media_dialogs.h>
#include <test_process.h>

#include <qrvn/gui_dispatch.h>

#include "panel_test_support.h"

namespace {

using namespace actest;

typedef uint16_t (*SetArm)(HWND, uint16_t, int32_t);
typedef uint16_t (*CalcPos)(GuiParms*, uint32_t, uint32_t*);
typedef uint32_t (*ArmOf)(uint32_t, uint32_t);
typedef bool (*AtEnd)(uint32_t, uint32_t);
typedef uint16_t (*TimerOp)(GuiParms*, uint16_t);
typedef uint16_t (*FormatAction)(GuiParms*, uint32_t);
typedef uint16_t (*StepAction)(GuiParms*, uint16_t);

class PanelCore : public PanelTest {};

TEST_F(PanelCore, InitialisationWidensBothSlidersAndArmsFollowTheRules) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 600000);
  openAndStart(object);
  // Both sliders must end at 110, because the arm arithmetic takes 110 as the whole object.
  for (int id : {QRVN_ID_POSITION_SLIDER, QRVN_ID_MARK_SLIDER})
    EXPECT_EQ(SendMessageA(GetDlgItem(panelHwnd(), id), TBM_GETRANGEMAX, 0, 0), 110) << id;

  auto setArm = action<SetArm>("acSetSliderArmPosition");
  // The value -2 asks for the last arm and -1, further down, for the first; 57 is set as it
  // stands.
  setArm(panelHwnd(), QRVN_ID_POSITION_SLIDER, -2);
  EXPECT_EQ(sliderPos(), 110);
  setArm(panelHwnd(), QRVN_ID_POSITION_SLIDER, 57);
  EXPECT_EQ(sliderPos(), 57);
  setArm(panelHwnd(), QRVN_ID_POSITION_SLIDER, -1);
  EXPECT_EQ(sliderPos(), 0);
  EXPECT_EQ(setArm(panelHwnd(), 4444, 5), 0);  // no such control

  auto armOf = action<ArmOf>("acArmOfPosition");
  // 40000000 * 110 is 4400000000, more than 32 bits hold; divided by 43200000 it gives 101.85, cut
  // to 101. A product wrapped to 32 bits would give arm 2.
  EXPECT_EQ(armOf(40000000, 43200000), 101u);  // the product needs 64 bits
  EXPECT_EQ(armOf(5, 0), 0u);

  auto atEnd = action<AtEnd>("acIsPositionAtEnd");
  // The rule is position / (length + 1) >= 0.95. Here 95 / 100 just meets it and 94 / 100 does
  // not; below, 951 / 1001 is about 0.9500 and passes, while 950 / 1001 is about 0.9491 and fails.
  EXPECT_TRUE(atEnd(95, 99));
  EXPECT_FALSE(atEnd(94, 99));
  EXPECT_TRUE(atEnd(951, 1000));
  EXPECT_FALSE(atEnd(950, 1000));
  picture("initialised_audio_panel");
}

TEST_F(PanelCore, PositionOfAnArmNeedsTheSliderDimensionUnlessItsErrorPointPasses) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 600000);
  open(object);
  auto calc = action<CalcPos>("acCalcPosInObject");
  uint32_t position = 0;
  // Arm 55 of 110 is the middle: 600000 * 55 / 110 = 300000.
  EXPECT_EQ(calc(block(), 55, &position), 0);
  EXPECT_EQ(position, 300000u);
  object.panel.usSliderDimension = 0;
  // The 1 is a marker: a refused call must leave the caller's position untouched.
  position = 1;
  EXPECT_EQ(calc(block(), 55, &position), 2057);
  EXPECT_EQ(position, 1u);
  // With the error point passing, the same zero dimension yields the full result, since the
  // dimension takes no part in the division. The fixture's TearDown clears the variable again for
  // the next test.
  SetEnvironmentVariableA("QRVN_ERRPT_PASS", "EXC_INVALID_PARM");
  EXPECT_EQ(calc(block(), 55, &position), 0);
  EXPECT_EQ(position, 300000u);
}

// One row of the interval test: the object's settings first, then what is expected of them. The
// granularity is in units of the row's time format, the period in milliseconds. For 300 frames the
// granularity is 300 / 110 = 2 frames, while 300 frames at 30 per second last 10000 ms, and 10000
// / 110 gives a period of 90.
struct IntervalCase {
  const char* name;
  uint32_t length;
  uint32_t timeFormat;
  uint32_t fps;
  uint16_t increments;
  uint16_t checkpoints;
  uint32_t granularity;
  bool sliderAsked;
  uint32_t period;
};

TEST_F(PanelCore, IntervalCheckpointsGranularityAndTimerPeriod) {
  const IntervalCase cases[] = {
      {"ten minutes", 600000, QRVN_TF_MILLISECONDS, 30, 110, 110, 5454, true, 5454},
      {"300 frames", 300, QRVN_TF_FRAMES, 30, 110, 110, 2, false, 90},
      {"fps unknown", 300, QRVN_TF_FRAMES, 0, 110, 110, 2, false, 90},
      {"three hours", 10800000, QRVN_TF_MILLISECONDS, 30, 110, 110, 98181, true, 98181},
  };
  auto interval = action<BlockAction>("acSetPositionChangeInterval");
  auto timer = action<TimerOp>("acSetPositionControlTimer");
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(c.name);
    MmApiBuilder object = shownAudio();
    definePlayableDevice(object, 0x7001, c.length);
    open(object);
    action<BlockAction>("acInitializeCtlPanel")(block());  // the slider's 110 steps
    // Set only after the panel is open and initialised, so that the interval action meets exactly
    // the values of the row.
    object.mci.ulTimeFormat = c.timeFormat;
    object.attributes.ulFramesPerSecond = c.fps;
    object.panel.usSliderIncrements = c.increments;
    // Empties the log, so that the calls counted below come from the interval action and not from
    // opening the panel.
    aew.reset();
    ASSERT_EQ(interval(block()), 0);
    EXPECT_EQ(object.panel.usPositionCheckpoints, c.checkpoints);
    EXPECT_EQ(object.mci.ulGranularity, c.granularity);
    // Also holds for the row that starts with 0 frames per second: the action fills in 30, which
    // is why that row has the same period as the one before it.
    EXPECT_EQ(object.attributes.ulFramesPerSecond, 30u);
    EXPECT_EQ(aew.calls("aeGetSliderInfo") != 0, c.sliderAsked);
    EXPECT_EQ(amw.calls("amwPositionAdvice"), 0u);  // the position timer serves a shown control
    ASSERT_EQ(timer(block(), 1), 0);
    // The period is checked through the trace line that the timer action writes.
    const std::string line = "Position timer period =" + std::to_string(c.period);
    EXPECT_NE(qrvntest::readTraceLog().find(line), std::string::npos) << line;
    // KillTimer succeeds only for a timer that exists, so this proves that the timer was started
    // and also removes it before the next row.
    EXPECT_TRUE(KillTimer(panelHwnd(), QRVN_TIMER_POSITION));
    // The panel works on this row's object, which ends with the loop body, while panel_ belongs to
    // the fixture and would outlive it.
    panel_.reset();
  }
}

TEST_F(PanelCore, IntervalRefusesUnknownIncrementsEmptyObjectsAndASliderOfNoSteps) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 0);
  open(object);
  auto interval = action<BlockAction>("acSetPositionChangeInterval");
  EXPECT_EQ(interval(block()), 2057);
  // With a length in place, the next refusal no longer comes from an empty object but from the
  // increments of 0.
  object.mci.ulLength = 1000;
  object.panel.usSliderIncrements = 0;
  EXPECT_EQ(interval(block()), 2057);
  // A slider of no arm steps leaves no checkpoint.
  object.mci.ulLength = 600000;
  object.panel.usSliderIncrements = 110;
  SendMessageA(GetDlgItem(panelHwnd(), QRVN_ID_POSITION_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(0, 0));
  EXPECT_EQ(interval(block()), 2057);
  EXPECT_EQ(object.panel.usPositionCheckpoints, 0);
  // Without the position capability there is nothing to compute.
  object.mci.ulCapabilities = 0;
  // The slider still has no steps here, so the result 0 shows that the missing capability is
  // decided before the slider matters.
  EXPECT_EQ(interval(block()), 0);
}

TEST_F(PanelCore, RecordingTickGrowsTheShownLength) {
  MmApiBuilder object = shownAudio();
  object.panel.ulPositionControl = 0;
  object.attributes.ulRecordMode = QRVN_REC_OVERWRITE;
  definePlayableDevice(object, 0x7001, 5000);
  open(object);
  object.mci.ulState = QRVN_ST_RECORDING;
  // Sends the timer message directly, so a tick is handled before the call returns and the test
  // waits for no real timer.
  auto tick = [&] { SendMessageA(panelHwnd(), WM_TIMER, QRVN_TIMER_RECORDING, 0); };
  tick();
  EXPECT_EQ(object.mci.ulPosition, 1000u);  // overwrite moves on inside the object
  EXPECT_EQ(object.mci.ulLength, 5000u);
  // One more second would reach 5500, past the length of 5000. The length then grows by 1000 to
  // 6000 and the position stays where it is.
  object.mci.ulPosition = 4500;
  tick();
  EXPECT_EQ(object.mci.ulLength, 6000u);
  EXPECT_EQ(object.mci.ulPosition, 4500u);

  // A new object: the length grows and is shown.
  object.attributes.ulExistingObject = 0;
  object.attributes.ulRecordMode = QRVN_REC_INSERT;
  aew.reset();
  tick();
  EXPECT_EQ(object.mci.ulLength, 7000u);
  EXPECT_EQ(lastCall(aew, "aeShowPosition"), "0 7000");
  EXPECT_EQ(aew.calls("aeRefreshLength"), 1u);

  // In these states a late tick must change nothing, so the length stays at 7000.
  for (uint32_t state : {QRVN_ST_RECORD_PAUSED, QRVN_ST_AT_END, QRVN_ST_STOPPED}) {
    object.mci.ulState = state;
    tick();
    EXPECT_EQ(object.mci.ulLength, 7000u) << state;
  }
  // The routes: every tick reached the timer action.
  int timerRoutes = 0;
  for (const std::string& r : panel_->routes())
    if (r.rfind("11 275 ", 0) == 0) ++timerRoutes;
  EXPECT_EQ(timerRoutes, 6);
}

TEST_F(PanelCore, PositionTimerTickPostsThePositionChangeOnlyWhilePlaying) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 5000);
  open(object);
  // Gives the timer action a checkpoint count directly, without running the interval action first.
  object.panel.usPositionCheckpoints = 10;
  auto timer = action<TimerOp>("acSetPositionControlTimer");
  ASSERT_EQ(timer(block(), 1), 0);
  object.mci.ulState = QRVN_ST_PAUSED;
  SendMessageA(panelHwnd(), WM_TIMER, QRVN_TIMER_POSITION, 0);
  MSG m;
  // The tick is sent and the position change is posted, so the message would already wait in the
  // queue here. Nothing may be there while the device is paused.
  EXPECT_FALSE(PeekMessageA(&m, panelHwnd(), QRVN_MM_MSG_POS_CHANGE, QRVN_MM_MSG_POS_CHANGE, PM_NOREMOVE));
  object.mci.ulState = QRVN_ST_PLAYING;
  SendMessageA(panelHwnd(), WM_TIMER, QRVN_TIMER_POSITION, 0);
  EXPECT_TRUE(PeekMessageA(&m, panelHwnd(), QRVN_MM_MSG_POS_CHANGE, QRVN_MM_MSG_POS_CHANGE, PM_REMOVE));
  // Stopped: the tick ends the timer.
  object.mci.ulState = QRVN_ST_STOPPED;
  SendMessageA(panelHwnd(), WM_TIMER, QRVN_TIMER_POSITION, 0);
  // KillTimer fails because the tick in the stopped state has already removed the timer.
  EXPECT_FALSE(KillTimer(panelHwnd(), QRVN_TIMER_POSITION));
}

TEST_F(PanelCore, TimeFormatItemsChangeTheDeviceOnlyForANewFormat) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 9000);
  open(object);
  object.mci.ulTimeFormat = QRVN_TF_FRAMES;
  HMENU menu = GetMenu(panelHwnd());
  // Frames are already the format, so the device is left alone, but the scale and the check mark
  // are still brought into line.
  SendMessageA(panelHwnd(), WM_COMMAND, QRVN_ID_MENU_FRAMES, 0);
  EXPECT_EQ(amw.calls("amwSetTimeFormat"), 0u);
  EXPECT_EQ(GetMenuState(menu, QRVN_ID_MENU_FRAMES, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(object.mci.usScale, 2);

  // The new granularity is the length divided by the checkpoints: 9000 / 9 = 1000.
  object.panel.usPositionCheckpoints = 9;
  SendMessageA(panelHwnd(), WM_COMMAND, QRVN_ID_MENU_MILLISECONDS, 0);
  // 28673 is the device id 0x7001, and 0 is the millisecond format.
  EXPECT_EQ(lastCall(amw, "amwSetTimeFormat"), "28673 0");
  EXPECT_EQ(object.mci.ulTimeFormat, 0u);
  EXPECT_EQ(object.mci.usGranularityLevel, 4);
  EXPECT_EQ(object.mci.ulLength, 9000u);
  EXPECT_EQ(object.mci.ulGranularity, 1000u);
  EXPECT_EQ(GetMenuState(menu, QRVN_ID_MENU_MILLISECONDS, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(menu, QRVN_ID_MENU_FRAMES, MF_BYCOMMAND) & MF_CHECKED, 0u);

  // A refused format fails the action with its own code.
  amw.script("amwSetTimeFormat", 0, 263);
  // The object is on milliseconds by now, so asking for frames does reach the device. Its code 263
  // is not handed on; the caller gets 2091.
  EXPECT_EQ(action<FormatAction>("acChangeTimeFormatActions")(block(), QRVN_ID_MENU_FRAMES), 2091);
}

// The Select Record Mode dialog as the multimedia windows run it: the
// test's script picks Insert and presses OK.
HMODULE g_actions = nullptr;
// The create function below runs the whole dialog itself, which leaves nothing to do here.
int __cdecl showRecordModeDialog(void) { return 0; }
int __cdecl createRecordModeDialog(MmApiInfo* info, HWND owner) {
  GuiParms* g = nullptr;
  // Takes g by reference because the block exists only once the dialog is open; every call must
  // come after g is set.
  auto call = [&g](int ordinal) {
    reinterpret_cast<BlockAction>(reinterpret_cast<void*>(GetProcAddress(g_actions, MAKEINTRESOURCEA(ordinal))))(g);
  };
  // The steps are prepared before the dialog opens and run later, from the pumping loop.
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::window("Select Record Mode"))
      .screenshot("select_record_mode")
      .click(2879)
      .run("OK", [&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 2879), BST_CHECKED);
        call(38);
      });
  qrvnmm::DialogTemplate tmpl = qrvnmm::selectRecordModeDialog();
  HWND dialog = qrvnmm::openMediaDialog(tmpl, owner, reinterpret_cast<LPARAM>(info));
  g = qrvnGuiParmsOf(dialog, QRVN_GUI_PARMS_DLG_INDEX);
  g->hwnd = dialog;  // as during the dialog's own messages
  call(39);
  // The dialog starts with 2880 checked, so the script's click on 2879 is a real change of choice.
  EXPECT_EQ(IsDlgButtonChecked(dialog, 2880), BST_CHECKED);
  // The dialog is modeless here; its steps run while the test pumps.
  for (int i = 0; i < 400 && !script.finished(); ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
  EXPECT_TRUE(script.finished());
  DestroyWindow(dialog);
  return 0;
}

typedef void (*SetApEntries)(int(__cdecl*)(void), int(__cdecl*)(MmApiInfo*, HWND), void*, void*);

TEST_F(PanelCore, AskedRecordModeRunsTheDialogAndAsksAgainNextTime) {
  MmApiBuilder object = shownAudio();
  object.attributes.ulRecordMode = QRVN_REC_ASK;
  definePlayableDevice(object, 0x7001, 4000);
  open(object);
  // The dialog functions are plain functions without access to the fixture, so the module reaches
  // them through this global. It must be set before the click on Record.
  g_actions = acw_;
  action<SetApEntries>("acTestSetApEntries")(showRecordModeDialog, createRecordModeDialog, nullptr, nullptr);
  SendMessageA(GetDlgItem(panelHwnd(), QRVN_ID_RECORD), BM_CLICK, 0, 0);
  EXPECT_EQ(lastCall(amw, "amwRecord"), "28673 1 256");
  // The choice made in the dialog serves this one recording; the stored mode stays on asking.
  EXPECT_EQ(object.attributes.ulRecordMode, static_cast<uint32_t>(QRVN_REC_ASK));
  // Takes the test's functions out again, so that the actions no longer call into them.
  action<SetApEntries>("acTestSetApEntries")(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(PanelCore, AskedRecordModeWithoutTheDialogFailsTheRecording) {
  MmApiBuilder object = shownAudio();
  object.attributes.ulRecordMode = QRVN_REC_ASK;
  definePlayableDevice(object, 0x7001, 4000);
  open(object);
  action<SetApEntries>("acTestSetApEntries")(nullptr, nullptr, nullptr, nullptr);
  qrvnui::UiScript script;
  // Must be prepared before the action runs, because a message box holds the action until it is
  // answered.
  script.expect(qrvnui::Match::messageBox("The object cannot be recorded.")).screenshot("record_failed").answer(IDOK);
  EXPECT_EQ(action<StepAction>("acProcessControlActions")(block(), QRVN_ID_RECORD), 2057);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(amw.calls("amwRecord"), 0u);
  EXPECT_EQ(lastCall(aew, "aeShowMessage"), "6068");
  // Exactly one message: the failed choice of a mode and the failed recording must not each show
  // their own.
  EXPECT_EQ(aew.calls("aeShowMessage"), 1u);
}

// The increment list of the Slider Increment dialog, entry by entry.
class IncrementList : public PanelTest {
 protected:
  // Opens the dialog on the panel, has ordinal 10 with step 1 fill list 2071, and returns the
  // entries as text. It overwrites dialog_, so a test that calls it again destroys the earlier
  // dialog first.
  std::vector<std::string> fill(MmApiBuilder& object) {
    dialogTemplate_.reset(new qrvnmm::DialogTemplate(qrvnmm::granularityDialog()));
    dialog_ = qrvnmm::openMediaDialog(*dialogTemplate_, panelHwnd(), reinterpret_cast<LPARAM>(object.info()));
    EXPECT_EQ(ordinal<StepAction>(10)(dialogBlock(), 1), 0);
    std::vector<std::string> entries;
    HWND list = GetDlgItem(dialog_, 2071);
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
      char text[64] = "";
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    return entries;
  }
  // The dialog's block, as during the dialog's own messages.
  GuiParms* dialogBlock() const {
    GuiParms* g = qrvnGuiParmsOf(dialog_, QRVN_GUI_PARMS_DLG_INDEX);
    g->hwnd = dialog_;
    return g;
  }
  int selected() const { return static_cast<int>(SendMessageA(GetDlgItem(dialog_, 2071), LB_GETCURSEL, 0, 0)); }
  void choose(int index) { SendMessageA(GetDlgItem(dialog_, 2071), LB_SETCURSEL, index, 0); }
  void TearDown() override {
    // The dialog goes before the panel that owns it. A test may have destroyed it already, which
    // IsWindow notices.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    PanelTest::TearDown();
  }
  std::unique_ptr<qrvnmm::DialogTemplate> dialogTemplate_;
  HWND dialog_ = nullptr;
};

TEST_F(IncrementList, TenSecondsOfMillisecondsListOnlyNoIncrement) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 10000);
  openAndStart(object);
  object.panel.usPositionCheckpoints = 110;
  EXPECT_EQ(fill(object), std::vector<std::string>({"None"}));
  EXPECT_EQ(selected(), 0);  // the level is none after the start
}

TEST_F(IncrementList, TwentySecondsListTenthsAndParseBack) {
  MmApiBuilder object = shownAudio();
  object.panel.usSliderIncrements = 10;
  definePlayableDevice(object, 0x7001, 20000);
  openAndStart(object);
  EXPECT_EQ(object.panel.usPositionCheckpoints, 20);
  EXPECT_EQ(fill(object), std::vector<std::string>({"0.5 seconds", "None"}));
  qrvnui::saveScreenshot(dialog_, "slider_increment_seconds");
  choose(0);
  // Step 2 takes the chosen entry back: 0.5 seconds become 500 ms.
  EXPECT_EQ(ordinal<StepAction>(10)(dialogBlock(), 2), 0);
  EXPECT_EQ(object.mci.usGranularityLevel, 0);
  EXPECT_EQ(object.mci.ulGranularity, 500u);
  // The current increment is selected when the list is made again.
  DestroyWindow(dialog_);
  fill(object);
  EXPECT_EQ(selected(), 0);
}

TEST_F(IncrementList, FramesFollowTheFrameRuleAndParseBack) {
  MmApiBuilder object = shownAudio();
  object.panel.usSliderIncrements = 10;
  object.mci.ulTimeFormat = QRVN_TF_FRAMES;
  definePlayableDevice(object, 0x7001, 10000, 30);
  openAndStart(object);
  // 10000 ms at 30 frames per second are 300 frames. The device helper stored the length in
  // milliseconds, so it is replaced and the checkpoints are computed again.
  object.mci.ulLength = 300;
  ASSERT_EQ(action<BlockAction>("acSetPositionChangeInterval")(block()), 0);
  EXPECT_EQ(object.panel.usPositionCheckpoints, 10);
  EXPECT_EQ(fill(object), std::vector<std::string>({"  5 frames", " 10 frames", " 20 frames", " 30 frames", "None"}));
  qrvnui::saveScreenshot(dialog_, "slider_increment_frames");
  // Entry 2 is 20 frames, and a frame entry is stored as its plain number, with level 3.
  choose(2);
  EXPECT_EQ(ordinal<StepAction>(10)(dialogBlock(), 2), 0);
  EXPECT_EQ(object.mci.usGranularityLevel, 3);
  EXPECT_EQ(object.mci.ulGranularity, 20u);
}

TEST_F(IncrementList, RefusedCheckpointsAndAnEmptyChoiceCloseTheDialog) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 20000);
  openAndStart(object);
  // No checkpoint and a single one are both refused; the list stays empty and the dialog is asked
  // to close.
  for (uint16_t checkpoints : {0, 1}) {
    object.panel.usPositionCheckpoints = checkpoints;
    dialogTemplate_.reset(new qrvnmm::DialogTemplate(qrvnmm::granularityDialog()));
    dialog_ = qrvnmm::openMediaDialog(*dialogTemplate_, panelHwnd(), reinterpret_cast<LPARAM>(object.info()));
    EXPECT_EQ(ordinal<StepAction>(10)(dialogBlock(), 1), 2090) << checkpoints;
    MSG m;
    // The close request is only posted, and it is taken out of the queue here, so the dialog still
    // exists for the checks and is destroyed by hand.
    EXPECT_TRUE(PeekMessageA(&m, dialog_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog_, 2071), LB_GETCOUNT, 0, 0), 0);
    DestroyWindow(dialog_);
  }
  // A position slider without range gives no smallest increment.
  object.panel.usPositionCheckpoints = 20;
  SendMessageA(GetDlgItem(panelHwnd(), QRVN_ID_POSITION_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(0, 0));
  dialogTemplate_.reset(new qrvnmm::DialogTemplate(qrvnmm::granularityDialog()));
  dialog_ = qrvnmm::openMediaDialog(*dialogTemplate_, panelHwnd(), reinterpret_cast<LPARAM>(object.info()));
  EXPECT_EQ(ordinal<StepAction>(10)(dialogBlock(), 1), 2090);
  DestroyWindow(dialog_);
  // The range is put back because the fill below needs a list that can be made.
  SendMessageA(GetDlgItem(panelHwnd(), QRVN_ID_POSITION_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(0, 110));

  // Nothing chosen: message 6074, the granularity stays.
  fill(object);
  // Index -1 clears the selection of a list box, so step 2 finds no entry.
  choose(-1);
  object.mci.ulGranularity = 1234;
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("The slider increment could not be set.")).answer(IDOK);
  EXPECT_EQ(ordinal<StepAction>(10)(dialogBlock(), 2), 2090);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(object.mci.ulGranularity, 1234u);
}

}  // namespace
