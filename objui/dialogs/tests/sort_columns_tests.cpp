// The sort (#18) and columns (#17) dialogs: the chosen rows in order, the
// others offered, moves between the lists, what OK writes, and requests
// that name rows the view does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mdw_ui_fixture.h"
#include "qrvn/qrvnmdw.h"
#include "qrvn/omhost_resources.h"

namespace {

using qrvnui::Match;

// The index is the row number used throughout the tests. Rows 3 and 5 are missing from the
// expected available lists, yet they are shown when a request has already chosen them, as the
// third case of the table test does.
const char* const kLabels[SORT_COLUMNS_ROWS] = {"Name", "Text",    "Type",   "Icon",   "Changed", "Hidden",
                                                "Created", "Size", "Owner", "Path", "Location", "Id"};

// The request points into rows, and both live in the fixture, so the pointer holds for the whole
// test. SetUp leaves the chosen count at 0; choose() must come before run() where a test needs
// rows in the chosen list.
struct SortColumnsTest : mdwtest::MdwUiTest {
  SortColumnsRow rows[SORT_COLUMNS_ROWS] = {};
  SortColumnsRequest request = {};
  qrvnui::UiScript script;

  void SetUp() override {
    MdwUiTest::SetUp();
    for (u32 i = 0; i < SORT_COLUMNS_ROWS; ++i) rows[i] = {i, kLabels[i], {0, 0}};
    request.pszTitle = "Clips";
    request.pRows = rows;
  }
  // The count is passed apart from the words so that a test can claim more than it supplies, as
  // with 12 words and a count of 200. The vector itself must not hold more than the twelve words
  // of aulChosen.
  void choose(std::vector<u32> chosen, u32 count) {
    for (size_t i = 0; i < chosen.size(); ++i) request.aulChosen[i] = chosen[i];
    request.ulCount = count;
  }
  // Both dialogs take the same request type, so the ordinal alone decides which one opens. The
  // result is 1 after OK and 0 after Cancel.
  u32 run(int ordinal) {
    return mdw.ordinal<MaSortColumnsFn>(ordinal)(&request, host, 0, owner.hwnd(), "Host");
  }
};

// The rows a list shows, by their item data, in list order.
std::vector<u32> rowsOf(HWND dialog, int list) {
  std::vector<u32> out;
  const int n = static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) out.push_back(static_cast<u32>(SendDlgItemMessageA(dialog, list, LB_GETITEMDATA, i, 0)));
  return out;
}

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

