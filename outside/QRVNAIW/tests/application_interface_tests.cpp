// The application-interface stand-in: thumbnails, extension types, code
// texts, and the present and capture calls that log their blocks.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qrvn/comm_rc.h"
#include "qrvn/objsvc_rc.h"
#include "qrvnaiw.h"
#include "test_process.h"

namespace {

// Checks the exported calls from outside, through their return codes, the buffers they fill and
// the trace they write. Buffers are filled with known values beforehand, so that a call that
// writes too much, or writes on failure, shows up. The present and capture test steers the answer
// through an environment variable and then reads both calls back from one log.
TEST(ApplicationInterface, ThumbnailsAreFourBitBitmapsThatDependOnTheObject) {
  void* a = nullptr;
  void* b = nullptr;
  void* none = nullptr;
  ASSERT_EQ(0, aiCreateThumbnail(1, 1, 7, "QRVNIMAG000000000001", 0, &a));
  ASSERT_EQ(0, aiCreateThumbnail(1, 1, 7, "QRVNCLIP000000000001", 0, &b));
  ASSERT_EQ(0, aiCreateThumbnail(1, 1, 7, nullptr, 0, &none));
  const auto* h = static_cast<const BITMAPINFOHEADER*>(a);
  EXPECT_EQ(40u, h->biSize);
  EXPECT_EQ(AI_THUMB_WIDTH, h->biWidth);
  EXPECT_EQ(AI_THUMB_HEIGHT, h->biHeight);
  EXPECT_EQ(4, h->biBitCount);
  EXPECT_EQ(1, h->biPlanes);
  const size_t size = 40 + 16 * 4 + h->biSizeImage;
  EXPECT_EQ(16u * AI_THUMB_HEIGHT, h->biSizeImage);
  EXPECT_NE(0, memcmp(a, b, size)) << "another object, another picture";
  EXPECT_NE(0, memcmp(a, none, size));
  free(a);
  free(b);
  free(none);
}

TEST(ApplicationInterface, ExtensionsMapToTypeCodes) {
  struct Case {
    const char* extension;
    uint16_t rc;
    const char* type;
  } cases[] = {{"avi", 0, "UMDV    "}, {".WAV", 0, "UMDA    "}, {"Bmp", 0, "UMDI    "},
               {"txt", AI_RC_NOT_KNOWN, "unset"}, {"", AI_RC_NOT_KNOWN, "unset"}};
  for (const Case& c : cases) {
    // Set afresh for each case, so that finding "unset" afterwards proves a failed lookup wrote
    // nothing.
    char type[9] = "unset";
    EXPECT_EQ(c.rc, aiTypeOfExtension(1, c.extension, type, 0)) << c.extension;
    EXPECT_STREQ(c.type, type) << c.extension;
  }
}

TEST(ApplicationInterface, CodesOfBothLibrariesHaveTextsAndOthersNone) {
  for (uint32_t code : {uint32_t(OS_RC_NO_MEMORY), uint32_t(OS_RC_BAD_FORMAT), uint32_t(OS_RC_NAME_EXISTS),
                        uint32_t(OS_RC_INV_QUERY_CHILD), uint32_t(COMM_RC_SYSTEM_SERVICE),
                        uint32_t(COMM_RC_NOT_RUNNING), uint32_t(COMM_RC_OTHER_SYSTEM_ACTIVE)}) {
    // The old content must give way to a text that holds the code in decimal.
    char text[512] = "x";
    EXPECT_EQ(1, aiRtvReturnCodeText(1, code, sizeof text, text)) << code;
    EXPECT_NE(nullptr, strstr(text, std::to_string(code).c_str())) << text;
  }
  char text[512] = "x";
  EXPECT_EQ(0, aiRtvReturnCodeText(1, 12345, sizeof text, text));
  EXPECT_STREQ("", text);
  char small[8];
  memset(small, 'x', sizeof small);
  // Length 5 allows four characters and a terminator at index 4, so index 5 must keep its fill.
  EXPECT_EQ(1, aiRtvReturnCodeText(1, OS_RC_NO_MEMORY, 5, small));
  EXPECT_EQ(4u, strlen(small)) << "terminated within the length given";
  EXPECT_EQ('x', small[5]);
}

TEST(ApplicationInterface, PresentAndCaptureLogTheirBlocksAndAnswerTheTestsCode) {
  // The first two bytes are the length, low byte first: 90 is 5A 00, and the 7 follows, hence
  // 5A000700 in the log.
  unsigned char request[90] = {90, 0, 7};
  // 21 is 15 in hex, and the remaining bytes are zero.
  unsigned char reply[21] = {21};
  SetEnvironmentVariableA("QRVN_AIW_RC", "0x8634");
  EXPECT_EQ(0x8634, aiPresentObject(1, 0, 1, "QRVNCLIP000000000001", 0, request, reply));
  // A null value removes the variable, so the capture call must fall back to 0.
  SetEnvironmentVariableA("QRVN_AIW_RC", nullptr);
  EXPECT_EQ(0, aiCaptureObject(1, 0, 1, "QRVNCLIP000000000002", 0, request, reply));
  const std::string log = qrvntest::readTraceLog();
  EXPECT_NE(std::string::npos, log.find("AI ENTRY aiPresentObject"));
  EXPECT_NE(std::string::npos, log.find("AI TRACE 1 request 5A000700"));
  EXPECT_NE(std::string::npos, log.find("AI TRACE 2 reply 1500000000"));
  // The trace gives the code in decimal: 0x8634 is 34356.
  EXPECT_NE(std::string::npos, log.find("AI EXIT aiPresentObject rc=34356"));
  EXPECT_NE(std::string::npos, log.find("AI TRACE 0 QRVNCLIP000000000002"));
}

}  // namespace
