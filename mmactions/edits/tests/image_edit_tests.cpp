// The image editor on a still image, through export 14: rotate, crop,
// flip, copy and paste, with the three imaging handles kept in step and
// every new image accounted for.
#include "edit_fixture.h"

#include <stdio.h>

#include <imgman31.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>

#include "image_resources.h"

namespace {

using acedit::AcBlockAction;
using acedit::linesOf;
using qrvnmm::MmApiBuilder;

// Gives each test an object opened in edit mode, a 100 x 100 presentation window and the editor's
// entry point. The images still held in imageInfo at the end belong to the fixture, which closes
// them and compares the library's count of open images with the one from the start.
class ImageEdits : public acedit::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // Counted before the test makes any image, so that a handle left open, or one closed too
    // often, shows in TearDown.
    openBefore_ = ImgOpenCount();
    object_.objectId("IMG1").mode(QRVN_PANEL_EDIT);
    object_.object.ulLoaded = 1;
    g_ = open(object_);
    window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, owner_.hwnd(), nullptr, nullptr,
                              nullptr);
    object_.imageInfo.hwndPresentation = window_;
    edit_ = action<AcBlockAction>("acEditControlActions");
  }
  void TearDown() override {
    const ImageInfo& im = object_.imageInfo;
    // Zero handles are skipped. A test that puts 0xBAD or 0 in a handle has to put the real one
    // back first, or the real image stays open and the count below fails.
    for (u32 h : {im.hImageMan, im.hImageMan24Bit})
      if (h) ImgClose(h);
    // Shown and original are often one handle, which was closed by the loop above.
    if (im.hImageManOriginal && im.hImageManOriginal != im.hImageMan) ImgClose(im.hImageManOriginal);
    EXPECT_EQ(ImgOpenCount(), openBefore_) << "every image made was closed";
    DestroyWindow(window_);
    EditTest::TearDown();
  }
  // A width x height image whose pixel (x, y) is (x, y, 7); shown at that
  // size, also as original, with a 24-bit copy.
  void withImage(int width, int height, bool copy24 = true) {
    std::vector<unsigned char> px;
    // The coordinates are stored as bytes, so they wrap in a wide image: x = 300 is kept as 44.
    // Tests that check pixels stay below 256.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) px.insert(px.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 7});
    ImageInfo& im = object_.imageInfo;
    // One handle serves as shown and original. Tests that need two separate images replace
    // hImageMan with a copy.
    im.hImageMan = im.hImageManOriginal = ImgMakeFromPixels(width, height, 24, px.data(), nullptr, 0);
    im.hImageMan24Bit = copy24 ? ImgCopy(im.hImageMan, 0, 0, nullptr, 0) : 0;
    im.lImageWidth = width;
    im.lImageHeight = height;
    im.ul24BitWidth = static_cast<u32>(width);
    im.ul24BitHeight = static_cast<u32>(height);
    im.lDisplayWidth = width;
    im.lDisplayHeight = height;
    // Drops the calls made here from the log, so that a test sees only what the editor asked of
    // the library.
    img_.reset();
  }
  u16 run(u16 id) { return edit_(command(g_, id)); }
  SIZE client() {
    RECT r;
    GetClientRect(window_, &r);
    return {r.right, r.bottom};
  }

  MmApiBuilder object_ = MmApiBuilder::image();
  GuiParms* g_ = nullptr;
  HWND window_ = nullptr;
  AcBlockAction edit_ = nullptr;
  u32 openBefore_ = 0;
};

