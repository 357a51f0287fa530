// Save against the simulated server: an image saved in edit mode stores the
// thumbnail waiting for it, which reads back as it was (one made by Create
// Thumbnail too); a refused store is offered again, and a cancel keeps the
// thumbnail for the next save.
#include <e2e_session.h>  // first: it brings the socket library's header before windows.h

#include <imgman31.h>

#include "panel_test_support.h"

namespace {

using namespace actest;

typedef uint16_t (*SaveAction)(GuiParms*, uint16_t);

class SaveOnServer : public PanelTest {
 protected:
  void SetUp() override {
    if (!e2e::Session::started()) GTEST_SKIP() << "the communication did not start";
    PanelTest::SetUp();
  }
  // A new still image of the store, in edit mode, with its picture and
  // (unless told otherwise) a thumbnail of a 40-byte header waiting.
  std::string prepare(MmApiBuilder& object, const char* name, bool thumbnailWaiting = true) {
    char id[21] = {}, existing[21] = {};
    EXPECT_EQ(ooCreateObject(1, e2e::Session::conv(), "UMDI", name, e2e::FOLDER_ID, id, existing), 0);
    object.objectId(id).localFile(freshFolder("server_save") + "\\" + name + ".bmp").mode(QRVN_PANEL_EDIT);
    object.request.ulConvId = e2e::Session::conv();
    const uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    object.imageInfo.hImageManOriginal = ImgMakeFromPixels(2, 2, 24, pixels, nullptr, 0);
    object.object.ulModified = 1;
    if (!thumbnailWaiting) {
      open(object);
      return id;
    }
    thumbnail_.assign(40 + 4 * 24, 0);
    for (size_t i = 0; i < thumbnail_.size(); ++i) thumbnail_[i] = static_cast<uint8_t>(i * 13 + 1);
    const uint32_t header = 40;
    memcpy(thumbnail_.data(), &header, 4);
    object.object.pThumbnailBuffer = malloc(thumbnail_.size());
    memcpy(object.object.pThumbnailBuffer, thumbnail_.data(), thumbnail_.size());
    object.object.ulThumbnailSize = static_cast<u32>(thumbnail_.size());
    open(object);
    return id;
  }
  std::vector<uint8_t> stored(const std::string& id) {
    std::vector<uint8_t> back(4096, 0);
    u32 needed = 0;
    EXPECT_EQ(ooRtvObjectThumbnail(0, e2e::Session::conv(), id.c_str(), static_cast<u32>(back.size()), &needed,
                                   back.data()),
              0);
    back.resize(needed < back.size() ? needed : back.size());
    return back;
  }
  std::vector<uint8_t> thumbnail_;
  qrvntest::SimServerControl server_;
};

TEST_F(SaveOnServer, SavedImageStoresItsWaitingThumbnail) {
  MmApiBuilder object = MmApiBuilder::image();
  const std::string id = prepare(object, "Saved thumbnail");
  EXPECT_EQ(action<SaveAction>("acSaveActions")(block(), 0), 0);
  EXPECT_EQ(object.object.pThumbnailBuffer, nullptr);
  EXPECT_EQ(object.object.ulThumbnailSize, 0u);
  EXPECT_EQ(stored(id), thumbnail_);
  ImgClose(object.imageInfo.hImageManOriginal);
}

TEST_F(SaveOnServer, ThumbnailMadeByCreateThumbnailIsStoredByTheNextSave) {
  MmApiBuilder object = MmApiBuilder::image();
  const std::string id = prepare(object, "Created thumbnail", false);
  ASSERT_EQ(aiStartControlPanel(block()), 0);  // the layer knows the object's record
  ASSERT_EQ(action<BlockAction>("acCreateThumbnail")(block()), 0);
  ASSERT_NE(object.object.pThumbnailBuffer, nullptr);
  ASSERT_GT(object.object.ulThumbnailSize, 40u);
  const auto* made = static_cast<const uint8_t*>(object.object.pThumbnailBuffer);
  const std::vector<uint8_t> madeBytes(made, made + object.object.ulThumbnailSize);
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(made);
  EXPECT_EQ((std::vector<LONG>{header->biWidth, header->biHeight}), (std::vector<LONG>{2, 2}))
      << "the image's own bitmap";

  EXPECT_EQ(action<SaveAction>("acSaveActions")(block(), 0), 0);
  EXPECT_EQ(object.object.pThumbnailBuffer, nullptr);
  EXPECT_EQ(stored(id), madeBytes);
  ImgClose(object.imageInfo.hImageManOriginal);
}

TEST_F(SaveOnServer, RefusedThumbnailIsRetriedAndKeptOnCancel) {
  MmApiBuilder object = MmApiBuilder::image();
  const std::string id = prepare(object, "Retried thumbnail");
  auto save = action<SaveAction>("acSaveActions");
  {
    ASSERT_TRUE(server_.fault("rrp.error", 0x8601, 1));
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("Thumbnail", "The thumbnail could not be made or stored.")).answer(IDRETRY);
    EXPECT_EQ(save(block(), 0), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(object.object.pThumbnailBuffer, nullptr);
    EXPECT_EQ(stored(id), thumbnail_);
  }
  // Cancel: the object is saved, the thumbnail waits for the next save.
  object.object.ulModified = 1;
  object.object.pThumbnailBuffer = malloc(thumbnail_.size());
  memcpy(object.object.pThumbnailBuffer, thumbnail_.data(), thumbnail_.size());
  object.object.ulThumbnailSize = static_cast<u32>(thumbnail_.size());
  ASSERT_TRUE(server_.fault("rrp.error", 0x8601, 1));
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("Thumbnail", "The thumbnail could not be made or stored.")).answer(IDCANCEL);
  EXPECT_NE(save(block(), 0), 0);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(object.object.ulModified, 0u);
  EXPECT_NE(object.object.pThumbnailBuffer, nullptr);
  EXPECT_EQ(object.object.ulThumbnailSize, thumbnail_.size());
  free(object.object.pThumbnailBuffer);
  object.object.pThumbnailBuffer = nullptr;
  ImgClose(object.imageInfo.hImageManOriginal);
}

}  // namespace
