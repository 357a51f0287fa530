// Deleting objects with the confirmation of dependants, and their owners.
#include <gtest/gtest.h>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Checks the delete and owner calls against a fake server: answer() sets the return code and
// reply, the call runs, and the test compares its result, its outputs and the request bytes in
// sent(). A reply that is refused leaves the outputs as they were, and a flag of 2 is refused
// without a call to the server.
class DeleteOwner : public FakeRoadTest {};

TEST_F(DeleteOwner, DeleteAsksForConfirmationOfDependants) {
  u32 dependants = 0xEEEE;
  answer(0x8642, Stream().u32v(500, 0x5));
  EXPECT_EQ(0x8642, ooDeleteObject(1, kConv, kId, 0, &dependants));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).text(110, "0").bytes), hex(sent()));
  EXPECT_EQ(5u, server().request.ulFunctionId);
  EXPECT_EQ(0x5u, dependants);
  answer(0x8643, Stream().u32v(500, 0x2));
  EXPECT_EQ(0x8643, ooDeleteObject(1, kConv, kId, 0, &dependants));
  EXPECT_EQ(0x2u, dependants);
  // Success needs no count and is accepted with data version 0. The null id leaves field 100 out,
  // and dependants keeps its earlier 0x2.
  answer(0, Stream());
  server().dataVersion = 0;
  EXPECT_EQ(0, ooDeleteObject(1, kConv, nullptr, 1, &dependants));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(110, "1").bytes), hex(sent()));
  EXPECT_EQ(0x2u, dependants);
}

TEST_F(DeleteOwner, DeleteRefusesAndReportsFaults) {
  u32 dependants = 0xEEEE;
  EXPECT_EQ(0x862B, ooDeleteObject(1, kConv, kId, 2, &dependants));
  EXPECT_EQ(0, server().calls);
  // 0x8642 must bring the count in field 500: without it, or with data version 2, the result is
  // 0x614 and dependants keeps 0xEEEE.
  answer(0x8642, Stream());
  EXPECT_EQ(0x614, ooDeleteObject(1, kConv, kId, 0, &dependants));
  answer(0x8642, Stream().u32v(500, 1));
  server().dataVersion = 2;
  EXPECT_EQ(0x614, ooDeleteObject(1, kConv, kId, 0, &dependants));
  EXPECT_EQ(0xEEEEu, dependants);
  server().dataVersion = 1;
  answer(4, Stream());
  EXPECT_EQ(6, ooDeleteObject(1, kConv, kId, 0, &dependants));
}

TEST_F(DeleteOwner, OwnerIsReadWithTheLengthTheReplyGives) {
  char owner[11];
  answer(0, Stream().text(500, "QSECOFR   "));
  ASSERT_EQ(0, ooRtvObjectOwner(1, kConv, kId, owner));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).bytes), hex(sent()));
  EXPECT_EQ(6u, server().request.ulFunctionId);
  EXPECT_STREQ("QSECOFR   ", owner);

  memset(owner, '#', sizeof owner);
  // Eleven characters and their terminator need 12 bytes, one more than owner has, so nothing may
  // be written.
  answer(0, Stream().text(500, "ELEVENCHARS"));
  EXPECT_EQ(0x614, ooRtvObjectOwner(1, kConv, kId, owner));
  EXPECT_EQ(std::string(11, '#'), std::string(owner, 11));
  answer(0, Stream());
  EXPECT_EQ(0x614, ooRtvObjectOwner(1, kConv, kId, owner));
  EXPECT_EQ(0x8627, ooRtvObjectOwner(1, kConv, kId, nullptr));
}

TEST_F(DeleteOwner, SetOwnerSendsTheNameAsItsField) {
  answer(0, Stream());
  ASSERT_EQ(0, ooSetObjectOwner(1, kConv, kId, "NEWOWNER", 1));
  // The 8-character name is filled with zeros to 10 bytes; a null name, below, drops field 110
  // altogether.
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).raw(110, "NEWOWNER\0\0", 10, 1).text(120, "1").bytes),
            hex(sent()));
  EXPECT_EQ(7u, server().request.ulFunctionId);
  ASSERT_EQ(0, ooSetObjectOwner(1, kConv, kId, nullptr, 0));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).text(120, "0").bytes), hex(sent()));
  int calls = server().calls;
  EXPECT_EQ(0x862A, ooSetObjectOwner(1, kConv, kId, "X", 2));
  EXPECT_EQ(calls, server().calls);
}

}  // namespace
