// The heap when it runs out: allocations fail cleanly and change nothing.
#include <gtest/gtest.h>

#include "test_exports.h"

TEST(HeapExhaustion, FailedAllocationLeavesTheCounterAlone) {
  u32 used = qtHeapUsed();
  ASSERT_LT(used, 512000u);
  ASSERT_NE(nullptr, qtAllocCtrlBlkMem(512000 - used - 50));
  EXPECT_EQ(512000u - 50, qtHeapUsed());
  EXPECT_EQ(nullptr, qtAllocCtrlBlkMem(100));
  EXPECT_EQ(512000u - 50, qtHeapUsed());
  EXPECT_EQ(nullptr, qtAllocCtrlBlkMem(0xFFFFFFF0u));  // no wrap of the sum
  EXPECT_EQ(512000u - 50, qtHeapUsed());

  JRVSysStruct* sys = reinterpret_cast<JRVSysStruct*>(1);
  EXPECT_EQ(4, cbInitJRVSysStruct(&sys));
  EXPECT_EQ(nullptr, sys);
  EXPECT_EQ(512000u - 50, qtHeapUsed());

  void* last = qtAllocCtrlBlkMem(50);
  EXPECT_NE(nullptr, last);
  EXPECT_EQ(512000u, qtHeapUsed());
  EXPECT_EQ(nullptr, qtAllocCtrlBlkMem(1));
}
