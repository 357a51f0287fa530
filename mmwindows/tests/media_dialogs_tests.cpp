// The media dialogs against a double of the actions and the stand-in of
// the capture and presentation layer: which buttons end them and which
// entries they reach, and the pictures of each.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <mm/mmapi_builders.h>
#include <mm/standin.h>
#include <ui_harness.h>

#include "actions_double_library.h"
#include "library_state.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;

typedef HWND (*Creator)(MmApiInfo*, HWND);

class MediaDialogs : public ::testing::Test {
 protected:
  // Logs and counts start empty for each test, because the expectations compare whole logs and
  // exact counts.
  void SetUp() override {
    actions_.reset();
    aiw_.reset();
    aew_.reset();
    qrvnui::HelpCatcher::instance().clear();
    // A stored image of 640 x 480 shown at 320 x 240.
    object_.imageInfo.lImageWidth = 640;
    object_.imageInfo.lImageHeight = 480;
    object_.imageInfo.lDisplayWidth = 320;
    object_.imageInfo.lDisplayHeight = 240;
  }
  Creator creator(const char* name) { return library_.named<Creator>(name); }
  // Handles what is queued and returns when the queue is empty; GetMessage would wait for more.
  void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  apwtest::ActionsDoubleLibrary library_;
  apwtest::ActionsDouble actions_;
  qrvnmm::StandIn aiw_{"QRVNAIW"};
  qrvnmm::StandIn aew_{"QRVNAEW"};
  qrvnui::OwnerWindow owner_;
  qrvnmm::MmApiBuilder object_ = qrvnmm::MmApiBuilder::video();
};

TEST_F(MediaDialogs, TheSourceSelectionTakesItsSelectionOnlyOnOk) {
  struct Case {
    const char* what;
    // Receives the script step and adds the action that ends the dialog, so one loop can serve
    // five ways out.
    std::function<void(qrvnui::Step&)> end;
    u32 taken;
  };
  // Three ways out leave the selection untaken: the close box, IDCANCEL and the Cancel button. OK
  // and IDOK each take it once, and IDOK does so even though the script selects nothing first.
  const Case cases[] = {
      {"close box", [](qrvnui::Step& s) { s.run("close", [](HWND h) { SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }); }, 0},
      {"Esc", [](qrvnui::Step& s) { s.command(IDCANCEL); }, 0},
      {"Cancel", [](qrvnui::Step& s) { s.click(2450); }, 0},
      {"OK", [](qrvnui::Step& s) { s.select(2448, 1).click(2449); }, 1},
      {"Enter", [](qrvnui::Step& s) { s.command(IDOK); }, 1},
  };
  bool pictured = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aiw_.reset();
    UiScript script;
    qrvnui::Step& step = script.expect(Match::window("Object Selection"));
    // The picture is queued before the ending action, since the dialog is gone afterwards; one
    // picture from the first case is enough.
    if (!pictured) step.screenshot("DLG_CAPT_SRC_LIST");
    pictured = true;
    c.end(step);
    HWND remembered = creator("apCreateCaptureSourceSelection")(object_.info(), owner_.hwnd());
    // Clears messages left by the ended dialog so that they do not reach the next case.
    pump();
    EXPECT_TRUE(script.finished());
    // The creator answers a handle even when the dialog was cancelled, so the answer does not tell
    // whether a source was taken.
    EXPECT_NE(remembered, nullptr);
    EXPECT_EQ(aiw_.calls("aiFillCaptureSources"), 1u);
    EXPECT_EQ(aiw_.calls("aiTakeCaptureSource"), c.taken);
  }
}

