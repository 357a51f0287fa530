// The records of the conversation with the start program, byte for byte,
// the proposed queue name from the registry, and the walk of system names.
#include "conversation_fake.h"
#include "net_trans_address.h"

#include <stdio.h>

namespace {

using fake::Bytes;

// Drives the start of a system's communication and checks the 48-byte record the conversation
// carries. Some tests run qtHandleCommState from a given state and look at what the fixture's fake
// recorded, which covers the framing, the queue attributes and the program name. Others call
// qtInitJRVSendData directly, which needs no conversation, and compare the record's bytes at fixed
// offsets. The last test walks the system names through ccGetNextSysName with the fake supplying
// codes and names. The fake's lists carry over within a test, so tests that loop or change
// scenario refill or clear them.
class StartProgram : public fake::Fixture {};

TEST_F(StartProgram, InitRecordIsFramedAndCarriesTheProposedNameAndSystemId) {
  NetTransAddress ip("10.0.0.1");
  JRVSysStruct* sys = newSystem();
  // The default ID is pinned here because bytes 32 to 35 of the record are expected to carry it,
  // in the server's coding, with a closing zero.
  ASSERT_STREQ("000", sys->szSysID);
  w.answers = {fake::stationInfo("USER1", "QGPL", "PCQ001")};
  // The start's first step: names, conversation, init record.
  sys->usCommState = 2;
  ASSERT_EQ(0, qtHandleCommState(sys));
  ASSERT_EQ(1u, w.sent.size());
  const Bytes& msg = w.sent[0];
  // 4 bytes of header and 48 of record make 52, which is the 0x0034 at the front of the header:
  // the length counts the header itself.
  ASSERT_EQ(52u, msg.size());
  EXPECT_EQ((Bytes{0x00, 0x34, 0x12, 0xFF}), Bytes(msg.begin(), msg.begin() + 4));
  Bytes rec = record(msg);
  EXPECT_EQ(1, rec[0]);
  EXPECT_EQ((Bytes{0xF1, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xC1, 0x00}), Bytes(rec.begin() + 17, rec.begin() + 25));
  EXPECT_EQ((Bytes{0xF0, 0xF0, 0xF0, 0x00}), Bytes(rec.begin() + 32, rec.begin() + 36));
  // Whatever is not filled in must be zero, so that no leftover memory reaches the server.
  for (size_t i = 0; i < rec.size(); ++i) {
    bool named = i == 0 || (i >= 17 && i < 25) || (i >= 32 && i < 36);
    EXPECT_TRUE(named || rec[i] == 0) << "byte " << i;
  }
  // The names the block keeps, and what the conversation was given.
  EXPECT_EQ(255u, strlen(sys->szPartnerName));
  EXPECT_EQ(0, strncmp(sys->szPartnerName, "SYS1 ", 5));
  EXPECT_EQ(std::string(251, ' '), std::string(sys->szPartnerName + 4));
  EXPECT_STREQ("QWRNLKT", sys->szModeName);
  EXPECT_STREQ("QTARVEN/QTRVCC01", sys->szTPName);
  EXPECT_EQ("SYS1", w.allocatedSystem);
  EXPECT_EQ("kdx", w.appConfig);
}

TEST_F(StartProgram, ProposedNameFromTheAddress) {
  struct Case {
    const char* address;
    const char* name;
  } cases[] = {{"10.0.0.1", "100000A"}, {"192.168.1.5", "501A8C0"}, {"9.130.10.75", "4B0A8209"}};
  JRVSysStruct* sys = newSystem();
  for (const Case& c : cases) {
    NetTransAddress ip(c.address);
    StartProgramRecord rec;
    ASSERT_EQ(0, qtInitJRVSendData(sys, &rec, 1));
    EXPECT_EQ(c.name, fake::toPC(std::string(rec.achDQName, strnlen(rec.achDQName, 11)))) << c.address;
  }
}

TEST_F(StartProgram, NoAddressGivesTheNameOfAnEmptyText) {
  NetTransAddress ip(nullptr);
  HMODULE h = LoadLibraryA("wsock32.dll");
  ASSERT_NE(nullptr, h);
  auto inetAddr = (unsigned long(WINAPI*)(const char*))GetProcAddress(h, "inet_addr");
  char expected[16];
  // The expected text is worked out at run time from the library's own answer for an empty
  // address, so the test holds no fixed value for it.
  snprintf(expected, sizeof expected, "%02lX", inetAddr(""));
  JRVSysStruct* sys = newSystem();
  StartProgramRecord rec;
  ASSERT_EQ(0, qtInitJRVSendData(sys, &rec, 1));
  EXPECT_EQ(expected, fake::toPC(std::string(rec.achDQName, strnlen(rec.achDQName, 11))));
}

// Actions 9 and 10 both give a record of type 2 and differ in the count alone. Action 3 is a bare
// type byte, and action 4 stands for one that is refused.
TEST_F(StartProgram, StartTerminateAndInvalidActions) {
  JRVSysStruct* sys = newSystem();
  strcpy(sys->szDQLib, "QGPL");
  strcpy(sys->szDQName, "PCQ001");
  sys->ulRRPCount = 3;
  sys->bPublic = 2;
  for (u8 action : {9, 10}) {
    StartProgramRecord r;
    ASSERT_EQ(0, qtInitJRVSendData(sys, &r, action));
    Bytes b((u8*)&r, (u8*)&r + 48);
    EXPECT_EQ(2, b[0]);
    // Action 9 asks for the block's ulRRPCount, here 3, while action 10 asks for one whatever that
    // field says. The count travels with its high byte first.
    u32 count = action == 9 ? 3 : 1;
    EXPECT_EQ((Bytes{0, 0, 0, (u8)count}), Bytes(b.begin() + 2, b.begin() + 6));
    EXPECT_EQ("QGPL", serverText(b, 6, 11));
    EXPECT_EQ("PCQ001", serverText(b, 17, 11));
    EXPECT_EQ((Bytes{0x00, 0x00, 0x20, 0x80}), Bytes(b.begin() + 28, b.begin() + 32));  // 8320
    EXPECT_EQ((Bytes{0xF0, 0xF0, 0xF0, 0x00}), Bytes(b.begin() + 32, b.begin() + 36));
    EXPECT_EQ(2, b[36]);
  }
  StartProgramRecord r;
  ASSERT_EQ(0, qtInitJRVSendData(sys, &r, 3));
  EXPECT_EQ(Bytes(1, 3), Bytes((u8*)&r, (u8*)&r + 1));
  EXPECT_EQ(Bytes(47, 0), Bytes((u8*)&r + 1, (u8*)&r + 48));
  EXPECT_EQ(1026, qtInitJRVSendData(sys, &r, 4));
  // The record still held the 3 of the call before, so this shows that a refused action clears it
  // too.
  EXPECT_EQ(Bytes(48, 0), Bytes((u8*)&r, (u8*)&r + 48));
}

// A setting that is read successfully is cut to 10 characters, so the 14 letters end at J. With a
// non-zero code, be it 0xF03 or another, the default library is used.
TEST_F(StartProgram, TPLibraryFromTheSetting) {
  struct Case {
    u16 rc;
    const char* value;
    const char* tpName;
  } cases[] = {{0, "MYLIB", "MYLIB/QTRVCC01"},
               {0, "ABCDEFGHIJKLMN", "ABCDEFGHIJ/QTRVCC01"},
               {0xF03, "", "QTARVEN/QTRVCC01"},
               {7, "", "QTARVEN/QTRVCC01"}};
  for (const Case& c : cases) {
    JRVSysStruct* sys = newSystem();
    w.tpLibRC = c.rc;
    w.tpLib = c.value;
    sys->usCommState = 2;
    qtHandleCommState(sys);
    EXPECT_STREQ(c.tpName, sys->szTPName) << c.value;
  }
}

TEST_F(StartProgram, QueueCreatedWithItsAttributesThenStartRecordSent) {
  for (u8 isPublic : {1, 2}) {
    // The loop runs twice against the same fake, so what the first pass recorded is dropped. The
    // list of created queues is kept, which is why its last entry is the one compared below.
    w.attributes.clear();
    w.sent.clear();
    JRVSysStruct* sys = newSystem();
    strcpy(sys->szDQLib, "QGPL");
    strcpy(sys->szDQName, "PCQ001");
    sys->bPublic = isPublic;
    sys->pSendBuffer = (u8*)GlobalAlloc(GMEM_FIXED, 32767);
    sys->usSendBufferSize = 32767;
    sys->usCommState = 4;
    ASSERT_EQ(0, qtHandleCommState(sys)) << "public " << int(isPublic);
    EXPECT_EQ(5, sys->usCommState);
    std::vector<std::pair<std::string, u32>> expected = {{"maxreclen", 8320}, {"order", 2},
                                                         {"keysize", 12},     {"authority", isPublic == 2 ? 2u : 1u},
                                                         {"force", 0},        {"senderid", 0}};
    EXPECT_EQ(expected, w.attributes);
    EXPECT_EQ("QGPL/PCQ001", w.created.back());
    EXPECT_EQ(42u, sys->hDataQueue);
    EXPECT_NE(nullptr, sys->pReadBuffer);
    ASSERT_EQ(1u, w.sent.size());
    EXPECT_EQ((Bytes{0x00, 0x34, 0x12, 0xFF, 0x02}), Bytes(w.sent[0].begin(), w.sent[0].begin() + 5));
    // The two buffers come from different allocators: the step at state 4 leaves the read buffer,
    // which goes back with free, while the send buffer was taken above with GlobalAlloc.
    free(sys->pReadBuffer);
    GlobalFree(sys->pSendBuffer);
  }
}

TEST_F(StartProgram, NextSystemName) {
  char buf[300];
  u32 needed = 12345;
  // Too small a buffer: nothing is asked, the needed size stays.
  w.names = {{0, "SYS1"}};
  // 255 bytes is one short of the smallest buffer accepted; the same call with 256 goes through to
  // the names.
  EXPECT_EQ(111, ccGetNextSysName(1, buf, 255, &needed));
  EXPECT_EQ(12345u, needed);
  EXPECT_EQ(1u, w.names.size());
  // A name that does not fit the caller's buffer.
  w.names = {{0, std::string(260, 'N')}};
  EXPECT_EQ(111, ccGetNextSysName(1, buf, 256, &needed));
  // The needed size counts the terminator: 260 characters need 261 bytes.
  EXPECT_EQ(261u, needed);
  // Empty names are passed over.
  w.names = {{0, ""}, {0, ""}, {0, "SYS2"}};
  EXPECT_EQ(0, ccGetNextSysName(1, buf, 256, &needed));
  EXPECT_STREQ("SYS2", buf);
  // The client suite's codes pass; its needed size with 111.
  w.names = {{111, ""}};
  w.suiteNeeded = 400;
  EXPECT_EQ(111, ccGetNextSysName(1, buf, 300, &needed));
  EXPECT_EQ(400u, needed);
  w.names.clear();
  EXPECT_EQ(1, ccGetNextSysName(1, buf, 300, &needed));
}

}  // namespace
