// The Scale dialog of a still image, on the dialog fixture: the sizes it
// starts with, the check of each edit with its one box, the preview, and
// the scale, which changes the image only when every copy was made.
#include "presentation_fixture.h"

#include <media_dialogs.h>
#include <qrvn/gui_dispatch.h>

#include <ap_entries.h>

// Test hook that sets four entries in one call. The tests here use the last, for the Scale dialog,
// and pass nullptr for those that are to stay unbound.
extern "C" void acTestSetApEntries(AP_SHOW_SELECT_RECORD_MODE, AP_CREATE_SELECT_RECORD_MODE, AP_CREATE_GRANULARITY,
                                   AP_CREATE_SCALE_IMAGE);

namespace {

using qrvnmm::MmApiBuilder;
using qrvnpres::callsOf;
using qrvnpres::noAnswers;
using qrvnpres::PresentationTest;
using qrvnui::Match;
using qrvnui::UiScript;

// Fixture that shows a real 640 x 480 bitmap in a presentation window and opens the Scale dialog
// on it. The tests write the edits and call the dialog's functions directly on its block, then
// look at the image record, the window size and the number of open images.
class ImageScale : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    const std::string file = qrvnpres::writeBitmapFile("scale.bmp", 640, 480, RGB(0x80, 0x40, 0x20));
    MmApiBuilder image = MmApiBuilder::image();
    image.localFile(file).title("Harbour");
    image.object.ulLoaded = 1;
    AeHostAnswers none = noAnswers();
    open(std::move(image), &none);
    ASSERT_EQ(create(&window_), 0);
    ShowWindow(window_, SW_SHOWNA);
    tmpl_.reset(new qrvnmm::DialogTemplate(qrvnmm::scaleImageDialog()));
    // The object travels as the dialog's creation parameter, from which acInitScaleImageDlg takes
    // it.
    dialog_ = qrvnmm::openMediaDialog(*tmpl_, owner_.hwnd(), reinterpret_cast<LPARAM>(info()));
    ASSERT_NE(dialog_, nullptr);
    block_ = qrvnGuiParmsOf(dialog_, QRVN_GUI_PARMS_DLG_INDEX);
    ASSERT_NE(block_, nullptr);
    // The functions under test reach the edits through the block's hwnd.
    block_->hwnd = dialog_;
    ASSERT_EQ(acInitScaleImageDlg(block_), 0);
    // Clears what the set-up recorded, so that a test sees its own message boxes alone.
    abw_.reset();
  }
  void TearDown() override {
    // The dialog refers to the object, so it goes before the base class takes the rest down.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    PresentationTest::TearDown();
  }
  std::string text(int id) {
    char t[64] = {};
    GetDlgItemTextA(dialog_, id, t, sizeof t);
    return t;
  }
  void sizes(const char* w, const char* h) {
    SetDlgItemTextA(dialog_, 2633, w);
    SetDlgItemTextA(dialog_, 2634, h);
  }
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  SIZE client() {
    RECT r;
    GetClientRect(window_, &r);
    return {r.right, r.bottom};
  }
  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
  GuiParms* block_ = nullptr;
  std::unique_ptr<qrvnmm::DialogTemplate> tmpl_;
};

// The edits start with a blank because acInitScaleImageDlg writes one before the number; the
// original size has none.
TEST_F(ImageScale, StartsWithTheImageAndDisplaySizes) {
  EXPECT_EQ(text(2630), "640 x 480");
  EXPECT_EQ(text(2633), " 640");
  EXPECT_EQ(text(2634), " 480");
  EXPECT_EQ(client().cx, 640);
  qrvnui::saveScreenshot(dialog_, "scale_image_dialog");
}

TEST_F(ImageScale, EachEditIsCheckedWithOneBox) {
  struct Case {
    const char* value;
    u16 edit;
    bool valid;
  };
  // The first character is not tested as a digit, so " 640" and "+5" pass. "-5" and "x5" get
  // through the digit test too but are refused for their values, -5 and 0. " 6a" fails at the
  // letter, and " 70000" is above 65535.
  const Case cases[] = {{" 640", 2633, true}, {"+5", 2634, true},  {"", 2633, false},   {" 0", 2633, false},
                        {" 6a", 2634, false}, {"-5", 2633, false}, {"x5", 2634, false}, {" 70000", 2633, false}};
  for (const Case& c : cases) {
    SetDlgItemTextA(dialog_, c.edit, c.value);
    abw_.reset();
    UiScript script(10000);
    if (!c.valid) script.expect(Match::anyMessageBox()).answer(IDOK);
    EXPECT_EQ(acCheckImageNewDimension(block_, c.edit), c.valid ? 1 : 0) << c.value;
    EXPECT_TRUE(script.finished()) << c.value;
    const std::vector<std::string> boxes = callsOf(abw_, "abMessageBox");
    if (c.valid) {
      EXPECT_TRUE(boxes.empty()) << c.value;
    } else {
      // The title 6057 is shared; the message is 6055 for the width and 6056 for the height.
      EXPECT_EQ(boxes, std::vector<std::string>{c.edit == 2633 ? "abMessageBox 1 6057 6055 0" : "abMessageBox 1 6057 6056 0"})
          << c.value;
    }
  }
}

// The preview changes the window and the display size alone; the image stays 640 wide and the
// object unmodified.
TEST_F(ImageScale, PreviewShowsTheNewSizeAndKeepsTheImage) {
  sizes(" 400", " 300");
  EXPECT_EQ(acShowScaledImage(block_), 0);
  EXPECT_EQ(client().cx, 400);
  EXPECT_EQ(client().cy, 300);
  EXPECT_EQ(object().imageInfo.lDisplayWidth, 400);
  EXPECT_EQ(object().imageInfo.lImageWidth, 640);
  EXPECT_EQ(object().object.ulModified, 0u);
}

