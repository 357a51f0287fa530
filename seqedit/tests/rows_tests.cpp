// Rows of the editor: the defaults of a new row by the member's kind, the
// numbering, the comparison of the sort, and the small text helpers.
#include <windows.h>

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include "editor_fixture.h"
#include "ui/ui_harness.h"

namespace aqtest {
namespace {

struct Rows : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    makeState();
  }
  // Hands over the object's texts one by one. The name ends in the id from its 18th character on,
  // so memberId(1) gives "Dropped 001"; an id of fewer than 17 characters would make substr throw.
  void drop(const std::string& id, const std::string& type) {
    const ObjectAttributeRecord o = objectRecord(id, "Dropped " + id.substr(17), type);
    AQ(aqAddDropRecord)(info(), editor(), 1, o.szObjectId, o.szName, o.szDescription, o.szType, o.szCreated,
                        o.szChanged, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
};

// The default start is the end of the row before, so the second row gets 1E and the first, with
// none before it, stays empty. The other defaults follow the type: a video has no duration, an
// image gets 0:10 and 50,50, and UXYZ still gets a start and a size but no type text.
TEST_F(Rows, ADroppedMemberGetsTheDefaultsOfItsKind) {
  objsvc.add(objectRecord("QRVNFOLD000000000001", "Clips", "UC"), nullptr);
  struct Case {
    const char* type;
    RowTexts shown;
  } cases[] = {
      {"UMDV", {"1", "Dropped 001", "Video", "", "", "", "50,50"}},
      {"UMDA", {"2", "Dropped 002", "Audio", "1E", "", "N/A", "N/A"}},
      {"UK", {"3", "Dropped 003", "Key", "2E", "0:10", "", ""}},
      {"UMDI", {"4", "Dropped 004", "Image", "3E", "0:10", "", "50,50"}},
      {"UMDT", {"5", "Dropped 005", "Text", "4E", "0:10", "", "50,50"}},
      {"UXYZ", {"6", "Dropped 006", "", "5E", "", "", "50,50"}},
  };
  unsigned n = 0;
  for (const Case& c : cases) {
    const std::string id = memberId(++n);
    // The service knows each object as plain "Dropped", while the drop passes "Dropped 001" and so
    // on, so the names expected below can only come from the drop's own arguments.
    objsvc.add(objectRecord(id, "Dropped", c.type), "QRVNFOLD000000000001");
    drop(id, c.type);
  }
  for (int i = 0; i < static_cast<int>(n); ++i) {
    const RowTexts r = row(i), &want = cases[i].shown;
    EXPECT_EQ(want.number, r.number) << cases[i].type;
    EXPECT_EQ(want.name, r.name) << cases[i].type;
    EXPECT_EQ(want.type, r.type) << cases[i].type;
    EXPECT_EQ(want.start, r.start) << cases[i].type;
    EXPECT_EQ(want.duration, r.duration) << cases[i].type;
    EXPECT_EQ(want.position, r.position) << cases[i].type;
    EXPECT_EQ(want.size, r.size) << cases[i].type;
  }
  // The record holds the texts of the object and its container's name.
  const SequenceRecord* first = AQ(aqGetRowRecord)(list(), 0);
  ASSERT_NE(nullptr, first);
  EXPECT_STREQ("Clips", first->pszContainer);
  EXPECT_STREQ(memberId(1).c_str(), first->pszMemberId);
  // The record keeps the type padded with blanks to eight characters, so a comparison with plain
  // "UMDV" would not match.
  EXPECT_STREQ("UMDV    ", first->pszType);
  EXPECT_STREQ("About Dropped 001", first->pszDescription);
  EXPECT_STREQ("199703121530", first->pszCreated);
  EXPECT_EQ(1u, state()->ulModified);
}

TEST_F(Rows, AMemberWhoseContainerCannotBeReadIsAddedWithoutItsName) {
  objsvc.add(objectRecord(memberId(1), "Loose", "UMDV"), nullptr);  // in the base container
  drop(memberId(1), "UMDV");
  ASSERT_EQ(1, ListView_GetItemCount(list()));
  EXPECT_STREQ("", AQ(aqGetRowRecord)(list(), 0)->pszContainer);
}

TEST_F(Rows, TheAttributeReadIsLookedUpAgainWhenItWasNotBound) {
  objsvc.add(objectRecord("QRVNFOLD000000000001", "Clips", "UC"), nullptr);
  objsvc.add(objectRecord(memberId(1), "Late", "UMDV"), "QRVNFOLD000000000001");
  AQ(aqTestSetRtvObjectAttribute)(nullptr);  // as if QRVNAPIW had come after the library
  drop(memberId(1), "UMDV");
  // The name can only be there if the drop looked the attribute read up again, since the pointer
  // was null when it began.
  EXPECT_STREQ("Clips", AQ(aqGetRowRecord)(list(), 0)->pszContainer);
}

TEST_F(Rows, AnEmptyTextIsGivenAndOnlyANullTextAsksForTheDefault) {
  addRow(memberId(1), 1, "");
  // Row 2 is the telling one: its default start would be 1E, so an empty cell shows that the given
  // text was kept. Row 1 has no row before it to refer to.
  addRow(memberId(2), 2, "", "", "", "");
  EXPECT_EQ("", row(1).start);
  EXPECT_EQ("", row(1).size);
}

TEST_F(Rows, NewRowsAreNumberedAfterTheHighestNumberSoThatNoneRepeats) {
  addRow(memberId(1), 1, "");
  addRow(memberId(2), 2, "1E");
  addRow(memberId(3), 3, "1E");
  // Selection is by zero-based index, so this picks the row numbered 2. Row 3 starts at 1E and
  // does not refer to it.
  select({1});
  AQ(aqDeleteFunc)(parms());
  ASSERT_EQ(2, ListView_GetItemCount(list()));
  select({});
  // Rows 1 and 3 are left: the new row is 4 (the row count + 1 would be 3
  // again), and its default start names row 3, which exists.
  objsvc.add(objectRecord(memberId(9), "New", "UMDV"), nullptr);
  drop(memberId(9), "UMDV");
  EXPECT_EQ((std::vector<std::string>{"1", "3", "4"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ("3E", row(2).start);
}

TEST_F(Rows, SortingOrdersByStartReferenceAndKeepsTheNumbers) {
  addRow(memberId(1), 1, "2E");
  addRow(memberId(2), 2, "");
  addRow(memberId(3), 3, "2S");
  AQ(aqSortRecords)(parms());
  EXPECT_EQ((std::vector<std::string>{"", "2S", "2E"}), column(QRVN_SEQ_COL_START));
  // The number moves with its row and is not dealt out again, so 2S still means the row numbered
  // 2, which is now on top.
  EXPECT_EQ((std::vector<std::string>{"2", "3", "1"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ(2u, AQ(aqGetRowRecord)(list(), 0)->ulNumber);
  // Two references with the "end" suffix on one row compare as greater both ways.
  SequenceRecord* a = AQ(aqGetRowRecord)(list(), 2);
  EXPECT_EQ(1, AQ(aqRecordComparison)(a, a, nullptr));
}

// An empty reference counts as 0, so "" against "4E" gives 0 - 4 = -4, and "3E" against "1S" gives
// 3 - 1 = 2 whatever the suffixes. With equal numbers S sorts before E.
TEST_F(Rows, TheComparisonIsTheDifferenceOfTheStartNumbers) {
  struct Case {
    const char *first, *second;
    int result;
  };
  // Only equal numbers fall back to the suffix.
  for (const Case& c : {Case{"3E", "1S", 2}, Case{"1S", "3E", -2}, Case{"", "4E", -4}, Case{"2S", "2E", -1},
                        Case{"2E", "2S", 1}}) {
    SequenceRecord a = {}, b = {};
    ASSERT_EQ(static_cast<int>(sizeof(SeqTextBlock)), AQ(aqInitObjDataBlock)(&a));
    ASSERT_EQ(static_cast<int>(sizeof(SeqTextBlock)), AQ(aqInitObjDataBlock)(&b));
    strcpy(a.pszStartRef, c.first);
    strcpy(b.pszStartRef, c.second);
    EXPECT_EQ(c.result, AQ(aqRecordComparison)(&a, &b, nullptr)) << c.first << " against " << c.second;
    // Freeing the name alone releases the other texts too, as they share one block that begins
    // with it.
    free(a.pszName);
    free(b.pszName);
  }
}

TEST_F(Rows, ASortOfNoRowsStillMarksTheEditorModified) {
  AQ(aqSortRecords)(parms());
  EXPECT_EQ(1u, state()->ulModified);
}

TEST_F(Rows, AColumnWidensToItsTextAndNeverShrinks) {
  addRow(memberId(1), 1, "");
  const int before = ListView_GetColumnWidth(list(), QRVN_SEQ_COL_NAME);
  const char* wide = "A member with a long name that the column cannot show";
  AQ(aqSetColumnText)(wide, list(), 0, QRVN_SEQ_COL_NAME, 1);
  const int widened = ListView_GetColumnWidth(list(), QRVN_SEQ_COL_NAME);
  EXPECT_GT(widened, before);
  EXPECT_EQ(ListView_GetStringWidth(list(), wide), widened);
  AQ(aqSetColumnText)("x", list(), 0, QRVN_SEQ_COL_NAME, 1);
  EXPECT_EQ(widened, ListView_GetColumnWidth(list(), QRVN_SEQ_COL_NAME));
}

TEST_F(Rows, EveryRowSelectedDependsOnNothing) {
  addRow(memberId(1), 1, "");
  addRow(memberId(2), 2, "1E");
  // Row 2 starts at 1E, so with only row 1 selected a row outside the selection depends on it.
  // With both selected no dependent is left outside, and the answer is 0.
  select({0});
  EXPECT_EQ(1, AQ(aqCheckDependencies)(AQ(aqGetRowRecord)(list(), 0), parms()));
  select({0, 1});
  EXPECT_EQ(0, AQ(aqCheckDependencies)(AQ(aqGetRowRecord)(list(), 0), parms()));
}

TEST(RowTexts, WhiteSpaceGoesAndDatesSplit) {
  char text[32] = " 3 \tS\n";
  AQ(aqRemoveWhiteSpace)(text, text);
  EXPECT_STREQ("3S", text);
  SeqDate date = {};
  // The nines make sure that the zero seconds expected below are written by the call and not left
  // from the initialisation.
  SeqTime time = {9, 9, 9, 9};
  AQ(aqStrDateTime2CtrDateTime)("1997031215300000", &date, &time);
  EXPECT_EQ(12, date.ucDay);
  EXPECT_EQ(3, date.ucMonth);
  EXPECT_EQ(1997, date.usYear);
  EXPECT_EQ(15, time.ucHours);
  EXPECT_EQ(30, time.ucMinutes);
  EXPECT_EQ(0, time.ucSeconds);
}

}  // namespace
}  // namespace aqtest
