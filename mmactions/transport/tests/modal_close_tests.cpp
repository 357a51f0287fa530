// Closes that reach the panel while one of its actions waits in a box or a
// dialog: the host's WM_CLOSE, or the object's own close request through
// the remote control, posted from inside the modal loop. Whatever the box,
// exactly one close runs to its end, the object is handed back once, and
// nothing of it is touched after the hand-back. And the host's end of the
// panel's window during the save question, asked by the panel's close or by
// the end of the object's image window: nothing of the object is touched
// after the panel went.
#include <qrvnabw.h>

#include "panel_test_support.h"
#include "presentation_fixture.h"

namespace {

using namespace actest;

typedef void (*SetApEntries)(int(__cdecl*)(void), int(__cdecl*)(MmApiInfo*, HWND), void*, void*);

// The record-mode dialog of the multimedia windows, stood in for by a box
// of the same modal kind.
int __cdecl showNothing(void) { return 0; }
int __cdecl recordModeBox(MmApiInfo*, HWND owner) {
  MessageBoxA(owner, "Which record mode?", "Select Record Mode", MB_OK);
  return 0;
}

u16 g_closeRequest = 3;  // the remote control's close request

enum class Closer { Host, ObjectRequest };
// What the host does with the records it gets back: poisons them, to show
// any write after the hand-back, or frees them.
enum class Release { Poison, Free };

// Each case runs on the panel made as a dialog and as a window of its own
// class, whose block is in the class slot.
class ModalClose : public PanelTest, public ::testing::WithParamInterface<qrvnmm::PanelKind> {
 protected:
  void SetUp() override {
    panelKind_ = GetParam();
    PanelTest::SetUp();
  }
  void TearDown() override {
    aiSetReleaseCallback(nullptr);
    if (acw_) action<SetApEntries>("acTestSetApEntries")(nullptr, nullptr, nullptr, nullptr);
    PanelTest::TearDown();
  }
  void post(Closer closer) {
    if (closer == Closer::Host)
      PostMessageA(panelHwnd(), WM_CLOSE, 0, 0);
    else
      PostMessageA(panelHwnd(), QRVN_MM_REMOTE_CLOSE, 0, reinterpret_cast<LPARAM>(&g_closeRequest));
  }

 public:
  // What the table's steps reach.
  HWND panelWindow() const { return panelHwnd(); }
  void failNextSeek() { amw.script("amwSeek", 1, 263); }
  void askRecordModeInABox() {
    action<SetApEntries>("acTestSetApEntries")(showNothing, recordModeBox, nullptr, nullptr);
  }
  LPARAM remoteBlock() { return reinterpret_cast<LPARAM>(&remoteCode_); }

