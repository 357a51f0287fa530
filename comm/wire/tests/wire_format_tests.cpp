// The wire format: request ids and keys, record headers, blank padding and
// the conversion of characters and data packets between PC and server form.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "convert.h"
#include "qrvn/qrvncsw.h"
#include "records.h"
#include "test_process.h"

namespace {

using Bytes = std::vector<u8>;

Bytes bytes(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<u8>(x));
  return b;
}

// The server's character set is a setting of the client suite for the
// process; a test that changes it puts it back when it ends.
class ServerCharSet {
 public:
  // The setting lives in the environment of this process, so its effect lasts as long as the
  // object's scope. Passing null in the destructor deletes the variable.
  explicit ServerCharSet(DWORD ccsid) { SetEnvironmentVariableA("QRVN_SERVER_CCSID", std::to_string(ccsid).c_str()); }
  ~ServerCharSet() { SetEnvironmentVariableA("QRVN_SERVER_CCSID", nullptr); }
};

// room goes in as the size of the buffer and comes back as the length written. EXPECT is used
// because ASSERT cannot return from a function that yields a value.
Bytes toServer(const char* text) {
  char out[64];
  u32 room = sizeof out;
  EXPECT_EQ(0, cbAscToEbcCharArray(out, text, &room, static_cast<u32>(strlen(text))));
  return Bytes(out, out + room);
}

// Name and PC id are filled in before the system is added, so that the probe process can find it
// by name. Null comes back if no block was obtained, which the callers check with ASSERT.
JRVSysStruct* newSystem(const char* name, const char* pwsId) {
  JRVSysStruct* sys = nullptr;
  EXPECT_EQ(0, cbInitJRVSysStruct(&sys));
  if (!sys) return nullptr;
  strcpy(sys->szSysName, name);
  memcpy(sys->achPWSId, pwsId, 3);
  EXPECT_EQ(0, cbAddJRVSysStruct(sys));
  return sys;
}

}  // namespace

TEST(CharConversion, EntryTypeInServerFormIsByteExact) {
  // The expected bytes are written out by hand, so an error that cancels itself out in a round
  // trip would still show here.
  EXPECT_EQ(bytes({0xD2, 0xC4, 0xE7, 0x61, 0xD1, 0xD9, 0xE5, 0xF0, 0xF0, 0xF0}), toServer("KDX/JRV000"));
  const Bytes server = toServer("KDX/JRV000");
  char back[16];
  u32 room = sizeof back;
  ASSERT_EQ(0, cbEbcToAscCharArray(back, reinterpret_cast<const char*>(server.data()), &room, 10));
  // The length comes from room, as the converted characters are not taken to end in a zero byte.
  EXPECT_EQ("KDX/JRV000", std::string(back, room));
}

TEST(CharConversion, RoomAndSourceCases) {
  char out[8];
  // Six characters do not fit into five bytes: the call gives 4 and raises room to 6. An empty
  // source succeeds and sets room to 0.
  u32 room = 5;
  EXPECT_EQ(4, cbAscToEbcCharArray(out, "ABCDEF", &room, 6));
  EXPECT_EQ(6u, room);  // the room that is needed
  room = 5;
  EXPECT_EQ(0, cbAscToEbcCharArray(out, "", &room, 0));
  EXPECT_EQ(0u, room);
}

TEST(CharConversion, RefusedConversionGives1063AndGrowthReportsTheRoomNeeded) {
  {
    ServerCharSet none(99999);  // a character set without a code page
    char out[8];
    u32 room = sizeof out;
    EXPECT_EQ(1063, cbAscToEbcCharArray(out, "AB", &room, 2));
  }
  {
    ServerCharSet growing(1208);  // every PC letter above 127 takes two bytes
    char out[8];
    // Three bytes would do if each character stayed one byte. Here each 0xE9 becomes C3 A9, so six
    // are needed, and the second try with eight succeeds.
    u32 room = 3;
    EXPECT_EQ(4, cbAscToEbcCharArray(out, "\xE9\xE9\xE9", &room, 3));
    EXPECT_EQ(6u, room);
    room = sizeof out;
    EXPECT_EQ(0, cbAscToEbcCharArray(out, "\xE9\xE9\xE9", &room, 3));
    EXPECT_EQ(bytes({0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9}), Bytes(out, out + room));
  }
}

