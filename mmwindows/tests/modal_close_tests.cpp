// The host closes the control panel while one of the panel's modal loops
// runs: a question of an action, a dialog of this library that an action
// opens, the object-settings sheet, a question asked from inside that
// dialog. Each case posts the host's close from inside the loop, answers
// what is left, and asserts that nothing returning from the loop touched
// the panel's released block (blocks are watched: a released one is
// inaccessible, so a touch faults), that the process heaps are sound, and
// that the presented object went back exactly once.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <mm/mmapi_builders.h>
#include <mm/standin.h>
#include <qrvn/mm_psheet.h>
#include <ui_harness.h>

#include "actions_double_library.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;

const int kMessageBox = 1, kGranularityDialog = 2;

bool heapsSound() {
  HANDLE heaps[256];
  const DWORD n = GetProcessHeaps(256, heaps);
  for (DWORD i = 0; i < n && i < 256; ++i)
    if (!HeapValidate(heaps[i], 0, nullptr)) return false;
  return true;
}

class ModalClose : public ::testing::Test, protected apwtest::PanelSurroundings {
 public:
  void TearDown() override {
    if (IsWindow(panel_)) DestroyWindow(panel_);
    watch(0);
  }
  // A panel whose block is watched from its first message.
  void open() {
    actions_.reset();
    abw_.reset();
    object_.mci.ulCapabilities = 0x40;  // no tool palette
    watch(1);
    panel_ = library_.createControlPanel(object_.info(), owner_.hwnd());
    ASSERT_NE(panel_, nullptr);
    ShowWindow(panel_, SW_SHOWNORMAL);
  }
  u32 watch(u32 on) { return library_.named<u32 (*)(u32)>("apTestWatchReleasedBlocks")(on); }
  static void modalDuring(const char* call, u32 kind) {
    FARPROC f = GetProcAddress(GetModuleHandleA("QRVNACW.DLL"), "acTestModalDuring");
    ASSERT_NE(f, nullptr);
    reinterpret_cast<void (*)(const char*, u32)>(f)(call, kind);
  }
  // How often the object went back: by the close, or with the panel's end.
  u32 handedBack() { return actions_.count("acHandBack") + abw_.calls("abPanelDestroyed"); }
  // The host closing its objects: its close, then the window's end.
  std::function<void(HWND)> hostCloses() {
    const HWND panel = panel_;
    return [panel](HWND) {
      PostMessageA(panel, WM_CLOSE, 0, 0);
      PostMessageA(panel, WM_GUIDESTROY, 0, 0);
    };
  }

  qrvnmm::MmApiBuilder object_ = qrvnmm::MmApiBuilder::audio();
  HWND panel_ = nullptr;
};

// The modal loops of the table: the action that runs one (none for the
// library's own sheet), the message that reaches it, and the steps inside.
struct ModalSite {
  const char* name;
  const char* call;
  u32 kind;
  UINT msg;
  WPARAM wParam;
  void (*steps)(ModalClose&, UiScript&);
};

const ModalSite kSites[] = {
    {"QuestionOfACommand", "acSaveActions", kMessageBox, WM_COMMAND, 2120,
     [](ModalClose& t, UiScript& s) { s.expect(Match::messageBox("acSaveActions")).run("host", t.hostCloses()); }},
    {"DialogOfACommand", "acShowGranularityWindow", kGranularityDialog, WM_COMMAND, 2067,
     [](ModalClose& t, UiScript& s) { s.expect(Match::window("Slider Increment")).run("host", t.hostCloses()); }},
    {"ObjectSettingsSheet", nullptr, 0, WM_COMMAND, 2086,
     [](ModalClose& t, UiScript& s) {
       s.expect(Match::window("Object Settings for Audio")).run("host", t.hostCloses());
     }},
    {"QuestionFromInsideADialog", "acShowGranularityWindow", kGranularityDialog, WM_COMMAND, 2067,
     [](ModalClose& t, UiScript& s) {
       s.expect(Match::window("Slider Increment")).run("ask on OK", [](HWND d) {
         ModalClose::modalDuring("acSetGranularityActions", kMessageBox);
         SendMessageA(d, WM_COMMAND, 2069, 0);
       });
       s.expect(Match::messageBox("acSetGranularityActions")).run("host", t.hostCloses());
     }},
    {"QuestionOfATimer", "acHandleTimerEvents", kMessageBox, WM_TIMER, 1,
     [](ModalClose& t, UiScript& s) {
       s.expect(Match::messageBox("acHandleTimerEvents")).run("host", t.hostCloses());
     }},
    {"QuestionOfARemoteControl", "acProcessDynamicWindowingMsg", kMessageBox, 2025, 0,
     [](ModalClose& t, UiScript& s) {
       s.expect(Match::messageBox("acProcessDynamicWindowingMsg")).run("host", t.hostCloses());
     }},
};

