// The PC's side of a whole exchange with the simulated server, written
// out by hand so that the server's behaviour is pinned down for the
// libraries that speak to it.
#include "simserver_control.h"
#include "server_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zvkdq.h"
#include "zvkpi.h"
#include "zvkpi2.h"
#include "zvksv.h"

namespace {

using qrvntest::hexOf;
using qrvntest::SimServerControl;
using qrvntest::simSystem;
using qrvntest::toPcForm;
using qrvntest::toServerForm;

const char* const LIB = "QRVNDQLIB";
const char* const QUEUE = "100000A";
// Room for a 128-byte header and a data block of 8192 bytes.
const uint32_t MAX_REC = 8320;

// Writes the highest byte first: 20000 is 0x00004E20 and becomes 00 00 4E 20. The four bytes must
// already exist in s.
void putBE(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
uint32_t getBE(const std::string& s, size_t at) {
  // Each byte is made unsigned before it is joined in; a byte such as 0x86 would otherwise extend
  // its sign over the higher ones.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}
// Overwrites in place. Later offsets stay right as long as the converted text is as long as pc.
void putText(std::string& s, size_t at, const std::string& pc) { s.replace(at, pc.size(), toServerForm(pc)); }

// Builds the 128 bytes in front of each request block. total is the size of the whole request, len
// the data in this block and left what still follows in later blocks.
std::string requestHeader(const std::string& pgm, uint32_t function, uint32_t version, uint32_t total, uint32_t len,
                          uint32_t left) {
  std::string h(128, '\0');
  putText(h, 0, "KDX/JRV000");
  std::string padded = pgm;
  // Padded before the conversion, so that the blanks are converted along with the name.
  padded.resize(21, ' ');
  putText(h, 10, padded);
  putBE(h, 32, function);
  putBE(h, 36, version);
  putBE(h, 40, total);
  putBE(h, 44, len);
  putBE(h, 48, left);
  return h;
}

// Laid out differently from a request header: there is no program name, the return code is at 12
// and the three sizes start at 20.
std::string returnHeader(uint32_t rc, uint32_t total, uint32_t len, uint32_t left) {
  std::string h(128, '\0');
  putText(h, 0, "KDX/JRV001");
  putBE(h, 12, rc);
  putBE(h, 20, total);
  putBE(h, 24, len);
  putBE(h, 28, left);
  return h;
}

class ServerRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.connected());
    ASSERT_TRUE(control.reset());
    ASSERT_EQ(0u, zvkSV_CreateErrorHandle(&hError));
    char config[ZVKPI_APPL_CONFIG_SIZE] = "kdx";
    ASSERT_EQ(0u, zvkPI2_Allocate(simSystem(), config, &hConv, hError));
  }
  void TearDown() override {
    // hQueue is still 0 when a test stopped before the queue was opened.
    if (hQueue) zvkDQ_Close(hQueue);
    zvkPI_Deallocate(hConv);
    zvkSV_DeleteErrorHandle(hError);
  }

  // Sends one framed record and returns the answer, shortened to what arrived. An answer longer
  // than receiveSize is cut to it. The checks are EXPECTs because gtest's ASSERTs cannot be used
  // in a function that returns a value.
  std::string exchange(const std::string& record, uint32_t receiveSize) {
    std::string m(4, '\0');
    m[0] = static_cast<char>((record.size() + 4) >> 8);
    m[1] = static_cast<char>((record.size() + 4) & 0xFF);
    m[2] = '\x12';
    m[3] = '\xFF';
    m += record;
    EXPECT_EQ(0u, zvkPI_Send(hConv, m.data(), static_cast<uint32_t>(m.size()), hError));
    std::string reply(receiveSize, '\0');
    uint32_t len = receiveSize;
    EXPECT_EQ(0u, zvkPI_Receive(hConv, &reply[0], &len, hError));
    reply.resize(len);
    return reply;
  }

  // The attributes shape the queue when it is created, so they are set first. The key size of 12
  // has to match the keys that read and write pass.
  void createAndOpenQueue() {
    uint32_t hAttr = zvkDQ_CreateAttr();
    zvkDQ_SetMaxRecLen(hAttr, MAX_REC);
    zvkDQ_SetOrder(hAttr, 2);
    zvkDQ_SetKeySize(hAttr, 12);
    zvkDQ_SetAuthority(hAttr, 1);
    zvkDQ_SetForceToStorage(hAttr, 0);
    zvkDQ_SetSenderID(hAttr, 0);
    ASSERT_EQ(0u, zvkDQ_Create(QUEUE, LIB, simSystem(), hAttr, hError));
    zvkDQ_DeleteAttr(hAttr);
    ASSERT_EQ(0u, zvkDQ_Open(QUEUE, LIB, simSystem(), &hQueue, hError));
  }

