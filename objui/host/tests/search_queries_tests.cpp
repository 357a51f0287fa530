// Searches with the doubles: the query that criteria become, export #14
// with and without stored criteria, stored criteria that cannot be used,
// and re-reading a record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "criteria_list.h"
#include "doubles_fixture.h"
#include "host_exports.h"
#include "object_record.h"

namespace {

using mdwtest::kRootId;
using mdwtest::numberedId;
using mdwtest::record;
using qrvnui::Match;

// Builds a small object tree in the double and checks both ends of a search: the bytes of the
// query that went out, and the count and records that came back. The tree is the root, a
// container, in it a search container and three clips, and one object below the first clip. The
// expected counts include objects of other types than the criteria name, so they tell how far a
// search reaches, not how it filters. Later tests store criteria on the search container, spoil
// them one way at a time, and read single records again.
constexpr const char* kContainer = "C0000000000000000001";
constexpr const char* kSearch = "QRVNSRCH000000000001";

// A valid record with one criterion per field kind under test; the tests change single members of
// it. The connector is the last member of each criterion, and that of the first has no effect on
// the query.
SearchCriteriaRecord threeCriteria(u16 scope) {
  SearchCriteriaRecord r = {};
  r.ulVersion = 1;
  r.usScope = scope;
  strcpy(r.szContainerId, kContainer);
  r.usCount = 3;
  r.ulLength = searchCriteriaSize(3);
  r.aCriteria[0] = {0, 9, "CLIP", SEARCH_VALUE_INDEX_NONE, 0};
  r.aCriteria[1] = {2, 0, "UMDV    ", 1, 0};
  r.aCriteria[2] = {3, 5, "19970312", SEARCH_VALUE_INDEX_NONE, 1};
  return r;
}

// Takes two hex digits per byte, so "0F00" gives 15 and 0. An odd digit at the end is dropped, and
// std::stoul throws when a pair does not start with a hex digit.
std::vector<unsigned char> bytesOf(const std::string& hex) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Low byte first: the bytes 0F 00 give 15. The caller checks the size of b beforehand, since
// nothing here does.
u16 u16At(const std::vector<unsigned char>& b, size_t at) { return static_cast<u16>(b[at] | b[at + 1] << 8); }

struct SearchQueriesTest : mdwtest::DoublesTest {
  // The base class is built before this member, so owner already has its window when the dialog is
  // created as its popup.
  HWND dialog = CreateWindowA("STATIC", "Search", WS_POPUP, 0, 0, 10, 10, owner.hwnd(), nullptr, nullptr, nullptr);

  void SetUp() override {
    DoublesTest::SetUp();
    objsvc.add(record(kContainer, "Samples", "UGC     "), kRootId);
    objsvc.add(record(kSearch, "Clips", "UGR     "), kContainer);
    for (unsigned i = 1; i <= 3; ++i) objsvc.add(record(numberedId("QRVNOBJ", i).c_str(), "Clip", "UMDV    "), kContainer);
    // One level deeper than the clips: a search that stays in the container must miss it, one that
    // descends must find it.
    objsvc.add(record(numberedId("QRVNDEEP", 1).c_str(), "Deep", "UMDV    "), numberedId("QRVNOBJ", 1).c_str());
  }
  ~SearchQueriesTest() override { DestroyWindow(dialog); }