// The edits still hold 640 and 480 from the set-up, so the scale leaves before a copy is made. The
// busy depth of 0 shows that this early return also restores the pointer.
TEST_F(ImageScale, OkWithTheSameSizeChangesNothing) {
  const u32 handles = ImgOpenCount();
  const u32 shown = object().imageInfo.hImageMan;
  EXPECT_EQ(acScaleOriginalImage(block_), 0);
  EXPECT_EQ(object().imageInfo.hImageMan, shown);
  EXPECT_EQ(ImgOpenCount(), handles);
  EXPECT_EQ(object().object.ulModified, 0u);
  EXPECT_EQ(aeBusyDepth(), 0);
}

TEST_F(ImageScale, ScaleToHalfTheSize) {
  const u32 handles = ImgOpenCount();
  sizes(" 320", " 240");
  EXPECT_EQ(acScaleOriginalImage(block_), 0);
  const ImageInfo& i = object().imageInfo;
  EXPECT_EQ(i.lImageWidth, 320);
  EXPECT_EQ(i.lImageHeight, 240);
  // One scaled copy serves as both the shown and the original image.
  EXPECT_EQ(i.hImageMan, i.hImageManOriginal);
  EXPECT_EQ(i.ul24BitWidth, 320u);
  EXPECT_EQ(i.ul24BitHeight, 240u);
  // The scale sets the display size to 0 first; the 320 comes from showing the image again in its
  // new dimensions.
  EXPECT_EQ(i.lDisplayWidth, 320);
  EXPECT_EQ(client().cx, 320);
  EXPECT_EQ(client().cy, 240);
  // An unchanged count shows that the replaced images were closed and no copy was left over.
  EXPECT_EQ(ImgOpenCount(), handles);
  EXPECT_EQ(object().object.ulModified, 1u);
  char status[20] = {};
  LoadStringA(res_, 6051, status, sizeof status);
  char shown[64] = {};
  GetDlgItemTextA(panel_->hwnd(), 2007, shown, sizeof shown);
  EXPECT_STREQ(shown, status);
  // Two empty strings would also compare equal, so the text must not be empty.
  EXPECT_NE(status[0], 0);
  EXPECT_EQ(aeBusyDepth(), 0);
  qrvnpres::pump();
  qrvnui::saveScreenshot(window_, "scaled_image");
}

TEST_F(ImageScale, FailedCopyKeepsTheImageAndTheDialog) {
  // The 24-bit copy cannot be scaled, then the shown image cannot.
  ImageInfo& i = object().imageInfo;
  // The closed handle stays in the record: it is not 0, so the scale tries the 24-bit copy and
  // fails. The count is taken after this close.
  ImgClose(i.hImageMan24Bit);
  const u32 handles = ImgOpenCount();
  const u32 shown = i.hImageMan;
  sizes(" 320", " 240");
  for (int round = 0; round < 2; ++round) {
    abw_.reset();
    UiScript script(10000);
    script.expect(Match::anyMessageBox()).answer(IDOK);
    EXPECT_EQ(acScaleOriginalImage(block_), QRVN_MM_RC_ACTION_FAILURE) << round;
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(callsOf(abw_, "abMessageBox"), std::vector<std::string>{"abMessageBox 2 2180 6081 0"});
    // In the first round the shown image was already copied when the 24-bit copy failed; the count
    // proves that ScaledImages closed it.
    EXPECT_EQ(ImgOpenCount(), handles) << round;
    EXPECT_EQ(i.hImageMan, shown);
    EXPECT_EQ(i.lImageWidth, 640);
    EXPECT_EQ(i.ul24BitFailed, 0u);
    EXPECT_EQ(object().object.ulModified, 0u);
    EXPECT_EQ(client().cx, 640);
    EXPECT_TRUE(IsWindow(dialog_));
    EXPECT_EQ(aeBusyDepth(), 0);
    // Prepares the second round: without a 24-bit copy that step is skipped, and the bad original
    // makes the first copy fail.
    i.hImageMan24Bit = 0;
    i.hImageManOriginal = 0xDEAD;
  }
  // Puts the real handle back, so that the teardown does not meet the bad one.
  i.hImageManOriginal = shown;
}

// The Scale entry opens QRVNAPW's dialog with the object and the panel.
MmApiInfo* g_scaleInfo = nullptr;
// The entry is a plain function pointer, which cannot carry state, so recordScale leaves its
// arguments in globals.
HWND g_scalePanel = nullptr;
int __cdecl recordScale(MmApiInfo* info, HWND panel) {
  g_scaleInfo = info;
  g_scalePanel = panel;
  return 0;
}

// An unbound entry is no failure: the second call answers 0 as well, and the cleared g_scaleInfo
// shows that nothing was called.
TEST_F(ImageScale, ScaleEntryOpensTheDialogWhenBound) {
  acTestSetApEntries(nullptr, nullptr, nullptr, recordScale);
  EXPECT_EQ(acShowScaleWindow(panel_->block()), 0);
  EXPECT_EQ(g_scaleInfo, info());
  EXPECT_EQ(g_scalePanel, panel_->hwnd());
  g_scaleInfo = nullptr;
  acTestSetApEntries(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(acShowScaleWindow(panel_->block()), 0);
  EXPECT_EQ(g_scaleInfo, nullptr);
}

}  // namespace