  // Converts the key to server form but passes the record as it is; callers convert any text
  // inside it themselves. pcKey must have 12 characters.
  void write(const std::string& pcKey, const std::string& record) {
    uint32_t hData = zvkDQ_CreateData();
    std::string key = toServerForm(pcKey);
    zvkDQ_SetDataAddr(hData, const_cast<char*>(record.data()), static_cast<uint32_t>(record.size()));
    zvkDQ_SetKey(hData, key.data(), 12);
    EXPECT_EQ(0u, zvkDQ_Write(hQueue, hData, 1, hError));
    zvkDQ_DeleteData(hData);
  }

  // Reads one entry (PC key back, record), within waitSecs and a limit of the test's own.
  uint32_t read(const std::string& pcKey, uint16_t order, int32_t waitSecs, std::string* keyOut, std::string* record) {
    std::vector<char> buf(MAX_REC);
    uint32_t hData = zvkDQ_CreateData(), hRead = 0;
    std::string key = toServerForm(pcKey);
    zvkDQ_SetDataAddr(hData, buf.data(), MAX_REC);
    zvkDQ_SetKey(hData, key.data(), 12);
    zvkDQ_SetSearchOrder(hData, order);
    uint32_t rc = zvkDQ_AsyncRead(hQueue, hData, waitSecs, &hRead, hError);
    // Two limits apply: waitSecs is handed to the read itself, while this loop polls every 200 ms
    // for at most 20 seconds. If that runs out, ZVKDQ_PENDING is returned.
    DWORD t0 = GetTickCount();
    if (rc == 0)
      while ((rc = zvkDQ_CheckData(hRead, hError)) == ZVKDQ_PENDING && GetTickCount() - t0 < 20000) Sleep(200);
    if (rc == 0) {
      // The key comes back without a terminator, hence the explicit length of 12 below.
      char k[12];
      uint32_t len = 0;
      zvkDQ_GetRetKey(hData, k);
      zvkDQ_GetDataLen(hData, &len);
      if (keyOut) *keyOut = toPcForm(std::string(k, 12));
      if (record) record->assign(buf.data(), len);
    }
    zvkDQ_DeleteData(hData);
    return rc;
  }

  // Init and start of two request processors, as the PC's communication does.
  void startProcessors() {
    std::string init(48, '\0');
    init[0] = 1;
    putText(init, 17, QUEUE);
    putText(init, 32, "000");
    std::string station = exchange(init, 34);
    ASSERT_EQ(34u, station.size());
    EXPECT_EQ(1, station[0]);
    EXPECT_EQ(toServerForm("QRVNUSER"), station.substr(1, 8));
    // The names come back with a terminating zero, so the 9 characters of LIB take 10 bytes and
    // the 7 of QUEUE take 8.
    EXPECT_EQ(toServerForm(std::string(LIB) + '\0'), station.substr(12, 10));
    EXPECT_EQ(toServerForm(std::string(QUEUE) + '\0'), station.substr(23, 8));
    // The queue must exist before the start record below names it.
    createAndOpenQueue();
    // Start record: type 2, the number of processors at 2, library and queue at 6 and 17, and the
    // longest record at 28.
    std::string start(48, '\0');
    start[0] = 2;
    putBE(start, 2, 2);
    putText(start, 6, LIB);
    putText(start, 17, QUEUE);
    putBE(start, 28, MAX_REC);
    putText(start, 32, "000");
    std::string started = exchange(start, 9);
    ASSERT_EQ(9u, started.size());
    EXPECT_EQ(2, started[0]);
    EXPECT_EQ(0u, getBE(started, 1));
    // The identifier AAA returned here appears again in the keys of the requests, as in
    // "AS0000AAA000".
    EXPECT_EQ(toServerForm("AAA") + '\0', started.substr(5, 4));
  }

  SimServerControl control;
  uint32_t hError = 0, hConv = 0, hQueue = 0;
};