  // The query bytes of the latest search.
  std::vector<unsigned char> lastQuery() {
    // The log line ends with the query in hex, so the text after the last space is the whole
    // query. Without a search the result is empty, and the size checks in the tests then fail
    // before any byte is read.
    const std::vector<std::string> calls = objsvc.calls("ooQryObjects");
    if (calls.empty()) return {};
    return bytesOf(calls.back().substr(calls.back().rfind(' ') + 1));
  }
};

TEST_F(SearchQueriesTest, ThreeCriteriaMakeAQueryOf224BytesWithTheirAttributesOperatorsAndConnectors) {
  SearchCriteriaRecord criteria = threeCriteria(1);
  criteria.aCriteria[0].usConnector = 7;  // the first criterion joins nothing: any connector will do
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, MDW_FN(mdw, maGetCriteriaObjects)(dialog, &criteria, &count, &records, 7));
  EXPECT_EQ(5u, count) << "the container's objects and the one below them";
  free(records);
  const std::vector<unsigned char> q = lastQuery();
  ASSERT_EQ(224u, q.size());
  EXPECT_EQ(std::string(kContainer), std::string(reinterpret_cast<const char*>(q.data())));
  EXPECT_EQ(1, u16At(q, 21)) << "child flag";
  // A query has 23 bytes in front, 21 for the object id and 2 for the child flag, and then 67 per
  // term. The terms therefore start at 23, 90 and 157, and the third ends at 157 + 67 = 224.
  const size_t terms[] = {23, 90, 157};
  // Fields 0, 2 and 3 become attributes 15, 1 and 14, while operators pass unchanged. A connector
  // goes out one higher than stored, 0 as 1 and 1 as 2; the first term has 0 whatever its
  // criterion says.
  const u16 attributes[] = {15, 1, 14}, operators[] = {9, 0, 5}, connectors[] = {0, 1, 2};
  const char* values[] = {"CLIP", "UMDV    ", "19970312"};
  // Within a term the attribute is at 0, the operator at 2, the value at 4 with 61 bytes of room,
  // and the connector at 65.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(attributes[i], u16At(q, terms[i])) << i;
    EXPECT_EQ(operators[i], u16At(q, terms[i] + 2)) << i;
    EXPECT_STREQ(values[i], reinterpret_cast<const char*>(q.data() + terms[i] + 4)) << i;
    EXPECT_EQ(connectors[i], u16At(q, terms[i] + 65)) << i;
  }
  // The first 32 characters are the arguments before the query: conversation 7, a query of 224
  // bytes and room for 96700 bytes, which is 100 records of 967.
  EXPECT_EQ("1 7 1 224 9998 96700 out out out", objsvc.calls("ooQryObjects")[0].substr(0, 32));
}

TEST_F(SearchQueriesTest, AFailedSearchShowsItsCodeAndGivesNoObject) {
  // 0x865D is 34397 in decimal, the number the box shows.
  objsvc.script("ooQryObjects", 0, 0x865D);
  script.expect(Match::messageBox("Object Management - Search", "The search criteria are not valid. (34397)"))
      .answer(IDOK);
  const SearchCriteriaRecord criteria = threeCriteria(1);
  // Starts at 9 so that the zero expected below proves that the export wrote it.
  u32 count = 9;
  ObjectAttributeRecord* records = nullptr;
  EXPECT_EQ(0u, MDW_FN(mdw, maGetCriteriaObjects)(dialog, &criteria, &count, &records, 7));
  EXPECT_EQ(0u, count);
  free(records);
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchQueriesTest, ScopeZeroSearchesTheContainerOnlyAndScopeTwoBelowTheRoot) {
  for (u16 scope : {u16(0), u16(2)}) {
    // Clears the log, so that the counts below belong to one scope; the objects added in SetUp
    // stay.
    objsvc.reset();
    const SearchCriteriaRecord criteria = threeCriteria(scope);
    u32 count = 0;
    ObjectAttributeRecord* records = nullptr;
    ASSERT_EQ(1u, MDW_FN(mdw, maGetCriteriaObjects)(dialog, &criteria, &count, &records, 7));
    free(records);
    const std::vector<unsigned char> q = lastQuery();
    ASSERT_EQ(224u, q.size());
    EXPECT_EQ(scope == 2 ? std::string(kRootId) : std::string(kContainer), reinterpret_cast<const char*>(q.data()));
    EXPECT_EQ(scope == 2 ? 1 : 0, u16At(q, 21));
    EXPECT_EQ(scope == 2 ? 1u : 0u, objsvc.calls("ooRtvObjectAttribute").size()) << "the root id for scope 2";
    // From the root the search finds the container itself and the five objects under it, 6 in all.
    // Without descending it finds the search container and the three clips, 4.
    EXPECT_EQ(scope == 2 ? 6u : 4u, count);
  }
}