TEST(RequestIds, FirstIdsOfAFreshSystemAndTheWrapOfTheCounter) {
  JRVSysStruct* sys = newSystem("WIREFRESH", "AAA");
  ASSERT_NE(nullptr, sys);
  memcpy(sys->szSysID, "000", 4);  // the id the first system of a fresh PC gets
  // One zeroed byte more than the id needs, since cbCreateRID writes no terminator; key below has
  // 13 for the same reason.
  char rid[12] = {};
  cbCreateRID(sys, 'S', rid);
  EXPECT_EQ("S0000AAA000", std::string(rid, 11));
  char key[13] = {};
  cbCreatePRID('S', rid, key);
  EXPECT_EQ("SS0000AAA000", std::string(key));
  // Shows that nothing was written behind the 12 characters of the key.
  EXPECT_EQ(0, key[12]);
  cbCreateRID(sys, 'A', rid);
  EXPECT_EQ("A0001AAA000", std::string(rid, 11));

  // Puts the counter at its last value: this id still carries 9999, and the one after it starts
  // again at 0000.
  memcpy(sys->achReqCounter, "9999", 4);
  cbCreateRID(sys, 'S', rid);
  EXPECT_EQ("S9999AAA000", std::string(rid, 11));
  cbCreateRID(sys, 'S', rid);
  EXPECT_EQ("S0000AAA000", std::string(rid, 11));
}

namespace {
// Each thread writes to its own job, so the results need no lock.
struct ProbeJob {
  std::string out;
};
// Each probe is started from its own thread so that the two processes can draw ids at the same
// time.
DWORD WINAPI runRidProbe(LPVOID p) {
  static_cast<ProbeJob*>(p)->out = qrvntest::runProgram("wire_probe.exe", "rids WIRERIDS 1000", 60000).output;
  return 0;
}
}  // namespace

// Both probes use the same type, PC id and system, so their ids differ only in the counter. 2000
// ids stay below the 10000 at which it wraps, and a duplicate can therefore only mean that two
// callers took one value.
TEST(RequestIds, TwoProcessesNeverTakeTheSameId) {
  ASSERT_NE(nullptr, newSystem("WIRERIDS", "PCA"));
  ProbeJob jobs[2];
  HANDLE threads[2];
  for (int i = 0; i < 2; ++i) threads[i] = CreateThread(nullptr, 0, runRidProbe, &jobs[i], 0, nullptr);
  // The jobs live on this stack and are read below, so both threads must have ended first.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, threads, TRUE, 90000));
  std::set<std::string> ids;
  size_t total = 0;
  for (ProbeJob& j : jobs) {
    size_t pos = 0;
    while ((pos = j.out.find("rid ", pos)) != std::string::npos) {
      ids.insert(j.out.substr(pos + 4, 11));
      // Steps over "rid " and the id, 4 + 11 characters.
      pos += 15;
      ++total;
    }
  }
  for (HANDLE h : threads) CloseHandle(h);
  // The total shows that both probes printed their full 1000 ids; only then does the size of the
  // set prove that none was taken twice.
  EXPECT_EQ(2000u, total);
  EXPECT_EQ(2000u, ids.size());
}

TEST(Blanks, FindAndPad) {
  EXPECT_EQ(2u, cbFindBlank("AB CD", 5));
  EXPECT_EQ(0xFFFFFFFFu, cbFindBlank("ABCDE", 5));
  EXPECT_EQ(0xFFFFFFFFu, cbFindBlank("ABC DE", 3));  // only the first count characters
  char text[12] = "AB";
  cbBlankPad(text, 5);
  EXPECT_STREQ("AB   ", text);
  // Text as wide as the field gets no blanks, only the zero byte at index 5.
  char full[8] = "ABCDE";
  cbBlankPad(full, 5);
  EXPECT_STREQ("ABCDE", full);
  // The zero byte at index 1 ends the text, so indexes 1 to 3 become blanks. The '#' at index 4
  // must survive, as this variant writes no terminator.
  char raw[8] = {'X', 0, '#', '#', '#', '#', '#', '#'};
  cbBlankPadWoNull(raw, 4);
  EXPECT_EQ(0, memcmp(raw, "X   ##", 6));
}

