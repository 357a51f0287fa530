// A test program whose test crashes: the runner must report it as failed,
// at once and as a crash, not after its time limit.
#include <gtest/gtest.h>

TEST(ProofCrash, WritesThroughANullPointer) {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  SUCCEED();
}