TEST_F(SearchQueriesTest, ASearchContainerWithoutCriteriaSaysSoAndGivesNoObject) {
  auto search = mdw.ordinal<decltype(&maGetSearchContObjects)>(MDW_GET_SEARCH_CONT_OBJECTS);
  ObjectAttributeRecord container = record(kSearch, "Clips", "UGR     ");
  script.expect(Match::messageBox("Clips - Search", "The search container holds no search criteria."))
      .run("an information box", [](HWND box) {
        bool information = false;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
          information |= reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0)) == LoadIconA(nullptr, IDI_ASTERISK);
        EXPECT_TRUE(information);
      })
      .answer(IDOK);
  u32 count = 9;
  ObjectAttributeRecord* records = nullptr;
  // Missing criteria are no failure: the answer is 1 with a count of 0, whereas criteria that
  // cannot be used give 0.
  EXPECT_EQ(1u, search(dialog, &count, &container, &records, 7, host));
  EXPECT_EQ(0u, count);
  EXPECT_NE(nullptr, records);
  free(records);
  // The criteria are asked for first, then attribute 16, the id of the container around this one.
  // Both reads happen even though no query follows.
  EXPECT_EQ((std::vector<std::string>{std::string("1 7 \"") + kSearch + "\" 1903 1413 out - out",
                                      std::string("1 7 \"") + kSearch + "\" 16 21 - - out"}),
            objsvc.calls("ooRtvObjectAttribute"));
  EXPECT_EQ(0u, objsvc.count("ooQryObjects"));
  EXPECT_TRUE(script.finished());
}

TEST_F(SearchQueriesTest, StoredCriteriaSearchTheContainerThatHoldsTheSearchContainer) {
  SearchCriteriaRecord stored = threeCriteria(0);
  strcpy(stored.szContainerId, "SOMEWHERE00000000001");  // readers take attribute 16 instead
  objsvc.setCriteria(kSearch, &stored, stored.ulLength);
  auto search = mdw.ordinal<decltype(&maGetSearchContObjects)>(MDW_GET_SEARCH_CONT_OBJECTS);
  ObjectAttributeRecord container = record(kSearch, "Clips", "UGR     ");
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, search(dialog, &count, &container, &records, 7, host));
  EXPECT_EQ(4u, count) << "the search container itself and the three clips";
  free(records);
  const std::vector<unsigned char> q = lastQuery();
  ASSERT_EQ(224u, q.size());
  EXPECT_EQ(std::string(kContainer), reinterpret_cast<const char*>(q.data()));
}

