// The queue channel over a real loopback connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "bytes.h"
#include "frames.h"
#include "server.h"
#include "server_chars.h"

namespace {

// One server for the test program, on a thread of its own; it lives until
// the program ends.
struct RunningServer {
  ServerState* state = new ServerState;
  SimServer* server = new SimServer(*state);
  int port = server->listenOn(0);
  RunningServer() {
    std::thread([s = server] { s->run(); }).detach();
  }
};

RunningServer& runningServer() {
  static RunningServer* r = new RunningServer;
  return *r;
}

int connectQueueChannel() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(runningServer().port));
  EXPECT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
  EXPECT_TRUE(writeFrame(fd, FieldWriter().str("DQ").bytes()));
  std::string answer;
  EXPECT_TRUE(readFrame(fd, answer, 5000));
  EXPECT_EQ(std::string(4, '\0'), answer);
  return fd;
}

uint32_t call(int fd, const std::string& request, std::string* rest = nullptr) {
  std::string answer;
  if (!writeFrame(fd, request) || !readFrame(fd, answer, 10000)) return 0xFFFFFFFF;
  FieldReader in(answer);
  uint32_t rc = in.u32();
  in.str();
  if (rest && rc == 0) {
    std::string key = in.str();
    *rest = key + "|" + in.str();
  }
  return rc;
}

FieldWriter op(char c, const char* queue = "NETQ") {
  return FieldWriter().u8(static_cast<uint8_t>(c)).str("SYS1").str("LIB").str(queue);
}

TEST(QueueChannel, AReaderThatGoesAwayTakesNothingAndMalformedRequestsGetCodes) {
  ASSERT_GT(runningServer().port, 0);
  int fd = connectQueueChannel();
  ASSERT_EQ(0u, call(fd, op('C').u32(100).u32(2).u32(12).u32(1).u32(0).u32(0).bytes()));
  const std::string key = toServerChars("SS0000AAA000");

  // A read without limit whose reader closes its connection.
  int reader = connectQueueChannel();
  ASSERT_TRUE(writeFrame(reader, op('R').u32(1).str(key).u32(0xFFFFFFFF).u32(100).bytes()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  close(reader);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(0u, call(fd, op('W').str(key).str("kept").bytes()));
  std::string got;
  ASSERT_EQ(0u, call(fd, op('R').u32(1).str(key).u32(0).u32(100).bytes(), &got));
  EXPECT_EQ(key + "|kept", got);

  EXPECT_EQ(uint32_t(DQ_BAD_ARGUMENT), call(fd, std::string("W\0\0", 3)));
  EXPECT_EQ(uint32_t(DQ_BAD_ARGUMENT), call(fd, op('R').u32(1).bytes()));
  EXPECT_EQ(uint32_t(DQ_BAD_ARGUMENT), call(fd, op('?').bytes()));
  // A length that runs past the frame.
  EXPECT_EQ(uint32_t(DQ_BAD_ARGUMENT), call(fd, op('W').u32(1000).bytes()));
  close(fd);
}

// A held read answers nothing, not even when its wait (none) has passed,
// until the reads are resumed; then it goes on as an ordinary read.
TEST(QueueChannel, AHeldAnswerReadWaitsForTheResume) {
  ServerState& state = *runningServer().state;
  int fd = connectQueueChannel();
  ASSERT_EQ(0u, call(fd, op('C', "HOLDQ").u32(100).u32(2).u32(12).u32(1).u32(0).u32(0).bytes()));
  const std::string key = toServerChars("SS0001AAA000");
  ASSERT_EQ(0u, call(fd, op('W', "HOLDQ").str(key).str("held").bytes()));
  state.faults.set("dq.hold_answer_read", 0, 1);
  int reader = connectQueueChannel();
  ASSERT_TRUE(writeFrame(reader, op('R', "HOLDQ").u32(1).str(key).u32(0).u32(100).bytes()));
  std::string answer;
  EXPECT_FALSE(readFrame(reader, answer, 500)) << "held";
  ++state.resumes;
  ASSERT_TRUE(readFrame(reader, answer, 10000));
  FieldReader in(answer);
  EXPECT_EQ(0u, in.u32());
  in.str();
  EXPECT_EQ(key, in.str());
  EXPECT_EQ("held", in.str());
  close(reader);
  close(fd);
}

}  // namespace