TEST_F(MediaDialogs, TheSelectionsAskTheirOwnHelp) {
  struct Case {
    const char* creator;
    int help, ok;
    unsigned long context;
    const char* fill;
    const char* take;
    const char* picture;
  };
  // Both dialogs have the same caption, so the ids and the entries reached tell them apart. The
  // source has no picture here because the test above takes it.
  for (const Case& c : {Case{"apCreateCaptureSourceSelection", 2451, 2449, 2446, "aiFillCaptureSources",
                             "aiTakeCaptureSource", nullptr},
                        Case{"apCreateCaptureTargetSelection", 2467, 2465, 2462, "aiFillCaptureTargets",
                             "aiTakeCaptureTargets", "DLG_CAPT_DST_LIST"}}) {
    SCOPED_TRACE(c.creator);
    aiw_.reset();
    qrvnui::HelpCatcher::instance().clear();
    UiScript script;
    qrvnui::Step& step = script.expect(Match::window("Object Selection"));
    if (c.picture) step.screenshot(c.picture);
    step.click(c.help).click(c.ok);
    creator(c.creator)(object_.info(), owner_.hwnd());
    EXPECT_TRUE(script.finished());
    const auto& calls = qrvnui::HelpCatcher::instance().calls();
    // One call in all: the Help button asks for help and the OK that follows does not.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, static_cast<unsigned>(HELP_CONTEXT));
    EXPECT_EQ(calls[0].data, c.context);
    EXPECT_EQ(aiw_.calls(c.fill), 1u);
    EXPECT_EQ(aiw_.calls(c.take), 1u);
  }
}

TEST_F(MediaDialogs, TheRecordModeEndsOnlyOnOkAfterChangingTheMode) {
  UiScript script;
  script.expect(Match::window("Select Record Mode"))
      .screenshot("SELECT_REC_MODE")
      .run("close and cancel",
           [](HWND h) {
             // Both messages are sent, not posted, so they have been handled in full before the
             // next step looks at the window.
             SendMessageA(h, WM_CLOSE, 0, 0);
             SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
           })
      .run("still open", [this](HWND h) {
        EXPECT_TRUE(IsWindow(h));
        EXPECT_EQ(actions_.count("acChangeRecordMode"), 0u);
      })
      .click(2878);
  HWND after = creator("apCreateSelectRecordMode")(object_.info(), owner_.hwnd());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(after, nullptr) << "the dialog forgets itself when it is destroyed";
  // The default mode is set when the dialog opens, and the change is logged once, with the id of
  // the OK button. The refused close and cancel leave no entry.
  EXPECT_EQ(actions_.log(), "acSetDefaultRecordMode 0 0\nacChangeRecordMode 2878 0\n");
}

TEST_F(MediaDialogs, OnlyOkOfTheSliderIncrementApplies) {
  struct Case {
    int end;
    const char* log;
  };
  // The first line of each log comes from opening the dialog. The double-click on the list adds
  // nothing and does not end it; only 2069 adds a second line, while 2070 leaves the log as it
  // was.
  for (const Case& c : {Case{2069, "acSetGranularityActions 0 0 1\nacSetGranularityActions 2069 0 2\n"},
                        Case{2070, "acSetGranularityActions 0 0 1\n"}}) {
    SCOPED_TRACE(c.end);
    actions_.reset();
    UiScript script;
    qrvnui::Step& step = script.expect(Match::window("Slider Increment"));
    if (c.end == 2069) step.screenshot("GRANULARITY");
    step.command(2071, LBN_DBLCLK).click(c.end);
    creator("apCreateGranularity")(object_.info(), owner_.hwnd());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(actions_.log(), c.log);
  }
}

TEST_F(MediaDialogs, TheImageDimensionsStayAfterViewAndAFailedScale) {
  // Only the first scaling answers 2085. The first click on 2635 therefore leaves the dialog open,
  // and the second gets the normal answer and ends it.
  actions_.script("acScaleOriginalImage", 1, 2085);
  UiScript script;
  script.expect(Match::window("Image Dimensions"))
      .screenshot("SCALE_IMAGE_DLG")
      .click(2636)
      .click(2635)
      .run("still open",
           [](HWND h) {
             EXPECT_TRUE(IsWindow(h));
             char size[32] = "";
             GetDlgItemTextA(h, 2630, size, sizeof size);
             // The text shows the stored size, 640 x 480, not the 320 x 240 at which the image is
             // displayed.
             EXPECT_STREQ(size, "640 x 480") << "the dimensions stay";
           })
      .click(2635);
  creator("apCreateScaleImage")(object_.info(), owner_.hwnd());
  EXPECT_TRUE(script.finished());
  // Two scaling entries show that the failed attempt did reach the action and that the button
  // could be used again.
  EXPECT_EQ(actions_.log(),
            "acInitScaleImageDlg 0 0\nacShowScaledImage 2636 0\nacScaleOriginalImage 2635 0\n"
            "acScaleOriginalImage 2635 0\n");
}

