// The utilities stand-in: message boxes by qrvnars ids answered by the
// script, with the button pressed written back, and the minimised icon.
#include <windows.h>
#include <gtest/gtest.h>

#include <mm/standin.h>
#include <qrvnabw.h>
#include <ui_harness.h>

#include <string.h>

#include <string>

namespace {

class Utilities : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(abw_.loaded());
    abw_.reset();
    res_ = LoadLibraryA("qrvnars.dll");
    ASSERT_NE(res_, nullptr);
  }
  void TearDown() override { FreeLibrary(res_); }
  qrvnmm::StandIn abw_{"QRVNABW"};
  HMODULE res_ = nullptr;
};

TEST_F(Utilities, MessageBoxByIdsWritesTheButtonPressed) {
  qrvnui::OwnerWindow owner;
  struct Case {
    uint16_t buttons;
    int press;
  };
  // The last case adds an icon bit to MB_OK, giving 0x10, which must pass the button check and
  // still show a plain OK box.
  for (const Case& c : {Case{MB_OK, IDOK}, Case{MB_YESNO, IDYES}, Case{MB_YESNO, IDNO}, Case{MB_RETRYCANCEL, IDRETRY},
                        Case{MB_RETRYCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL},
                        Case{MB_OK | MB_ICONHAND, IDOK}}) {
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox("Save Changes", "The object was changed. Do you want to save the changes?"))
        .screenshot("message_6048_" + std::to_string(c.buttons))
        .answer(c.press);
    uint16_t answer = 0;
    EXPECT_EQ(abMessageBox(owner.hwnd(), AB_STYLE_QUESTION, 6049, 6048, c.buttons, &answer), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(answer, c.press) << c.buttons;
  }
  // A word with more than buttons and an icon shows nothing.
  EXPECT_EQ(abMessageBox(owner.hwnd(), AB_STYLE_WARNING, 6049, 6048, MB_OK | MB_SYSTEMMODAL, nullptr), 1);
  // A text that qrvnars lacks shows nothing.
  uint16_t answer = 0;
  EXPECT_EQ(abMessageBox(owner.hwnd(), AB_STYLE_WARNING, 2120, 5999, MB_OK, &answer), 1);
  // The text is looked up before any box is shown, so the answer word keeps its 0.
  EXPECT_EQ(answer, 0);
  // A scripted code stands for a box that could not be shown.
  abw_.script("abMessageBox", 0, 7);
  EXPECT_EQ(abMessageBox(owner.hwnd(), AB_STYLE_QUESTION, 6049, 6048, MB_YESNO, &answer), 7);
  EXPECT_EQ(answer, 0);
}

TEST_F(Utilities, PaintIconDrawsIntoThePaintContext) {
  BITMAPINFO bi = {};
  // The negative height makes the rows run from the top down, and 32 bits a pixel leave no row
  // padding, so the pixels are exactly 32 * 32 * 4 bytes.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  memset(bits, 0xFF, 32 * 32 * 4);
  GuiParms block = {};
  // The block's window stays null, so there is no class icon and the system's application icon is
  // drawn.
  block.hdc = dc;
  EXPECT_EQ(abPaintIcon(&block, 4), 0);
  // GDI may batch its drawing; the flush must come before the bits are read directly.
  GdiFlush();
  size_t changed = 0;
  // The mask drops the top byte, so that only a change of colour from the white fill counts.
  for (int i = 0; i < 32 * 32; ++i) changed += (static_cast<uint32_t*>(bits)[i] & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(changed, 0u);
  // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  block.hdc = nullptr;
  EXPECT_NE(abPaintIcon(&block, 4), 0);
}

TEST_F(Utilities, SettingsAreLoggedAndAnswerTheirScript) {
  // The 2 counts calls, not items: the first call answers 0 although its item is 2, and the second
  // answers 7.
  abw_.script("abAudioSetting", 2, 7);
  EXPECT_EQ(abAudioSetting(nullptr, nullptr, 2, 1), 0);
  EXPECT_EQ(abAudioSetting(nullptr, nullptr, 5, 22050), 7);
  EXPECT_EQ(abVideoSetting(nullptr, nullptr, 0x20000, 3), 0);
  // Numbers are logged in decimal, so 0x20000 appears as 131072.
  EXPECT_EQ(abw_.log(), "abAudioSetting 2 1\nabAudioSetting 5 22050\nabVideoSetting 131072 3\n");
}

}  // namespace
