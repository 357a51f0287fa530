// The remote control of a presentation: family messages sent to the panel
// with a block in lParam, on the panel's thread; the codes written, the
// sticky stored code, the close, blocks that are not used, and the device
// asked for before a transport message.
#include "edit_fixture.h"

#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include <string.h>
#include <algorithm>
#include <thread>

namespace {

using acedit::linesOf;
using qrvnmm::MmApiBuilder;

// In decimal this is 28673, the form in which the device id appears in the logged "amwSeek 28673 0
// 0" further down.
const u16 kDevice = 0x7001;
// Differs from every code the tests expect, so a block that still holds it was not written.
const u16 kUntouched = 0xBEEF;

class RemoteControl : public acedit::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    amwResetDevices();
    aiResetHost();
  }
  // The host answers live in this fixture, so they are unregistered before it goes. Some tests
  // destroy their windows themselves, hence the IsWindow check.
  void TearDown() override {
    if (o_) aeRegisterHostAnswers(o_->info(), nullptr);
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    amwResetDevices();
    aiResetHost();
    EditTest::TearDown();
  }
  // Takes over the builder and may be called again in one test, which replaces the previous
  // object. The device and the host's answers are registered before the panel opens, so both are
  // in place while it starts.
  GuiParms* openObject(MmApiBuilder&& object) {
    o_.reset(new MmApiBuilder(std::move(object)));
    AmwDeviceModel model = {QRVN_DEV_DIGITAL_VIDEO, "vid1", 10000, 25};
    amwDefineDevice(kDevice, &model);
    o_->objectId("OBJ1").mode(QRVN_PANEL_EDIT).device(kDevice, "vid1", 10000);
    aeRegisterHostAnswers(o_->info(), &answers_);
    GuiParms* g = open(*o_);
    // Calls made while opening are dropped here, so a count such as calls("amwPlay") covers just
    // what the test itself sends.
    for (qrvnmm::StandIn* s : standIns()) s->reset();
    return g;
  }
  // Sent from the thread that created the panel, so the window procedure runs directly and its
  // result comes back: 1 for a message that was taken, 0 for one that was not.
  LRESULT send(UINT msg, void* block) { return SendMessageA(panel(), msg, 0, reinterpret_cast<LPARAM>(block)); }
  // Records the window for TearDown, so a test that stops at a failed assertion leaves none
  // behind.
  HWND window(DWORD style, int x, int y, int cx, int cy) {
    HWND w = CreateWindowExA(0, "STATIC", "", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }

  std::unique_ptr<MmApiBuilder> o_;
  AeHostAnswers answers_ = {};
  std::vector<HWND> windows_;
};

