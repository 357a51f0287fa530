// Exports #11, #12 and #15 with the doubles: the growing lists, the root,
// and a key's members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles_fixture.h"
#include "host_exports.h"

namespace {

using mdwtest::kRootId;
using mdwtest::numberedId;
using mdwtest::record;

// The tests fetch the library's exports by ordinal, run them against a double of the object
// service, and judge them by what they return and by the calls the double logged. A test first
// fills the double, may script a failure or overstate the counts, then calls the export and
// compares the logged arguments as text. The log shows lists being read with a fixed first buffer
// and, if the answer does not fit, once more with a larger one. A returned array belongs to the
// caller, who releases it with free.
struct ContainerQueriesTest : mdwtest::DoublesTest {
  decltype(&maGetContainerObjects) containerObjects =
      mdw.ordinal<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS);
  decltype(&maGetKeyObjects) keyObjects = mdw.ordinal<decltype(&maGetKeyObjects)>(MDW_GET_KEY_OBJECTS);

  // Object numbers start at 1 on each call, so two filled folders in one test would hold the same
  // ids. With 0 objects only the folder itself is added.
  void addFolder(const char* id, unsigned objects) {
    objsvc.add(record(id, "Folder", "UGC     "), kRootId);
    for (unsigned i = 1; i <= objects; ++i)
      objsvc.add(record(numberedId("QRVNOBJ", i).c_str(), ("Object " + std::to_string(i)).c_str(), "UMDA    "), id);
  }
  // The buffer lengths that the list calls offered.
  std::vector<std::string> offered(const char* call, size_t field) {
    std::vector<std::string> lengths;
    for (const std::string& line : objsvc.calls(call)) {
      std::vector<std::string> words;
      size_t at = 0;
      while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(at, end - at));
        at = end + 1;
      }
      // In the line "1 7 0 id 0 9998 96700 ...", fields 0 to 5 come before the length, so field 6
      // is 96700. A line that is too short yields "?", which fails the comparison instead of
      // reading past the end.
      lengths.push_back(field < words.size() ? words[field] : "?");
    }
    return lengths;
  }
};

TEST_F(ContainerQueriesTest, AContainerOf250ObjectsGrowsTheListOnce) {
  addFolder("QRVNFOLD000000000250", 250);
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, containerObjects(7, "QRVNFOLD000000000250", &count, &records));
  ASSERT_EQ(250u, count);
  EXPECT_STREQ(numberedId("QRVNOBJ", 1).c_str(), records[0].szObjectId);
  EXPECT_STREQ(numberedId("QRVNOBJ", 250).c_str(), records[249].szObjectId);
  // 96700 bytes are 100 records of 967. The 250 objects do not fit, so the second call offers
  // 251420 bytes, room for 260 records: the count reported plus ten.
  EXPECT_EQ((std::vector<std::string>{"96700", "251420"}), offered("ooQryObjectsByAttribute", 6));
  EXPECT_EQ("1 7 0 \"QRVNFOLD000000000250\" 0 9998 96700 out out out", objsvc.calls("ooQryObjectsByAttribute")[0]);
  free(records);
}

TEST_F(ContainerQueriesTest, AnEmptyContainerGivesTheFirstArrayAndNoObject) {
  addFolder("QRVNFOLD000000000000", 0);
  // Starts at a wrong value, so that a 0 afterwards proves the export wrote it.
  u32 count = 9;
  ObjectAttributeRecord* records = nullptr;
  EXPECT_EQ(1u, containerObjects(7, "QRVNFOLD000000000000", &count, &records));
  EXPECT_EQ(0u, count);
  EXPECT_NE(nullptr, records);
  free(records);
}

TEST_F(ContainerQueriesTest, FailuresGiveNoObjectAndNeverLoop) {
  addFolder("QRVNFOLD000000000003", 3);
  struct Case {
    u32 rc;
    u32 calls;
  } cases[] = {{0x8616, 1},   // the object service's code
               {0x8634, 1}};  // "does not fit", but no larger length asked for
  for (const Case& c : cases) {
    // Clears the call log, so that each case counts its own calls from zero.
    objsvc.reset();
    objsvc.script("ooQryObjectsByAttribute", 0, c.rc);
    u32 count = 9;
    ObjectAttributeRecord* records = nullptr;
    EXPECT_EQ(0u, containerObjects(7, "QRVNFOLD000000000003", &count, &records)) << c.rc;
    EXPECT_EQ(0u, count) << c.rc;
    EXPECT_NE(nullptr, records) << "the array out keeps the buffer of a failed call";
    EXPECT_EQ(c.calls, objsvc.count("ooQryObjectsByAttribute")) << c.rc;
    free(records);
  }
}