// Traces the size through the turns: 640 x 480 becomes 480 x 640 at 270 degrees, stays so at 180
// and is 640 x 480 again at 90. The last single turn by 2123 makes it 480 x 640, which the
// window's client area has to follow.
TEST_F(ImageEdits, RotateTurnsByTheLibrarysDegreesAndShowsTheNewSize) {
  withImage(640, 480);
  const struct {
    u16 id;
    u32 degrees;
  } cases[] = {{2121, 270}, {2122, 180}, {2123, 90}};
  for (const auto& c : cases) {
    img_.reset();
    // Read anew for each turn, because the expected log lines name the handles as they were before
    // the call.
    const u32 shown = object_.imageInfo.hImageMan, copy24 = object_.imageInfo.hImageMan24Bit;
    ASSERT_EQ(run(c.id), 0) << c.id;
    EXPECT_EQ(linesOf(img_.log(), {"ImgRotate"}),
              (std::vector<std::string>{"ImgRotate " + std::to_string(shown) + " " + std::to_string(c.degrees),
                                        "ImgRotate " + std::to_string(copy24) + " " + std::to_string(c.degrees)}))
        << "one image that is shown and original is turned once";
    EXPECT_EQ(object_.imageInfo.hImageMan, object_.imageInfo.hImageManOriginal);
  }
  // 270 + 180 + 90: turned half round, at 640 x 480 again; then 2123 alone.
  EXPECT_EQ(object_.imageInfo.lImageWidth, 640);
  ASSERT_EQ(run(2123), 0);
  EXPECT_EQ(object_.imageInfo.lImageWidth, 480);
  EXPECT_EQ(object_.imageInfo.lImageHeight, 640);
  EXPECT_EQ(object_.imageInfo.ul24BitWidth, 480u);
  EXPECT_EQ(object_.imageInfo.lDisplayWidth, 480);
  EXPECT_EQ(object_.imageInfo.lDisplayHeight, 640);
  EXPECT_EQ(client().cx, 480);
  EXPECT_EQ(client().cy, 640);
  EXPECT_EQ(object_.object.ulModified, 1u);
  // The palette button repeats the item checked last.
  img_.reset();
  ASSERT_EQ(run(2181), 0);
  // Two calls are one for the shared shown and original image and one for the 24-bit copy.
  EXPECT_EQ(linesOf(img_.log(), {"ImgRotate"}).size(), 2u);
  // The line end belongs to the search, so that the degrees must be the last number of the line.
  // The item checked last is 2123, hence 90.
  EXPECT_NE(img_.log().find(" 90\n"), std::string::npos);
  EXPECT_NE(aew_.log().find("aeSetEditControl 2181 1"), std::string::npos);
  EXPECT_EQ(aeBusyDepth(), 0);
}

// The image is shown at half size, so each region edge doubles: left 10 and right 110 become 20
// and 220, upper 20 and lower 100 become 40 and 200. That leaves 220 - 20 = 200 by 200 - 40 = 160
// pixels.
TEST_F(ImageEdits, CropTakesTheRegionBackToImagePixels) {
  withImage(640, 480);
  object_.imageInfo.lDisplayWidth = 320;
  object_.imageInfo.lDisplayHeight = 240;
  object_.imageInfo.lRegionLeft = 10;
  object_.imageInfo.lRegionLower = 100;
  object_.imageInfo.lRegionRight = 110;
  object_.imageInfo.lRegionUpper = 20;
  // Kept from before the crop, which puts new images in these fields; the log names the old ones
  // as the source.
  const u32 original = object_.imageInfo.hImageManOriginal, copy24 = object_.imageInfo.hImageMan24Bit;
  ASSERT_EQ(run(2179), 0);
  EXPECT_EQ(linesOf(img_.log(), {"ImgCopy"}),
            (std::vector<std::string>{"ImgCopy " + std::to_string(original) + " 200 160 20 40 220 200",
                                      "ImgCopy " + std::to_string(copy24) + " 200 160 20 40 220 200"}));
  const ImageInfo& im = object_.imageInfo;
  EXPECT_EQ(im.hImageMan, im.hImageManOriginal);
  // The region is spent with the crop, and -1 in all four edges stands for none.
  EXPECT_EQ((std::vector<i32>{im.lImageWidth, im.lImageHeight, im.lRegionLeft, im.lRegionLower, im.lRegionRight,
                              im.lRegionUpper}),
            (std::vector<i32>{200, 160, -1, -1, -1, -1}));
  // The first pixel of the result was at (20, 40) in the source, and the colours made by withImage
  // carry that position.
  EXPECT_EQ(ImgPixel(im.hImageMan, 0, 0), RGB(20, 40, 7));
  EXPECT_EQ(im.ul24BitWidth, 200u);
  EXPECT_EQ(client().cx, 200);
  EXPECT_EQ(object_.object.ulModified, 1u);
}