TEST_F(SearchQueriesTest, StoredCriteriaThatCannotBeUsedAreAFailedRead) {
  auto search = mdw.ordinal<decltype(&maGetSearchContObjects)>(MDW_GET_SEARCH_CONT_OBJECTS);
  // Each change spoils one rule and leaves the rest valid. It gets the record and also the number
  // of bytes the server holds, because the two lengths can disagree: the second case raises both
  // by one criterion of 69 bytes, the third lowers the stored bytes alone. The numeric cases stand
  // just past the accepted range, such as operator 10 where 9 is used above.
  struct Case {
    const char* what;
    std::function<void(SearchCriteriaRecord&, u32&)> change;
  } cases[] = {
      {"version 2", [](SearchCriteriaRecord& r, u32&) { r.ulVersion = 2; }},
      {"a length beyond its count", [](SearchCriteriaRecord& r, u32& n) { r.ulLength += 69; n += 69; }},
      {"fewer bytes than its length", [](SearchCriteriaRecord&, u32& n) { n -= 1; }},
      {"21 criteria", [](SearchCriteriaRecord& r, u32& n) { r.usCount = 21; r.ulLength = n = SEARCH_CRITERIA_MAX_SIZE; }},
      {"scope 3", [](SearchCriteriaRecord& r, u32&) { r.usScope = 3; }},
      {"field 15", [](SearchCriteriaRecord& r, u32&) { r.aCriteria[2].usField = 15; }},
      {"operator 10", [](SearchCriteriaRecord& r, u32&) { r.aCriteria[0].usOperator = 10; }},
      {"connector 2", [](SearchCriteriaRecord& r, u32&) { r.aCriteria[1].usConnector = 2; }},
      {"a value without its end", [](SearchCriteriaRecord& r, u32&) { memset(r.aCriteria[0].szValue, 'v', 61); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    objsvc.reset();
    // Room for two criteria more than the record, so that a case that raises the length still
    // hands over memory that exists.
    std::vector<unsigned char> bytes(sizeof(SearchCriteriaRecord) + 69 * 2);
    SearchCriteriaRecord stored = threeCriteria(1);
    u32 length = stored.ulLength;
    c.change(stored, length);
    memcpy(bytes.data(), &stored, sizeof stored);
    objsvc.setCriteria(kSearch, bytes.data(), length);
    // A script per case, so that finished() speaks for this case's box alone.
    qrvnui::UiScript boxes;
    boxes.expect(Match::messageBox("Clips - Read Settings", "The data has a wrong format. (1556)")).answer(IDOK);
    ObjectAttributeRecord container = record(kSearch, "Clips", "UGR     ");
    u32 count = 9;
    ObjectAttributeRecord* records = nullptr;
    EXPECT_EQ(0u, search(dialog, &count, &container, &records, 7, host));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0u, objsvc.count("ooQryObjects"));
    EXPECT_TRUE(boxes.finished());
  }
}

TEST_F(SearchQueriesTest, ReadingCriteriaFillsTheRecordOnceAndNeverForATemporarySearch) {
  SearchCriteriaRecord stored = threeCriteria(1);
  objsvc.setCriteria(kSearch, &stored, stored.ulLength);
  const ObjectAttributeRecord container = record(kSearch, "Clips", "UGR     ");
  // Zeroed, because maSetObjectAttributes and maGetCriteria find pointers in the record and must
  // see null where nothing is held yet. maFreeRecordTree releases it at the end.
  ObjectRecord* r = static_cast<ObjectRecord*>(calloc(1, sizeof(ObjectRecord)));
  MDW_FN(mdw, maSetObjectAttributes)(&container, r);
  auto getCriteria = MDW_FN(mdw, maGetCriteria);
  ASSERT_EQ(1u, getCriteria(owner.hwnd(), r));
  SearchCriteriaRecord* first = r->pCriteria;
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(3, first->usCount);
  EXPECT_STREQ(kContainer, first->szContainerId);
  ASSERT_EQ(1u, getCriteria(owner.hwnd(), r));
  // The same address proves that the second read reused the block; pointers kept by others stay
  // good.
  EXPECT_EQ(first, r->pCriteria) << "read again into the block the record holds";

  // With this flag the criteria are not on the server, so the answer is 0 without any call, even
  // though the record still holds a block.
  r->usFlags |= OR_TEMPORARY_SEARCH;
  objsvc.reset();
  EXPECT_EQ(0u, getCriteria(owner.hwnd(), r));
  EXPECT_EQ(0u, objsvc.count("ooRtvObjectAttribute"));
  MDW_FN(mdw, maFreeRecordTree)(r, 0);
}

TEST_F(SearchQueriesTest, ARecordReadAgainShowsTheServersValuesOrStaysAsItWas) {
  ObjectAttributeRecord clip = record(numberedId("QRVNOBJ", 1).c_str(), "Clip", "UMDV    ");
  ObjectRecord* r = static_cast<ObjectRecord*>(calloc(1, sizeof(ObjectRecord)));
  // The local name becomes "Xlip" while the server keeps "Clip", so a successful update is visible
  // in the name.
  clip.szName[0] = 'X';
  MDW_FN(mdw, maSetObjectAttributes)(&clip, r);
  auto update = MDW_FN(mdw, maUpdateRecord);
  EXPECT_EQ(1u, update(owner.hwnd(), r->pszObjectId, r));
  EXPECT_STREQ("Clip", r->pszName);
  // The failing read must leave the name from the first update in place, and the box uses that
  // name in its caption. 0x8616 is 34326.
  objsvc.script("ooRtvObjectAttribute", 0, 0x8616);
  script.expect(Match::messageBox("Clip - Save Settings", "The object was not found. (34326)")).answer(IDOK);
  EXPECT_EQ(0u, update(owner.hwnd(), r->pszObjectId, r));
  EXPECT_STREQ("Clip", r->pszName);
  MDW_FN(mdw, maFreeRecordTree)(r, 0);
}

}  // namespace
