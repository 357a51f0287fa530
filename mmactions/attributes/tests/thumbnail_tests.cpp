// Create Thumbnail: a still image through the clipboard (copy, then the
// layer's #46), a video from the object (#45), nothing for other objects;
// a failure is shown once.
#include "edit_fixture.h"

#include <imgman31.h>
#include <qrvnaiw.h>

#include <stdlib.h>

namespace {

using acedit::AcBlockAction;
using acedit::AcBlockFlagAction;
using acedit::linesOf;
using qrvnmm::MmApiBuilder;

// Fixture that looks up acCreateThumbnail by name and owns the images its tests make. They are
// noted in opened_ and closed in TearDown, so a test may change the handles in its object without
// losing an image.
class Thumbnails : public acedit::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    aiResetHost();
    create_ = action<AcBlockAction>("acCreateThumbnail");
  }
  void TearDown() override {
    for (u32 h : opened_) ImgClose(h);
    EditTest::TearDown();
  }
  // A 3 x 2 image as both the shown and the original image.
  void withImage(MmApiBuilder& object) {
    // Six pixels of three bytes, 18 in all, fill 3 x 2 at 24 bits.
    const unsigned char px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 80, 80, 80, 200, 200, 200};
    const u32 h = ImgMakeFromPixels(3, 2, 24, px, nullptr, 0);
    opened_.push_back(h);
    object.imageInfo.hImageMan = object.imageInfo.hImageManOriginal = h;
  }
  AcBlockAction create_ = nullptr;
  std::vector<u32> opened_;
};

TEST_F(Thumbnails, StillImageGoesThroughTheClipboardIntoTheObject) {
  MmApiBuilder object = MmApiBuilder::image();
  object.objectId("IMG1").mode(QRVN_PANEL_EDIT);
  object.request.ulConvId = 7;
  object.panel.usOwnerKind = 2;
  withImage(object);
  GuiParms* g = open(object);
  ASSERT_EQ(aiStartControlPanel(g), 0);  // the host knows the object's record
  // Drops the calls of the start, so that the log below holds the thumbnail call alone.
  aiw_.reset();
  EXPECT_EQ(create_(g), 0);
  EXPECT_EQ(linesOf(img_.log(), {"ImgToClipboard"}), std::vector<std::string>{"ImgToClipboard " + std::to_string(opened_[0])});
  // The 2 and the 7 are the owner kind and conversation id set above.
  EXPECT_EQ(aiw_.log(), "aiMakeClipboardThumbnail 2 7 \"IMG1\"\n");
  ASSERT_NE(object.object.pThumbnailBuffer, nullptr);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(object.object.pThumbnailBuffer);
  // The stored buffer starts with a bitmap header, whose 3 x 2 matches the source image.
  EXPECT_EQ(header->biWidth, 3);
  EXPECT_EQ(header->biHeight, 2);
  EXPECT_EQ(abw_.calls("abMessageBox"), 0u);
  free(object.object.pThumbnailBuffer);
  // The test frees the buffer itself and clears the pointer, so that nothing uses the freed block
  // later.
  object.object.pThumbnailBuffer = nullptr;
}

TEST_F(Thumbnails, VideoIsMadeFromTheObjectAndOtherKindsGetNothing) {
  MmApiBuilder video = MmApiBuilder::video();
  video.objectId("VID1").mode(QRVN_PANEL_EDIT);
  video.request.ulConvId = 3;
  EXPECT_EQ(create_(open(video)), 0);
  // A video takes the object call instead of the clipboard one, with the conversation id 3 in
  // second place.
  EXPECT_EQ(aiw_.log(), "aiMakeObjectThumbnail 0 3 2 \"VID1\"\n");
  EXPECT_NE(video.object.pThumbnailBuffer, nullptr);
  free(video.object.pThumbnailBuffer);
  video.object.pThumbnailBuffer = nullptr;

  for (auto make : {&MmApiBuilder::audio, &MmApiBuilder::text, &MmApiBuilder::device}) {
    MmApiBuilder other = make();
    // The logs are cleared before the object is opened, so they must stay empty through the
    // opening as well as the action.
    for (qrvnmm::StandIn* s : standIns()) s->reset();
    EXPECT_EQ(create_(open(other)), 0);
    EXPECT_EQ(aiw_.log(), "");
    EXPECT_EQ(img_.log(), "");
    EXPECT_EQ(abw_.log(), "");
  }
}

// Two failures with different reporters: a refused #46 is shown by the action's own box, a failed
// copy by the copy itself. In both cases the code of the failure is answered.
TEST_F(Thumbnails, FailureIsShownOnce) {
  MmApiBuilder object = MmApiBuilder::image();
  object.objectId("IMG2").mode(QRVN_PANEL_EDIT);
  withImage(object);
  GuiParms* g = open(object);
  // The layer has no record of the object: #46 fails.
  {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("Create Thumbnail", "The thumbnail could not be made or stored.")).answer(IDOK);
    EXPECT_EQ(create_(g), AI_RC_NOT_KNOWN);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(abw_.log(), "abMessageBox 2 2126 6092 0\n");
  EXPECT_EQ(aew_.calls("aeShowMessage"), 0u);

  // A copy that fails has shown its own message; no box follows it.
  for (qrvnmm::StandIn* s : standIns()) s->reset();
  // The shown image keeps its handle, so the failure proves that the copy is taken from the
  // original.
  object.imageInfo.hImageManOriginal = 0;
  {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::anyMessageBox()).answer(IDOK);
    EXPECT_EQ(create_(g), QRVN_MM_RC_ACTION_FAILURE);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(linesOf(aew_.log(), {"aeShowMessage"}), std::vector<std::string>{"aeShowMessage 6075"});
  EXPECT_EQ(abw_.log(), "");
  // The action ends at the failed copy; an older picture on the clipboard is not turned into a
  // thumbnail.
  EXPECT_EQ(aiw_.calls("aiMakeClipboardThumbnail"), 0u);
}

// Item 2126 starts grayed, and the flag enables it with 1 and grays it with 0. Without a menu the
// action answers a failure.
TEST_F(Thumbnails, OptionEnablesAndGraysTheMenuItem) {
  MmApiBuilder object = MmApiBuilder::image();
  GuiParms* g = open(object);
  auto enable = action<AcBlockFlagAction>("acEnableThumbnailOption");
  HMENU menu = GetMenu(panel());
  ASSERT_EQ(GetMenuState(menu, 2126, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(enable(g, 1), 0);
  EXPECT_EQ(GetMenuState(menu, 2126, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(enable(g, 0), 0);
  EXPECT_EQ(GetMenuState(menu, 2126, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  // A panel without the menu.
  SetMenu(panel(), nullptr);
  EXPECT_EQ(enable(g, 1), QRVN_MM_RC_STEP_FAILED);
  // A menu taken off its window is no longer destroyed with it, so the test does that.
  DestroyMenu(menu);
}

}  // namespace
