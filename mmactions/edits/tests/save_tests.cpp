// Save and what it needs: the private clipboard file's name, the SAVE
// command strings of a still image, an image written through the imaging
// library, the waiting thumbnail, and the status after a save.
#include <stdio.h>
#include <stdlib.h>

#include <imgman31.h>
#include <test_files.h>

#include "panel_test_support.h"

namespace {

using namespace actest;

// Takes the size of the buffer, the buffer, and a flag for an existing file; the flag pointer may
// be null.
typedef uint16_t (*ClipboardName)(MmApiInfo*, uint16_t, char*, uint32_t*);
typedef uint16_t (*InfoAction)(MmApiInfo*);
typedef uint16_t (*SaveAction)(GuiParms*, uint16_t);
// Has the signature of mciSendStringA, so that a recorder can take its place.
typedef MCIERROR(WINAPI* SendString)(LPCSTR, LPSTR, UINT, HWND);
typedef void (*SetSendString)(SendString);

class Save : public PanelTest {
 protected:
  // Runs even when an ASSERT ends a test early, so the recorder never stays installed for the next
  // one.
  void TearDown() override {
    action<SetSendString>("acTestSetMciSendString")(nullptr);
    PanelTest::TearDown();
  }
};

// The folder gets a backslash only when it lacks one, and the extension is taken over with its
// case, or left out when the file has none. A null name in the table stands for a refusal with
// 2057.
TEST_F(Save, ClipboardFileNameIsTheWorkFolderTheStemAndTheObjectsExtension) {
  struct Case {
    const char* folder;
    const char* file;
    const char* name;
  } cases[] = {
      {"C:\\w", "D:\\x\\clip.AVI", "C:\\w\\qrvn!#cb.AVI"},
      {"C:\\w\\", "D:\\x\\clip.AVI", "C:\\w\\qrvn!#cb.AVI"},
      {"C:\\w", "D:\\x\\clip", "C:\\w\\qrvn!#cb"},
      {"C:\\w", "D:\\x\\clip.abcdefg", nullptr},  // an extension of 8 with its dot
  };
  auto name = action<ClipboardName>("acCheckMMAPIClipboardFile");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MmApiBuilder object = MmApiBuilder::image();
    object.localFile(c.file);
    aiSetWorkDirectory(c.folder);
    // Both start values are markers: the text shows whether a refused call wrote to the buffer,
    // and the 7 shows that the flag is set to 0 even then.
    char buffer[64] = "unchanged";
    uint32_t exists = 7;
    EXPECT_EQ(name(object.info(), sizeof buffer, buffer, &exists), c.name ? 0 : 2057);
    EXPECT_STREQ(buffer, c.name ? c.name : "unchanged");
    EXPECT_EQ(exists, 0u);
  }
  // A buffer too small for the name leaves it as it was.
  MmApiBuilder object = MmApiBuilder::image();
  object.localFile("D:\\x\\clip.AVI");
  aiSetWorkDirectory("C:\\w");
  // The text and its terminator fill all 10 bytes, while "C:\w\qrvn!#cb.AVI" needs 18. The null
  // flag pointer must be accepted as well.
  char small[10] = "unchanged";
  EXPECT_EQ(name(object.info(), sizeof small, small, nullptr), 2057);
  EXPECT_STREQ(small, "unchanged");
  // An existing file is reported.
  const std::string dir = freshFolder("clipboard");
  aiSetWorkDirectory(dir.c_str());
  const std::string file = dir + "\\qrvn!#cb.AVI";
  // An empty file is enough, since only its existence is asked for.
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  char buffer[MAX_PATH];
  uint32_t exists = 0;
  EXPECT_EQ(name(object.info(), sizeof buffer, buffer, &exists), 0);
  EXPECT_EQ(exists, 1u);
}

std::vector<std::string> g_sent;
MCIERROR g_firstAnswer = 0;
// Only the first string since the last clear gets g_firstAnswer; later ones succeed. A failing
// first answer therefore shows whether a second form is tried.
MCIERROR WINAPI recordCommand(LPCSTR command, LPSTR, UINT, HWND) {
  g_sent.push_back(command);
  return g_sent.size() == 1 ? g_firstAnswer : 0;
}

