// The transport of the control panel on the panel fixture: play and its end,
// pause and resume, recording and its end, the refused transition, objects
// that cannot be played, and the close of the panel.
#include <string.h>

#include <qrvnabw.h>
#include <test_process.h>

#include "panel_test_support.h"

namespace {

using namespace actest;

// Drives the control panel through the button action, window messages and device notifications,
// then checks the object's records, the slider and the calls logged by the services. A test builds
// an object, usually gives it device 0x7001 with a length, opens the panel and then acts. The
// tests move the device position themselves with amwAdvance, so the end of play is reached at an
// exact figure. Resetting a log just before a step makes the counts after it belong to that step
// alone. The close tests also watch the host's release callback, to tell a finished close from a
// cancelled one.
typedef uint16_t (*ControlAction)(GuiParms*, uint32_t);

class Transport : public PanelTest {
 protected:
  // Calls the action directly on the panel's block instead of clicking, so that a test can check
  // the returned code.
  uint16_t press(uint32_t id) { return action<ControlAction>("acProcessControlActions")(block(), id); }
  // The device's notification, as the panel receives it.
  void notify(uint16_t deviceId, WPARAM flags = AMW_NOTIFY_SUCCESSFUL) {
    // Sent, not posted: the panel has handled it before the next expectation runs.
    SendMessageA(panelHwnd(), MM_MCINOTIFY, flags, deviceId);
  }
};

TEST_F(Transport, PlayOfAudioStartsTheDeviceAndThePositionTimer) {
  MmApiBuilder object = shownAudio();
  object.object.ulEndOffset = 0;
  definePlayableDevice(object, 0x7001, 1000);
  openAndStart(object);
  amw.reset();
  // A real click here, so the panel's own button message is covered too, not just the action.
  SendMessageA(GetDlgItem(panelHwnd(), QRVN_ID_PLAY), BM_CLICK, 0, 0);
  EXPECT_EQ(object.mci.usNotifyAction, QRVN_NOTIFY_PLAY);
  // 28673 is device 0x7001; the last two numbers are the 0xFFFFFFFF that playToEnd passes and the
  // end offset set to 0 above.
  EXPECT_EQ(lastCall(amw, "amwPlay"), "28673 1 4294967295 0");
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_PLAYING));
  // The play event, 2015, goes through this service because the position control is shown.
  EXPECT_EQ(lastCall(aew, "aeSetProcessControlState"), "2015 1");
  picture("playing_audio");
  // KillTimer succeeds only for a timer that exists, so this proves the start of the timer as well
  // as removing it.
  EXPECT_TRUE(KillTimer(panelHwnd(), QRVN_TIMER_POSITION));
}

TEST_F(Transport, PlayEndsByTheEndRuleOrWhenTheDeviceStopped) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 1000);
  openAndStart(object);
  press(QRVN_ID_PLAY);
  // 950 of 1000 while the device still plays: only the notify action ends.
  amwAdvance(950);
  // Drops the calls made by opening and playing, so the counts below belong to the notifications.
  aew.reset();
  // 950 / 1001 is about 0.949, just under the limit, so even a successful notification does not
  // end the play.
  notify(0x7001);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_PLAYING));
  EXPECT_EQ(object.mci.usNotifyAction, 0);
  EXPECT_EQ(aew.calls("aeUpdatePanel"), 0u);
  // 951 of 1000 is the end (951 / 1001 >= 0.95).
  object.mci.usNotifyAction = QRVN_NOTIFY_PLAY;
  // The first notification cleared the notify action, so it had to be set again; 950 + 1 gives the
  // 951 wanted.
  amwAdvance(1);
  notify(0x7001);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_AT_END));
  EXPECT_EQ(object.mci.usNotifyAction, 0);
  EXPECT_EQ(lastCall(aew, "aeSetProcessControlState"), "0 1");
  EXPECT_EQ(aew.calls("aeUpdatePanel"), 1u);
  // In proportion 951 of 1000 would put the arm near 104 of 110, so 110 shows that it is set to
  // the very end.
  EXPECT_EQ(sliderPos(), 110);
  picture("played_to_end");
  KillTimer(panelHwnd(), QRVN_TIMER_POSITION);
}

TEST_F(Transport, NotificationWhileTheObjectIsChangedIsIgnored) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 1000);
  openAndStart(object);
  press(QRVN_ID_PLAY);
  amwAdvance(999);
  // 999 / 1001 is well past the end rule, so only this flag can hold the end back.
  object.object.ulBeingChanged = 1;
  notify(0x7001);
  EXPECT_EQ(object.mci.usNotifyAction, QRVN_NOTIFY_PLAY);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_PLAYING));
  KillTimer(panelHwnd(), QRVN_TIMER_POSITION);
}

