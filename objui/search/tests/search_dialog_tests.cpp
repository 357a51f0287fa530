// Export #10, the search dialog, against the doubles: the criteria editor,
// the date entry, the record the criteria become and the search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles_fixture.h"
#include "refused_adds.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "search_dates.h"
#include "search_dialog.h"

namespace {

using qrvnui::Match;

// Runs the search dialog from its export to its return and checks what the user sees, which
// criteria the list holds and what the object service double is sent. A test first records the
// windows it expects and the steps to take in them, then calls the fixture's run(), which blocks
// until the dialog has ended; the functions given to a step therefore see live controls.
// Afterwards the test looks at the return value, the double's log and the object array in the
// request.
constexpr const char* kFolderId = "QRVNFOLD000000000001";
constexpr const char* kTitle = "Search - Host";
// Places in the field list (row 6 is not offered) and the operator list.
constexpr int kFieldName = 0, kFieldChanged = 3, kFieldKeyMember = 10;
// The operator list holds just the rows the field allows, so a place is not a table row: for the
// name and the key member, place 1 is row 9. The field list shifts too after the row left out, so
// place 10 is row 11.
constexpr int kOperatorContains = 1;

// The list's item data are addresses of the dialog's own criteria; the copies made here stay
// usable after the dialog has ended.
std::vector<SearchCriterion> criteria(HWND dlg) {
  std::vector<SearchCriterion> out;
  HWND list = GetDlgItem(dlg, CTL_SEARCH_CRITERIA);
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) out.push_back(*reinterpret_cast<SearchCriterion*>(SendMessageA(list, LB_GETITEMDATA, i, 0)));
  return out;
}

bool on(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool tabStop(HWND dlg, int id) { return (GetWindowLongPtrA(GetDlgItem(dlg, id), GWL_STYLE) & WS_TABSTOP) != 0; }
std::string text(HWND dlg, int id) {
  char t[256] = {};
  GetDlgItemTextA(dlg, id, t, sizeof t);
  return t;
}
// The date's spin controls are scroll bars, and the position is the month, day or year itself.
int pos(HWND dlg, int id) { return GetScrollPos(GetDlgItem(dlg, id), SB_CTL); }

// A folder under the root with two clips in it, and a request that searches this folder; the
// export writes its findings into the same request. The date order is month-day-year unless a test
// sets another.
struct SearchTest : mdwtest::DoublesTest {
  ObjectAttributeRecord folder = mdwtest::record(kFolderId, "Clips", "UGC     ");
  ActionDialogRequest request = {&folder, 0, nullptr, 0};

  void SetUp() override {
    DoublesTest::SetUp();
    objsvc.add(folder, mdwtest::kRootId);
    objsvc.add(mdwtest::record("QRVNCLIP000000000001", "CLIP one", "UMDV    "), kFolderId);
    objsvc.add(mdwtest::record("QRVNCLIP000000000002", "CLIP two", "UMDA    "), kFolderId);
    SetEnvironmentVariableA("QRVN_DATE_ORDER", "0");
  }
  void TearDown() override { SetEnvironmentVariableA("QRVN_DATE_ORDER", nullptr); }
  // Returns 1 when the dialog ended by Search, even if that search failed, and 0 when it was
  // cancelled or could not start. What was found is in the request.
  u32 run() { return mdw.ordinal<MaActionDialogFn>(MDW_SEARCH)(&request, host, 7, owner.hwnd(), "Host"); }
  // A criterion of the field with a typed value, joined by And or Or.
  static void add(qrvnui::Step& step, int field, const char* value, int button = CTL_SEARCH_AND) {
    step.select(CTL_SEARCH_FIELD, field).setText(CTL_SEARCH_VALUE, value).click(button);
  }
};

TEST_F(SearchTest, AFieldListThatRefusesARowIsShownUnderTheSearchCaption) {
  mdwtest::RefusedAdds refusing(CTL_SEARCH_FIELD);
  script.expect(Match::messageBox("Object Management - Search", "An entry could not be added to a list."))
      .answer(IDOK);
  script.expect(Match::window(kTitle)).click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchTest, WithoutCriteriaThereIsNoSearchAndEnterOnlyBeeps) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.screenshot("search_empty").run("empty", [](HWND dlg) {
    EXPECT_EQ("Clips", text(dlg, CTL_SEARCH_CONTAINER));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, CTL_SEARCH_SCOPE_ALL));
    EXPECT_FALSE(on(dlg, CTL_SEARCH_SEARCH));
    EXPECT_FALSE(on(dlg, CTL_SEARCH_AND)) << "no value typed";
    EXPECT_FALSE(on(dlg, CTL_SEARCH_OR));
    EXPECT_FALSE(on(dlg, CTL_SEARCH_REMOVE));
    EXPECT_EQ("&Add", text(dlg, CTL_SEARCH_AND));
    // The tab stop moves with the state: Cancel has it while there is nothing to search for and
    // gives it up once a criterion exists.
    EXPECT_TRUE(tabStop(dlg, CTL_SEARCH_CANCEL));
    EXPECT_TRUE(tabStop(dlg, CTL_SEARCH_OR));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, CTL_SEARCH_VALUE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, CTL_SEARCH_VALUE_LIST)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, CTL_DATE_SPIN_1)));
  });
  step.command(IDOK).run("still open", [](HWND dlg) { EXPECT_TRUE(IsWindow(dlg)); });
  step.setText(CTL_SEARCH_VALUE, "CLIP").run("a value", [](HWND dlg) {
    EXPECT_TRUE(on(dlg, CTL_SEARCH_AND));
    EXPECT_FALSE(on(dlg, CTL_SEARCH_OR)) << "nothing to join it to";
    EXPECT_FALSE(tabStop(dlg, CTL_SEARCH_OR)) << "Or has the stop only while And is off";
  });
  step.click(CTL_SEARCH_AND).run("one criterion", [](HWND dlg) {
    EXPECT_TRUE(on(dlg, CTL_SEARCH_SEARCH));
    EXPECT_FALSE(tabStop(dlg, CTL_SEARCH_CANCEL));
    EXPECT_EQ("&And", text(dlg, CTL_SEARCH_AND));
  });
  step.click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooQryObjects"));
}

