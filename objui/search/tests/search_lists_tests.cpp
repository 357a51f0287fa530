// The field and operator lists filled from the search tables, the cell texts
// of a drawn criterion, and the row texts that exports load from the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "criteria_list.h"
#include "mdw_ui_fixture.h"
#include "object_record.h"
#include "qrvn/omhost_resources.h"
#include "search_tables.h"
#include "type_tables.h"

namespace {

// Checks what the library makes from its search tables and row texts: filled list boxes, the width
// a list can scroll to, the four cell texts of a criterion, and the type and name of an object.
// The tests call the exports directly, without a user script, and open dialogs only for their list
// boxes. items() reads a list back as pairs of text and item data, where the item data is the
// table row.
struct SearchListsTest : mdwtest::MdwUiTest {
  void TearDown() override { SetEnvironmentVariableA("QRVN_DATE_ORDER", nullptr); }

  static std::vector<std::pair<std::string, LRESULT>> items(HWND list) {
    std::vector<std::pair<std::string, LRESULT>> out;
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[128] = {};
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text, SendMessageA(list, LB_GETITEMDATA, i, 0));
    }
    return out;
  }
};

TEST_F(SearchListsTest, TheFieldListOffersEveryRowButTheShadowFlag) {
  HWND dialog = modeless(DLG_SEARCH);
  HWND fields = GetDlgItem(dialog, CTL_SEARCH_FIELD);
  // A row from before, to show that a fill empties the list first.
  SendMessageA(fields, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));
  // Both ends count: rows 0 to 14 are 15 rows, less row 6. After that gap places and rows differ,
  // so Shadow target is at place 12 and carries row 13.
  EXPECT_EQ(1u, MDW_FN(mdw, maFillSearchFieldList)(dialog, CTL_SEARCH_FIELD, 0, 14));
  auto listed = items(fields);
  ASSERT_EQ(14u, listed.size());
  EXPECT_EQ(std::make_pair(std::string("Name"), LRESULT(0)), listed[0]);
  EXPECT_EQ(std::make_pair(std::string("Shadow target"), LRESULT(13)), listed[12]);
  for (const auto& item : listed) EXPECT_NE(SEARCH_FIELD_NOT_OFFERED, item.second);
  EXPECT_EQ(0, SendMessageA(fields, LB_GETCURSEL, 0, 0));

  EXPECT_EQ(1u, MDW_FN(mdw, maFillSearchRelopList)(dialog, CTL_SEARCH_OPERATOR, (1u << 0) | (1u << 9)));
  HWND ops = GetDlgItem(dialog, CTL_SEARCH_OPERATOR);
  EXPECT_EQ((std::vector<std::pair<std::string, LRESULT>>{{"is", 0}, {"contains", 9}}), items(ops));
  EXPECT_EQ(0, SendMessageA(ops, LB_GETCURSEL, 0, 0));
  // 0xFF has bits 0 to 7 set, and these eight rows replace the two from the fill before.
  EXPECT_EQ(1u, MDW_FN(mdw, maFillSearchRelopList)(dialog, CTL_SEARCH_OPERATOR, 0xFF));
  EXPECT_EQ(8u, items(ops).size()) << "dates take operators 0 to 7";
  DestroyWindow(dialog);
}