TEST_F(Transport, RefusedTransitionLeavesTheStateWithTheControlHidden) {
  MmApiBuilder object = shownAudio();
  // With the control hidden, acChangeToNextState asks aeNextState and writes ulState itself.
  object.panel.ulPositionControl = 0;
  definePlayableDevice(object, 0x7001, 1000);
  open(object);
  object.mci.ulState = QRVN_ST_RECORDING;
  // The device accepts the play before the transition is asked for. A refusal is only traced, so
  // the code is still 0.
  EXPECT_EQ(press(QRVN_ID_PLAY), 0);
  EXPECT_EQ(lastCall(aew, "aeNextState"), "6 2015 10");
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_RECORDING));
}

TEST_F(Transport, KindsThatCannotBePlayedShowOneMessage) {
  // These kinds have no case in acPlayActions and get AC_RC_CANNOT_PLAY, 2099, without a device
  // command.
  for (uint16_t kind : {6, 7, 8}) {
    SCOPED_TRACE(kind);
    MmApiBuilder object = shownAudio();
    object.object.usObjectKind = kind;
    open(object);
    aew.reset();
    // The answer must be prepared before the press, which does not return while the message box is
    // open.
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("The object cannot be played.")).screenshot("cannot_play").answer(IDOK);
    EXPECT_EQ(press(QRVN_ID_PLAY), 2099);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(calls(aew, "aeShowMessage"), std::vector<std::string>({"6059"}));
    // The panel works on this pass's object, which ends with the loop body, so the panel has to go
    // first.
    panel_.reset();
  }
}

TEST_F(Transport, PlayWhilePausedResumesAndRecordWhileRecordPausedResumes) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 5000);
  openAndStart(object);
  press(QRVN_ID_PLAY);
  press(QRVN_ID_PAUSE);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_PAUSED));
  // Forgets the first play, so that the resume can be shown to send no second one.
  amw.reset();
  press(QRVN_ID_PLAY);
  EXPECT_EQ(amw.calls("amwResume"), 1u);
  EXPECT_EQ(amw.calls("amwPlay"), 0u);
  EXPECT_EQ(object.mci.usNotifyAction, QRVN_NOTIFY_RESUME);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_PLAYING));
  press(QRVN_ID_STOP);
  KillTimer(panelHwnd(), QRVN_TIMER_POSITION);
  // Lets the messages of the stopped play arrive now, before a recording sets its own notify
  // action.
  pump();

  press(QRVN_ID_RECORD);
  press(QRVN_ID_PAUSE);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_RECORD_PAUSED));
  amw.reset();
  // Cleared so that the RECORD expected below can come only from the second press.
  object.mci.usNotifyAction = 0;
  press(QRVN_ID_RECORD);
  // The last number is the record flag, asked for again on resuming: 256 for this existing object,
  // against 0 for the new recording in the next test.
  EXPECT_EQ(lastCall(amw, "amwRecord"), "28673 1 256");
  EXPECT_EQ(object.mci.usNotifyAction, QRVN_NOTIFY_RECORD);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_RECORDING));
  KillTimer(panelHwnd(), QRVN_TIMER_RECORDING);
}