TEST_F(SearchTest, TwentyCriteriaFillTheListUntilOneIsRemoved) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.setText(CTL_SEARCH_VALUE, "CLIP");
  // The typed value stays in its field after a click, so one text can be added 20 times. The first
  // click is And because Or is disabled while the list is empty.
  for (int i = 0; i < 20; ++i) step.click(i == 0 ? CTL_SEARCH_AND : CTL_SEARCH_OR);
  step.run("full", [](HWND dlg) {
    EXPECT_EQ(20u, criteria(dlg).size());
    EXPECT_FALSE(on(dlg, CTL_SEARCH_AND));
    EXPECT_FALSE(on(dlg, CTL_SEARCH_OR));
  });
  // Removing a criterion leaves the list without a selection, so Remove is disabled afterwards
  // although 19 rows remain.
  step.select(CTL_SEARCH_CRITERIA, 4).click(CTL_SEARCH_REMOVE).run("nineteen", [](HWND dlg) {
    EXPECT_EQ(19u, criteria(dlg).size());
    EXPECT_TRUE(on(dlg, CTL_SEARCH_AND));
    EXPECT_TRUE(on(dlg, CTL_SEARCH_OR));
    EXPECT_FALSE(on(dlg, CTL_SEARCH_REMOVE)) << "nothing selected";
  });
  step.click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchTest, OrBeforeTheSelectedCriterionTakesItsConnector) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  add(step, kFieldName, "A");
  add(step, kFieldName, "B");
  add(step, kFieldName, "C", CTL_SEARCH_OR);
  step.screenshot("search_three_criteria");
  // With B selected, the new criterion goes in before it. N takes over B's connector 0 and B gets
  // the 1 of the Or button, so A and B or C becomes A and N or B or C.
  step.select(CTL_SEARCH_CRITERIA, 1);
  add(step, kFieldName, "N", CTL_SEARCH_OR);
  step.run("inserted", [](HWND dlg) {
    const std::vector<SearchCriterion> c = criteria(dlg);
    ASSERT_EQ(4u, c.size());
    const char* values[] = {"A", "N", "B", "C"};
    const u16 connectors[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
      EXPECT_STREQ(values[i], c[i].szValue) << i;
      EXPECT_EQ(connectors[i], c[i].usConnector) << i;
      EXPECT_EQ(SEARCH_VALUE_INDEX_NONE, c[i].usValueIndex);
    }
  });
  step.click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchTest, AnUpperCaseFieldNeedsItsWholeLengthOnlyForIs) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  // The key member has 20 characters. With the operator "is" all of them are needed, so 19 keep
  // And disabled, while "contains" is content with one. Lower case is accepted and stored in upper
  // case.
  step.select(CTL_SEARCH_FIELD, kFieldKeyMember).setText(CTL_SEARCH_VALUE, "qrvnclip00000000000");
  step.run("19 characters with is", [](HWND dlg) { EXPECT_FALSE(on(dlg, CTL_SEARCH_AND)); });
  step.setText(CTL_SEARCH_VALUE, "qrvnclip000000000001").click(CTL_SEARCH_AND);
  step.select(CTL_SEARCH_OPERATOR, kOperatorContains).setText(CTL_SEARCH_VALUE, "q");
  step.run("one character with contains", [](HWND dlg) { EXPECT_TRUE(on(dlg, CTL_SEARCH_AND)); });
  step.click(CTL_SEARCH_AND).run("stored", [](HWND dlg) {
    const std::vector<SearchCriterion> c = criteria(dlg);
    ASSERT_EQ(2u, c.size());
    EXPECT_STREQ("QRVNCLIP000000000001", c[0].szValue);
    EXPECT_EQ(0, c[0].usOperator);
    EXPECT_STREQ("Q", c[1].szValue);
    EXPECT_EQ(9, c[1].usOperator);
    EXPECT_EQ(11, c[1].usField);
  });
  step.click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchTest, DaysOfAMonth) {
  auto maxDay = MDW_FN(mdw, maGetMaxDay);
  // A century year is a leap year only when 400 divides it, so February has 29 days in 2000 but 28
  // in 1900 and 2100. Month 13 gets 30 days, not an error.
  struct Case {
    u32 month, year, days;
  } cases[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2100, 28}, {2, 2024, 29}, {4, 2026, 30},
               {13, 2026, 30}, {1, 2026, 31}, {12, 1999, 31}};
  for (const Case& c : cases) EXPECT_EQ(c.days, maxDay(c.month, c.year)) << c.month << "/" << c.year;
}

