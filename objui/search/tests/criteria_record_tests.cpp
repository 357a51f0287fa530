// A criteria record read from the server is used only when it is whole and
// every row it names is a row of its table.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>

#include "criteria_list.h"
#include "mdw_library.h"

namespace {

// Gives maCheckCriteriaRecord a good record and then copies of it with one rule broken, and
// expects 1 for a record that can be used and 0 for a refused one. twoCriteria builds the good
// one: a head of 33 bytes and two criteria of 69 bytes each, 171 in all. The check also gets the
// number of bytes returned, so a case can spoil the contents, that number or both.
SearchCriteriaRecord twoCriteria() {
  SearchCriteriaRecord r = {};
  r.ulVersion = 1;
  r.usScope = 1;
  strcpy(r.szContainerId, "C0000000000000000001");
  r.usCount = 2;
  r.ulLength = searchCriteriaSize(2);
  r.aCriteria[0] = {0, 9, "CLIP", SEARCH_VALUE_INDEX_NONE, 0};
  r.aCriteria[1] = {3, 5, "19970312", SEARCH_VALUE_INDEX_NONE, 1};
  return r;
}

TEST(CriteriaRecord, OnlyWholeRecordsOfKnownRowsAreUsed) {
  mdwtest::MdwLibrary mdw;
  auto check = MDW_FN(mdw, maCheckCriteriaRecord);
  const u32 whole = searchCriteriaSize(2);
  ASSERT_EQ(171u, whole);
  const SearchCriteriaRecord good = twoCriteria();
  EXPECT_EQ(1u, check(&good, whole));
  // More bytes returned than the record's own length are accepted; fewer are not, as the case with
  // 170 of 171 shows.
  EXPECT_EQ(1u, check(&good, SEARCH_CRITERIA_MAX_SIZE));
  SearchCriteriaRecord firstConnector = twoCriteria();
  firstConnector.aCriteria[0].usConnector = 7;
  EXPECT_EQ(1u, check(&firstConnector, whole)) << "the first criterion joins nothing: its connector is not read";

  // Where one wrong value would upset another, the other is adjusted: with 21 criteria the length
  // matches the count, and with a length of 240 the number of bytes returned is raised to the
  // maximum.
  struct Case {
    const char* what;
    std::function<void(SearchCriteriaRecord&)> change;
    u32 returned;
  } cases[] = {
      {"version 2", [](SearchCriteriaRecord& r) { r.ulVersion = 2; }, whole},
      {"length too short for the count", [](SearchCriteriaRecord& r) { r.ulLength = searchCriteriaSize(1); }, whole},
      {"length beyond the count", [](SearchCriteriaRecord& r) { r.ulLength = whole + 69; }, SEARCH_CRITERIA_MAX_SIZE},
      {"fewer bytes returned than the length", [](SearchCriteriaRecord&) {}, whole - 1},
      {"less than a head returned", [](SearchCriteriaRecord&) {}, 20},
      {"21 criteria", [](SearchCriteriaRecord& r) { r.usCount = 21; r.ulLength = searchCriteriaSize(21); }, 0xFFFF},
      {"scope 3", [](SearchCriteriaRecord& r) { r.usScope = 3; }, whole},
      {"field 15", [](SearchCriteriaRecord& r) { r.aCriteria[1].usField = 15; }, whole},
      {"operator 10", [](SearchCriteriaRecord& r) { r.aCriteria[0].usOperator = 10; }, whole},
      {"connector 2", [](SearchCriteriaRecord& r) { r.aCriteria[1].usConnector = 2; }, whole},
      {"value not terminated", [](SearchCriteriaRecord& r) { memset(r.aCriteria[1].szValue, 'V', 61); }, whole},
      {"container id not terminated", [](SearchCriteriaRecord& r) { memset(r.szContainerId, 'C', 21); }, whole},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change out of the next.
    SearchCriteriaRecord r = twoCriteria();
    c.change(r);
    EXPECT_EQ(0u, check(&r, c.returned)) << c.what;
  }
  SearchCriteriaRecord empty = {};
  // The head alone: 171 - 2 * 69.
  empty.ulLength = 33;
  empty.ulVersion = 1;
  empty.usScope = 2;
  EXPECT_EQ(1u, check(&empty, 33)) << "no criterion";
  EXPECT_EQ(0u, check(nullptr, 33));
}

}  // namespace