namespace {
// A return header as the server writes it.
Bytes serverReturnHeader(const char* type, u32 rc) {
  // The type takes bytes 0 to 9, bytes 10 and 11 stay zero, and the numbers start at 12.
  Bytes rec(128, 0);
  Bytes t = toServer(type);
  memcpy(rec.data(), t.data(), 10);
  // Return code, data version, total, length and bytes left; 8192 + 11808 make up the total of
  // 20000.
  const u32 numbers[5] = {rc, 1, 20000, 8192, 11808};
  for (int i = 0; i < 5; ++i) {
    u32 v = numbers[i];
    u8* p = rec.data() + 12 + 4 * i;
    // High byte first, whatever the byte order of the PC: 20000 is 0x4E20 and becomes 00 00 4E 20.
    p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = v;
  }
  return rec;
}
}  // namespace

TEST(RecordHeaders, ReturnReaderAcceptsReturnAndErrorReturnOnly) {
  // An error return is handed to a reader that expects a plain return. It must be accepted, with
  // its type kept in the record.
  Bytes ok = serverReturnHeader("KDX/JRV002", 0x8404);
  ASSERT_EQ(0, cdProcRcvHeader("KDX/JRV001", ok.data()));
  const auto* h = reinterpret_cast<const DataQueueRecordHeader*>(ok.data());
  EXPECT_EQ(0, memcmp(h->achEntryType, "KDX/JRV002", 10));
  EXPECT_EQ(0x8404u, h->ret.ulReturnCode);
  EXPECT_EQ(1u, h->ret.ulDataVersion);
  EXPECT_EQ(20000u, h->ret.ulTotalData);
  EXPECT_EQ(8192u, h->ret.ulDataLength);
  EXPECT_EQ(11808u, h->ret.ulBytesLeft);

  // A request is refused where a return is expected. In the second case the record itself is good,
  // but the expected type is one the reader does not handle.
  Bytes wrong = serverReturnHeader("KDX/JRV000", 0);
  EXPECT_EQ(1026, cdProcRcvHeader("KDX/JRV001", wrong.data()));
  Bytes any = serverReturnHeader("KDX/JRV001", 0);
  EXPECT_EQ(1026, cdProcRcvHeader("KDX/JRV003", any.data()));
}

TEST(RecordHeaders, RequestHeaderRoundTrip) {
  DataQueueRecordHeader hdr;
  ASSERT_EQ(0, cdBuildRequestHeader(&hdr, "KDX/JRV/RRP/PGM", 7, 1, 20000));
  cdSetRecordLengths(&hdr, true, 8192, 11808);
  EXPECT_EQ(toServer("KDX/JRV000"), Bytes(hdr.ab, hdr.ab + 10));
  // The name fills bytes 10 to 30 with blanks at its end; byte 31 is a gap that stays zero.
  EXPECT_EQ(toServer("KDX/JRV/RRP/PGM      "), Bytes(hdr.ab + 10, hdr.ab + 31));
  // The numbers 7, 1, 20000, 8192 and 11808, each with its high byte first.
  EXPECT_EQ(bytes({0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0x4E, 0x20, 0, 0, 0x20, 0, 0, 0, 0x2E, 0x20}),
            Bytes(hdr.ab + 32, hdr.ab + 52));
  for (int i = 52; i < 128; ++i) ASSERT_EQ(0, hdr.ab[i]) << i;
  EXPECT_EQ(0, hdr.ab[31]);

  // Converts hdr in place, so the checks of the server form have to come before it.
  ASSERT_EQ(0, cdProcRcvHeader("KDX/JRV000", hdr.ab));
  EXPECT_EQ(0, memcmp(hdr.req.achPgmName, "KDX/JRV/RRP/PGM      ", 21));
  EXPECT_EQ(7u, hdr.req.ulFunctionId);
  EXPECT_EQ(20000u, hdr.req.ulTotalData);
  EXPECT_EQ(11808u, hdr.req.ulBytesLeft);

  DataQueueRecordHeader ret;
  // Type 1 selects the error return, whose return code starts at byte 12, not at 32 as the numbers
  // of a request do.
  ASSERT_EQ(0, cdBuildReturnHeader(&ret, 1, 0x8404, 0, 0));
  EXPECT_EQ(toServer("KDX/JRV002"), Bytes(ret.ab, ret.ab + 10));
  EXPECT_EQ(bytes({0, 0, 0x84, 0x04}), Bytes(ret.ab + 12, ret.ab + 16));
}

// ---- data packets ----