struct ClosedInsideALoop : ModalClose, ::testing::WithParamInterface<ModalSite> {};

// The double's loops are owned by the block's window, so they end with the
// panel; the library's own dialogs and sheet are owned by it too.
TEST_P(ClosedInsideALoop, ThePanelEndsAndNothingTouchesItAfter) {
  const ModalSite& site = GetParam();
  open();
  if (site.call) modalDuring(site.call, site.kind);
  LRESULT result = -1;
  {
    UiScript script;
    site.steps(*this, script);
    result = SendMessageA(panel_, site.msg, site.wParam, 0);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_FALSE(IsWindow(panel_));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(handedBack(), 1u);
  EXPECT_EQ(actions_.count("acTerminateProcess"), 1u);
  EXPECT_TRUE(heapsSound());
  EXPECT_EQ(watch(0), 0u) << "a released block was written after its release";
}

INSTANTIATE_TEST_SUITE_P(ModalSites, ClosedInsideALoop, ::testing::ValuesIn(kSites),
                         [](const ::testing::TestParamInfo<ModalSite>& p) { return std::string(p.param.name); });

// A second close that comes while the close asks its question is refused:
// one close runs to its end, and the object goes back once.
TEST_F(ModalClose, ASecondCloseDuringTheClosesQuestionIsRefused) {
  open();
  modalDuring("acTerminateProcess", kMessageBox);
  const HWND panel = panel_;
  {
    UiScript script;
    script.expect(Match::messageBox("acTerminateProcess"))
        .run("the host closes again", [panel](HWND) { SendMessageA(panel, WM_CLOSE, 0, 0); })
        .answer(IDOK);
    SendMessageA(panel_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(actions_.count("acTerminateProcess"), 1u);
  EXPECT_EQ(actions_.count("acHandBack"), 1u);
  ASSERT_TRUE(IsWindow(panel_));
  SendMessageA(panel_, WM_GUIDESTROY, 0, 0);
  EXPECT_EQ(handedBack(), 1u);
}

// The host's close hands the object back while the sheet stays open: an
// OK pressed afterwards stores nothing into the object that went back.
TEST_F(ModalClose, TheSheetStoresNothingAfterItsPanelHandedTheObjectBack) {
  MmValidPsheetOptions options = {};
  object_.info()->pPsheetOptions = &options;
  object_.mci.usDeviceType = 0;  // no connector to offer
  object_.panel.usMode = QRVN_PANEL_EDIT;
  object_.attributes.ulExistingObject = 1;
  object_.attributes.ulRecordMode = QRVN_REC_OVERWRITE;
  open();
  const HWND panel = panel_;
  {
    UiScript script;
    script.expect(Match::window("Object Settings for Audio"))
        .click(2326)
        .run("the host closes", [panel](HWND) { SendMessageA(panel, WM_CLOSE, 0, 0); })
        .pressButton(PSBTN_OK);
    SendMessageA(panel_, WM_COMMAND, 2086, 0);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(actions_.count("acHandBack"), 1u);
  EXPECT_EQ(object_.attributes.ulRecordMode, static_cast<u32>(QRVN_REC_OVERWRITE));
}

}  // namespace
