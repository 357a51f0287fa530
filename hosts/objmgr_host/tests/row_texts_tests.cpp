// The texts the host shows of a record and the order in which it sorts
// them.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "row_texts.h"

namespace {

using objmgr::compareAsRead;

// Runs tables of cases through the row helpers: the comparison of texts, the text shown for a row
// number, and the indenting of names. The record builder fills the records that the second test
// passes on, together with a map from target id to name. Comparison results are reduced to their
// sign, so the tests fix the order and not the size of the result.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(RowTexts, TextsCompareAsTheyAreRead) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"Archived clip 2", "Archived clip 10", -1},
      {"Archived clip 19", "Archived clip 100", -1},
      {"Archived clip 100", "Archived clip 99", 1},
      {"clip 2 b", "clip 2 a", 1},
      {"apple", "Banana", -1},
      {"CLIP 1 video", "Clip", 1},
      {"Take 007", "Take 7", -1},  // the same number: the texts decide, so that the order is whole
      {"Take 7", "Take 7", 0},
      {"", "a", -1},
      {"202601050900", "202601061000", -1},
      {"Take 99999999999999999999", "Take 100000000000000000000", -1},
  };
  // Runs of digits count as numbers: 2 comes before 10, although the character 1 sorts before 2.
  // The twenty nines are past the 64-bit range, so converting a run to an integer would not give
  // this order.
  for (const Case& c : cases) {
    EXPECT_EQ(c.order, sign(compareAsRead(c.a, c.b))) << c.a << " / " << c.b;
    // The swapped pair must give the opposite sign, or a sort could not rely on the comparison.
    EXPECT_EQ(-c.order, sign(compareAsRead(c.b, c.a))) << c.b << " / " << c.a;
  }
}

ObjectAttributeRecord record(const char* name, const char* changed, const char* shadowTarget) {
  ObjectAttributeRecord r = {};
  strcpy(r.szName, name);
  strcpy(r.szChanged, changed);
  strcpy(r.szCreated, "202601051000");
  strcpy(r.szShadowFlag, shadowTarget ? "1" : "0");
  // A null target makes an ordinary object, while a target of one blank still sets the flag to 1:
  // a shadow that names no target.
  strcpy(r.szShadowTargetId, shadowTarget ? shadowTarget : " ");
  return r;
}

TEST(RowTexts, ShadowsAreNamedForTheirTargetAndDatesShowTheirTime) {
  const objmgr::TargetNames targets = {{"QRVNARCH000000000001", "Archived clip 1"}};
  struct Case {
    ObjectAttributeRecord r;
    unsigned row;
    const char* text;
  } cases[] = {
      {record("", "20260107102030", "QRVNARCH000000000001"), 0, "Shadow of Archived clip 1"},
      {record("", "20260107102030", "QRVNGONE000000000001"), 0, "Shadow"},
      {record("", "20260107102030", " "), 0, "Shadow"},
      {record("My shadow", "20260107102030", "QRVNARCH000000000001"), 0, "My shadow"},
      {record("Clip", "20260107102030", nullptr), 3, "2026-01-07"},
      {record("Clip", "20260107102030", nullptr), 4, "2026-01-07 10:20"},
      {record("Clip", "2026", nullptr), 4, ""},
      {record("Clip", "20260107102030", nullptr), 6, "2026-01-05 10:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, objmgr::rowText(c.r, c.row, targets)) << c.text;
  EXPECT_STREQ("Changed", objmgr::kRowLabels[4]);
  EXPECT_STREQ("Created", objmgr::kRowLabels[6]);
  // A date row sorts by the whole stamp, the time of the day included.
  const ObjectAttributeRecord earlier = record("b", "202601071000", nullptr), later = record("a", "202601071020", nullptr);
  // Row 3 shows 2026-01-07 for both and the names run the other way, so only 10:00 against 10:20
  // can make the result negative.
  EXPECT_LT(objmgr::compareByRow(earlier, later, 3, targets), 0);
}

TEST(RowTexts, CandidatesAreSetInByTheirLevelWithinTheNameField) {
  EXPECT_EQ("Library", objmgr::nameAtLevel("Library", 0));
  EXPECT_EQ("        Takes", objmgr::nameAtLevel("Takes", 2));
  const std::string long48(48, 'x');
  // Four blanks a level would make 12 at level 3, but 48 characters leave only 2 of the 50.
  EXPECT_EQ("  " + long48, objmgr::nameAtLevel(long48.c_str(), 3)) << "the whole name, in 50 characters";
  const std::string long50(50, 'y');
  EXPECT_EQ(long50, objmgr::nameAtLevel(long50.c_str(), 1));
}

}  // namespace