TEST_F(SearchTest, TheDayFollowsTheMonthAndADateCriterionHoldsEightDigits) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.select(CTL_SEARCH_FIELD, kFieldChanged).run("today, month-day-year", [](HWND dlg) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, CTL_DATE_SPIN_1)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, CTL_SEARCH_VALUE)));
    EXPECT_EQ(" 1", text(dlg, CTL_DATE_PART_1));
    EXPECT_EQ(" 5", text(dlg, CTL_DATE_PART_2));
    EXPECT_EQ("2026", text(dlg, CTL_DATE_PART_3));
    EXPECT_TRUE(on(dlg, CTL_SEARCH_AND)) << "a date is always a value";
    // 31 March 2000.
    SetScrollPos(GetDlgItem(dlg, CTL_DATE_SPIN_3), SB_CTL, 2000, FALSE);
    SetScrollPos(GetDlgItem(dlg, CTL_DATE_SPIN_1), SB_CTL, 3, FALSE);
    SetScrollPos(GetDlgItem(dlg, CTL_DATE_SPIN_2), SB_CTL, 31, FALSE);
  });
  // Line down lowers a value: month 3 becomes 2. February 2000 has 29 days, so the day's range
  // shrinks to 1 to 29 and day 31 is pulled back to 29.
  step.vscroll(CTL_DATE_SPIN_1, SB_LINEDOWN).screenshot("search_date").run("February 2000", [](HWND dlg) {
    int low = 0, high = 0;
    GetScrollRange(GetDlgItem(dlg, CTL_DATE_SPIN_2), SB_CTL, &low, &high);
    EXPECT_EQ(1, low);
    EXPECT_EQ(29, high);
    EXPECT_EQ(2, pos(dlg, CTL_DATE_SPIN_1));
    EXPECT_EQ(29, pos(dlg, CTL_DATE_SPIN_2));
    EXPECT_EQ(" 2", text(dlg, CTL_DATE_PART_1));
    EXPECT_EQ("29", text(dlg, CTL_DATE_PART_2));
  });
  // The day changed itself keeps the range; raising the year changes it.
  step.vscroll(CTL_DATE_SPIN_2, SB_LINEUP).vscroll(CTL_DATE_SPIN_3, SB_LINEUP).run("2001", [](HWND dlg) {
    int low = 0, high = 0;
    GetScrollRange(GetDlgItem(dlg, CTL_DATE_SPIN_2), SB_CTL, &low, &high);
    EXPECT_EQ(28, high);
    EXPECT_EQ(2001, pos(dlg, CTL_DATE_SPIN_3));
  });
  // Back in 2000 the limit is 29 again, but the day is still 28 from 2001 until line up raises it.
  // The criterion then holds year, month and day, though the screen shows the month first.
  step.vscroll(CTL_DATE_SPIN_3, SB_LINEDOWN).vscroll(CTL_DATE_SPIN_2, SB_LINEUP).click(CTL_SEARCH_AND);
  step.run("stored", [](HWND dlg) {
    ASSERT_EQ(1u, criteria(dlg).size());
    EXPECT_STREQ("20000229", criteria(dlg)[0].szValue);
  });
  step.click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchTest, WithDayMonthYearTheDayComesFirst) {
  SetEnvironmentVariableA("QRVN_DATE_ORDER", "1");
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.select(CTL_SEARCH_FIELD, kFieldChanged).run("day first", [](HWND dlg) {
    EXPECT_EQ(" 5", text(dlg, CTL_DATE_PART_1));
    EXPECT_EQ(5, pos(dlg, CTL_DATE_SPIN_1));
    EXPECT_EQ(" 1", text(dlg, CTL_DATE_PART_2));
  });
  step.click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  // Without a date order the assignment stays as it was.
  SetEnvironmentVariableA("QRVN_DATE_ORDER", "9");
  script.expect(Match::window(kTitle)).select(CTL_SEARCH_FIELD, kFieldChanged).run("still day first", [](HWND dlg) {
    EXPECT_EQ(" 5", text(dlg, CTL_DATE_PART_1));
  }).click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

// The query the double was sent, from its log.
ObjectQuery* loggedQuery(const std::string& line, std::vector<unsigned char>& bytes) {
  // The log line ends in a blank and the query's bytes as hex digits, two to a byte. The result
  // points into bytes, which must come in empty and outlive each use of the pointer.
  const std::string hex = line.substr(line.rfind(' ') + 1);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return reinterpret_cast<ObjectQuery*>(bytes.data());
}

TEST_F(SearchTest, SearchSendsTheCriteriaAndHandsTheObjectsFoundOver) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  add(step, kFieldName, "CLIP");
  step.setText(CTL_SEARCH_VALUE, "ONE").select(CTL_SEARCH_OPERATOR, kOperatorContains).click(CTL_SEARCH_OR);
  step.click(CTL_SEARCH_SCOPE_BELOW).click(CTL_SEARCH_SEARCH);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  const std::vector<std::string> calls = objsvc.calls("ooQryObjects");
  ASSERT_EQ(1u, calls.size());
  std::vector<unsigned char> bytes;
  const ObjectQuery* q = loggedQuery(calls[0], bytes);
  // A head of 23 bytes and 67 for each term, 157 in all.
  ASSERT_EQ(23u + 2 * 67, bytes.size());
  EXPECT_STREQ(kFolderId, q->szContainerId);
  EXPECT_EQ(1, q->usChildFlag);
  EXPECT_EQ(ATTR_NAME, q->aTerms[0].usAttributeId);
  EXPECT_EQ(0, q->aTerms[0].usOperator);
  EXPECT_STREQ("CLIP", q->aTerms[0].szValue);
  // A criterion keeps the connector to the one before it, a term the connector to the one after
  // it. The Or of the second criterion therefore goes into the first term, and the last term gets
  // 2, as nothing follows it.
  EXPECT_EQ(1, q->aTerms[0].usConnector) << "joined to the next by or";
  EXPECT_EQ(9, q->aTerms[1].usOperator);
  EXPECT_EQ(2, q->aTerms[1].usConnector);
  ASSERT_EQ(2u, request.ulObjectCount);
  ASSERT_NE(nullptr, request.pObjects);
  EXPECT_STREQ("CLIP two", request.pObjects[1].szName);
  // The caller owns the array of objects found and releases it with free.
  free(request.pObjects);
}