namespace {
Bytes convertStreamToServer(const Bytes& pc, u16* rc) {
  u8* out = nullptr;
  u32 len = 0;
  *rc = csConvertToJRVDataBuf(&out, &len, pc.data(), static_cast<u32>(pc.size()));
  // The converter hands over a buffer that the caller must free, so the bytes are copied out
  // first. After a failure the length is 0 and the result is empty.
  Bytes r(out, out + len);
  free(out);
  return r;
}
Bytes convertStreamToPC(const Bytes& server, u32 room, u16* rc) {
  // Sixteen extra bytes of 0xEE behind the room show whether the converter writes too far.
  Bytes out(room + 16, 0xEE);
  u32 len = room;
  *rc = csConvertToPWSDataBuf(out.data(), &len, server.data(), static_cast<u32>(server.size()));
  EXPECT_EQ(0xEE, out[room]);  // nothing written past the room
  // After a failure nothing is returned, so a half-converted target cannot be taken for a result.
  out.resize(*rc == 0 ? len : 0);
  return out;
}
}  // namespace

TEST(Packets, StreamsConvertBothWays) {
  // A packet has a head of 8 bytes: a 4-byte length that includes the head, a 2-byte format and
  // another 2-byte number. A length of 0x0C therefore means 4 bytes of data, and 0x08 none.
  const Bytes pc = bytes({0x0C, 0, 0, 0, 0x02, 0, 0x25, 0, 0x01, 0, 0x02, 0,        // u16 array
                          0x10, 0, 0, 0, 0x03, 0, 0x01, 0, 1, 2, 3, 4, 5, 6, 7, 8,  // u32 array
                          0x0B, 0, 0, 0, 0x01, 0, 0x09, 0, 'K', 'D', 'X',           // characters
                          0x0A, 0, 0, 0, 0x00, 0, 0x02, 0, 0xAB, 0xCD,              // raw
                          0x08, 0, 0, 0, 0x00, 0, 0x03, 0});                        // head only
  // The numbers in the heads and the arrays are reversed by their own width, characters change
  // their code, and raw data stays as it is.
  const Bytes server = bytes({0, 0, 0, 0x0C, 0, 0x02, 0, 0x25, 0, 0x01, 0, 0x02,
                              0, 0, 0, 0x10, 0, 0x03, 0, 0x01, 4, 3, 2, 1, 8, 7, 6, 5,
                              0, 0, 0, 0x0B, 0, 0x01, 0, 0x09, 0xD2, 0xC4, 0xE7,
                              0, 0, 0, 0x0A, 0, 0x00, 0, 0x02, 0xAB, 0xCD,
                              0, 0, 0, 0x08, 0, 0x00, 0, 0x03});
  u16 rc = 1;
  EXPECT_EQ(server, convertStreamToServer(pc, &rc));
  EXPECT_EQ(0, rc);
  EXPECT_EQ(pc, convertStreamToPC(server, static_cast<u32>(server.size()), &rc));
  EXPECT_EQ(0, rc);

  // Starting with a pointer that is not null and a length of 9 shows that empty input resets both.
  u8* out = reinterpret_cast<u8*>(1);
  u32 len = 9;
  EXPECT_EQ(0, csConvertToJRVDataBuf(&out, &len, pc.data(), 0));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(0u, len);
}

TEST(Packets, FailureCodes) {
  struct Case {
    const char* what;
    Bytes pc;
    u16 rc;
  };
  // The first case has a good packet before the broken tail, so the walk must also check what
  // follows it. With 0xFFFFFFFF, adding the length to the position could wrap and seem to lie
  // within the input.
  const Case cases[] = {
      {"last packet has 3 bytes left", bytes({0x0C, 0, 0, 0, 2, 0, 0x25, 0, 1, 0, 2, 0, 0x0C, 0, 0}), 1063},
      {"length below the head", bytes({0x07, 0, 0, 0, 0, 0, 0, 0}), 1063},
      {"length past the end", bytes({0x0C, 0, 0, 0, 0, 0, 0, 0, 1, 2}), 1063},
      {"length wraps", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 2}), 1063},
      {"format 4", bytes({0x0A, 0, 0, 0, 4, 0, 0, 0, 1, 2}), 1061},
  };
  for (const Case& c : cases) {
    u16 rc = 0;
    u8* out = reinterpret_cast<u8*>(1);
    u32 len = 0;
    rc = csConvertToJRVDataBuf(&out, &len, c.pc.data(), static_cast<u32>(c.pc.size()));
    EXPECT_EQ(c.rc, rc) << c.what;
    EXPECT_EQ(nullptr, out) << c.what;
    // The same packets in server form, towards the PC.
    Bytes server = c.pc;
    // Only the heads are turned round, because the result code is all that is compared. A tail
    // shorter than a head stays as it is.
    for (size_t at = 0; at + 8 <= server.size();) {
      u32 ll;
      // The length is read before its bytes are swapped, as it is needed in PC form to find the
      // next packet.
      memcpy(&ll, &server[at], 4);
      std::swap(server[at], server[at + 3]);
      std::swap(server[at + 1], server[at + 2]);
      std::swap(server[at + 4], server[at + 5]);
      std::swap(server[at + 6], server[at + 7]);
      // Subtracting from the size avoids a sum that could wrap; a bad length ends the walk, since
      // no next head can be found.
      if (ll < 8 || ll > server.size() - at) break;
      at += ll;
    }
    // A room of 64 is ample, so code 4 for a small target cannot hide the expected one.
    convertStreamToPC(server, 64, &rc);
    EXPECT_EQ(c.rc, rc) << c.what << " (to PC)";
  }
}