// The crop takes the full 3 x 2 image and leaves one handle as shown and original. Flipping that
// handle once for each field would turn the rows back, so the pixels and the number of calls are
// both checked. There is no 24-bit copy to add a call.
TEST_F(ImageEdits, FlipAfterACropReversesTheRowsOnce) {
  withImage(3, 2, false);
  object_.imageInfo.lRegionLeft = 0;
  object_.imageInfo.lRegionLower = 2;
  object_.imageInfo.lRegionRight = 3;
  object_.imageInfo.lRegionUpper = 0;
  ASSERT_EQ(run(2115), 0);
  const u32 h = object_.imageInfo.hImageMan;
  ASSERT_EQ(h, object_.imageInfo.hImageManOriginal);
  ASSERT_EQ(ImgPixel(h, 1, 0), RGB(1, 0, 7));
  ASSERT_EQ(run(2124), 0);
  // The rows have changed places: the pixel at (1, 0) came from (1, 1). It is read through the
  // handle from before the flip, which must therefore still be valid.
  EXPECT_EQ(ImgPixel(h, 1, 0), RGB(1, 1, 7));
  EXPECT_EQ(ImgPixel(h, 1, 1), RGB(1, 0, 7));
  EXPECT_EQ(img_.calls("ImgFlip"), 1u);
  // The palette's Flip repeats the checked item: Horizontal now.
  ASSERT_EQ(run(2125), 0);
  // After the row flip the top row holds y = 1; reversing it left to right brings x = 2 to the
  // front. The repeat through 2182 brings x = 0 back.
  EXPECT_EQ(ImgPixel(h, 0, 0), RGB(2, 1, 7));
  ASSERT_EQ(run(2182), 0);
  EXPECT_EQ(ImgPixel(h, 0, 0), RGB(0, 1, 7));
  // A failed flip is shown once.
  object_.imageInfo.hImageMan = object_.imageInfo.hImageManOriginal = 0;
  {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("The image could not be flipped.")).answer(IDOK);
    EXPECT_EQ(run(2124), QRVN_MM_RC_ACTION_FAILURE);
    EXPECT_TRUE(script.finished());
  }
  // The real handle returns, so that TearDown can close the image.
  object_.imageInfo.hImageMan = object_.imageInfo.hImageManOriginal = h;
}