TEST_F(SearchTest, AFailedSearchEndsTheDialogWithNothingFound) {
  // Scope 2: the root's id is read first, and cannot be.
  objsvc.script("ooRtvObjectAttribute", 1, OS_RC_OBJECT_ID_MISSING);
  // Values that no search would leave behind, so the zero and the null pointer expected below show
  // that the failure cleared them.
  request.pObjects = reinterpret_cast<ObjectAttributeRecord*>(static_cast<uintptr_t>(0x5A5A5A50));
  request.ulObjectCount = 77;
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  add(step, kFieldName, "CLIP");
  step.click(CTL_SEARCH_SEARCH);
  script.expect(Match::messageBox("Object Management - Search", "The object was not found. (34326)")).answer(IDOK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, request.ulObjectCount);
  EXPECT_EQ(nullptr, request.pObjects);
  EXPECT_EQ(0u, objsvc.count("ooQryObjects"));
}

TEST_F(SearchTest, AnObjectIsSearchedInTheContainerThatHoldsIt) {
  ObjectAttributeRecord clip = mdwtest::record("QRVNCLIP000000000001", "CLIP one", "UMDV    ");
  // The clip is no container, so the dialog looks up the one that holds it, shows its name and
  // searches there.
  request.pContainers = &clip;
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.run("its container", [](HWND dlg) { EXPECT_EQ("Clips", text(dlg, CTL_SEARCH_CONTAINER)); });
  add(step, kFieldName, "CLIP");
  step.click(CTL_SEARCH_SCOPE_CONTAINER).click(CTL_SEARCH_SEARCH);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // Whole log lines in order: the clip is read, then the folder, then the clip again. One read
  // more or in another place fails the test.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 16 21 - - out",
                                      "1 7 \"QRVNFOLD000000000001\" 15 51 - - out",
                                      "1 7 \"QRVNCLIP000000000001\" 16 21 - - out"}),
            objsvc.calls("ooRtvObjectAttribute"));
  std::vector<unsigned char> bytes;
  ASSERT_EQ(1u, objsvc.calls("ooQryObjects").size());
  const ObjectQuery* q = loggedQuery(objsvc.calls("ooQryObjects")[0], bytes);
  EXPECT_STREQ(kFolderId, q->szContainerId);
  // The container scope leaves the child flag at 0, where the scope below the container sets 1.
  EXPECT_EQ(0, q->usChildFlag);
  EXPECT_EQ(2u, request.ulObjectCount);
  free(request.pObjects);
}