TEST_F(ServerRoundTrip, StartGivesOneFreeEntryPerProcessorAndARequestIsEchoedInBlocks) {
  ASSERT_NO_FATAL_FAILURE(startProcessors());
  // Each of the two processors has put one entry under this key. Reading takes an entry away, so a
  // third read without waiting finds none.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(0u, read("FFFFFFFFFFFF", ZVKDQ_SEARCH_EQUAL, 5, nullptr, nullptr));
  EXPECT_EQ(uint32_t(ZVKDQ_NO_DATA), read("FFFFFFFFFFFF", ZVKDQ_SEARCH_EQUAL, 0, nullptr, nullptr));

  std::string data(20000, '\0');
  // A period of 251 does not divide the block size of 8192, so blocks that are swapped or repeated
  // change the data.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  // 20000 bytes in blocks: 8192 leaves 11808, another 8192 leaves 3616, and the last 3616 leaves
  // 0.
  const uint32_t lens[] = {8192, 8192, 3616}, lefts[] = {11808, 3616, 0};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    // The first block's key starts with A and those of the following blocks with B; the rest of
    // the key stays the same and ties them together.
    write(std::string(i == 0 ? "A" : "B") + "S0000AAA000",
          requestHeader("QRVNTEST/ECHO", 5, 0, 20000, lens[i], lefts[i]) + data.substr(at, lens[i]));
    at += lens[i];
  }
  std::string answer;
  for (int i = 0; i < 3; ++i) {
    std::string record;
    // All three answer blocks share one key, so equal searches must deliver them in the order they
    // were sent.
    ASSERT_EQ(0u, read("SS0000AAA000", ZVKDQ_SEARCH_EQUAL, 10, nullptr, &record));
    ASSERT_EQ(128u + lens[i], record.size());
    EXPECT_EQ(toServerForm("KDX/JRV001"), record.substr(0, 10));
    EXPECT_EQ(0u, getBE(record, 12));
    EXPECT_EQ(20000u, getBE(record, 20));
    EXPECT_EQ(lens[i], getBE(record, 24));
    EXPECT_EQ(lefts[i], getBE(record, 28));
    answer += record.substr(128);
  }
  EXPECT_EQ(data, answer);
  // The processor is free again.
  EXPECT_EQ(0u, read("FFFFFFFFFFFF", ZVKDQ_SEARCH_EQUAL, 5, nullptr, nullptr));
  EXPECT_NE(std::string::npos, control.log().find("START KDXSYS1 2 request processor(s) for KDXSYS1 QRVNDQLIB/100000A"));

  // Type 3 ends the exchange and is answered by 9 bytes of the same type.
  std::string term(48, '\0');
  term[0] = 3;
  std::string bye = exchange(term, 9);
  ASSERT_EQ(9u, bye.size());
  EXPECT_EQ(3, bye[0]);
}

TEST_F(ServerRoundTrip, AsynchronousAnswersAndServerRequestsReachTheReceiveLoopsRead) {
  ASSERT_NO_FATAL_FAILURE(startProcessors());
  // Makes the handler for function 9 fail with a chosen code, which must come back in the answer's
  // return code.
  ASSERT_TRUE(control.ok("HANDLER * 9 error 0x8615"));
  write("AA0001AAA000", requestHeader("KDX/JRV/RRP/PGM", 9, 0, 0, 0, 0));
  std::string key, record;
  // Blanks sort below letters, so this finds any key starting with Z. The processors' entries
  // under F sort lower and are passed over.
  ASSERT_EQ(0u, read("Z           ", ZVKDQ_SEARCH_GREATER_OR_EQUAL, 10, &key, &record));
  EXPECT_EQ("ZA0001AAA000", key);
  EXPECT_EQ(toServerForm("KDX/JRV002"), record.substr(0, 10));
  EXPECT_EQ(0x8615u, getBE(record, 12));

  // The data is given in hex: 414243 is "ABC", 3 bytes, which with the header makes the 131
  // checked below.
  ASSERT_TRUE(control.ok("REQUEST KDXSYS1 QRVNDQLIB 100000A R0001AAA000 KDX/JRV/PWS/PGM 12 0 414243"));
  ASSERT_EQ(0u, read("Z           ", ZVKDQ_SEARCH_GREATER_OR_EQUAL, 10, &key, &record));
  EXPECT_EQ("ZR0001AAA000", key);
  ASSERT_EQ(131u, record.size());
  EXPECT_EQ(toServerForm("KDX/JRV000"), record.substr(0, 10));
  EXPECT_EQ(toServerForm("KDX/JRV/PWS/PGM      "), record.substr(10, 21));
  EXPECT_EQ(12u, getBE(record, 32));
  EXPECT_EQ(3u, getBE(record, 40));
  // Compared without conversion, because only the header's text is in server form here.
  EXPECT_EQ("ABC", record.substr(128));

  // The reply repeats the request's key after the first letter, R0001AAA000, which is also what
  // the REPLY command below asks for.
  write("XR0001AAA000", returnHeader(7, 2, 2, 0) + "ok");
  EXPECT_EQ("OK type=KDX/JRV001 rc=7 version=0 total=2 data=" + hexOf("ok"),
            control.command("REPLY KDXSYS1 QRVNDQLIB 100000A R0001AAA000 5000"));
}

}  // namespace