TEST_F(MediaDialogs, ClosingTheInstructionsEndsTheMessageLoop) {
  HWND window = creator("apCreateCaptureInstructions")(object_.info(), owner_.hwnd());
  ASSERT_NE(window, nullptr);
  // The text is filled in during creation, before the window is shown, and goes to control 2213.
  EXPECT_EQ(aiw_.log(), "aiFillCaptureInstructions 2213\n");
  char text[200] = "";
  GetDlgItemTextA(window, 2213, text, sizeof text);
  EXPECT_NE(std::string(text), "");
  if (qrvnui::screenshotsTaken()) {
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_TRUE(qrvnui::saveScreenshot(window, "CAPTUREINSTRUCTIONS"));
  }
  EXPECT_EQ(library_.lastWindow(AP_MAIN_WINDOW), window);
  SendMessageA(window, WM_CLOSE, 0, 0);
  MSG msg = {};
  bool quit = false;
  // WM_QUIT is delivered only after the other posted messages, so the loop dispatches those first.
  // It has to be removed here, or it would end the message loop of a later dialog.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message != WM_QUIT) {
      DispatchMessageA(&msg);
      continue;
    }
    quit = true;
    EXPECT_EQ(msg.wParam, 0u);
  }
  EXPECT_TRUE(quit);
  // WM_CLOSE only asks the loop to quit; the window is destroyed by this message, and the library
  // forgets it then.
  SendMessageA(window, WM_GUIDESTROY, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(library_.lastWindow(AP_MAIN_WINDOW), nullptr);
}

TEST_F(MediaDialogs, TheSequencePresentationHandsItsWorkToTheLayer) {
  // Set before the creation because the caption is read from the object while the window is being
  // made.
  object_.title("Welcome sequence");
  HWND window = creator("apCreateSequencePresentation")(object_.info(), owner_.hwnd());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(aiw_.calls("aiSeqPresentationStart"), 1u);
  char caption[64] = "";
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Welcome sequence") << "the layer names the window for its sequence";
  EXPECT_EQ(aew_.calls("aeObjectChanged"), 1u);
  HMENU menu = GetMenu(window);
  ASSERT_NE(menu, nullptr) << "the menu SeqPresentation of the message library";
  char item[32] = "";
  GetMenuStringA(menu, 2541, item, sizeof item, MF_BYCOMMAND);
  EXPECT_STREQ(item, "&Stop");
  RECT client, button;
  GetClientRect(window, &client);
  GetWindowRect(GetDlgItem(window, 2541), &button);
  // GetWindowRect gives screen coordinates, so both corners are converted to the window's client
  // area. The menu bar lies outside that area, which makes the comparison show whether the buttons
  // still fit below it.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&button), 2);
  EXPECT_LE(button.bottom, client.bottom) << "the buttons stay inside under the menu bar";
  if (qrvnui::screenshotsTaken()) {
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_TRUE(qrvnui::saveScreenshot(window, "SEQPRESENTATION"));
  }
  // Drops the entries made at creation, so that the log holds only the messages sent next.
  aiw_.reset();
  for (int id : {2539, 2540, 2541, 2542}) SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
  SendMessageA(window, WM_SIZE, 0, MAKELPARAM(200, 100));
  SendMessageA(window, WM_TIMER, 1, 0);
  SendMessageA(window, WM_USER + 5, 0, 0);
  SendMessageA(window, WM_CLOSE, 0, 0);
  // The order is the order of sending, and the last number is the button id or the raw message
  // number: WM_SIZE is 5, WM_TIMER 275, WM_USER + 5 is 1024 + 5 = 1029, and WM_CLOSE 16.
  EXPECT_EQ(aiw_.log(),
            "aiSeqPresentationButton 2539\naiSeqPresentationButton 2540\naiSeqPresentationButton 2541\n"
            "aiSeqPresentationButton 2542\naiSeqPresentationSize 5\naiSeqPresentationTimer 275\n"
            "aiSeqPresentationMessage 1029\naiSeqPresentationClose 16\n");
  EXPECT_TRUE(IsWindow(window)) << "the layer decides when it ends";
  // WM_CLOSE was only passed on to the layer; this message is the one that destroys the window.
  SendMessageA(window, WM_GUIDESTROY, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