 protected:
  u16 remoteCode_ = 0;
};

struct ModalSite {
  const char* name;
  // The object's state and the stand-ins' answers that lead to the box.
  void (*prepare)(ModalClose&, MmApiBuilder&);
  // What the panel is asked to do; it returns when the action has ended.
  void (*start)(ModalClose&);
  const char* caption;  // "" for the message boxes of the services
  const char* text;
  int answer;
  bool remote;  // the sender of a remote message learns of the failure
};

const ModalSite kSites[] = {
    {"save question of the panel's close",
     [](ModalClose&, MmApiBuilder& o) { o.object.ulModified = 1; },
     [](ModalClose& t) { SendMessageA(t.panelWindow(), WM_CLOSE, 0, 0); }, "Save Changes",
     "The object was changed. Do you want to save the changes?", IDNO, false},
    {"failed seek of the position slider",
     [](ModalClose& t, MmApiBuilder& o) {
       o.panel.usSliderState = QRVN_SLIDER_TRACKING;
       t.failNextSeek();
     },
     [](ModalClose& t) {
       HWND slider = GetDlgItem(t.panelWindow(), QRVN_ID_POSITION_SLIDER);
       SendMessageA(t.panelWindow(), WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(slider));
     },
     "", "The position could not be changed.", IDOK, false},
    {"record-mode dialog of a recording",
     [](ModalClose& t, MmApiBuilder& o) {
       o.attributes.ulRecordMode = QRVN_REC_ASK;
       t.askRecordModeInABox();
     },
     [](ModalClose& t) { SendMessageA(GetDlgItem(t.panelWindow(), QRVN_ID_RECORD), BM_CLICK, 0, 0); },
     "Select Record Mode", "Which record mode?", IDOK, false},
    {"thumbnail store of a save",
     [](ModalClose&, MmApiBuilder& o) {
       // Without communications the object services refuse the thumbnail.
       o.mode(QRVN_PANEL_EDIT);
       o.object.ulModified = 1;
       o.object.pThumbnailBuffer = malloc(64);
       o.object.ulThumbnailSize = 64;
     },
     [](ModalClose& t) { SendMessageA(t.panelWindow(), WM_COMMAND, QRVN_ID_MENU_SAVE, 0); }, "Thumbnail",
     "The thumbnail could not be made or stored.", IDRETRY, false},
    {"failure message of a remote play",
     [](ModalClose&, MmApiBuilder& o) { o.object.usObjectKind = 6; },
     [](ModalClose& t) { SendMessageA(t.panelWindow(), 2027, 0, t.remoteBlock()); },
     "", "The object cannot be played.", IDOK, true},
};

TEST_P(ModalClose, OneCloseRunsToItsEndAndNothingIsTouchedAfterTheHandBack) {
  for (const ModalSite& site : kSites) {
    for (Closer closer : {Closer::Host, Closer::ObjectRequest}) {
      for (Release release : {Release::Poison, Release::Free}) {
        SCOPED_TRACE(std::string(site.name) + (closer == Closer::Host ? ", host's close" : ", object's close") +
                     (release == Release::Poison ? ", records poisoned" : ", records freed"));
        MmApiBuilder* object = new MmApiBuilder(shownAudio(QRVN_CAP_POSITION | 0x800));
        definePlayableDevice(*object, 0x7001, 5000);
        openAndStart(*object);
        for (StandIn* s : {&aew, &amw, &abw, &aiw}) s->reset();
        site.prepare(*this, *object);
        remoteCode_ = 0xBEEF;
        g_release = {object, 0, 0};
        aiSetReleaseCallback(release == Release::Poison ? poisonOnRelease : freeOnRelease);
        qrvnui::UiScript script;
        const qrvnui::Match box = *site.caption ? qrvnui::Match::messageBox(site.caption, site.text)
                                                : qrvnui::Match::messageBox(site.text);
        script.expect(box)
            .run("close", [&](HWND) {
              // The close is dispatched here, inside the box's modal loop.
              post(closer);
              pump(2);
            })
            .answer(site.answer);
        site.start(*this);
        EXPECT_TRUE(script.finished());
        pump(2);
        EXPECT_EQ(g_release.calls, 1);
        EXPECT_EQ(block()->pMmApiInfo, nullptr);
        EXPECT_EQ(standInLogs(), g_release.logLengths) << "a stand-in was called after the hand-back";
        if (release == Release::Poison) {
          EXPECT_TRUE(poisonKept(*object)) << "a record was written after the hand-back";
        }
        if (site.remote) {
          EXPECT_EQ(remoteCode_, QRVN_MM_RC_ACTION_FAILURE);
        }
        aiSetReleaseCallback(nullptr);
        action<SetApEntries>("acTestSetApEntries")(nullptr, nullptr, nullptr, nullptr);
        panel_.reset();
        delete g_release.object;  // still the test's when the host did not free it
        g_release.object = nullptr;
      }
    }
  }
}

// The save question of an image whose panel's window the host destroys
// while the question is up (as the multimedia windows do at WM_GUIDESTROY;
// the panel's end tells the host, which then releases the object). Asked
// by the panel's close, the question goes with the panel; asked by the end
// of the image's window, which the panel does not own, it stays and is
// answered No. Either way the answer does nothing to the object: it is not
// marked saved or unchanged, its image is not freed, nor is it handed back.
TEST_P(ModalClose, NothingOfTheObjectIsTouchedAfterTheHostEndedItsPanelDuringTheSaveQuestion) {
  const std::string file = qrvnpres::writeBitmapFile("modal_close_image.bmp", 32, 24, RGB(0x40, 0x80, 0));
  const struct {
    const char* name;
    bool panelAsks;  // else the image's window asks
  } askers[] = {{"the panel's close asks", true}, {"the image window's end asks", false}};
  for (const auto& asker : askers) {
    SCOPED_TRACE(asker.name);
    MmApiBuilder object = MmApiBuilder::image();
    object.localFile(file).title("Asked");
    object.object.ulLoaded = 1;
    object.mci.ulCapabilities = 0x800;
    open(object);
    ASSERT_EQ(action<u16 (*)(GuiParms*)>("acTestCreatePresentationWindow")(block()), 0);
    const HWND image = object.imageInfo.hwndPresentation;
    ASSERT_TRUE(IsWindow(image));
    object.object.ulModified = 1;
    for (StandIn* s : {&amw, &aiw}) s->reset();
    const HWND panel = panelHwnd();
    qrvnui::UiScript script;
    qrvnui::Step& step =
        script.expect(qrvnui::Match::messageBox("Save Changes", "The object was changed. Do you want to save the changes?"))
            .run("the host ends the panel", [panel](HWND) { DestroyWindow(panel); });
    if (!asker.panelAsks) step.answer(IDNO);
    SendMessageA(asker.panelAsks ? panel : image, WM_CLOSE, 0, 0);
    EXPECT_TRUE(script.finished());
    pump(2);
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_EQ(object.object.ulModified, 1u) << "the answer reached the object after its panel went";
    EXPECT_EQ(calls(amw, "amwFreeImage").size(), 0u);
    EXPECT_EQ(calls(aiw, "aiReleaseMmApiInfo").size(), 0u);
    if (IsWindow(image)) DestroyWindow(image);
    panel_.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(PanelKinds, ModalClose,
                         ::testing::Values(qrvnmm::PanelKind::Dialog, qrvnmm::PanelKind::ClassWindow),
                         [](const ::testing::TestParamInfo<qrvnmm::PanelKind>& info) {
                           return info.param == qrvnmm::PanelKind::Dialog ? std::string("Dialog")
                                                                          : std::string("ClassWindow");
                         });

}  // namespace
