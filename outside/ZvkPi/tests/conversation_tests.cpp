// The conversation stand-ins against the simulated server's start program.
#include "simserver_control.h"

#include <gtest/gtest.h>

#include <string>

#include "zvkpi.h"
#include "zvkpi2.h"
#include "zvksv.h"

namespace {

using qrvntest::SimServerControl;
using qrvntest::simSystem;

// A record framed as the PC sends it: u16 length + 4, 0x12, 0xFF.
std::string framed(const std::string& record) {
  // The length counts these four bytes too: a 48-byte record gives 52, so the message starts 00 34
  // 12 FF.
  std::string m{static_cast<char>((record.size() + 4) >> 8), static_cast<char>((record.size() + 4) & 0xFF), '\x12',
                '\xFF'};
  return m + record;
}

// The smallest record these tests need: type 1 in the first byte and zeros in the other 47. The
// server answers it with 34 bytes.
std::string initRecord() {
  std::string r(48, '\0');
  r[0] = 1;
  return r;
}

class ConversationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.connected());
    ASSERT_TRUE(control.reset());
    memset(config, 0, sizeof config);
    strcpy(config, "kdx");
    ASSERT_EQ(0u, zvkPI_SetApplConfig(config));
    ASSERT_EQ(0u, zvkSV_CreateErrorHandle(&hError));
  }
  void TearDown() override {
    // Removes the limit that a test may have set, so the next one starts with the default again.
    SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", nullptr);
    zvkSV_DeleteErrorHandle(hError);
  }
  uint32_t send(uint32_t h, const std::string& m) {
    return zvkPI_Send(h, m.data(), static_cast<uint32_t>(m.size()), hError);
  }

  SimServerControl control;
  char config[ZVKPI_APPL_CONFIG_SIZE];
  uint32_t hError = 0;
};

TEST_F(ConversationTest, OneMessageAnsweredByOneMessage) {
  uint32_t h = 0;
  ASSERT_EQ(0u, zvkPI2_Allocate(simSystem(), config, &h, hError));
  ASSERT_NE(0u, h);
  ASSERT_EQ(0u, send(h, framed(initRecord())));
  char buf[34];
  uint32_t len = sizeof buf;
  ASSERT_EQ(0u, zvkPI_Receive(h, buf, &len, hError));
  EXPECT_EQ(34u, len);
  EXPECT_EQ(1, buf[0]);
  // A message longer than the buffer fills it.
  ASSERT_EQ(0u, send(h, framed(initRecord())));
  // len is both input and output, so it is set before each receive. Here the 34-byte answer is cut
  // to 10.
  len = 10;
  ASSERT_EQ(0u, zvkPI_Receive(h, buf, &len, hError));
  EXPECT_EQ(10u, len);
  EXPECT_EQ(0u, zvkPI_Deallocate(h));
  // The first call took the handle out of the table, so a second deallocation and a send both find
  // nothing.
  EXPECT_EQ(uint32_t(ZVKPI_COMM_INVALID_HANDLE), zvkPI_Deallocate(h));
  EXPECT_EQ(uint32_t(ZVKPI_COMM_INVALID_HANDLE), send(h, framed(initRecord())));
  std::string log = control.log();
  EXPECT_NE(std::string::npos, log.find("PI KDXSYS1 allocated (application 'kdx')"));
  // The log shows the message in hex: length 0034, the bytes 12 FF, then the record's type 01.
  EXPECT_NE(std::string::npos, log.find("PI KDXSYS1 RECV 003412FF01"));
}

TEST_F(ConversationTest, ASilentServerEndsTheReceiveWithinTheLimit) {
  // The limit is read anew at each receive, so setting it here is early enough.
  SetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", "500");
  ASSERT_TRUE(control.fault("pi.no_answer"));
  uint32_t h = 0;
  ASSERT_EQ(0u, zvkPI2_Allocate(simSystem(), config, &h, hError));
  ASSERT_EQ(0u, send(h, framed(initRecord())));
  char buf[34];
  uint32_t len = sizeof buf;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(uint32_t(ZVKPI_COMM_TIMEOUT), zvkPI_Receive(h, buf, &len, hError));
  // Ten seconds leaves room for a slow machine yet stays well below the default of 30, so the test
  // fails if the 500 ms setting is not used.
  EXPECT_LT(GetTickCount() - t0, 10000u);
  char text[256];
  zvkSV_GetErrorText(hError, text, sizeof text);
  EXPECT_NE(std::string::npos, std::string(text).find("within 500 ms"));
  // A restarted server ends the conversation: the next receive fails at once.
  ASSERT_TRUE(control.ok("RESTART"));
  len = sizeof buf;
  // The earlier timeout left the link open, so this receive can notice the server's end and report
  // a failure, not another timeout. The handle still has to be deallocated.
  EXPECT_EQ(uint32_t(ZVKPI_COMM_FAILED), zvkPI_Receive(h, buf, &len, hError));
  EXPECT_EQ(0u, zvkPI_Deallocate(h));
}

TEST_F(ConversationTest, AllocateFailuresGiveCodes) {
  // Starts at a value other than 0, so the check below proves that the failing call cleared it.
  uint32_t h = 77;
  EXPECT_EQ(uint32_t(ZVKPI_COMM_SYSTEM_CONFIG_ERROR), zvkPI2_Allocate("NOSYSTEM", config, &h, hError));
  EXPECT_EQ(0u, h);
  char empty[ZVKPI_APPL_CONFIG_SIZE] = {};
  EXPECT_EQ(uint32_t(ZVKPI_COMM_APPLET_CONFIG_ERROR), zvkPI_SetApplConfig(empty));
  EXPECT_EQ(uint32_t(ZVKPI_COMM_APPLET_CONFIG_ERROR), zvkPI2_Allocate(simSystem(), empty, &h, hError));
  ASSERT_TRUE(control.fault("pi.refuse_allocate"));
  EXPECT_EQ(uint32_t(ZVKPI_COMM_REFUSED), zvkPI2_Allocate(simSystem(), config, &h, hError));
  EXPECT_EQ(0u, h);
  char buf[8];
  uint32_t len = sizeof buf;
  // Handles count up from 1, so this one has not been given out.
  EXPECT_EQ(uint32_t(ZVKPI_COMM_INVALID_HANDLE), zvkPI_Receive(4711, buf, &len, hError));
  // The argument checks need a real conversation, because the handle is looked up before the
  // arguments are examined. This call also expects the refusal set above to have applied to one
  // allocation only.
  ASSERT_EQ(0u, zvkPI2_Allocate(simSystem(), config, &h, hError));
  EXPECT_EQ(uint32_t(ZVKPI_BAD_ARGUMENT), zvkPI_Send(h, nullptr, 4, hError));
  len = 0;
  EXPECT_EQ(uint32_t(ZVKPI_BAD_ARGUMENT), zvkPI_Receive(h, buf, &len, hError));
  EXPECT_EQ(0u, zvkPI_Deallocate(h));
}

}  // namespace