TEST_F(ContainerQueriesTest, CountsBeyondTheBufferAreNoAnswer) {
  addFolder("QRVNFOLD000000000003", 3);
  objsvc.add(record("QRVNKEY0000000000003", "Key", "UK      "), kRootId);
  for (unsigned i = 1; i <= 3; ++i) objsvc.addKeyMember("QRVNKEY0000000000003", numberedId("QRVNOBJ", i).c_str());
  // The folder holds 3 objects; 3 + 98 gives a claimed 101, or 97667 bytes against the 96700
  // offered.
  objsvc.overstateCounts(98);  // 101 records do not fit the first 100
  u32 count = 9;
  ObjectAttributeRecord* records = nullptr;
  EXPECT_EQ(0u, containerObjects(7, "QRVNFOLD000000000003", &count, &records));
  EXPECT_EQ(0u, count);
  free(records);
  objsvc.overstateCounts(98);  // 101 ids do not fit 2100 bytes
  records = nullptr;
  // 101 ids of 21 bytes would take 2121 bytes. Unlike the container list, a refused key list hands
  // back a null array, so there is nothing to free.
  EXPECT_EQ(0u, keyObjects(7, "QRVNKEY0000000000003", &count, &records));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(nullptr, records);
  EXPECT_EQ(1u, objsvc.count("ooRtvObjectAttribute")) << "the ids only: no member is read";
}

TEST_F(ContainerQueriesTest, TheRootIdAndRecordAreReadWithTheConversationGiven) {
  auto containerId = mdw.ordinal<decltype(&maGetContainerID)>(MDW_GET_CONTAINER_ID);
  char id[21] = "unset";
  ObjectAttributeRecord root = {};
  containerId(9, id, &root);
  EXPECT_STREQ(kRootId, id);
  EXPECT_STREQ("Library", root.szName);
  // Two reads make up the answer: the first names no object and fetches the 21 bytes of the root's
  // id, the second uses that id to fetch the 967 bytes of its record.
  EXPECT_EQ((std::vector<std::string>{"1 9 - 12 21 - - out", std::string("1 9 \"") + kRootId + "\" 1905 967 - - out"}),
            objsvc.calls("ooRtvObjectAttribute"));

  // Scripted call numbers count from 1. Two calls are logged already, so the third is this id
  // read. No record read follows a failed id, which makes the next pair calls 4 and 5.
  objsvc.script("ooRtvObjectAttribute", 3, 0x8616);  // the next id read fails
  ObjectAttributeRecord untouched = record("QRVNXXXX000000000001", "before", "UGC     ");
  containerId(9, id, &untouched);
  EXPECT_STREQ("", id) << "empty when the id cannot be read";
  EXPECT_STREQ("before", untouched.szName);
  objsvc.script("ooRtvObjectAttribute", 5, 0x8616);  // the next record read fails
  containerId(9, id, &untouched);
  EXPECT_STREQ(kRootId, id);
  EXPECT_STREQ("before", untouched.szName);
}

TEST_F(ContainerQueriesTest, AKeyOf130MembersGrowsTheIdsAndReadsEachMember) {
  objsvc.add(record("QRVNKEY0000000000130", "Key", "UK      "), kRootId);
  addFolder("QRVNFOLD000000000130", 130);
  // Added from 130 down to 1, so that the key's order differs from the folder's and a list sorted
  // by id would be noticed.
  for (unsigned i = 130; i >= 1; --i) objsvc.addKeyMember("QRVNKEY0000000000130", numberedId("QRVNOBJ", i).c_str());
  // Only the log is dropped; the key and its objects stay for the call below.
  objsvc.reset();
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, keyObjects(7, "QRVNKEY0000000000130", &count, &records));
  ASSERT_EQ(130u, count);
  EXPECT_STREQ(numberedId("QRVNOBJ", 130).c_str(), records[0].szObjectId) << "in the key's order";
  EXPECT_STREQ(numberedId("QRVNOBJ", 1).c_str(), records[129].szObjectId);
  const std::vector<std::string> reads = objsvc.calls("ooRtvObjectAttribute");
  // Two reads of the id list and one for each of the 130 members. 2100 bytes hold 100 ids of 21
  // bytes; the second read offers 2940, which is 140 ids, again ten more than needed.
  ASSERT_EQ(132u, reads.size());
  EXPECT_EQ("1 7 \"QRVNKEY0000000000130\" 5 2100 out out out", reads[0]);
  EXPECT_EQ("1 7 \"QRVNKEY0000000000130\" 5 2940 out out out", reads[1]);
  // Read 2 must be for object 130 and read 131 for object 1, hence 132 - i.
  for (size_t i = 2; i < reads.size(); ++i)
    EXPECT_EQ("1 7 \"" + numberedId("QRVNOBJ", static_cast<unsigned>(132 - i)) + "\" 1905 967 - - out", reads[i]);
  free(records);
}

TEST_F(ContainerQueriesTest, AFailedMemberReadGivesNothing) {
  objsvc.add(record("QRVNKEY0000000000003", "Key", "UK      "), kRootId);
  addFolder("QRVNFOLD000000000003", 3);
  for (unsigned i = 1; i <= 3; ++i) objsvc.addKeyMember("QRVNKEY0000000000003", numberedId("QRVNOBJ", i).c_str());
  // Call 1 fetches the ids and call 2 the first member, so the failure hits the second member,
  // when one record has already been read.
  objsvc.script("ooRtvObjectAttribute", 3, 0x8616);
  u32 count = 9;
  // A non-null start value shows that the export itself sets the pointer to null on failure.
  ObjectAttributeRecord* records = reinterpret_cast<ObjectAttributeRecord*>(1);
  EXPECT_EQ(0u, keyObjects(7, "QRVNKEY0000000000003", &count, &records));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(nullptr, records);
  EXPECT_EQ(3u, objsvc.count("ooRtvObjectAttribute")) << "no member read after the failed one";
}

}  // namespace
