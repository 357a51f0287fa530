// The presentation window in the control panel's life: the display
// window's set-up makes and titles it; the panel's close releases what its
// kind holds and destroys it before the host gets its block back; a change
// of the presented object on an MCI window starts its transport again.
#include "presentation_fixture.h"

#include <qrvnamw.h>

extern "C" u16 acSetupDisplayWindow(GuiParms* g);

namespace {

using qrvnmm::MmApiBuilder;
using qrvnpres::callsOf;
using qrvnpres::noAnswers;
using qrvnpres::PresentationTest;
using qrvnpres::pump;

// The host's release callback sees whether the window is gone.
HWND g_windowAtRelease = nullptr;
bool g_windowAliveAtRelease = true;
void onRelease(MmApiInfo*) { g_windowAliveAtRelease = IsWindow(g_windowAtRelease) != 0; }

class Lifecycle : public PresentationTest {
 protected:
  // A video on a modelled digital-video device, its position control shown.
  static MmApiBuilder shownVideo(const char* title, u32 lengthMs) {
    AmwDeviceModel model = {QRVN_DEV_DIGITAL_VIDEO, "vid1", lengthMs, 25};
    amwDefineDevice(0x7001, &model);
    MmApiBuilder video = MmApiBuilder::video();
    video.title(title).device(0x7001, "vid1", lengthMs);
    video.object.usDisplayWidth = 160;
    video.object.usDisplayHeight = 120;
    video.panel.ulPositionControl = 1;
    video.panel.usSliderIncrements = 110;
    video.panel.usSliderDimension = 110;
    video.mci.ulCapabilities = QRVN_CAP_POSITION;
    return video;
  }
};

TEST_F(Lifecycle, SetUpMakesAndTitlesThePresentationWindow) {
  const std::string file = qrvnpres::writeBitmapFile("lifecycle.bmp", 64, 48, RGB(0, 0x80, 0));
  MmApiBuilder image = MmApiBuilder::image();
  image.localFile(file).title("Harbour at dawn");
  image.object.ulLoaded = 1;
  AeHostAnswers none = noAnswers();
  open(std::move(image), &none);
  ASSERT_EQ(acSetupDisplayWindow(panel_->block()), 0);
  HWND hwnd = object().imageInfo.hwndPresentation;
  ASSERT_NE(hwnd, nullptr);
  made_.push_back(hwnd);
  char title[64] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Harbour at dawn");
  EXPECT_EQ(object().imageInfo.lImageWidth, 64);

  // Audio has no presentation window; a request-less object fails.
  open(MmApiBuilder::audio(), &none);
  EXPECT_EQ(acSetupDisplayWindow(panel_->block()), 0);
  EXPECT_EQ(object().mci.hWndDisplay, nullptr);
  MmApiBuilder video = MmApiBuilder::video();
  open(std::move(video), &none);
  object().info()->pRequest = nullptr;
  EXPECT_EQ(acSetupDisplayWindow(panel_->block()), QRVN_MM_RC_STEP_FAILED);
}

TEST_F(Lifecycle, PanelCloseReleasesTheImageAndTheWindowBeforeTheHost) {
  const u32 before = ImgOpenCount();
  const std::string file = qrvnpres::writeBitmapFile("lifecycle_close.bmp", 64, 48, RGB(0, 0x80, 0));
  MmApiBuilder image = MmApiBuilder::image();
  image.localFile(file).title("Closing");
  image.object.ulLoaded = 1;
  AeHostAnswers none = noAnswers();
  open(std::move(image), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  EXPECT_GT(ImgOpenCount(), before);
  g_windowAtRelease = hwnd;
  g_windowAliveAtRelease = true;
  aiSetReleaseCallback(onRelease);
  SendMessageA(panel_->hwnd(), WM_CLOSE, 0, 0);
  aiSetReleaseCallback(nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(g_windowAliveAtRelease);
  EXPECT_EQ(ImgOpenCount(), before);
  EXPECT_EQ(callsOf(aiw_, "aiReleaseMmApiInfo").size(), 1u);
}

TEST_F(Lifecycle, PanelCloseDeletesTheMetafile) {
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, 50, 40);
  HMETAFILE mf = CloseMetaFile(dc);
  std::vector<BYTE> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteMetaFile(mf);
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "lifecycle.wmf";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  MmApiBuilder meta = MmApiBuilder::metafile();
  meta.localFile(path);
  AeHostAnswers none = noAnswers();
  open(std::move(meta), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  HMETAFILE loaded = object().metaFileInfo.hMetaFile;
  ASSERT_NE(loaded, nullptr);
  SendMessageA(panel_->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(object().metaFileInfo.hMetaFile, nullptr);
  EXPECT_EQ(GetMetaFileBitsEx(loaded, 0, nullptr), 0u) << "the handle is deleted";
}

TEST_F(Lifecycle, ObjectChangeOnAnMciWindowStartsTheTransportAgain) {
  MmApiBuilder video = shownVideo("First", 4000);
  video.mci.ulState = QRVN_ST_AT_END;
  AeHostAnswers answers = noAnswers();
  answers.ulCapabilities = QRVN_CAP_POSITION;
  open(std::move(video), &answers);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  aew_.reset();
  amw_.reset();
  object().title("Second");
  object().mci.ulPosition = 3000;
  qrvnui::UiScript noBoxes(10000);  // a failure message would fail the test
  SendMessageA(hwnd, QRVN_MM_MSG_OBJECT_CHANGED, 0, 0);
  EXPECT_TRUE(noBoxes.finished());
  EXPECT_EQ(callsOf(aew_, "aeRefreshObject").size(), 1u);
  EXPECT_EQ(callsOf(aew_, "aeObjectChanged").size(), 1u);
  EXPECT_EQ(callsOf(aew_, "aeRefreshLength").size(), 1u);
  EXPECT_EQ(object().mci.ulPosition, 0u);
  EXPECT_EQ(callsOf(amw_, "amwSeek").size(), 1u);
  EXPECT_EQ(callsOf(aew_, "aeSetProcessControlState 2023 1").size(), 1u);
  EXPECT_EQ(object().panel.usSliderState, QRVN_SLIDER_NORMAL);
  char title[32] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Second");
  amwResetDevices();
}

// A deactivated MCI window whose device no longer plays is played again on
// the panel: the end of that play reaches the panel's state, and the
// position timer stops there at its next tick.
TEST_F(Lifecycle, PlayResumedOnDeactivationEndsOnThePanel) {
  MmApiBuilder video = shownVideo("Resumed", 1000);
  video.panel.usPositionCheckpoints = 1000;  // a tick every few milliseconds
  video.mci.ulDeviceRequest = 1;
  AeHostAnswers answers = noAnswers();
  answers.ulCapabilities = QRVN_CAP_POSITION;
  open(std::move(video), &answers);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  HWND panel = panel_->hwnd();
  object().mci.ulState = QRVN_ST_PLAYING;  // the state says playing; the device stands
  amw_.reset();
  SendMessageA(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(callsOf(amw_, "amwPlay").size(), 1u);
  EXPECT_EQ(object().mci.usNotifyAction, QRVN_NOTIFY_PLAY);
  amwAdvance(1000);
  pump(50);
  EXPECT_EQ(object().mci.ulState, static_cast<u32>(QRVN_ST_AT_END));
  EXPECT_EQ(object().mci.usNotifyAction, 0);
  EXPECT_FALSE(KillTimer(panel, QRVN_TIMER_POSITION)) << "the tick after the end stops the timer";
  EXPECT_FALSE(KillTimer(hwnd, QRVN_TIMER_POSITION));
  amwResetDevices();
}

// A modified image whose panel and window both close while one of them
// asks whether to save: the host's close of the panel, or the image's own
// close, posted from inside the box. The close that asks runs to its end,
// the other is refused, and the object goes back to the host once.
TEST_F(Lifecycle, CloseDuringTheSaveQuestionOfTheOtherWindowIsRefused) {
  const struct {
    const char* name;
    bool panelAsks;  // else the image window asks, and the panel closes after it
  } cases[] = {{"panel asks, image closes", true}, {"image asks, panel closes", false}};
  const std::string file = qrvnpres::writeBitmapFile("lifecycle_question.bmp", 64, 48, RGB(0, 0x80, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const u32 before = ImgOpenCount();
    MmApiBuilder image = MmApiBuilder::image();
    image.localFile(file).title("Asked");
    image.object.ulLoaded = 1;
    image.mci.ulCapabilities = 0x800;
    AeHostAnswers none = noAnswers();
    open(std::move(image), &none);
    HWND hwnd = nullptr;
    ASSERT_EQ(create(&hwnd), 0);
    object().object.ulModified = 1;
    HWND panel = panel_->hwnd();
    HWND asking = c.panelAsks ? panel : hwnd, other = c.panelAsks ? hwnd : panel;
    aiw_.reset();
    abw_.reset();
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("Save Changes", "The object was changed. Do you want to save the changes?"))
        .run("close", [&](HWND) {
          PostMessageA(other, WM_CLOSE, 0, 0);
          pump(2);
        })
        .answer(IDNO);
    SendMessageA(asking, WM_CLOSE, 0, 0);
    EXPECT_TRUE(script.finished());
    pump(5);
    EXPECT_EQ(callsOf(abw_, "abMessageBox").size(), 1u);
    EXPECT_EQ(callsOf(aiw_, "aiReleaseMmApiInfo").size(), 1u);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(ImgOpenCount(), before);
    EXPECT_EQ(panel_->block()->pMmApiInfo, nullptr);
  }
}

}  // namespace

namespace {

class Subclassing : public PresentationTest {};

TEST_F(Subclassing, TextControlReportsClicksUntilItsEntryIsDeleted) {
  MmApiBuilder text = MmApiBuilder::text();
  text.panel.ulSelectionMask = 0x3F;
  AeHostAnswers none = noAnswers();
  open(std::move(text), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  HWND edit = GetDlgItem(hwnd, 2612);
  const LONG_PTR original = GetWindowLongPtrA(edit, GWLP_WNDPROC);
  ASSERT_EQ(acTestSubclassTextPresentControl(info(), edit), 0);
  aiw_.reset();
  SendMessageA(edit, WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(callsOf(aiw_, "aiReportSelectionEvent"), std::vector<std::string>{"aiReportSelectionEvent 2"});
  EXPECT_EQ(acTestDeleteWndProcEntryFromList(edit, 1), 0);
  EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), original);
  EXPECT_EQ(acTestDeleteWndProcEntryFromList(edit, 1), QRVN_MM_RC_STEP_FAILED) << "no entry any more";
  EXPECT_EQ(acTestDeleteWndProcEntryFromList(edit, 3), 0) << "a list that was never made";
  EXPECT_EQ(acTestSubclassTextPresentControl(info(), nullptr), QRVN_MM_RC_STEP_FAILED);
}

TEST_F(Subclassing, ImageChangeClosesTheOldImages) {
  const std::string first = qrvnpres::writeBitmapFile("change_first.bmp", 40, 30, RGB(1, 2, 3));
  const std::string second = qrvnpres::writeBitmapFile("change_second.bmp", 80, 60, RGB(4, 5, 6));
  const u32 before = ImgOpenCount();
  MmApiBuilder image = MmApiBuilder::image();
  image.localFile(first);
  image.object.ulLoaded = 1;
  AeHostAnswers none = noAnswers();
  open(std::move(image), &none);
  HWND hwnd = nullptr;
  ASSERT_EQ(create(&hwnd), 0);
  const u32 open1 = ImgOpenCount();
  object().localFile(second);
  SendMessageA(hwnd, QRVN_MM_MSG_OBJECT_CHANGED, 0, 0);
  EXPECT_EQ(object().imageInfo.lImageWidth, 80);
  EXPECT_EQ(ImgOpenCount(), open1);
  SendMessageA(panel_->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(ImgOpenCount(), before);
}

}  // namespace