TEST_F(SearchTest, WhatTheStartCannotReadEndsTheDialog) {
  ObjectAttributeRecord clip = mdwtest::record("QRVNCLIP000000000001", "CLIP one", "UMDV    ");
  // The start needs the container of a searched object and the server's date. Each case makes one
  // of these calls fail; the message box is then the only window expected, and the export returns
  // 0.
  struct Case {
    const char* call;
    ObjectAttributeRecord* searched;
    const char* caption;
  } cases[] = {{"ooRtvObjectAttribute", &clip, "Object Management - Search"},
               {"ooRtvSysDateTime", &folder, "Object Management - Server Date"}};
  for (const Case& c : cases) {
    objsvc.reset();
    objsvc.script(c.call, 1, OS_RC_SERVER_FAILED);
    request.pContainers = c.searched;
    script.expect(Match::messageBox(c.caption, "The server system could not do the request. (6)")).answer(IDOK);
    EXPECT_EQ(0u, run()) << c.call;
  }
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchTest, HelpOnTheDialogAndOnItsControls) {
  qrvnui::HelpCatcher::instance().clear();
  script.expect(Match::window(kTitle))
      .click(CTL_SEARCH_HELP)
      .help(CTL_SEARCH_VALUE)
      .help(CTL_DATE_SPIN_3)
      .help(CTL_SEARCH_CRITERIA_LABEL)
      .click(CTL_SEARCH_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  const auto& calls = qrvnui::HelpCatcher::instance().calls();
  // The Help button asks for the dialog's own topic; help on a control passes the control's id,
  // even for a label.
  ASSERT_EQ(4u, calls.size());
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXT), calls[0].command);
  EXPECT_EQ(131336u, calls[0].data);
  EXPECT_EQ(static_cast<unsigned>(CTL_SEARCH_VALUE), calls[1].data);
  EXPECT_EQ(static_cast<unsigned>(CTL_DATE_SPIN_3), calls[2].data);
  EXPECT_EQ(static_cast<unsigned>(CTL_SEARCH_CRITERIA_LABEL), calls[3].data);
}

}  // namespace