TEST_F(SortColumnsTest, SortShowsTheChosenKeysInOrderAndRemovingAllWritesCountZero) {
  choose({2, 0}, 2);
  script.expect(Match::window("Sort Clips - Host"))
      .run("start", [](HWND w) {
        EXPECT_EQ((std::vector<u32>{2, 0}), rowsOf(w, CTL_SORT_CHOSEN));
        // Twelve rows less the two chosen and rows 3 and 5 leave eight on offer.
        EXPECT_EQ((std::vector<u32>{1, 4, 6, 7, 8, 9, 10, 11}), rowsOf(w, CTL_SORT_AVAILABLE));
        // The first key is selected from the start, which is why Remove is enabled and the script
        // can click it without selecting anything. The second click works only if a selection
        // remains after the first removal.
        EXPECT_EQ(0, SendDlgItemMessageA(w, CTL_SORT_CHOSEN, LB_GETCURSEL, 0, 0));
        EXPECT_TRUE(enabled(w, CTL_SORT_ADD_AFTER) && enabled(w, CTL_SORT_ADD_BEFORE) && enabled(w, CTL_SORT_REMOVE));
        EXPECT_TRUE(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
      })
      .screenshot("sort")
      .click(CTL_SORT_REMOVE)
      .click(CTL_SORT_REMOVE)
      .run("nothing chosen", [](HWND w) {
        EXPECT_TRUE(rowsOf(w, CTL_SORT_CHOSEN).empty());
        EXPECT_EQ(10u, rowsOf(w, CTL_SORT_AVAILABLE).size());
        EXPECT_TRUE(enabled(w, CTL_SORT_ADD_AFTER) && !enabled(w, CTL_SORT_REMOVE));
      })
      .click(CTL_SORT_OK);
  EXPECT_EQ(1u, run(MDW_SORT));
  EXPECT_TRUE(script.finished());
  // OK with an empty chosen list is a valid answer: the result is 1 and the count goes from 2 to
  // 0.
  EXPECT_EQ(0u, request.ulCount);
}

// Row 0 is the fixed first column: it stands in the request but in neither list, so the user
// cannot move it.
TEST_F(SortColumnsTest, ColumnsKeepTheFirstColumnAndAddBeforeTheSelection) {
  choose({0, 1, 7}, 3);
  script.expect(Match::window("Columns Clips - Host"))
      .run("start", [](HWND w) {
        EXPECT_EQ((std::vector<u32>{1, 7}), rowsOf(w, CTL_COLUMNS_CHOSEN));
        EXPECT_EQ((std::vector<u32>{2, 4, 6, 8, 9, 10, 11}), rowsOf(w, CTL_COLUMNS_AVAILABLE));
      })
      .screenshot("columns")
      .select(CTL_COLUMNS_CHOSEN, 1)  // row 7
      .select(CTL_COLUMNS_AVAILABLE, 0)  // row 2
      .click(CTL_COLUMNS_ADD_BEFORE)
      .run("moved", [](HWND w) {
        // Row 7 was at position 1 and row 2 went in before it, so row 2 now holds position 1 and
        // has the selection.
        EXPECT_EQ((std::vector<u32>{1, 2, 7}), rowsOf(w, CTL_COLUMNS_CHOSEN));
        EXPECT_EQ(1, SendDlgItemMessageA(w, CTL_COLUMNS_CHOSEN, LB_GETCURSEL, 0, 0));
      })
      .click(CTL_COLUMNS_OK);
  EXPECT_EQ(1u, run(MDW_COLUMNS));
  EXPECT_TRUE(script.finished());
  // Three rows are in the list, and row 0 is written back ahead of them, which makes four.
  EXPECT_EQ(4u, request.ulCount);
  EXPECT_EQ((std::vector<u32>{0, 1, 2, 7}), std::vector<u32>(request.aulChosen, request.aulChosen + 4));
}

// LB_SETCURSEL with -1 clears the selection, so there is no row to add after. The row added is 0,
// the first one on offer, and it lands in front of 4 and 6. Cancel then leaves the count and the
// words as they were.
TEST_F(SortColumnsTest, AddingWithNothingChosenSelectedPutsTheRowOnTopAndCancelWritesNothing) {
  choose({4, 6}, 2);
  script.expect(Match::window("Sort Clips - Host"))
      .run("no selection", [](HWND w) { SendDlgItemMessageA(w, CTL_SORT_CHOSEN, LB_SETCURSEL, static_cast<WPARAM>(-1), 0); })
      .click(CTL_SORT_ADD_AFTER)
      .run("on top", [](HWND w) { EXPECT_EQ((std::vector<u32>{0, 4, 6}), rowsOf(w, CTL_SORT_CHOSEN)); })
      .click(CTL_SORT_CANCEL);
  EXPECT_EQ(0u, run(MDW_SORT));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(2u, request.ulCount);
  EXPECT_EQ(4u, request.aulChosen[0]);
}

// Valid rows are 0 to 11. From {1, 12, 1, 40, 2} the dialog drops 12 and 40 as out of range and
// the second 1 as a repeat, and shows {1, 2}. The columns case drops 12 and the second 1 likewise,
// and keeps row 0 out of sight.
TEST_F(SortColumnsTest, RowsOutsideTheTableAndRepeatedRowsAreIgnoredAndNothingIsWrittenPastWordTwelve) {
  const struct {
    int ordinal;
    const char* caption;
    int chosen, available, add, ok;
    std::vector<u32> words;
    u32 count;
    std::vector<u32> shown;
  } cases[] = {
      {MDW_SORT, "Sort Clips - Host", CTL_SORT_CHOSEN, CTL_SORT_AVAILABLE, CTL_SORT_ADD_AFTER, CTL_SORT_OK,
       {1, 12, 1, 40, 2}, 5, {1, 2}},
      {MDW_COLUMNS, "Columns Clips - Host", CTL_COLUMNS_CHOSEN, CTL_COLUMNS_AVAILABLE, CTL_COLUMNS_ADD_AFTER,
       CTL_COLUMNS_OK, {0, 1, 12, 1, 7}, 5, {1, 7}},
      // A count beyond the twelve words: every row chosen, all added.
      {MDW_SORT, "Sort Clips - Host", CTL_SORT_CHOSEN, CTL_SORT_AVAILABLE, CTL_SORT_ADD_AFTER, CTL_SORT_OK,
       {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 3, 5}, 200, {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The run before has written its result into the request, so each case starts from a cleared
    // one.
    request = {};
    request.pszTitle = "Clips";
    request.pRows = rows;
    choose(c.words, c.count);
    // Kept from before the run: a write one place beyond the twelve words would change this
    // pointer.
    SortColumnsRow* const guard = request.pRows;
    const std::vector<u32> shown = c.shown;
    const int chosenList = c.chosen, availableList = c.available;
    script.expect(Match::window(c.caption))
        .run("what is shown", [shown, chosenList](HWND w) { EXPECT_EQ(shown, rowsOf(w, chosenList)); })
        .run("add everything", [availableList, c](HWND w) {
          // The click is sent as WM_COMMAND and handled before SendMessageA returns, so the next
          // count already reflects it. Each add must take one row off the available list or the
          // loop would not end. In the third case the list is empty at once and nothing is added.
          while (SendDlgItemMessageA(w, availableList, LB_GETCOUNT, 0, 0) > 0)
            SendMessageA(w, WM_COMMAND, MAKEWPARAM(c.add, BN_CLICKED), 0);
        })
        .click(c.ok);
    EXPECT_EQ(1u, run(c.ordinal));
    EXPECT_TRUE(script.finished());
    // The first two cases end with ten rows, the columns case counting row 0, and the third with
    // twelve, the most the request can hold.
    EXPECT_LE(request.ulCount, SORT_COLUMNS_ROWS);
    EXPECT_EQ(guard, request.pRows) << "the word after the twelve rows is untouched";
    std::vector<u32> written(request.aulChosen, request.aulChosen + request.ulCount);
    std::vector<u32> sorted = written;
    // adjacent_find compares neighbours only, so the rows are sorted first, in a copy.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "no row twice";
    for (u32 row : written) EXPECT_LT(row, SORT_COLUMNS_ROWS);
  }
}

// A control may answer with the help of another: in the columns dialog Add Before gives the
// context of Add After, while in the sort dialog it gives its own. The fields asked and answered
// hold that pair.
TEST_F(SortColumnsTest, HelpButtonsAndHelpOnControls) {
  const struct {
    int ordinal;
    const char* caption;
    int help;
    unsigned long context;
    int listed, asked, answered, cancel;
  } dialogs[] = {{MDW_SORT, "Sort Clips - Host", CTL_SORT_HELP, 131348, CTL_SORT_CHOSEN_LABEL, CTL_SORT_ADD_BEFORE,
                  CTL_SORT_ADD_BEFORE, CTL_SORT_CANCEL},
                 {MDW_COLUMNS, "Columns Clips - Host", CTL_COLUMNS_HELP, 131338, CTL_COLUMNS_CHOSEN_LABEL,
                  CTL_COLUMNS_ADD_BEFORE, CTL_COLUMNS_ADD_AFTER, CTL_COLUMNS_CANCEL}};
  // Set once for both dialogs, which works because each is cancelled and so leaves the request
  // unchanged.
  choose({0, 1}, 2);
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.caption);
    qrvnui::HelpCatcher::instance().clear();
    script.expect(Match::window(d.caption)).click(d.help).help(d.listed).help(d.asked).run("not listed", [](HWND w) {
      HELPINFO info = {sizeof info, HELPINFO_WINDOW, 9999, nullptr, 0, {0, 0}};
      SendMessageA(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }).click(d.cancel);
    EXPECT_EQ(0u, run(d.ordinal));
    EXPECT_TRUE(script.finished());
    const std::vector<qrvnui::HelpCall>& calls = qrvnui::HelpCatcher::instance().calls();
    // One call from the Help button, two from the controls asked about, and one from the unlisted
    // id. The test stops here on another number, as the indexes below would not be valid.
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXT), calls[0].command);
    EXPECT_EQ(d.context, calls[0].data);
    EXPECT_EQ(static_cast<unsigned long>(d.listed), calls[1].data);
    EXPECT_EQ(static_cast<unsigned long>(d.answered), calls[2].data);
    EXPECT_EQ(0ul, calls[3].data);
    // The button opens a full topic with HELP_CONTEXT; help on a control comes as a popup, also
    // for the unlisted id.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXTPOPUP), calls[i].command);
  }
}

}  // namespace
