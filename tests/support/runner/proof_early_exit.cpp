// A test program that exits with 0 before it runs its tests, as a process
// does that Wine ends from outside: the runner must report it as failed.
#include <gtest/gtest.h>

TEST(ProofEarlyExit, NeverRuns) { SUCCEED(); }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return 0;
}