TEST_F(Save, StillImageSaveStringsQuoteThePathAndFallBackOnlyAfterAFailure) {
  auto save = action<InfoAction>("acSaveMciImage");
  action<SetSendString>("acTestSetMciSendString")(recordCommand);
  MmApiBuilder object = MmApiBuilder::image();
  object.device(3, "img1", 0).localFile("C:\\o\\a b.bmp");
  object.mci.ulSaveType = 5;
  g_sent.clear();
  g_firstAnswer = 0;
  EXPECT_EQ(save(object.info()), 0);
  EXPECT_EQ(g_sent, std::vector<std::string>({"SAVE img1 \"C:\\o\\a b.bmp\" TYPE 5 WAIT"}));
  g_sent.clear();
  // Any answer but 0 would do here: the first form fails, the same command without TYPE follows,
  // and its success makes the whole save succeed.
  g_firstAnswer = 274;
  EXPECT_EQ(save(object.info()), 0);
  EXPECT_EQ(g_sent, std::vector<std::string>(
                        {"SAVE img1 \"C:\\o\\a b.bmp\" TYPE 5 WAIT", "SAVE img1 \"C:\\o\\a b.bmp\" WAIT"}));
  // No save type: the form without TYPE.
  object.mci.ulSaveType = QRVN_NO_SAVE_TYPE;
  g_sent.clear();
  g_firstAnswer = 0;
  EXPECT_EQ(save(object.info()), 0);
  EXPECT_EQ(g_sent, std::vector<std::string>({"SAVE img1 \"C:\\o\\a b.bmp\" WAIT"}));
  // What cannot go into a command string sends nothing.
  for (const char* path : {"C:\\o\\a\" b.bmp", "C:\\o\\a\tb.bmp"}) {
    // A quote would end the quoted path early, and a tab is a control character. Both are refused
    // with 2057 before anything is sent.
    object.localFile(path);
    g_sent.clear();
    EXPECT_EQ(save(object.info()), 2057) << path;
    EXPECT_TRUE(g_sent.empty());
  }
  // The path is fine this time; the blank in the alias alone causes the refusal, because the alias
  // goes into the command unquoted.
  object.localFile("C:\\o\\a.bmp").device(3, "img1 wait", 0);
  EXPECT_EQ(save(object.info()), 2057);
  EXPECT_TRUE(g_sent.empty());
}

// An image presentation in edit mode: a 2 x 2 image of the imaging library.
struct ImageObject {
  // Marks the object as modified, since a save of an unmodified object writes nothing. The twelve
  // bytes are 2 x 2 pixels of 3 bytes each.
  ImageObject(const std::string& path) : object(MmApiBuilder::image()) {
    object.localFile(path).mode(QRVN_PANEL_EDIT);
    const uint8_t pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    object.imageInfo.hImageManOriginal = ImgMakeFromPixels(2, 2, 24, pixels, nullptr, 0);
    object.object.ulModified = 1;
  }
  // The image handle belongs to this struct, so a test must not close it itself.
  ~ImageObject() { ImgClose(object.imageInfo.hImageManOriginal); }
  MmApiBuilder object;
};

TEST_F(Save, ImageSaveReplacesTheFileAndAFailedWriteKeepsTheOldOne) {
  const std::string path = freshFolder("image") + "\\pic.bmp";
  {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("old contents", f);
    fclose(f);
  }
  ImageObject image(path);
  open(image.object);
  auto save = action<SaveAction>("acSaveActions");
  EXPECT_EQ(save(block(), 0), 0);
  EXPECT_EQ(image.object.object.ulModified, 0u);
  EXPECT_EQ(image.object.object.ulSaved, 1u);
  uint32_t reread = ImgMakeFromBmp(path.c_str());
  ASSERT_NE(reread, 0u);
  // Compares with the source image and not with fixed numbers, so the byte order of the pixels
  // does not matter.
  EXPECT_EQ(ImgPixel(reread, 1, 1), ImgPixel(image.object.imageInfo.hImageManOriginal, 1, 1));
  ImgClose(reread);
  char status[80] = "";
  GetDlgItemTextA(panelHwnd(), QRVN_ID_STATUS_TEXT_1, status, sizeof status);
  char expected[80] = "";
  // The expected text is read from the resources, so a change of wording does not break the test.
  LoadStringA(resources_, 6054, expected, sizeof expected);
  EXPECT_STREQ(status, expected);
  // Two calls are one pair, on and off; the depth of 0 confirms that they balance.
  EXPECT_EQ(aew.calls("aeBusyPointer"), 2u);
  EXPECT_EQ(aeBusyDepth(), 0);
  picture("saved_image");

  // The 24-bit copy failed: nothing is written, the user is told once.
  {
    FILE* f = fopen(path.c_str(), "wb");
    fputs("old contents", f);
    fclose(f);
  }
  image.object.object.ulModified = 1;
  // Set together with the modified flag, so the save has work to do but must give up before it
  // touches the file.
  image.object.imageInfo.ul24BitFailed = 1;
  aew.reset();
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("The object could not be written to its file.")).answer(IDOK);
  EXPECT_EQ(save(block(), 0), 2057);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(calls(aew, "aeShowMessage"), std::vector<std::string>({"6058"}));
  EXPECT_EQ(abw.calls("abMessageBox"), 0u);
  // The flag stays set after a failure, so the next save tries again, and the old file is still
  // whole.
  EXPECT_EQ(image.object.object.ulModified, 1u);
  EXPECT_EQ(qrvntest::readFile(path), "old contents");
  EXPECT_EQ(aeBusyDepth(), 0);
}

