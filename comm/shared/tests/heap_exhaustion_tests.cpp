// The heap when it runs out: allocations fail cleanly and change nothing.
// Every block takes its size and the test build's guard bytes.
#include <gtest/gtest.h>

#include "test_exports.h"

TEST(HeapExhaustion, FailedAllocationLeavesTheCounterAlone) {
  const u32 guard = qtHeapBlockOverhead();
  u32 used = qtHeapUsed();
  ASSERT_LT(used + guard + 50, 512000u);
  ASSERT_NE(nullptr, qtAllocCtrlBlkMem(512000 - used - 50 - guard));
  EXPECT_EQ(512000u - 50, qtHeapUsed());
  EXPECT_EQ(nullptr, qtAllocCtrlBlkMem(100));
  EXPECT_EQ(512000u - 50, qtHeapUsed());
  EXPECT_EQ(nullptr, qtAllocCtrlBlkMem(0xFFFFFFF0u));  // no wrap of the sum
  EXPECT_EQ(512000u - 50, qtHeapUsed());

  JRVSysStruct* sys = reinterpret_cast<JRVSysStruct*>(1);
  EXPECT_EQ(4, cbInitJRVSysStruct(&sys));
  EXPECT_EQ(nullptr, sys);
  EXPECT_EQ(512000u - 50, qtHeapUsed());

  void* last = qtAllocCtrlBlkMem(50 - guard);
  EXPECT_NE(nullptr, last);
  EXPECT_EQ(512000u, qtHeapUsed());
  EXPECT_EQ(nullptr, qtAllocCtrlBlkMem(1));
}