TEST_F(Transport, NewRecordingAndItsEndAfterStop) {
  MmApiBuilder object = shownAudio(QRVN_CAP_POSITION | 0x800);
  object.attributes.ulExistingObject = 0;
  object.mode(QRVN_PANEL_EDIT);
  object.mci.ulState = QRVN_ST_EMPTY;
  definePlayableDevice(object, 0x7001, 0);
  openAndStart(object);
  HMENU menu = GetMenu(panelHwnd());
  // Grayed by hand, so that finding it enabled later proves that the end of the recording did it.
  EnableMenuItem(menu, QRVN_ID_MENU_SAVE, MF_BYCOMMAND | MF_GRAYED);
  press(QRVN_ID_RECORD);
  EXPECT_EQ(lastCall(amw, "amwRecord"), "28673 1 0");
  EXPECT_EQ(object.mci.usNotifyAction, QRVN_NOTIFY_RECORD);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_RECORDING));
  // Set as soon as the device accepts the recording, not when it stops.
  EXPECT_EQ(object.object.ulModified, 1u);
  amwAdvance(3000);
  picture("recording");

  amw.reset();
  press(QRVN_ID_STOP);  // the device's pending notification comes ABORTED
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_STOPPED));
  // Stop has only moved the state. The notification delivered here clears the notify action, ends
  // the timer and enables Save.
  pump();
  EXPECT_EQ(object.mci.usNotifyAction, 0);
  EXPECT_FALSE(KillTimer(panelHwnd(), QRVN_TIMER_RECORDING));
  EXPECT_NE(calls(amw, "amwStatus").size(), 0u);
  EXPECT_EQ(GetMenuState(menu, QRVN_ID_MENU_SAVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(aew.calls("aeUpdatePanel"), 1u);
}

TEST_F(Transport, TheSliderStepsByTheGranularityAndTheArmFollowsTheStep) {
  MmApiBuilder object = shownAudio();
  // The slider has 110 positions for the length, so 10000 of 100000 is 11 positions.
  definePlayableDevice(object, 0x7001, 100000);
  openAndStart(object);
  object.mci.usGranularityLevel = 1;
  object.mci.ulGranularity = 10000;
  object.mci.ulPosition = 0;
  object.panel.usSliderState = QRVN_SLIDER_STEPPING;
  HWND slider = GetDlgItem(panelHwnd(), QRVN_ID_POSITION_SLIDER);
  // Puts the arm one position on, as the slider itself does before it reports a step; the panel
  // then corrects it to 11.
  SendMessageA(slider, TBM_SETPOS, TRUE, 1);
  // The first report of a step moves the device by 10 s and the arm with it;
  // the step's second report is skipped; the next step moves again.
  amw.reset();
  SendMessageA(panelHwnd(), WM_HSCROLL, TB_LINEDOWN, reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(object.mci.ulPosition, 10000u);
  EXPECT_EQ(sliderPos(), 11);
  EXPECT_EQ(calls(amw, "amwSeek"), std::vector<std::string>({"28673 0 10000"}));
  SendMessageA(panelHwnd(), WM_HSCROLL, TB_LINEDOWN, reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(object.mci.ulPosition, 10000u);
  EXPECT_EQ(amw.calls("amwSeek"), 1u);
  // One position past the 11 where the last step left the arm, which makes this report a new step.
  SendMessageA(slider, TBM_SETPOS, TRUE, 12);
  SendMessageA(panelHwnd(), WM_HSCROLL, TB_LINEDOWN, reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(object.mci.ulPosition, 20000u);
  EXPECT_EQ(sliderPos(), 22);
  // Dragged to the end: at end, and back: stopped.
  object.panel.usSliderState = QRVN_SLIDER_TRACKING;
  SendMessageA(slider, TBM_SETPOS, TRUE, 110);
  SendMessageA(panelHwnd(), WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_AT_END));
  EXPECT_EQ(object.mci.ulPosition, 100000u);
  object.panel.usSliderState = QRVN_SLIDER_TRACKING;
  // 55 of 110 is half, so the device goes to 50000 and the state leaves the end.
  SendMessageA(slider, TBM_SETPOS, TRUE, 55);
  SendMessageA(panelHwnd(), WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_STOPPED));
  EXPECT_EQ(object.mci.ulPosition, 50000u);
}

// The close of a panel whose hand-back the host's release callback watches.
class TransportClose : public Transport {
 protected:
  // The panel of the object, modified since it was opened.
  void openModified(MmApiBuilder& object) {
    definePlayableDevice(object, 0x7001, 5000);
    openAndStart(object);
    object.object.ulModified = 1;
    // Filled before the callback is set, because the callback works on this record.
    g_release = {&object, 0, 0};
    aiSetReleaseCallback(poisonOnRelease);
  }
};

TEST_F(TransportClose, AModifiedObjectWhoseSaveFailsKeepsThePanel) {
  MmApiBuilder object = shownAudio(QRVN_CAP_POSITION | 0x800);
  openModified(object);
  amw.script("amwSave", 0, 263);
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("Save Changes", "The object was changed. Do you want to save the changes?"))
      .screenshot("save_changes")
      .answer(IDYES);
  script.expect(qrvnui::Match::messageBox("The object could not be written to its file.")).answer(IDOK);
  SendMessageA(panelHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(script.finished());
  // Two save calls but a single message to the user.
  EXPECT_EQ(amw.calls("amwSave"), 2u);
  EXPECT_EQ(calls(aew, "aeShowMessage"), std::vector<std::string>({"6058"}));
  EXPECT_EQ(calls(abw, "abMessageBox").size(), 1u);
  // No release, a living window and the object still in the block together show that the close was
  // cancelled.
  EXPECT_EQ(g_release.calls, 0);
  EXPECT_TRUE(IsWindow(panelHwnd()));
  EXPECT_EQ(block()->pMmApiInfo, object.info());
  EXPECT_EQ(object.object.ulModified, 1u);
  // g_release holds the address of a local object, so the callback is removed before that object
  // ends.
  aiSetReleaseCallback(nullptr);
}

TEST_F(TransportClose, AModifiedObjectWhoseSaveQuestionCannotBeShownKeepsItsEdits) {
  MmApiBuilder object = shownAudio(QRVN_CAP_POSITION | 0x800);
  openModified(object);
  abw.script("abMessageBox", 1, 1);  // the box cannot be shown
  qrvnui::UiScript noBoxes(10000);     // a box shown would fail the test
  SendMessageA(panelHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(noBoxes.finished());
  EXPECT_EQ(calls(abw, "abMessageBox"), std::vector<std::string>({"3 6049 6048 4"}));
  // A question that was not shown counts neither as yes nor as no: nothing is saved and nothing is
  // handed back.
  EXPECT_EQ(amw.calls("amwSave"), 0u);
  EXPECT_EQ(g_release.calls, 0);
  EXPECT_TRUE(IsWindow(panelHwnd()));
  EXPECT_EQ(block()->pMmApiInfo, object.info());
  EXPECT_EQ(object.object.ulModified, 1u);
  EXPECT_NE(qrvntest::readTraceLog().find("Save question not shown. rc =1"), std::string::npos);
  aiSetReleaseCallback(nullptr);
}

// The names of the window's properties.
BOOL CALLBACK collectProp(HWND, LPSTR name, HANDLE, ULONG_PTR names) {
  // A property may be named by an atom, which arrives as a small number in place of a pointer and
  // must not be read as text.
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(names)->push_back(name);
  return TRUE;
}
std::vector<std::string> propsOf(HWND hwnd) {
  std::vector<std::string> names;
  // The enumeration ends before the call returns, so passing the address of the local list is
  // enough.
  EnumPropsExA(hwnd, collectProp, reinterpret_cast<LPARAM>(&names));
  return names;
}

TEST_F(Transport, CloseWithoutSavingStopsTimersAndHandsTheObjectBackLast) {
  MmApiBuilder object = shownAudio(QRVN_CAP_POSITION | 0x800);
  definePlayableDevice(object, 0x7001, 5000);
  openAndStart(object);
  const std::vector<std::string> panelProps = propsOf(panelHwnd());
  // A step of the slider leaves its state on the panel, up to the close.
  object.panel.usSliderState = QRVN_SLIDER_STEPPING;
  HWND slider = GetDlgItem(panelHwnd(), QRVN_ID_POSITION_SLIDER);
  SendMessageA(panelHwnd(), WM_HSCROLL, TB_LINEDOWN, reinterpret_cast<LPARAM>(slider));
  // Proves that the step did leave something, without which the comparison after the close would
  // show nothing.
  EXPECT_NE(propsOf(panelHwnd()), panelProps);
  press(QRVN_ID_PLAY);
  // Play started the position timer; this adds the recording timer, so the close has both to stop.
  SetTimer(panelHwnd(), QRVN_TIMER_RECORDING, 1000, nullptr);
  object.object.ulModified = 1;
  object.object.pThumbnailBuffer = malloc(16);
  object.object.ulThumbnailSize = 16;
  g_release = {&object, 0, 0};
  aiSetReleaseCallback(poisonOnRelease);
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("Save Changes", "The object was changed. Do you want to save the changes?"))
      .answer(IDNO);
  SendMessageA(panelHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(lastCall(abw, "abMessageBox"), "3 6049 6048 4");
  EXPECT_EQ(g_release.calls, 1);
  // The log lengths noted in the callback must equal the present ones.
  EXPECT_EQ(standInLogs(), g_release.logLengths);  // nothing after the hand-back
  EXPECT_FALSE(KillTimer(panelHwnd(), QRVN_TIMER_RECORDING));
  EXPECT_FALSE(KillTimer(panelHwnd(), QRVN_TIMER_POSITION));
  EXPECT_EQ(block()->pMmApiInfo, nullptr);
  EXPECT_EQ(amw.calls("amwSave"), 0u);
  EXPECT_EQ(propsOf(panelHwnd()), panelProps);
  aiSetReleaseCallback(nullptr);
}

}  // namespace