TEST(Packets, RoomTooSmallGives4WithTheRoomNeeded) {
  const Bytes raw = bytes({0x0C, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4});
  u8 out[16];
  memset(out, 0xEE, sizeof out);
  // Seven bytes do not even hold the head, while ten hold the head but not the 4 bytes of data.
  // Both must report the full 12.
  u32 room = 7;
  EXPECT_EQ(4, csConvertPacket(CONVERT_TO_SERVER, out, &room, raw.data(), 12));
  EXPECT_EQ(12u, room);
  room = 10;
  EXPECT_EQ(4, csConvertPacket(CONVERT_TO_SERVER, out, &room, raw.data(), 12));
  EXPECT_EQ(12u, room);
  // The room for the head must read as zeros, not as a finished head in front of missing data.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0, out[i]);
  EXPECT_EQ(0xEE, out[10]);  // nothing past the room

  const Bytes chars = bytes({0x0C, 0, 0, 0, 1, 0, 0, 0, 'A', 'B', 'C', 'D'});
  room = 10;
  EXPECT_EQ(4, csConvertPacket(CONVERT_TO_SERVER, out, &room, chars.data(), 12));
  EXPECT_EQ(12u, room);

  // Towards the PC the target does not grow: the walk ends with 4.
  u16 rc = 0;
  // The packet needs 12 bytes and gets 11.
  convertStreamToPC(bytes({0, 0, 0, 0x0C, 0, 0, 0, 0, 1, 2, 3, 4}), 11, &rc);
  EXPECT_EQ(4, rc);
}

TEST(Packets, GrowingCharacterPacketsGrowTheBuffer) {
  ServerCharSet growing(1208);
  // Each 0xE9 takes two bytes on the server, so the packets go from 11, 10 and 10 bytes to 13, 10
  // and 12. The buffer has to grow from 31 to 35, and the lengths in the heads must follow.
  const Bytes pc = bytes({0x0B, 0, 0, 0, 1, 0, 0, 0, 0xE9, 'A', 0xE9,       // grows by 2
                          0x0A, 0, 0, 0, 2, 0, 0, 0, 0x01, 0x00,            // u16
                          0x0A, 0, 0, 0, 1, 0, 0, 0, 0xE9, 0xE9});          // grows by 2
  u16 rc = 1;
  Bytes server = convertStreamToServer(pc, &rc);
  ASSERT_EQ(0, rc);
  EXPECT_EQ(bytes({0, 0, 0, 0x0D, 0, 1, 0, 0, 0xC3, 0xA9, 'A', 0xC3, 0xA9,
                   0, 0, 0, 0x0A, 0, 2, 0, 0, 0x00, 0x01,
                   0, 0, 0, 0x0C, 0, 1, 0, 0, 0xC3, 0xA9, 0xC3, 0xA9}),
            server);
  EXPECT_EQ(pc, convertStreamToPC(server, 64, &rc));
  EXPECT_EQ(0, rc);
}

TEST(DoubleByteBlank, SingleByteCodePageGivesZeros) {
  // Both start at 9 so that the zeros can only come from the call.
  u8 a = 9, b = 9;
  EXPECT_EQ(0, cpGetDBSpaceValues(&a, &b));
  EXPECT_EQ(0, a);
  EXPECT_EQ(0, b);
}
