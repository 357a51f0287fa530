// The utilities' alias semaphores and message strings: every caller that
// names an alias shares one lock, and the strings of qrvnars come from the
// copy beside the library also where no one has loaded qrvnars.
#include <windows.h>
#include <gtest/gtest.h>

#include <qrvnabw.h>

#include <thread>

namespace {

TEST(AliasSemaphores, CallersOfOneNameShareOneLock) {
  HANDLE mine = nullptr, theirs = nullptr;
  ASSERT_EQ(abCreateAliasSem("QRVN_TEST_ALIAS", &mine), 0);
  ASSERT_EQ(abRequestAliasSem(mine, 5000), 0);
  uint16_t whileHeld = 0, afterRelease = 1;
  std::thread other([&] {
    ASSERT_EQ(abCreateAliasSem("QRVN_TEST_ALIAS", &theirs), 0);
    whileHeld = abRequestAliasSem(theirs, 50);
  });
  other.join();
  EXPECT_EQ(whileHeld, AB_RC_TIMEOUT);
  EXPECT_EQ(abReleaseAliasSem(mine), 0);
  std::thread again([&] {
    afterRelease = abRequestAliasSem(theirs, 5000);
    abReleaseAliasSem(theirs);
  });
  again.join();
  EXPECT_EQ(afterRelease, 0);
  EXPECT_EQ(abCloseAliasSem(theirs), 0);
  EXPECT_EQ(abCloseAliasSem(mine), 0);

  HANDLE none = reinterpret_cast<HANDLE>(1);
  EXPECT_EQ(abCreateAliasSem("", &none), AB_RC_BAD_ARGUMENT);
  EXPECT_EQ(none, nullptr);
}

TEST(MessageStrings, ComeFromTheQrvnarsBesideTheLibraryAsData) {
  ASSERT_EQ(GetModuleHandleA("qrvnars.dll"), nullptr);
  char text[101];
  ASSERT_EQ(abLoadMRIString(6178, text, sizeof text), 0);
  EXPECT_STREQ(text, "Multimedia");
  EXPECT_EQ(GetModuleHandleA("qrvnars.dll"), nullptr);
  // Cut within the buffer; a string that does not exist is no text.
  char small[5];
  ASSERT_EQ(abLoadMRIString(6178, small, sizeof small), 0);
  EXPECT_STREQ(small, "Mult");
  EXPECT_EQ(abLoadMRIString(1, text, sizeof text), AB_RC_NO_STRING);
  EXPECT_STREQ(text, "");
}

}  // namespace
