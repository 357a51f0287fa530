// Error points handle every failure but those of the tags a test lets pass.
#include <gtest/gtest.h>
#include <windows.h>

#include "qrvnbtw.h"

namespace {

TEST(ErrorPoint, ListedTagsPassAndAllOthersAreHandled) {
  SetEnvironmentVariableA("QRVN_ERRPT_PASS", nullptr);
  EXPECT_EQ(1, btErrorPoint("ma", 10, "APPLY_ERROR", "test"));
  SetEnvironmentVariableA("QRVN_ERRPT_PASS", "SET_ERROR, APPLY_ERROR");
  struct Case {
    const char* tag;
    uint16_t answer;
  } cases[] = {{"APPLY_ERROR", 0}, {"SET_ERROR", 0}, {"SET_ERRO", 1}, {"ERROR", 1}, {"", 1}, {nullptr, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.answer, btErrorPoint("ma", 11, c.tag, "test")) << (c.tag ? c.tag : "null");
  SetEnvironmentVariableA("QRVN_ERRPT_PASS", nullptr);
}

}  // namespace
