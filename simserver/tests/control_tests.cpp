#include <gtest/gtest.h>

#include "bytes.h"
#include "control.h"
#include "records.h"
#include "server_chars.h"

namespace {

class ControlTest : public ::testing::Test {
 protected:
  std::string run(const std::string& command) { return runControlCommand(state, connections, -1, command); }
  void SetUp() override {
    QueueAttributes a;
    a.maxRecLen = 228;   // 100 data bytes per record
    a.order = DQ_ORDER_KEYED;
    a.keySize = 12;
    a.authority = 2;
    ASSERT_EQ(DQ_OK, state.store.create(QueueName{"SYS1", "LIB", "Q"}, a));
  }
  ServerState state;
  ConnectionRegistry connections;
};

TEST_F(ControlTest, ServerRequestIsWrittenInBlocksAndThePcsAnswerIsRead) {
  std::string data(250, 'd');
  ASSERT_EQ("OK", run("REQUEST SYS1 LIB Q R0001AAA000 KDX/JRV/PWS/PGM 12 1 " + toHex(data)));
  auto entries = state.store.entries(QueueName{"SYS1", "LIB", "Q"});
  ASSERT_EQ(3u, entries.size());
  for (const auto& e : entries) EXPECT_EQ(makeKey('Z', "R0001AAA000"), e.key);
  RecordHeader h;
  ASSERT_TRUE(parseRecordHeader(entries[2].data, h));
  EXPECT_EQ("KDX/JRV/PWS/PGM", h.pgmName);
  EXPECT_EQ(12u, h.functionId);
  EXPECT_EQ(1u, h.dataVersion);
  EXPECT_EQ(250u, h.totalData);
  EXPECT_EQ(50u, h.dataLength);
  EXPECT_EQ(0u, h.bytesLeft);

  EXPECT_EQ("ERR no answer", run("REPLY SYS1 LIB Q R0001AAA000 0"));
  RecordHeader answer;
  answer.entryType = ENTRY_ERROR;
  answer.returnCode = 0x8404;
  ASSERT_EQ(DQ_OK, state.store.write(QueueName{"SYS1", "LIB", "Q"}, makeKey('X', "R0001AAA000"), makeRecordHeader(answer)));
  EXPECT_EQ("OK type=KDX/JRV002 rc=33796 version=0 total=0 data=", run("REPLY SYS1 LIB Q R0001AAA000 0"));
}

TEST_F(ControlTest, QueueInformationEntriesFaultsAndHandlers) {
  EXPECT_EQ("OK maxreclen=228 order=2 keysize=12 authority=2 force=0 sender=0 entries=0", run("QUEUE SYS1 LIB Q"));
  EXPECT_EQ("OK", run("TOKEN SYS1 LIB Q"));
  EXPECT_EQ("OK\nkey=" + toHex(toServerChars("FFFFFFFFFFFF")) + " len=8\n", run("ENTRIES SYS1 LIB Q"));
  EXPECT_EQ("OK", run("FAULT pi.server_code 0x8615 2"));
  uint32_t v = 0;
  EXPECT_TRUE(state.faults.take("pi.server_code", &v));
  EXPECT_EQ(0x8615u, v);
  EXPECT_TRUE(state.faults.take("pi.server_code"));
  EXPECT_FALSE(state.faults.take("pi.server_code"));
  EXPECT_EQ("OK", run("HANDLER KDX/JRV/RRP/PGM * rc 4"));
  EXPECT_EQ(HandlerChoice::ReturnCode, state.handlers.choose("KDX/JRV/RRP/PGM", 3).kind);
  EXPECT_EQ(HandlerChoice::Echo, state.handlers.choose("OTHER", 3).kind);
  for (auto bad : {"", "FAULT", "FAULT x y", "HANDLER p 1 maybe", "QUEUE SYS1", "REPLY SYS1 LIB Q SHORT 0",
                   "REQUEST SYS1 LIB Q R0001AAA000 P 1 0 XYZ", "WHAT"})
    EXPECT_EQ(0u, run(bad).rfind("ERR", 0)) << bad;
  EXPECT_EQ("ERR no queue SYS1 LIB/NONE", run("QUEUE SYS1 LIB NONE"));
  EXPECT_NE(std::string::npos, run("LOG").find("DQ WRITE SYS1 LIB/Q key="));
  state.noteProcessorsStarted("SYS1", 2);
  state.noteProcessorsStarted("SYS1", 1);
  EXPECT_EQ("OK started=3", run("PROCESSORS SYS1"));
  EXPECT_EQ("OK started=0", run("PROCESSORS SYS2"));
  state.queueRequests = 5;
  EXPECT_EQ("OK requests=5", run("DQCOUNT"));
  EXPECT_EQ("OK", run("RESET"));
  EXPECT_EQ("OK started=0", run("PROCESSORS SYS1"));
  EXPECT_EQ("OK requests=0", run("DQCOUNT"));
  EXPECT_EQ("ERR no queue SYS1 LIB/Q", run("QUEUE SYS1 LIB Q"));
  EXPECT_EQ("OK\n", run("LOG"));
}

}  // namespace