TEST_F(ImageEdits, AnEditThatFailsForOneImageChangesNone) {
  // Shown and original are two images, as after a scale, with a 24-bit
  // copy; the library cannot change one of the three.
  const struct {
    int action;
    const char* message;
    bool marksAFailedCopy;  // the 24-bit copy that a flip failed on is not saved
  } edits[] = {{2124, "The image could not be flipped.", true}, {2123, "The image could not be rotated.", false}};
  const char* const images[] = {"the shown image", "the original", "the 24-bit copy"};
  for (const auto& e : edits)
    for (int failing = 0; failing < 3; ++failing) {
      SCOPED_TRACE(std::string(e.message) + " Failing: " + images[failing]);
      withImage(3, 2);
      ImageInfo& im = object_.imageInfo;
      // withImage shares one handle between shown and original; this copy separates them, so that
      // each of the three can fail alone.
      im.hImageMan = ImgCopy(im.hImageManOriginal, 0, 0, nullptr, 0);
      u32* handles[] = {&im.hImageMan, &im.hImageManOriginal, &im.hImageMan24Bit};
      const u32 good = *handles[failing];
      *handles[failing] = 0xBAD;  // the library has no such image
      // Taken after the bad handle is in place, so that the comparison below covers the bad handle
      // too.
      const ImageInfo before = im;
      const u32 open = ImgOpenCount();
      {
        qrvnui::UiScript script;
        script.expect(qrvnui::Match::messageBox(e.message)).answer(IDOK);
        EXPECT_EQ(run(e.action), QRVN_MM_RC_ACTION_FAILURE);
        EXPECT_TRUE(script.finished());
      }
      // Only the flip that fails on the 24-bit copy sets the mark. It is then put back to its
      // earlier value, or the comparison of the whole structure would fail on it.
      EXPECT_EQ(im.ul24BitFailed, e.marksAFailedCopy && failing == 2 ? 1u : 0u);
      im.ul24BitFailed = before.ul24BitFailed;
      EXPECT_EQ(memcmp(&before, &im, sizeof im), 0) << "every handle and size as it was";
      EXPECT_EQ(ImgOpenCount(), open) << "the changed copies are closed again";
      EXPECT_EQ(object_.object.ulModified, 0u);
      *handles[failing] = good;
      for (u32* h : handles) {
        // In a flipped image these two pixels would have changed places, so an image that was
        // changed before another failed would be found here.
        EXPECT_EQ(ImgPixel(*h, 0, 0), RGB(0, 0, 7)) << "not changed: " << *h;
        EXPECT_EQ(ImgPixel(*h, 0, 1), RGB(0, 1, 7)) << "not changed: " << *h;
      }
      // The next round's withImage overwrites the handles, so the images are closed now; the zeros
      // keep TearDown from closing them again after the last round.
      for (u32* h : handles) {
        ImgClose(*h);
        *h = 0;
      }
      im.ul24BitFailed = 0;
    }
}

// One bad 24-bit handle serves for the rotation and both crops. The shown and original images are
// good throughout, so an edit that stored their new versions before the copy had succeeded would
// show in the comparison.
TEST_F(ImageEdits, FailuresLeaveEveryHandleAndSize) {
  withImage(64, 48);
  ImageInfo& im = object_.imageInfo;
  const u32 good24 = im.hImageMan24Bit;
  im.hImageMan24Bit = 0xBAD;  // the library has no such image
  const ImageInfo before = im;
  const u32 open = ImgOpenCount();
  {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("The image could not be rotated.")).answer(IDOK);
    EXPECT_EQ(run(2123), QRVN_MM_RC_ACTION_FAILURE);
    EXPECT_TRUE(script.finished());
  }
  EXPECT_EQ(memcmp(&before, &im, sizeof im), 0);
  EXPECT_EQ(ImgOpenCount(), open);
  // A crop without a region, and one whose 24-bit copy fails.
  for (bool region : {false, true}) {
    // The commas make one statement of the four assignments, so all of them depend on region. The
    // region lies inside the 64 x 48 image, which leaves the 24-bit copy as the cause of the
    // failure.
    if (region) im.lRegionLeft = 1, im.lRegionLower = 10, im.lRegionRight = 20, im.lRegionUpper = 2;
    // A new snapshot for each round, since the region has to survive a failed crop as well.
    const ImageInfo beforeCrop = im;
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("The image could not be cropped.")).answer(IDOK);
    EXPECT_EQ(run(2115), QRVN_MM_RC_ACTION_FAILURE) << "the image editor's code for a failed operation";
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(memcmp(&beforeCrop, &im, sizeof im), 0);
    EXPECT_EQ(ImgOpenCount(), open);
  }
  im.hImageMan24Bit = good24;
  EXPECT_EQ(object_.object.ulModified, 0u);
  EXPECT_EQ(aeBusyDepth(), 0);
}