// The second argument selects the target: 0 is the object's own file, skipped when nothing is
// modified, and 1 is the private clipboard file.
TEST_F(Save, NothingModifiedSavesNothingButTheClipboardFileIsAlwaysWritten) {
  MmApiBuilder object = shownAudio();
  definePlayableDevice(object, 0x7001, 5000);
  object.localFile("C:\\obj\\clip.wav");
  open(object);
  auto save = action<SaveAction>("acSaveActions");
  EXPECT_EQ(save(block(), 0), 0);
  EXPECT_EQ(amw.calls("amwSave"), 0u);
  aiSetWorkDirectory("C:\\w");
  EXPECT_EQ(save(block(), 1), 0);
  EXPECT_EQ(lastCall(amw, "amwSave"), "");
  EXPECT_EQ(object.object.ulSaved, 0u);  // the clipboard file is not the object's file
  // A failed write is tried once more.
  object.object.ulModified = 1;
  amw.reset();
  // Lets the first write fail with 263 and the second succeed. The save then answers 0, clears the
  // modified flag and shows two amwSave calls.
  amw.script("amwSave", 1, 263);
  EXPECT_EQ(save(block(), 0), 0);
  EXPECT_EQ(amw.calls("amwSave"), 2u);
  EXPECT_EQ(object.object.ulModified, 0u);
}

TEST_F(Save, ThumbnailThatCannotBeStoredIsOfferedAgainAndKeptOnCancel) {
  // Without communications the object services refuse the thumbnail.
  MmApiBuilder object = MmApiBuilder::image();
  object.objectId("IMG1").mode(QRVN_PANEL_EDIT);
  object.object.pThumbnailBuffer = malloc(64);
  object.object.ulThumbnailSize = 64;
  open(object);
  qrvnui::UiScript script;
  script.expect(qrvnui::Match::messageBox("Thumbnail", "The thumbnail could not be made or stored.")).screenshot("thumbnail_retry")
      .answer(IDRETRY);
  script.expect(qrvnui::Match::messageBox("Thumbnail", "The thumbnail could not be made or stored.")).answer(IDCANCEL);
  // Retry leads to a second attempt, which is refused as well, and Cancel ends the loop with an
  // error. Each attempt shows one box, hence the two equal lines below.
  EXPECT_NE(action<InfoAction>("acRegisterThumbnail")(object.info()), 0);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(calls(abw, "abMessageBox"), std::vector<std::string>({"3 6091 6092 5", "3 6091 6092 5"}));
  EXPECT_NE(object.object.pThumbnailBuffer, nullptr);
  EXPECT_EQ(object.object.ulThumbnailSize, 64u);
  // Outside edit mode, or without a size, nothing is stored.
  object.object.ulThumbnailSize = 0;
  EXPECT_EQ(action<InfoAction>("acRegisterThumbnail")(object.info()), 0);
  // After the cancel the buffer still belongs to the object, so the test has to free it.
  free(object.object.pThumbnailBuffer);
  object.object.pThumbnailBuffer = nullptr;
}

}  // namespace
