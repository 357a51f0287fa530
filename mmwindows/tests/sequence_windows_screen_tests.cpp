// Pictures of the sequence windows: the editor with its rows, the tool
// palette, the record dialog, the member-info dialog and the presentation
// space with its member windows.
#include "sequence_editor_fixture.h"

#include "qrvnapw.h"

namespace seqwin {
namespace {

using qrvnui::Match;

TEST_F(SequenceWindows, PicturesOfTheSequenceWindows) {
  ASSERT_TRUE(qrvnui::screenshotsTaken());
  SetWindowPos(editor(), nullptr, 40, 40, 640, 300, SWP_NOZORDER);
  select({0});
  pump(200);
  EXPECT_TRUE(qrvnui::saveScreenshot(editor(), "sequence_editor"));

  // The window builder brings the palette to the foreground.
  script().expect(Match::window("Tools"));
  command(editor(), QRVN_SEQ_MENU_TOOL_PALETTE);
  ASSERT_TRUE(pumpUntil([&] { return script().seen().size() == 1; }));
  ASSERT_NE(nullptr, state()->hwndPalette);
  EXPECT_TRUE(qrvnui::saveScreenshot(state()->hwndPalette, "sequence_palette"));

  select({1});
  script().expect(Match::window("")).screenshot("record_dialog").click(IDOK);
  notifyList(NM_DBLCLK);
  script().expect(Match::window("Member Info")).screenshot("member_info").run("close", [](HWND d) {
    PostMessageA(d, WM_CLOSE, 0, 0);
  });
  command(editor(), QRVN_SEQ_MENU_MEMBER_INFO);

  select({0, 1, 2});
  script().expect(Match::window("Sequence Presentation Space"));
  const size_t seen = script().seen().size();
  command(editor(), QRVN_SEQ_MENU_POSITION_SIZE);
  ASSERT_TRUE(pumpUntil([&] { return script().seen().size() > seen; }));
  HWND space = state()->hwndPresSpace;
  ASSERT_NE(nullptr, space);
  pump(300);
  EXPECT_TRUE(qrvnui::saveScreenshot(space, "presentation_space"));
  command(space, 2274);
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(space); }));
}

}  // namespace
}  // namespace seqwin
