// The library's object record: made from the host's record and back, its
// flags and type row, its dates, its trees and the dialogs' item lists.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "mdw_library.h"
#include "object_record.h"
#include "type_tables.h"

namespace {

// Fills a text field to its full width: every byte but the last is a
// character, so that a round trip shows any byte that is lost or added.
template <size_t N>
void fill(char (&field)[N], char first) {
  // With 23 characters in the cycle, a field starting at 'a' runs to 'w' and begins again; the
  // highest start used here, 'h', ends at '~', so each byte stays printable.
  for (size_t i = 0; i + 1 < N; ++i) field[i] = static_cast<char>(first + i % 23);
  field[N - 1] = 0;
}

// C++ gives a plain struct no comparison of its own, so the date checks need this one.
bool operator==(const CtrDate& a, const CtrDate& b) {
  return a.ucDay == b.ucDay && a.ucMonth == b.ucMonth && a.usYear == b.usYear;
}

ObjectAttributeRecord videoRecord() {
  ObjectAttributeRecord r;
  // Bytes that no field assignment below reaches keep 0x5A. The round trip test presets its target
  // with the same value, so they compare equal there.
  memset(&r, 0x5A, sizeof r);  // every byte set
  fill(r.szObjectId, 'A');
  fill(r.szName, 'a');
  fill(r.szDescription, 'b');
  memcpy(r.szType, "UMDV    ", 9);
  strcpy(r.szShadowFlag, "1");
  memcpy(r.szCreated, "199703121545", 13);
  // Fourteen digits down to the seconds (01), then two more that CtrTime has no field for. They
  // must still come back, as the byte comparison covers the whole text.
  memcpy(r.szChanged, "1997031215450199", 17);
  fill(r.szPathText, 'c');
  fill(r.szPCFilePath, 'd');
  fill(r.szRepositoryPath, 'e');
  fill(r.szText, 'f');
  // The two masks differ, so a conversion that swapped them would fail the comparison.
  r.ulMask = 0x7F;
  fill(r.szShadowTargetId, 'G');
  r.ulShadowTargetMask = 0x79;
  fill(r.szNewRepositoryPath, 'h');
  return r;
}

// Each test calls the functions through pointers taken from the loaded library. Members are
// initialized in the order of their declaration, so mdw must stay above the pointers that are
// looked up in it.
struct ObjectRecordTest : ::testing::Test {
  mdwtest::MdwLibrary mdw;
  decltype(&maSetObjectAttributes) setAttributes = MDW_FN(mdw, maSetObjectAttributes);
  decltype(&maFillGeneralFromObject) fillGeneral = MDW_FN(mdw, maFillGeneralFromObject);
  decltype(&maFreeRecordTree) freeTree = MDW_FN(mdw, maFreeRecordTree);