TEST_F(RemoteControl, RefusedPlayWritesTheFailureAndPlaysNothing) {
  openObject(MmApiBuilder::video());
  o_->mci.ulState = QRVN_ST_PLAYING;  // play from playing is refused
  u16 code = kUntouched;
  // The result is 1 although the play is refused: it says that the message was taken, and the
  // failure travels in the block alone.
  EXPECT_EQ(send(2027, &code), 1);
  EXPECT_EQ(code, QRVN_MM_RC_ACTION_FAILURE);
  EXPECT_EQ(amw_.calls("amwPlay"), 0u);
  // From stopped it plays, and 0 is written.
  o_->mci.ulState = QRVN_ST_STOPPED;
  EXPECT_EQ(send(2027, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(amw_.calls("amwPlay"), 1u);
  EXPECT_EQ(o_->mci.ulState, static_cast<u32>(QRVN_ST_PLAYING));
}

// The sequence's presentation answers every message with its code.
LRESULT CALLBACK sequenceProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Just 2029 gets a code. The rest must reach DefWindowProcA, because a window whose WM_NCCREATE
  // is answered with 0 is not created.
  if (msg == 2029) return 2109;
  return DefWindowProcA(hwnd, msg, w, l);
}

TEST_F(RemoteControl, SequenceAnswersBecomeTheStoredCode) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = sequenceProc;
  wc.lpszClassName = "QrvnTestSequence";
  RegisterClassA(&wc);
  openObject(MmApiBuilder::sequence());
  // A message-only window is enough, since it has to answer messages and is not shown.
  o_->seqPresentation.hwndSeqPresentation =
      CreateWindowExA(0, "QrvnTestSequence", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  windows_.push_back(o_->seqPresentation.hwndSeqPresentation);
  u16 code = kUntouched;
  EXPECT_EQ(send(2029, &code), 1);
  // The window's answer is kept in the panel's record first and copied to the caller's block from
  // there.
  EXPECT_EQ(o_->panel.usStoredCode, 2109);
  EXPECT_EQ(code, 2109);
  // Never forwarded, and still reported.
  code = kUntouched;
  // sequenceProc would answer 2035 with DefWindowProcA's 0, so a 2109 here can come only from the
  // code stored by 2029.
  EXPECT_EQ(send(2035, &code), 1);
  EXPECT_EQ(code, 2109);
  EXPECT_EQ(amw_.calls("amwPause"), 0u);
}

TEST_F(RemoteControl, MessagesOutsideTheFamilyAndRemoteCloseWithoutThree) {
  openObject(MmApiBuilder::video());
  // For 2224 the block is input: with 2 the message is declined and the block left alone, while 3
  // closes, as RemoteCloseWithThreeClosesAndLeavesTheBlock shows.
  u16 code = 2;
  EXPECT_EQ(send(2224, &code), 0);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(send(2224, nullptr), 0);
  for (UINT msg : {2026u, 2041u, 2045u, 2100u}) {
    code = kUntouched;
    EXPECT_EQ(send(msg, &code), 0) << msg;
    EXPECT_EQ(code, kUntouched) << msg;
  }
  // Attach hands out the panel's block and writes no code over it.
  GuiParms* attached = nullptr;
  // A stored code other than 0 makes a wrong write visible: 2057 written over the first two bytes
  // of the returned pointer would break the comparison below.
  o_->panel.usStoredCode = 2057;
  EXPECT_EQ(send(2025, &attached), 1);
  EXPECT_EQ(attached, panel_->block());
}

TEST_F(RemoteControl, WindowPositionInPercent) {
  // The services count y up from the screen's lower edge. A lower edge 200 above it and a height
  // of 400 put the top at screen height - 200 - 400.
  HWND w = window(WS_POPUP | WS_VISIBLE, 100, GetSystemMetrics(SM_CYSCREEN) - 200 - 400, 500, 400);
  answers_.hwndPresentation = w;
  answers_.lParentWidth = 1000;
  answers_.lParentHeight = 800;
  openObject(MmApiBuilder::video());
  WindowPositionBlock pos = {};
  EXPECT_EQ(send(2039, &pos), 1);
  // Against 1000 x 800: 100 is 10 percent, the top lies 800 - 200 - 400 = 200 below the
  // reference's top, which is 25 percent, and 500 and 400 are 50 percent each.
  EXPECT_EQ((std::vector<i32>{pos.lX, pos.lY, pos.lCx, pos.lCy, pos.usRc}), (std::vector<i32>{10, 25, 50, 50, 0}));
  // 150 is cut to 100 percent, so x becomes 1000; the fields at -1 keep their values. The block
  // comes back in pixels, with y counted upward.
  pos = {150, -1, -1, -1, kUntouched};
  EXPECT_EQ(send(2040, &pos), 1);
  EXPECT_EQ((std::vector<i32>{pos.lX, pos.lY, pos.lCx, pos.lCy, pos.usRc}),
            (std::vector<i32>{1000, 200, 500, 400, 0}));
  DestroyWindow(w);
  pos = {1, 2, 3, 4, kUntouched};
  EXPECT_EQ(send(2039, &pos), 1);
  // The code belongs behind the four 32-bit fields. Written at the start of the block, as for the
  // other messages, it would overwrite lX, which the next check would show.
  EXPECT_EQ(pos.usRc, QRVN_MM_RC_ACTION_FAILURE) << "at offset 16";
  EXPECT_EQ((std::vector<i32>{pos.lX, pos.lY, pos.lCx, pos.lCy}), (std::vector<i32>{1, 2, 3, 4}));
}

TEST_F(RemoteControl, RecordOnAStillImageCapturesWhileMonitoring) {
  openObject(MmApiBuilder::image());
  // The still image is presented through MCI here, so that record reaches the device.
  o_->panel.usPresentationKind = QRVN_PRES_MCI;
  o_->mci.hWndDisplay = window(WS_POPUP, 0, 0, 64, 48);
  u16 code = kUntouched;
  EXPECT_EQ(send(2028, &code), 1);
  EXPECT_EQ(code, QRVN_MM_RC_ACTION_FAILURE) << "stopped: nothing to capture";
  EXPECT_EQ(amw_.calls("amwCaptureFrame"), 0u);
  o_->mci.ulState = QRVN_ST_MONITORING;
  EXPECT_EQ(send(2028, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(amw_.calls("amwCaptureFrame"), 1u);
  // A capture that succeeds also marks the object as modified and records the edit function; the
  // refused one above stops before the device is called.
  EXPECT_EQ(o_->object.ulModified, 1u);
  EXPECT_EQ(o_->object.ulEditFunction, 2142u);
}

TEST_F(RemoteControl, MonitorOnADeviceObjectOnlyShowsItsDisplay) {
  openObject(MmApiBuilder::device());
  HWND display = window(WS_POPUP, 0, 0, 64, 48);
  o_->mci.hWndDisplay = display;
  // Includes the 0x20000 bit that lets a video start live view in the next test, so the missing
  // live calls are due to the kind of object and not to a lacking capability.
  o_->mci.ulCapabilities = 0x30000;
  u16 code = kUntouched;
  EXPECT_EQ(send(2031, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(IsWindowVisible(display));
  EXPECT_EQ(linesOf(amw_.log(), {"amwLiveInput", "amwLiveVideo"}), std::vector<std::string>{});
  EXPECT_NE(o_->mci.ulState, static_cast<u32>(QRVN_ST_MONITORING));
}

TEST_F(RemoteControl, MonitorOnAVideoStartsLiveView) {
  openObject(MmApiBuilder::video());
  o_->mci.ulCapabilities = 0x20000;
  u16 code = kUntouched;
  EXPECT_EQ(send(2031, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(o_->mci.ulState, static_cast<u32>(QRVN_ST_MONITORING));
  EXPECT_EQ(o_->object.ulEditFunction, 2141u);
  // Without the capability it is refused.
  o_->mci.ulState = QRVN_ST_STOPPED;
  // The state was put back to stopped first, so the refusal cannot come from monitoring that
  // already runs.
  o_->mci.ulCapabilities = 0;
  EXPECT_EQ(send(2031, &code), 1);
  EXPECT_EQ(code, QRVN_MM_RC_ACTION_FAILURE);
}

// What the host's release callback finds, and then poisons.
struct Released {
  // Points at the test's own code variable. The callback captures nothing, so it reaches the block
  // through this global.
  u16* block = nullptr;
  u16 codeSeen = 0;
  MmApiBuilder* object = nullptr;
} g_released;

TEST_F(RemoteControl, PanelCloseWritesItsCodeFirstAndTouchesNothingAfter) {
  openObject(MmApiBuilder::video());
  u16 code = kUntouched;
  g_released = {&code, 0, o_.get()};
  aiSetReleaseCallback([](MmApiInfo* info) {
    // The code is read before the block is overwritten with 0x5A5A. A later write by the panel
    // would replace that value, and a later read of the records would meet 0xDD bytes.
    g_released.codeSeen = *g_released.block;
    *g_released.block = 0x5A5A;
    // Every record of the host goes.
    memset(info, 0xDD, sizeof *info);
  });
  o_->panel.ulRemoteControlWord = 1;
  EXPECT_EQ(send(2225, &code), 1);
  // The block started as kUntouched, so a 0 seen inside the callback must have been written before
  // the release.
  EXPECT_EQ(g_released.codeSeen, 0) << "written before the close";
  EXPECT_EQ(code, 0x5A5A) << "nothing written after the close";
  EXPECT_EQ(aiw_.calls("aiReleaseMmApiInfo"), 1u);
  const std::vector<std::string> routes = panel_->routes();
  // Checks that the route was taken, not its place among the others.
  EXPECT_NE(std::find(routes.begin(), routes.end(), "66 16 0"), routes.end());
  // The fixture's records went; its panel needs no more.
  aiSetReleaseCallback(nullptr);
}

TEST_F(RemoteControl, RemoteCloseWithThreeClosesAndLeavesTheBlock) {
  openObject(MmApiBuilder::video());
  u16 code = 3;
  aiSetReleaseCallback([](MmApiInfo* info) { memset(info, 0xDD, sizeof *info); });
  EXPECT_EQ(send(2224, &code), 1);
  // Unlike 2225, which writes 0 before it closes, 2224 gets no code written: the 3 is still there.
  EXPECT_EQ(code, 3);
  EXPECT_EQ(aiw_.calls("aiReleaseMmApiInfo"), 1u);
  aiSetReleaseCallback(nullptr);
}

TEST_F(RemoteControl, BlocksOfAnotherThreadOrOutsideMemoryAreNotTouched) {
  openObject(MmApiBuilder::video());
  u16 code = kUntouched;
  LRESULT result = -1;
  HWND hwnd = panel();
  volatile LONG done = 0;
  // The thread works on this function's locals by reference, so it has to be joined before they go
  // out of scope.
  std::thread other([&] {
    result = SendMessageA(hwnd, 2033, 0, reinterpret_cast<LPARAM>(&code));
    InterlockedExchange(&done, 1);
  });
  // The panel's thread takes the sent message while it waits (at most 30 s).
  for (int i = 0; i < 3000 && !done; ++i) {
    Sleep(10);
    MSG m;
    // A sent message from another thread is delivered when the receiving thread looks at its
    // queue. Without this call SendMessageA in the other thread would not return.
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  // The result and the code are compared after the join, when the other thread can no longer
  // change them.
  other.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(code, kUntouched);
  EXPECT_EQ(amw_.calls("amwStop"), 0u);
  // A block in read-only memory is not written.
  auto* page = static_cast<u16*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  *page = kUntouched;
  DWORD old;
  // VirtualProtect fails without a place for the old protection, so it is passed although it is
  // not used again.
  VirtualProtect(page, 4096, PAGE_READONLY, &old);
  // The answer differs from the other thread's 0: the message is taken, and just the write to the
  // block is left out.
  EXPECT_EQ(send(2033, page), 1);
  EXPECT_EQ(*page, kUntouched);
  VirtualFree(page, 0, MEM_RELEASE);
}

TEST_F(RemoteControl, ObjectChangeWithoutAPresentationWindow) {
  openObject(MmApiBuilder::video());
  u16 code = kUntouched;
  EXPECT_EQ(send(2042, &code), 1);
  EXPECT_EQ(code, 0) << "an MCI object needs no window of this library to change";
  o_->mci.ulState = QRVN_ST_PLAYING;
  EXPECT_EQ(send(2042, &code), 1);
  EXPECT_EQ(code, QRVN_MM_RC_ACTION_FAILURE) << "a playing object is not changed";
  openObject(MmApiBuilder::image());
  qrvnui::UiScript script;
  // The script has to stand before the send, because the message box opens inside it and the send
  // returns only once the box is answered.
  script.expect(qrvnui::Match::messageBox("The presented object could not be changed.")).answer(IDOK);
  EXPECT_EQ(send(2042, &code), 1);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(code, QRVN_MM_RC_ACTION_FAILURE);
}

// A change of the presented object on an MCI presentation starts its
// transport again from the start, and a presentation window takes the new
// title; an object in its device's own window changes as well. A playing
// object is not changed.
TEST_F(RemoteControl, ObjectChangeOnAnMciPresentationStartsItAgain) {
  typedef u16(__cdecl * CreateWindowAction)(GuiParms*);
  for (const bool ownWindow : {false, true}) {
    SCOPED_TRACE(ownWindow ? "in the device's own window" : "in a presentation window");
    // Set before openObject, which registers these answers and opens the panel with them.
    answers_.ulCapabilities = QRVN_CAP_POSITION;
    answers_.winPos = {-1, -1, -1, -1};
    lstrcpyA(answers_.szFileType, "AVI");
    MmApiBuilder video = MmApiBuilder::video();
    video.title("First");
    video.panel.ulPositionControl = 1;
    video.mci.ulCapabilities = QRVN_CAP_POSITION;
    GuiParms* g = openObject(std::move(video));
    HWND shownIn = nullptr;
    if (ownWindow) {
      // In this pass the window belongs to the device, so no presentation window is created.
      o_->mci.hwndDevice = shownIn = window(WS_POPUP, 0, 0, 160, 120);
    } else {
      ASSERT_EQ(action<CreateWindowAction>("acTestCreatePresentationWindow")(g), 0);
      shownIn = o_->mci.hWndDisplay;
      windows_.push_back(shownIn);
    }
    ASSERT_TRUE(IsWindow(shownIn));
    SetWindowTextA(shownIn, "First");
    // Creating the presentation window may have left calls in the logs; the counts below must
    // start from zero.
    for (qrvnmm::StandIn* s : standIns()) s->reset();

    // The host has put the new object in place.
    o_->title("Second");
    o_->mci.ulState = QRVN_ST_PLAYING;
    // A position other than 0 shows both outcomes: the refused change leaves 3000, the accepted
    // one sets it to 0.
    o_->mci.ulPosition = 3000;
    u16 code = kUntouched;
    EXPECT_EQ(send(2042, &code), 1);
    EXPECT_EQ(code, QRVN_MM_RC_ACTION_FAILURE) << "a playing object is not changed";
    EXPECT_EQ(aew_.calls("aeRefreshObject"), 0u);
    EXPECT_EQ(o_->mci.ulPosition, 3000u);

    o_->mci.ulState = QRVN_ST_AT_END;
    code = kUntouched;
    EXPECT_EQ(send(2042, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(aew_.calls("aeRefreshObject"), 1u);
    EXPECT_EQ(aew_.calls("aeObjectChanged"), 1u);
    // One seek is expected, on device 0x7001 to position 0.
    EXPECT_EQ(linesOf(amw_.log(), {"amwSeek"}), std::vector<std::string>{"amwSeek 28673 0 0"});
    EXPECT_EQ(o_->mci.ulPosition, 0u);
    EXPECT_EQ(o_->panel.usSliderState, QRVN_SLIDER_NORMAL);
    EXPECT_EQ(linesOf(aew_.log(), {"aeSetProcessControlState"}),
              std::vector<std::string>{"aeSetProcessControlState 2023 1"});
    if (!ownWindow) {
      char title[32] = {};
      GetWindowTextA(shownIn, title, sizeof title);
      EXPECT_STREQ(title, "Second");
    }
    // Closed here so that the next pass starts without it; TearDown then skips the dead handle.
    DestroyWindow(shownIn);
  }
}

// The device of an MCI presentation is asked for before a transport message
// only when the object's device-request flag is set.
TEST_F(RemoteControl, DeviceIsRequestedForTransportMessagesOnlyWhenTheObjectNeedsIt) {
  typedef u16(__cdecl * RequestDevice)(GuiParms*);
  GuiParms* g = openObject(MmApiBuilder::video());
  const auto request = action<RequestDevice>("acRequestDevice");
  struct Case {
    u16 msg;
    bool requested;
  };
  const Case cases[] = {{2027, true},  {2030, true},  {2031, false}, {2033, true}, {2034, false},
                        {2035, true},  {2038, true},  {2039, false}, {2025, false}};
  o_->mci.ulDeviceRequest = 1;
  for (const Case& c : cases) {
    amw_.reset();
    // The function is called directly and takes the message from the panel's block, so nothing is
    // sent.
    g->usMsg = c.msg;
    // The answer is 1 both when the device was granted and when none had to be asked for; the call
    // count tells the two apart.
    EXPECT_EQ(request(g), 1) << c.msg;
    EXPECT_EQ(amw_.calls("amwRequestDevice"), c.requested ? 1u : 0u) << c.msg;
  }
  // A refused device answers 0; no flag, or a still image, asks nothing.
  g->usMsg = 2027;
  amw_.reset();
  amw_.script("amwRequestDevice", 0, 263);
  EXPECT_EQ(request(g), 0);
  amw_.reset();
  o_->mci.ulDeviceRequest = 0;
  EXPECT_EQ(request(g), 1);
  // The flag is set again, so that the kind of presentation alone keeps the device from being
  // asked for.
  o_->mci.ulDeviceRequest = 1;
  o_->panel.usPresentationKind = QRVN_PRES_IMAGE;
  EXPECT_EQ(request(g), 1);
  EXPECT_EQ(amw_.calls("amwRequestDevice"), 0u);
}

}  // namespace