TEST_F(ImageEdits, CopyFailureIsShownOnce) {
  withImage(3, 2);
  const u32 original = object_.imageInfo.hImageManOriginal;
  // The shown image and the 24-bit copy stay good, so the failure shows that the copy is taken
  // from the original.
  object_.imageInfo.hImageManOriginal = 0xBAD;
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("The copy could not be made.")).answer(IDOK);
  EXPECT_EQ(run(2104), QRVN_MM_RC_ACTION_FAILURE);
  EXPECT_TRUE(script.finished());
  // The log is checked besides the box, so that a second message from an outer layer would be
  // noticed.
  EXPECT_EQ(linesOf(aew_.log(), {"aeShowMessage"}), std::vector<std::string>{"aeShowMessage 6075"});
  object_.imageInfo.hImageManOriginal = original;
}

TEST_F(ImageEdits, PasteAfterACropKeepsTheHandlesBalanced) {
  withImage(64, 48);
  object_.imageInfo.lRegionLeft = 0, object_.imageInfo.lRegionLower = 20;
  object_.imageInfo.lRegionRight = 30, object_.imageInfo.lRegionUpper = 0;
  // The crop leaves shown and original as one new handle, the case in which a paste could close
  // the same image twice.
  ASSERT_EQ(run(2115), 0);
  // A 3 x 2 bitmap on the clipboard.
  const unsigned char px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const u32 source = ImgMakeFromPixels(3, 2, 24, px, nullptr, 0);
  ASSERT_EQ(ImgToClipboard(source), 1);
  ImgClose(source);
  // Counted after the source is closed; the paste then works from the clipboard's data alone.
  const u32 open = ImgOpenCount();
  const u32 cropped = object_.imageInfo.hImageMan, copy24 = object_.imageInfo.hImageMan24Bit;
  ASSERT_EQ(cropped, object_.imageInfo.hImageManOriginal);
  // The crop closes images too, and its lines must not be among those compared below.
  img_.reset();
  ASSERT_EQ(run(2139), 0);
  // The shared cropped image is closed once, and so is the 24-bit copy.
  EXPECT_EQ(linesOf(img_.log(), {"ImgClose"}),
            (std::vector<std::string>{"ImgClose " + std::to_string(cropped), "ImgClose " + std::to_string(copy24)}));
  // Two images are closed and one is made, so the count falls by one.
  EXPECT_EQ(ImgOpenCount(), open - 1);
  const ImageInfo& im = object_.imageInfo;
  EXPECT_EQ(im.hImageMan, im.hImageManOriginal);
  EXPECT_EQ(im.hImageMan24Bit, 0u);
  EXPECT_EQ(ImgPixel(im.hImageMan, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ((std::vector<i32>{im.lImageWidth, im.lImageHeight, im.usBitCount}), (std::vector<i32>{3, 2, 24}));
}

TEST_F(ImageEdits, PasteReplacesAFailed24BitCopySoThatTheImageSavesAgain) {
  withImage(3, 2);
  // A flip that failed on the 24-bit copy: the image may not be saved.
  ImageInfo& im = object_.imageInfo;
  const u32 copy24 = im.hImageMan24Bit;
  im.hImageMan24Bit = 0xBAD;
  {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("The image could not be flipped.")).answer(IDOK);
    ASSERT_EQ(run(2124), QRVN_MM_RC_ACTION_FAILURE);
  }
  // The good handle is back, but the mark stays at 1, and it is the mark that stops the save.
  im.hImageMan24Bit = copy24;
  ASSERT_EQ(im.ul24BitFailed, 1u);
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The process id keeps test runs at the same time from sharing a file.
  const std::string path = std::string(temp) + "qrvn_ac_paste_save_" + std::to_string(GetCurrentProcessId()) + ".bmp";
  object_.localFile(path);
  const auto save = action<AcBlockAction>("acSaveMMIOImage");
  // acSaveMMIOImage returns on the mark before it asks for any image data, so no file is written
  // here.
  EXPECT_EQ(save(g_), 2127);
  // The paste replaces every image, the 24-bit copy with its mark.
  const unsigned char px[] = {1, 2, 3, 4, 5, 6};
  const u32 source = ImgMakeFromPixels(2, 1, 24, px, nullptr, 0);
  ASSERT_EQ(ImgToClipboard(source), 1);
  ImgClose(source);
  ASSERT_EQ(run(2105), 0);
  EXPECT_EQ(im.hImageMan24Bit, 0u);
  EXPECT_EQ(im.ul24BitFailed, 0u);
  // With the 24-bit handle at 0 the save takes the original image, which the paste has just
  // replaced.
  EXPECT_EQ(save(g_), 0);
  const u32 saved = ImgMakeFromBmp(path.c_str());
  ASSERT_NE(saved, 0u);
  // The file is read back through the library, which shows that the pasted image was written and
  // not only that the save returned 0.
  EXPECT_EQ(ImgPixel(saved, 0, 0), ImgPixel(im.hImageMan, 0, 0));
  ImgClose(saved);
  DeleteFileA(path.c_str());
}

TEST_F(ImageEdits, PasteIntoAnEmptyImagePlacesAndShowsItsWindow) {
  // Undoes the loaded state from SetUp; together with the hidden window this is an object with no
  // content yet. No image is made beforehand, so the one from the paste is the one shown.
  object_.object.ulLoaded = 0;
  ShowWindow(window_, SW_HIDE);
  // Item 2126 starts greyed, so that the later check proves a change made by the paste.
  EXPECT_EQ(GetMenuState(GetMenu(panel()), 2126, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  const unsigned char px[] = {10, 20, 30, 40, 50, 60};
  const u32 source = ImgMakeFromPixels(2, 1, 24, px, nullptr, 0);
  ASSERT_EQ(ImgToClipboard(source), 1);
  ImgClose(source);
  ASSERT_EQ(run(2105), 0);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(GetMenuState(GetMenu(panel()), 2126, MF_BYCOMMAND) & MF_GRAYED, 0u) << "Create Thumbnail";
  EXPECT_EQ(object_.object.ulModified, 1u);
  // Without a bitmap on the clipboard the paste fails, shown once.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Removes the bitmap that the first paste used, which would otherwise let the second one
  // succeed.
  EmptyClipboard();
  CloseClipboard();
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("The clipboard data could not be pasted.")).answer(IDOK);
  EXPECT_EQ(run(2105), QRVN_MM_RC_ACTION_FAILURE);
  EXPECT_TRUE(script.finished());
}

// The image helpers that nothing of the system calls, reached through the
// test build.
class ImageHelpers : public acedit::EditTest {};

TEST_F(ImageHelpers, ResourcesOfAnImagesSizeAreMadeAndGivenBackWhole) {
  const auto create = action<decltype(&acCreateImageResources)>("acCreateImageResources");
  const auto release = action<decltype(&acReleaseImageResources)>("acReleaseImageResources");
  AcImageResources r = {};
  ASSERT_EQ(create(16, 8, &r), 0);
  EXPECT_EQ(GetObjectType(r.hdc), static_cast<DWORD>(OBJ_MEMDC));
  // The bitmap is already selected into the memory device context when the call returns.
  EXPECT_EQ(GetCurrentObject(r.hdc, OBJ_BITMAP), r.hBitmap);
  BITMAP bm = {};
  ASSERT_NE(GetObjectA(r.hBitmap, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 8);
  // The release clears the structure, so the old handle values are kept to ask the system whether
  // both objects are really gone; it reports type 0 for a deleted one.
  const AcImageResources made = r;
  release(&r);
  EXPECT_EQ(GetObjectType(made.hdc), 0u);
  EXPECT_EQ(GetObjectType(made.hBitmap), 0u);
  EXPECT_EQ(r.hdc, nullptr);
  EXPECT_EQ(r.hBitmap, nullptr);
  release(nullptr);  // nothing given, nothing to do
  // A bitmap that cannot be made fails the whole, and nothing is left.
  EXPECT_EQ(create(100000, 100000, &r), QRVN_MM_RC_STEP_FAILED);
  EXPECT_EQ(r.hdc, nullptr);
  EXPECT_EQ(r.hBitmap, nullptr);
}

TEST_F(ImageHelpers, ScanLinesComeWithPaletteIndexColoursAndTheHeaderSizeIsZero) {
  const auto scanLines = action<decltype(&acGetImageScanLines)>("acGetImageScanLines");
  const DWORD pixels[4 * 3] = {};
  HBITMAP bitmap = CreateBitmap(4, 3, 1, 32, pixels);
  ASSERT_NE(bitmap, nullptr);
  HDC screen = GetDC(nullptr);
  // With palette indexes the colour table is made of 16-bit entries, and an 8-bit image can have
  // 256 of them. The room has to follow the header directly, since the call may write the table
  // there.
  struct {
    BITMAPINFOHEADER header;
    WORD indexes[256];
  } info = {};
  info.header = {sizeof(BITMAPINFOHEADER), 4, 3, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  // Rows of a DIB are padded to 4 bytes. Four pixels of 8 bits fill a row exactly, so three rows
  // take 12 bytes.
  BYTE bits[4 * 3] = {};
  // The result is the number of lines copied: all 3 with a bitmap, 0 without one.
  EXPECT_EQ(scanLines(screen, bitmap, 0, 3, bits, reinterpret_cast<BITMAPINFO*>(&info)), 3);
  EXPECT_EQ(scanLines(screen, nullptr, 0, 3, bits, reinterpret_cast<BITMAPINFO*>(&info)), 0) << "no bitmap";
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  EXPECT_EQ(action<decltype(&acGetBmpHeaderSize)>("acGetBmpHeaderSize")(reinterpret_cast<BITMAPINFO*>(&info)), 0u);
}

// The frame that a grab saved in the private clipboard file is loaded into
// the device and shown; unlike its paste, the object is not changed.
TEST_F(ImageHelpers, VideoFrameIsShownFromTheClipboardFileWithoutAChange) {
  MmApiBuilder object = MmApiBuilder::image();
  // The device id 0x7001 is 28673 in decimal, the number in the log lines below.
  object.objectId("STILL1").localFile("C:\\obj\\still.bmp").mode(QRVN_PANEL_EDIT).device(0x7001, "still1", 0);
  // The builder makes an image object; this has it presented through the MCI device, so that the
  // frame goes to amwLoadFile.
  object.panel.usPresentationKind = QRVN_PRES_MCI;
  object.mci.ulCapabilities = 0x800;
  GuiParms* g = open(object);
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string folder = std::string(temp) + "qrvn_ac_frame_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "\\qrvn!#cb.bmp";
  // A file left by an earlier run would count as a grabbed frame and spoil the first check.
  DeleteFileA(file.c_str());
  aiSetWorkDirectory(folder.c_str());
  const auto load = action<AcBlockAction>("acLoadVideoFrame");

  // No frame was grabbed: nothing to show.
  EXPECT_EQ(load(g), 0);
  EXPECT_EQ(amw_.calls("amwLoadFile"), 0u);

  // An empty file is enough: the test looks at the calls and their arguments, not at the picture.
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(load(g), 0);
  EXPECT_EQ(linesOf(amw_.log(), {"amwLoadFile", "amwShowLoaded"}),
            (std::vector<std::string>{"amwLoadFile 28673 \"" + file + "\" 0", "amwShowLoaded 28673 1"}));
  EXPECT_EQ(object.object.ulModified, 0u);
  // The paste of the same frame changes the object.
  EXPECT_EQ(action<AcBlockAction>("acEditControlActions")(command(g, 2105)), 0);
  EXPECT_EQ(object.object.ulModified, 1u);
  // The work directory is reset before the folder is removed, so that later tests do not look for
  // the frame in a folder that is gone.
  aiSetWorkDirectory(nullptr);
  DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