  // The record starts zeroed, as the one from maNewObjectRecord does, so its links are null unless
  // a test sets them. The caller releases it with freeTree.
  ObjectRecord* made(const ObjectAttributeRecord& source) {
    auto* r = static_cast<ObjectRecord*>(calloc(1, sizeof(ObjectRecord)));
    setAttributes(&source, r);
    return r;
  }
};

TEST_F(ObjectRecordTest, AVideoRecordGoesToTheObjectRecordAndBackByteForByte) {
  const ObjectAttributeRecord source = videoRecord();
  ObjectRecord* r = made(source);
  EXPECT_EQ(TYPE_UMDV, r->usObjectTypeIndex);
  // The target id begins with 'G' and the flag text is "1", so both bits are set: 2 | 4 = 6.
  EXPECT_EQ(OR_HAS_TARGET | OR_IS_SHADOW, r->usFlags);
  // Compares addresses, not texts: pszWorkingId must point into this record's own buffer.
  EXPECT_EQ(r->szShadowTargetId, r->pszWorkingId) << "a shadow works on its target";
  EXPECT_EQ(r->szName, r->pszName);
  // The extra parentheses keep the commas of the braced date from splitting the macro's argument.
  EXPECT_TRUE((r->changedDate == CtrDate{12, 3, 1997}));
  EXPECT_TRUE((r->createdDate == CtrDate{12, 3, 1997}));
  EXPECT_EQ(15, r->changedTime.ucHours);
  EXPECT_EQ(45, r->changedTime.ucMinutes);
  EXPECT_EQ(1, r->changedTime.ucSeconds);
  EXPECT_EQ(0, r->createdTime.ucSeconds) << "the created form has no seconds";
  EXPECT_EQ(45, r->createdTime.ucMinutes);

  ObjectAttributeRecord back;
  memset(&back, 0x5A, sizeof back);
  fillGeneral(r, &back);
  EXPECT_EQ(0, memcmp(&source, &back, sizeof back));
  // memcmp tells that the records differ but not where; the offset leads to the field at fault.
  for (size_t i = 0; i < sizeof back; ++i)
    if (reinterpret_cast<const char*>(&source)[i] != reinterpret_cast<const char*>(&back)[i]) {
      ADD_FAILURE() << "first difference at offset " << i;
      break;
    }
  freeTree(r, 0);
}

TEST_F(ObjectRecordTest, TypeCodesFindTheirRowsAndUnknownOnesTheEmptyRow) {
  auto typeIndex = MDW_FN(mdw, maGetObjectTypeIndex);
  // Codes match over all 8 characters, so "UGC" without its blanks finds no row. "A" sorts before
  // the first row and "ZZZZZZZZ" after the last, which takes the search to both of its ends.
  struct Case {
    const char* code;
    u16 index;
  } cases[] = {{"UD      ", 0},  {"UGC     ", 1},  {"UGR     ", 2}, {"UK      ", 3}, {"UMD     ", 4},
               {"UMDA    ", 5},  {"UMDV    ", 10}, {"UMS     ", 11}, {"US      ", 12}, {"US", 12},
               {"UGC", 12},      {"", 12},         {"ZZZZZZZZ", 12}, {"A       ", 12}};
  for (const Case& c : cases) EXPECT_EQ(c.index, typeIndex(c.code)) << "'" << c.code << "'";
  EXPECT_EQ(12, typeIndex(nullptr));

  ObjectAttributeRecord device = {};
  strcpy(device.szObjectId, "QRVNDEV0000000000001");
  memcpy(device.szType, "UD      ", 9);
  ObjectAttributeRecord back;
  ObjectRecord* r = made(device);
  EXPECT_EQ(TYPE_UD, r->usObjectTypeIndex);
  memset(&back, 0x5A, sizeof back);
  fillGeneral(r, &back);
  EXPECT_STREQ("UD      ", back.szType);
  // Set by hand to reach the extra row: index 12 is a valid read because the table has 13 entries.
  r->usObjectTypeIndex = TYPE_NOT_IN_TABLE;
  fillGeneral(r, &back);
  EXPECT_STREQ("", back.szType) << "the row after the table has an empty code";
  freeTree(r, 0);
}

TEST_F(ObjectRecordTest, TargetsAndShadowFlagsDecideTheWorkingId) {
  // The two flags are independent: a blank target with flag "1" is marked as a shadow, yet the
  // record works on its own id.
  struct Case {
    const char* target;
    const char* shadowFlag;
    u16 flags;
  } cases[] = {{"QRVNCLIP000000000001", "0", OR_HAS_TARGET},
               {"                    ", "1", OR_IS_SHADOW},
               {"", "0", 0},  // an empty id names no target either
               {"QRVNCLIP000000000001", "10", OR_HAS_TARGET}};
  for (const Case& c : cases) {
    ObjectAttributeRecord s = {};
    strcpy(s.szObjectId, "QRVNSHAD000000000001");
    memcpy(s.szType, "UMDA    ", 9);
    strcpy(s.szShadowTargetId, c.target);
    // Copies two bytes in each case: "0" or "1" with its terminator, or both digits of "10"
    // without one. The last case shows that a text merely beginning with 1 does not count as the
    // flag.
    memcpy(s.szShadowFlag, c.shadowFlag, strlen(c.shadowFlag) < 2 ? strlen(c.shadowFlag) + 1 : 2);
    ObjectRecord* r = made(s);
    EXPECT_EQ(c.flags, r->usFlags) << "'" << c.target << "' " << c.shadowFlag;
    EXPECT_EQ((c.flags & OR_HAS_TARGET) ? r->szShadowTargetId : r->szObjectId, r->pszWorkingId);
    freeTree(r, 0);
  }
}

TEST_F(ObjectRecordTest, UnterminatedHostFieldsAreCutAtTheirWidth) {
  ObjectAttributeRecord s;
  memset(&s, 'x', sizeof s);  // no field terminated
  ObjectRecord* r = made(s);
  // Each expected length is the record's buffer size less the terminator, here 21 - 1 = 20.
  EXPECT_EQ(20u, strlen(r->szObjectId));
  EXPECT_EQ(50u, strlen(r->szName));
  EXPECT_EQ(298u, strlen(r->szPathText));
  EXPECT_EQ(79u, strlen(r->szNewRepositoryPath));
  EXPECT_EQ(TYPE_NOT_IN_TABLE, r->usObjectTypeIndex);
  freeTree(r, 0);
}

TEST_F(ObjectRecordTest, DateTextsAreSplitIntoTheirNumbers) {
  auto split = MDW_FN(mdw, mgStrDateTime2CtrDateTime);
  // A zero seconds argument drops the 01 of the text. In "1997x312" the month part "x3" gives 0
  // while the day 12 is still read, so one bad part does not spoil the others.
  struct Case {
    const char* text;
    u32 seconds;
    CtrDate date;
    CtrTime time;
  } cases[] = {{"19970312154501", 1, {12, 3, 1997}, {15, 45, 1, 0}},
               {"19970312154501", 0, {12, 3, 1997}, {15, 45, 0, 0}},
               {"20001231", 1, {31, 12, 2000}, {0, 0, 0, 0}},
               {"1997x312", 0, {12, 0, 1997}, {0, 0, 0, 0}},
               {"", 1, {0, 0, 0}, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    CtrDate d;
    CtrTime t;
    // Presetting to 0xFF exposes a field that the function leaves unwritten, ucReserved included,
    // since the time is compared as raw bytes.
    memset(&d, 0xFF, sizeof d);
    memset(&t, 0xFF, sizeof t);
    split(c.text, c.seconds, &d, &t);
    EXPECT_TRUE(d == c.date) << c.text << ": " << int(d.ucDay) << "." << int(d.ucMonth) << "." << d.usYear;
    EXPECT_EQ(0, memcmp(&t, &c.time, sizeof t)) << c.text << " " << c.seconds;
  }
}

TEST_F(ObjectRecordTest, UnlinkingARecordKeepsItsSiblingsAndParentLinked) {
  ObjectAttributeRecord s = {};
  memcpy(s.szType, "UGC     ", 9);
  ObjectRecord* parent = made(s);
  ObjectRecord* a = made(s);
  ObjectRecord* b = made(s);
  ObjectRecord* c = made(s);
  ObjectRecord* grandchild = made(s);
  // Builds parent > a, b, c with the grandchild under b. A first child's pPrev holds its parent,
  // which is how unlinking a can find and move the parent's pFirstChild.
  parent->pFirstChild = a;
  a->pPrev = parent;
  a->pNext = b;
  b->pPrev = a;
  b->pNext = c;
  c->pPrev = b;
  b->pFirstChild = grandchild;
  grandchild->pPrev = b;

  EXPECT_EQ(1u, freeTree(b, 1));  // a middle child, with its own child
  EXPECT_EQ(c, a->pNext);
  EXPECT_EQ(a, c->pPrev);
  EXPECT_EQ(1u, freeTree(a, 1));  // the first child: the parent's link moves on
  EXPECT_EQ(c, parent->pFirstChild);
  EXPECT_EQ(parent, c->pPrev);
  // Frees c as well, the one child still linked; a and b are already gone and must not be touched
  // after their own calls.
  EXPECT_EQ(1u, freeTree(parent, 0));
  EXPECT_EQ(0u, freeTree(nullptr, 0));
}

TEST_F(ObjectRecordTest, ActionItemsHoldOneRecordPerHostRecordAndPlaceholdersOnlyTheirType) {
  ObjectAttributeRecord records[3] = {};
  strcpy(records[0].szObjectId, "QRVNCLIP000000000001");
  strcpy(records[0].szName, "Welcome clip");
  memcpy(records[0].szType, "UMDA    ", 9);
  memcpy(records[1].szType, "UK      ", 9);  // a placeholder: no id
  strcpy(records[1].szName, "not copied");
  strcpy(records[2].szObjectId, "QRVNFOLD000000000001");
  memcpy(records[2].szType, "UGC     ", 9);
  ActionItemList* list = MDW_FN(mdw, maGetActionItems)(records, 3);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3u, list->ulCount);
  EXPECT_STREQ("Welcome clip", list->apItems[0]->pszName);
  EXPECT_EQ(TYPE_UK, list->apItems[1]->usObjectTypeIndex);
  EXPECT_STREQ("", list->apItems[1]->szName);
  EXPECT_EQ(nullptr, list->apItems[1]->pszName);
  // The parent is built from the same host record as the third item but is a record of its own, so
  // both are freed below.
  EXPECT_EQ(1u, MDW_FN(mdw, maGetParent)(list, &records[2]));
  EXPECT_STREQ("QRVNFOLD000000000001", list->pParent->pszObjectId);
  // The items and the parent are separate blocks that can be reached through the list, so the list
  // itself goes last.
  for (u32 i = 0; i < list->ulCount; ++i) freeTree(list->apItems[i], 0);
  freeTree(list->pParent, 0);
  free(list);
}

}  // namespace
