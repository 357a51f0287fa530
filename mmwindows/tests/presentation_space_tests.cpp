// The presentation space of the sequence editor: a member window for each
// selected member shown in a window, at its stored placement; leaving the
// space with its three answers; placements stored in percent, rounded
// half up and kept within 0..100; rows deleted while the space is open;
// member windows kept inside the space; their objects freed once.
#include "sequence_editor_fixture.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "qrvnapw.h"
#include "row_commands.h"

namespace seqwin {
namespace {

using qrvnui::Match;

const int kSpaceKind = 4;  // ApKind of the presentation space
constexpr char kQuestion[] = "The sequence was changed. Do you want to save the changes?";

long roundHalfUp(double v) { return static_cast<long>(floor(v + 0.5)); }

struct Space : SequenceWindows {
  // Opens the space for the rows, which the script acknowledges.
  void open(const std::vector<int>& rows) {
    select(rows);
    script().expect(Match::window("Sequence Presentation Space"));
    const size_t seen = script().seen().size();
    command(editor(), QRVN_SEQ_MENU_POSITION_SIZE);
    space_ = apTestLastWindow(kSpaceKind);
    ASSERT_NE(nullptr, space_);
    ASSERT_TRUE(pumpUntil([&] { return script().seen().size() > seen; }));
    RECT c;
    GetClientRect(space_, &c);
    W = c.right;
    H = c.bottom;
  }
  // The member windows of the space, by their titles.
  std::vector<HWND> members() const {
    std::vector<HWND> out;
    for (HWND c = GetWindow(space_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) { return title(a) < title(b); });
    return out;
  }
  static std::string title(HWND hwnd) {
    char text[80] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }
  RECT placeOf(HWND member) const {
    RECT r;
    GetWindowRect(member, &r);
    MapWindowPoints(HWND_DESKTOP, space_, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  void moveTo(HWND member, int x, int y) const {
    SetWindowPos(member, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void exitSpace() { command(space_, 2274); }
  bool spaceGone() {
    return pumpUntil([&] { return !IsWindow(space_); });
  }
  HWND space_ = nullptr;
  int W = 0, H = 0;
};

TEST_F(Space, SelectedMembersShownInWindowsGetWindowsAtTheirPlacement) {
  open({0, 1, 2});
  ASSERT_GT(W, 100);
  ASSERT_GT(H, 100);
  EXPECT_TRUE(IsZoomed(space_));
  EXPECT_EQ(nullptr, GetDlgItem(space_, 2272));  // the placeholder went
  const std::vector<HWND> m = members();
  ASSERT_EQ(2u, m.size());  // none for the audio member
  EXPECT_EQ("Member 1  Opening", title(m[0]));
  EXPECT_EQ("Member 2  Map", title(m[1]));
  EXPECT_TRUE(GetWindowLongPtrA(m[0], GWL_STYLE) & WS_CHILD);
  // No placement: half the client area, centred.
  const long w = roundHalfUp(W / 2.0), h = roundHalfUp(H / 2.0);
  const RECT a = placeOf(m[0]);
  EXPECT_EQ(w, a.right - a.left);
  EXPECT_EQ(h, a.bottom - a.top);
  EXPECT_EQ(roundHalfUp((W - W / 2.0) / 2), a.left);
  EXPECT_EQ(roundHalfUp((H - H / 2.0) / 2), a.top);
  // 50,50 at 0,0: the upper left quarter.
  const RECT b = placeOf(m[1]);
  EXPECT_EQ(0, b.left);
  EXPECT_EQ(0, b.top);
  EXPECT_EQ(w, b.right - b.left);
  EXPECT_EQ(h, b.bottom - b.top);
  // Unselected rows get no window either.
  exitSpace();
  ASSERT_TRUE(spaceGone());
  open({1, 2});
  EXPECT_EQ(1u, members().size());
}

TEST_F(Space, AnExitWithoutAMoveClosesWithoutAQuestion) {
  const std::vector<std::string> before = column(5);
  open({0, 1});
  const long freed = apTestPresSpaceObjectsFreed();
  exitSpace();
  ASSERT_TRUE(spaceGone());
  EXPECT_EQ(nullptr, state()->hwndPresSpace);
  EXPECT_EQ(before, column(5));
  EXPECT_EQ(0u, state()->ulModified);
  // Each member window freed its object once.
  EXPECT_EQ(freed + 2, apTestPresSpaceObjectsFreed());
}

TEST_F(Space, YesStoresThePlacementRoundedHalfUp) {
  open({0, 1});
  // A left edge whose share of W ends in .5; a space whose width has none
  // is made 1000 pixels wide.
  auto halfway = [&] {
    for (int x = 1; x < W / 2; ++x)
      if ((200 * x) % W == 0 && ((200 * x) / W) % 2 == 1) return x;
    return -1;
  };
  int left = halfway();
  const bool maximised = left > 0;
  if (!maximised) {
    ShowWindow(space_, SW_RESTORE);
    RECT w, c;
    GetWindowRect(space_, &w);
    GetClientRect(space_, &c);
    SetWindowPos(space_, nullptr, 0, 0, (w.right - w.left) - c.right + 1000, w.bottom - w.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(space_, &c);
    W = c.right;
    H = c.bottom;
    left = halfway();
  }
  ASSERT_GT(left, 0) << "W " << W;
  const long expected = roundHalfUp(left * 100.0 / W);
  HWND image = members()[1];
  // A child of the space that is no member window is passed over.
  HWND other = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 1, 1, space_, nullptr, nullptr, nullptr);
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ("", title(GetWindow(space_, GW_CHILD)));
  moveTo(image, left, 0);
  script().expect(Match::messageBox(kQuestion)).answer(IDYES);
  exitSpace();
  ASSERT_TRUE(spaceGone());
  EXPECT_EQ(std::to_string(expected) + ",0", column(5)[1]) << "W " << W << " left " << left;
  EXPECT_EQ("50,50", column(6)[1]);
  EXPECT_EQ(1u, state()->ulModified);
  // The unmoved video is stored as it stands.
  if (!maximised) return;
  const long w = roundHalfUp(roundHalfUp(W / 2.0) * 100.0 / W), h = roundHalfUp(roundHalfUp(H / 2.0) * 100.0 / H);
  EXPECT_EQ(std::to_string(w) + "," + std::to_string(h), column(6)[0]);
}

TEST_F(Space, NoClosesAndKeepsTheRowsAndCancelKeepsTheSpaceOpen) {
  const std::vector<std::string> before = column(5);
  open({0, 1});
  moveTo(members()[0], 3, 4);
  script().expect(Match::messageBox(kQuestion)).answer(IDCANCEL);
  exitSpace();
  pump(200);
  EXPECT_TRUE(IsWindow(space_));
  EXPECT_EQ(space_, state()->hwndPresSpace);
  EXPECT_EQ(3, placeOf(members()[0]).left);
  script().expect(Match::messageBox(kQuestion)).answer(IDNO);
  exitSpace();
  ASSERT_TRUE(spaceGone());
  EXPECT_EQ(before, column(5));
  EXPECT_EQ(0u, state()->ulModified);
}

TEST_F(Space, ClosingHidesTheSpaceAndPositionSizeShowsItAgain) {
  open({0});
  SendMessageA(space_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(space_));
  EXPECT_FALSE(IsWindowVisible(space_));
  command(editor(), QRVN_SEQ_MENU_POSITION_SIZE);
  EXPECT_TRUE(IsWindowVisible(space_));
  EXPECT_EQ(1u, members().size());
  exitSpace();
  ASSERT_TRUE(spaceGone());
}

struct SpaceOfIndependentRows : Space {
  // The image and the audio both start after the video: the image can go.
  std::vector<FileMember> fileMembers() const override {
    FileMember video{1, 1, 0, 10, 10, 30, 30};
    FileMember image{2, 2, -1, 0, 0, 50, 50};
    FileMember audio{3, 3, -1};
    return {video, image, audio};
  }
};

TEST_F(SpaceOfIndependentRows, ARowDeletedWhileTheSpaceIsOpenIsNotWritten) {
  open({0, 1});
  HWND video = members()[0], image = members()[1];
  select({1});
  command(editor(), QRVN_SEQ_MENU_DELETE);
  ASSERT_EQ((std::vector<std::string>{"Opening", "Music"}), column(1));
  // The image's window now leads to a record of no row: one the test
  // keeps, so that a write into it shows.
  SequenceRecord gone = {};
  auto initBlock = reinterpret_cast<int (*)(SequenceRecord*)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("QRVNAQW.DLL"), "aqInitObjDataBlock")));
  ASSERT_NE(nullptr, initBlock);
  ASSERT_EQ(static_cast<int>(sizeof(SeqTextBlock)), initBlock(&gone));
  strcpy(gone.pszPosition, "7,7");
  strcpy(gone.pszSize, "9,9");
  GuiParms* g = qrvnGuiParmsOf(image, QRVN_GUI_PARMS_DLG_INDEX);
  ASSERT_NE(nullptr, g);
  reinterpret_cast<PresSpaceObject*>(g->ulCreateParm)->pRecord = &gone;
  moveTo(video, 0, 0);
  moveTo(image, 5, 5);
  script().expect(Match::messageBox(kQuestion)).answer(IDYES);
  exitSpace();
  ASSERT_TRUE(spaceGone());
  EXPECT_EQ("0,0", column(5)[0]);
  EXPECT_EQ(2, ListView_GetItemCount(list()));
  EXPECT_STREQ("7,7", gone.pszPosition);
  EXPECT_STREQ("9,9", gone.pszSize);
  free(gone.pszName);
}

TEST_F(SpaceOfIndependentRows, ARowMadeAfterADeleteIsNotTakenForTheDeletedOne) {
  open({0, 1});
  HWND image = members()[1];
  const GuiParms* g = qrvnGuiParmsOf(image, QRVN_GUI_PARMS_DLG_INDEX);
  ASSERT_NE(nullptr, g);
  const SequenceRecord* deleted = reinterpret_cast<const PresSpaceObject*>(g->ulCreateParm)->pRecord;
  select({1});
  command(editor(), QRVN_SEQ_MENU_DELETE);
  // Rows dropped in until one takes the deleted row's address. Whether the
  // heap hands that address out again, and when, is the heap's own affair:
  // a run in which no new row gets it within the drops has nothing to show
  // and is skipped, not failed.
  ObjectAttributeRecord dropped = {};
  snprintf(dropped.szObjectId, sizeof dropped.szObjectId, "%s", memberId(1).c_str());
  snprintf(dropped.szName, sizeof dropped.szName, "Opening again");
  snprintf(dropped.szType, sizeof dropped.szType, "UMDV    ");
  int taker = -1;
  for (int i = 0; i < 32 && taker < 0; ++i) {
    aqSeqEditorUserMessage(&dropped, 1, sequence_.info(), editor());
    const int last = ListView_GetItemCount(list()) - 1;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = last;
    ListView_GetItem(list(), &item);
    if (reinterpret_cast<const SequenceRecord*>(item.lParam) == deleted) taker = last;
  }
  if (taker < 0) GTEST_SKIP() << "no new row took the deleted row's address";
  const std::string position = column(5)[taker], size = column(6)[taker];
  moveTo(image, 5, 5);
  script().expect(Match::messageBox(kQuestion)).answer(IDYES);
  exitSpace();
  ASSERT_TRUE(spaceGone());
  EXPECT_EQ(position, column(5)[taker]);
  EXPECT_EQ(size, column(6)[taker]);
}

TEST_F(SpaceOfIndependentRows, AMemberWindowDraggedPastTheSpaceEndsInsideIt) {
  open({0});
  HWND video = members()[0];
  const RECT before = placeOf(video);
  moveTo(video, -40, -30);
  RECT r = placeOf(video);
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
  moveTo(video, W - 5, H - 5);
  r = placeOf(video);
  EXPECT_EQ(W, r.right);
  EXPECT_EQ(H, r.bottom);
  EXPECT_EQ(before.right - before.left, r.right - r.left);
  // Percentages stored from a window inside the space stay within 0..100.
  script().expect(Match::messageBox(kQuestion)).answer(IDYES);
  exitSpace();
  ASSERT_TRUE(spaceGone());
  const long x = roundHalfUp((W - (before.right - before.left)) * 100.0 / W);
  const long y = roundHalfUp((H - (before.bottom - before.top)) * 100.0 / H);
  EXPECT_EQ(std::to_string(x) + "," + std::to_string(y), column(5)[0]);
}

TEST_F(Space, APlacementOutsideTheSpaceIsStoredWithinZeroToAHundred) {
  open({0});
  HWND video = members()[0];
  // Out of the subclass's reach, the window goes partly past the space.
  SetWindowLongPtrA(video, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(video, "QrvnPresSpaceObjProc")));
  RemovePropA(video, "QrvnPresSpaceObjProc");
  SetWindowPos(video, nullptr, -W / 4, -H / 4, 2 * W, 2 * H, SWP_NOZORDER | SWP_NOACTIVATE);
  script().expect(Match::messageBox(kQuestion)).answer(IDYES);
  exitSpace();
  ASSERT_TRUE(spaceGone());
  EXPECT_EQ("0,0", column(5)[0]);
  EXPECT_EQ("100,100", column(6)[0]);
}

}  // namespace
}  // namespace seqwin
