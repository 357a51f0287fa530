// Lists keep copies in the order appended; entries are named by their copy.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "qrvnbdw.h"

namespace {

// Collects each entry's text by asking for the entry after it, until a code other than BD_OK ends
// the loop. The entries must be zero-terminated texts.
std::vector<std::string> walk(BdListHandle list) {
  std::vector<std::string> out;
  void* e = nullptr;
  for (uint16_t rc = bdFirstListEntry(list, &e); rc == BD_OK; rc = bdNextListEntry(list, e, &e))
    out.push_back(static_cast<const char*>(e));
  EXPECT_EQ(nullptr, e) << "the walk ends with no entry";
  return out;
}

TEST(Lists, CopiesKeepTheirOrderThroughDeletesAndEmptying) {
  BdListHandle list = nullptr;
  ASSERT_EQ(BD_OK, bdCreateList(&list));
  // A start value that is not null shows that the failed call clears the pointer.
  void* e = reinterpret_cast<void*>(1);
  EXPECT_EQ(BD_NOT_FOUND, bdFirstListEntry(list, &e));
  EXPECT_EQ(nullptr, e);

  // One buffer serves all three appends, so three different texts can come back only if each
  // append copied the bytes. The lengths count the zero byte: "one" is 4, "three" is 6.
  char text[8] = "one";
  void* copies[3] = {};
  ASSERT_EQ(BD_OK, bdAppendListEntry(list, text, 4, &copies[0]));
  strcpy(text, "two");
  ASSERT_EQ(BD_OK, bdAppendListEntry(list, text, 4, &copies[1]));
  strcpy(text, "three");
  ASSERT_EQ(BD_OK, bdAppendListEntry(list, text, 6, &copies[2]));
  EXPECT_NE(copies[0], static_cast<void*>(text));
  EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), walk(list));

  EXPECT_EQ(BD_OK, bdDeleteListEntry(list, copies[1]));
  EXPECT_EQ(BD_NOT_FOUND, bdDeleteListEntry(list, copies[1])) << "already gone";
  // The buffer still holds "three", the same text as a live entry, so this shows that entries are
  // matched by address and not by content.
  EXPECT_EQ(BD_NOT_FOUND, bdDeleteListEntry(list, text)) << "not an entry";
  EXPECT_EQ((std::vector<std::string>{"one", "three"}), walk(list));
  // With the middle entry gone, the first one goes too; the append after it must still land behind
  // "three".
  EXPECT_EQ(BD_OK, bdDeleteListEntry(list, copies[0]));
  EXPECT_EQ(BD_OK, bdAppendListEntry(list, "four", 5, nullptr));
  EXPECT_EQ((std::vector<std::string>{"three", "four"}), walk(list));

  EXPECT_EQ(BD_OK, bdEmptyList(list));
  EXPECT_TRUE(walk(list).empty());
  EXPECT_EQ(BD_OK, bdAppendListEntry(list, "five", 5, nullptr));
  EXPECT_EQ((std::vector<std::string>{"five"}), walk(list));
  EXPECT_EQ(BD_OK, bdDestroyList(list));
  EXPECT_EQ(BD_BAD_ARGUMENT, bdEmptyList(nullptr));
}

// Turns strcmp's 0 for equal into 1, because the search takes a nonzero answer as a match.
int sameText(void* pEntry, void* pKey) { return strcmp(static_cast<char*>(pEntry), static_cast<char*>(pKey)) == 0; }

TEST(Lists, SearchFindsTheFirstMatchingCopy) {
  BdListHandle list = nullptr;
  ASSERT_EQ(BD_OK, bdCreateList(&list));
  void* copies[3] = {};
  char key[] = "two";
  bdAppendListEntry(list, "one", 4, &copies[0]);
  bdAppendListEntry(list, "two", 4, &copies[1]);
  bdAppendListEntry(list, "two", 4, &copies[2]);
  void* found = nullptr;
  EXPECT_EQ(BD_OK, bdSearchList(list, sameText, key, &found));
  // Two entries hold "two"; the earlier one must be answered.
  EXPECT_EQ(copies[1], found);
  char missing[] = "four";
  // found still holds the last hit, so the null checked next shows that a miss clears it.
  EXPECT_EQ(BD_NOT_FOUND, bdSearchList(list, sameText, missing, &found));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(BD_BAD_ARGUMENT, bdSearchList(nullptr, sameText, key, &found));
  EXPECT_EQ(BD_BAD_ARGUMENT, bdSearchList(list, nullptr, key, &found));
  bdDestroyList(list);
}

// The walk visits in order and stops at the first visit that answers 0.
TEST(Lists, WalkVisitsInOrderUntilAVisitAnswersZero) {
  BdListHandle list = nullptr;
  ASSERT_EQ(BD_OK, bdCreateList(&list));
  for (const char* t : {"one", "two", "stop", "four"}) bdAppendListEntry(list, t, static_cast<uint32_t>(strlen(t) + 1), nullptr);
  std::vector<std::string> seen;
  // A lambda without captures converts to a plain function pointer, so the vector has to travel
  // through the user pointer.
  auto visit = [](void* entry, void* user) -> int {
    // The entry is recorded before the answer is worked out, so "stop" itself is in the result and
    // "four" is not.
    static_cast<std::vector<std::string>*>(user)->push_back(static_cast<const char*>(entry));
    return strcmp(static_cast<const char*>(entry), "stop") != 0;
  };
  // A walk ended early by a visit still counts as a success.
  EXPECT_EQ(BD_OK, bdWalkList(list, visit, &seen));
  EXPECT_EQ((std::vector<std::string>{"one", "two", "stop"}), seen);
  EXPECT_EQ(BD_BAD_ARGUMENT, bdWalkList(nullptr, visit, &seen));
  EXPECT_EQ(BD_BAD_ARGUMENT, bdWalkList(list, nullptr, &seen));
  bdDestroyList(list);
}

}  // namespace