TEST_F(SearchListsTest, AListsExtentIsCharactersOfItsFontAndAMargin) {
  HWND dialog = modeless(PAGE_KEYWORDS);
  HWND list = GetDlgItem(dialog, CTL_KEYWORDS_LIST);
  HDC dc = GetDC(list);
  // The widths depend on the list's own font, so it is selected for measuring; the old font goes
  // back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // The last argument picks the width: 1 takes the font's widest character, 0 the average one. The
  // margin is added once, in pixels.
  MDW_FN(mdw, maSetLBVScroll)(list, 4, 50, 1);
  EXPECT_EQ(50 * tm.tmMaxCharWidth + 4, SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
  MDW_FN(mdw, maSetLBVScroll)(list, 0, 40, 0);
  EXPECT_EQ(40 * tm.tmAveCharWidth, SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
  DestroyWindow(dialog);
}

TEST_F(SearchListsTest, ACriterionsCellsShowTheLabelsOfItsRowsAndItsValue) {
  SetEnvironmentVariableA("QRVN_DATE_ORDER", "1");
  auto cells = MDW_FN(mdw, maCriterionCellTexts);
  struct Case {
    SearchCriterion criterion;
    // The place in the list decides about the connector: item 0 shows none even with connector 1.
    // For a value from a list the index gives the text, so "1" with index 0 reads Yes, and an
    // index beyond the list leaves the stored value.
    u32 item;
    const char* texts[4];
  } cases[] = {
      {{0, 9, "CLIP", SEARCH_VALUE_INDEX_NONE, 1}, 0, {"", "Name", "contains", "CLIP"}},
      {{2, 0, "UMDV    ", 1, 0}, 1, {"and", "Type", "is", "Video"}},
      {{3, 5, "19970312", SEARCH_VALUE_INDEX_NONE, 1}, 2, {"or", "Changed", "at least", "12.03.1997"}},
      {{6, 1, "1", 0, 0}, 3, {"and", "Shadow", "is not", "Yes"}},  // stored, though never offered
      {{8, 0, "049", 12, 0}, 1, {"and", "Language", "is", "Germany (049)"}},
      {{2, 0, "UXYZ    ", 40, 0}, 1, {"and", "Type", "is", "UXYZ    "}},  // a value index beyond the list
      {{4, 0, "1997", SEARCH_VALUE_INDEX_NONE, 0}, 1, {"and", "Created", "is", "1997"}},  // no date in it
  };
  for (const Case& c : cases) {
    CriteriaCells out;
    cells(&c.criterion, c.item, &out);
    EXPECT_STREQ(c.texts[0], out.szConnector) << c.criterion.szValue;
    EXPECT_STREQ(c.texts[1], out.szField) << c.criterion.szValue;
    EXPECT_STREQ(c.texts[2], out.szOperator) << c.criterion.szValue;
    EXPECT_STREQ(c.texts[3], out.szValue) << c.criterion.szValue;
  }
}

TEST_F(SearchListsTest, RowTextsLiveUntilTheOutermostLoadIsFreed) {
  auto load = MDW_FN(mdw, maLoadObjectInfo);
  auto release = MDW_FN(mdw, maFreeObjectInfo);
  auto setAttributes = MDW_FN(mdw, maSetObjectAttributes);
  ObjectAttributeRecord video = {};
  strcpy(video.szObjectId, "QRVNKEYM000000000001");
  memcpy(video.szType, "UMDV    ", 9);
  // Returns a copy of the text, since the loaded texts can be gone after the next release.
  auto typeName = [&]() {
    ObjectRecord r = {};
    setAttributes(&video, &r);
    return std::string(r.pszTypeName ? r.pszTypeName : "(none)");
  };
  EXPECT_EQ("(none)", typeName());
  load(host);
  // Loads are counted: two here, so the first release leaves one and the second frees the texts.
  load(host);  // an export called inside another one
  EXPECT_EQ("Video", typeName());
  release();
  EXPECT_EQ("Video", typeName()) << "the outer export's texts stay";
  release();
  EXPECT_EQ("(none)", typeName());
  release();  // more frees than loads change nothing
  EXPECT_EQ("(none)", typeName());
}

TEST_F(SearchListsTest, ObjectsOfNoKnownTypeAreNamedAsShadowsOrUnnamed) {
  auto setAttributes = MDW_FN(mdw, maSetObjectAttributes);
  // All three objects carry the same name, but only type UMS shows it. For type US the id decides:
  // one that starts with a blank gives no name, the other gives Shadow.
  struct Case {
    const char* id;
    const char* type;
    const char* name;
  } cases[] = {{"QRVNSHAD000000000001", "US      ", "Shadow"},
               {" QRVNSHAD00000000001", "US      ", "Object without a name"},
               {"QRVNUMS0000000000001", "UMS     ", "Welcome sequence"}};
  for (const Case& c : cases) {
    ObjectAttributeRecord s = {};
    strcpy(s.szObjectId, c.id);
    memcpy(s.szType, c.type, 9);
    strcpy(s.szName, "Welcome sequence");
    ObjectRecord r = {};
    setAttributes(&s, &r);
    EXPECT_STREQ(c.name, r.pszName) << c.id;
  }
}

}  // namespace
