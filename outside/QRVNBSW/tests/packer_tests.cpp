// The packer: round trips, the reading of successive packets, malformed
// streams and bad arguments.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "qrvnbsw.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The const_cast is needed because pValue serves both ways: the source when packing, the
// destination in copy mode. Constant values may therefore be passed only for packing.
SddsItem item(uint16_t id, uint16_t kind, const void* value, uint32_t len, uint32_t flag = 0) {
  SddsItem it = {};
  it.pValue = const_cast<void*>(value);
  it.ulValueLen = len;
  it.usKind = kind;
  it.usItemId = id;
  it.ulFlag = flag;
  return it;
}

// Builds a packet by hand, so the reading tests do not depend on the packer. The length counts the
// header, so "ROW1" gives 12, and format and id are stored low byte first.
void addPacket(Bytes& s, uint16_t id, const std::string& value, uint16_t kind = SDDS_KIND_TEXT) {
  uint32_t ll = 8 + static_cast<uint32_t>(value.size());
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&ll);
  s.insert(s.end(), p, p + 4);
  s.push_back(kind & 0xFF), s.push_back(kind >> 8);
  s.push_back(id & 0xFF), s.push_back(id >> 8);
  s.insert(s.end(), value.begin(), value.end());
}

// Releasing a null stream ends the thread's reading, as every reader does
// when it is done with a reply.
struct PackerTest : ::testing::Test {
  void TearDown() override { bsReleaseSDDS(nullptr); }
};

TEST_F(PackerTest, MixedItemsRoundTripInArrayOrder) {
  uint16_t variant = 1;
  uint32_t counts[2] = {7, 0x01020304};
  const char* name = "Holiday";  // fixed width 10, shorter text
  uint8_t raw[3] = {0xFF, 0x00, 0x7F};
  // Covers all four kinds, a fixed-width and a plain text, an array, and an item with neither
  // value nor length.
  SddsItem items[] = {
      item(1, SDDS_KIND_U16, &variant, 2),
      item(100, SDDS_KIND_TEXT, name, 10, 1),
      item(110, SDDS_KIND_TEXT, "ab,c", 4),
      item(120, SDDS_KIND_U32, counts, 8),
      item(130, SDDS_KIND_RAW, raw, 3),
      item(140, SDDS_KIND_RAW, nullptr, 0),
  };
  void* stream = nullptr;
  uint32_t len = 0;
  ASSERT_EQ(0, bsPackageSDDS(items, 6, &stream, &len));
  // Six headers make 48 bytes and the values 27, so the stream is 75 bytes long.
  ASSERT_EQ(6u * 8 + 2 + 10 + 4 + 8 + 3, len);
  const uint8_t* s = static_cast<const uint8_t*>(stream);
  // Length 10 is the header plus a two-byte value; then come format 2, id 1 and value 1, each low
  // byte first.
  const uint8_t firstPacket[] = {0x0A, 0, 0, 0, 0x02, 0, 0x01, 0, 0x01, 0};
  EXPECT_EQ(0, memcmp(s, firstPacket, sizeof firstPacket));
  // The first packet takes 10 bytes and the second one's header 8, so its value starts at 18.
  EXPECT_EQ(0, memcmp(s + 10 + 8, "Holiday   ", 10)) << "fixed-width text is blank-padded";

  SddsItem out[6] = {};
  const uint16_t ids[] = {140, 130, 120, 110, 100, 1};  // any order
  // Only the ids are set; pointer mode fills in the value, length and kind.
  for (int i = 0; i < 6; ++i) out[i].usItemId = ids[i];
  ASSERT_EQ(0, bsUnPackageSDDS(stream, len, 6, BSW_MODE_POINTER, out));
  // This packet exists with an empty value. An id without a packet also gives length 0, so the
  // length alone does not tell the two apart.
  EXPECT_EQ(0u, out[0].ulValueLen);
  ASSERT_EQ(3u, out[1].ulValueLen);
  EXPECT_EQ(0, memcmp(out[1].pValue, raw, 3));
  EXPECT_EQ(SDDS_KIND_RAW, out[1].usKind);
  ASSERT_EQ(8u, out[2].ulValueLen);
  EXPECT_EQ(0, memcmp(out[2].pValue, counts, 8));
  EXPECT_EQ(SDDS_KIND_U32, out[2].usKind);
  // Values in a stream carry no zero byte, so the strings must be built from pointer and length.
  EXPECT_EQ(std::string("ab,c"), std::string(static_cast<char*>(out[3].pValue), out[3].ulValueLen));
  EXPECT_EQ(std::string("Holiday   "), std::string(static_cast<char*>(out[4].pValue), out[4].ulValueLen));
  EXPECT_EQ(1, *static_cast<uint16_t*>(out[5].pValue));
  // The values in out point into the stream, so this must come after the last look at them.
  bsReleaseSDDS(stream);
}

TEST_F(PackerTest, FixedWidthTextIsNotReadPastItsZeroByte) {
  // "QSECOFR" and its zero byte end exactly at a page that is not readable.
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  char* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_RESERVE | MEM_COMMIT,
                                                PAGE_READWRITE));
  ASSERT_NE(nullptr, pages);
  // VirtualProtect fails without a place for the old protection, even though the test never uses
  // it.
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
  // Seven letters and the zero byte fill the last 8 bytes of the readable page. The item claims
  // 10, so reading the full width would fault on the next page.
  char* user = pages + si.dwPageSize - 8;
  memcpy(user, "QSECOFR", 8);
  SddsItem it = item(110, SDDS_KIND_TEXT, user, 10, 1);
  void* stream = nullptr;
  uint32_t len = 0;
  ASSERT_EQ(0, bsPackageSDDS(&it, 1, &stream, &len));
  EXPECT_EQ(0, memcmp(static_cast<char*>(stream) + 8, "QSECOFR   ", 10));
  bsReleaseSDDS(stream);
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(PackerTest, CopyModeReadsRowsInStreamOrder) {
  Bytes s;
  // The explicit length 4 is needed because the value contains zero bytes, at which a plain
  // literal would be cut short.
  addPacket(s, 500, std::string("\x03\0\0\0", 4), SDDS_KIND_U32);
  for (const char* row : {"ROW1", "ROW2", "ROW3"}) {
    addPacket(s, 510, row);
    addPacket(s, 520, std::string(row) + "-type");
  }
  const uint32_t len = static_cast<uint32_t>(s.size());
  // Each pass takes one packet of id 510 and one of 520. Both ids advance in step, which keeps
  // every row's name with its own type.
  for (const char* want : {"ROW1", "ROW2", "ROW3"}) {
    char id[8], type[16];
    // Filled with 'x' so that the text comparison holds only if the call adds the zero byte that
    // flag 1 asks for.
    memset(id, 'x', sizeof id);
    SddsItem row[2] = {item(510, 0, id, sizeof id, 1), item(520, 0, type, sizeof type, 1)};
    ASSERT_EQ(0, bsUnPackageSDDS(s.data(), len, 2, BSW_MODE_COPY, row)) << want;
    EXPECT_STREQ(want, id);
    EXPECT_EQ(4u, row[0].ulValueLen);
    EXPECT_EQ(std::string(want) + "-type", type);
  }
  // The three packets of id 510 are taken by now, so a fourth read finds none.
  SddsItem more = item(510, 0, nullptr, 0);
  EXPECT_EQ(BSW_NOT_FOUND, bsUnPackageSDDS(s.data(), len, 1, BSW_MODE_COPY, &more));
  // The count was never taken by a copy: find value still sees it.
  uint32_t n = 0;
  EXPECT_NE(nullptr, bsFindSDDSValue(s.data(), len, 500, &n, nullptr));
  EXPECT_EQ(4u, n);
}

TEST_F(PackerTest, CopyModeTakesNothingWhenAnItemIsMissing) {
  Bytes s;
  addPacket(s, 510, "A1");
  addPacket(s, 510, "A2");
  const uint32_t len = static_cast<uint32_t>(s.size());
  char a[4], b[4];
  // Id 510 has a packet and 599 has none, so the first item could be served but the call as a
  // whole cannot.
  SddsItem two[2] = {item(510, 0, a, 4, 1), item(599, 0, b, 4, 1)};
  EXPECT_EQ(BSW_NOT_FOUND, bsUnPackageSDDS(s.data(), len, 2, BSW_MODE_COPY, two));
  SddsItem one = item(510, 0, a, 4, 1);
  ASSERT_EQ(0, bsUnPackageSDDS(s.data(), len, 1, BSW_MODE_COPY, &one));
  // Getting "A1" and not "A2" shows that the failed call left the first packet untaken.
  EXPECT_STREQ("A1", a);
  // Two items of one id in one call take two packets.
  Bytes t;
  addPacket(t, 540, "U1");
  addPacket(t, 540, "U2");
  SddsItem pair[2] = {item(540, 0, a, 4, 1), item(540, 0, b, 4, 1)};
  ASSERT_EQ(0, bsUnPackageSDDS(t.data(), static_cast<uint32_t>(t.size()), 2, BSW_MODE_COPY, pair));
  EXPECT_STREQ("U1", a);
  EXPECT_STREQ("U2", b);
}

TEST_F(PackerTest, CopiesNeverWritePastTheirCapacity) {
  Bytes s;
  addPacket(s, 510, "ABCDEFGHIJ");
  const uint32_t len = static_cast<uint32_t>(s.size());
  // The value is 10 bytes long. The rows go from a capacity too small for it, through an exact
  // fit, to one with a byte left for the zero.
  struct Case {
    uint32_t capacity;
    uint32_t flag;
    uint32_t copied;
    const char* text;  // expected bytes, then the guard
  } cases[] = {
      {4, 1, 4, "ABCD#"},           // full: no room for the zero byte
      {4, 0, 4, "ABCD#"},
      {10, 1, 10, "ABCDEFGHIJ#"},
      {11, 1, 10, "ABCDEFGHIJ"},    // zero byte fits
  };
  for (const Case& c : cases) {
    char dest[16];
    memset(dest, '#', sizeof dest);
    SddsItem it = item(510, 0, dest, c.capacity, c.flag);
    // ulValueLen goes in as the capacity and comes back as the bytes copied.
    ASSERT_EQ(0, bsUnPackageSDDS(s.data(), len, 1, BSW_MODE_COPY, &it));
    EXPECT_EQ(c.copied, it.ulValueLen);
    // With room to spare, the literal's own zero byte is compared as well: capacity 11 checks 11
    // bytes, the last being the added zero. Capacity 4 checks the five bytes "ABCD#", so an
    // overrun would show in the guard.
    EXPECT_EQ(0, memcmp(dest, c.text, strlen(c.text) + (c.capacity > c.copied ? 1 : 0)))
        << "capacity " << c.capacity;
    // The copy has taken the stream's only packet. Without forgetting that, the copy value call
    // below and the next row would find nothing.
    bsReleaseSDDS(nullptr);

    memset(dest, '#', sizeof dest);
    uint32_t n = 99;
    uint16_t kind = 99;
    ASSERT_EQ(0, bsCopySDDSValue(s.data(), len, 510, dest, c.capacity, &n, &kind));
    EXPECT_EQ(c.copied, n);
    EXPECT_EQ(SDDS_KIND_TEXT, kind);
    EXPECT_EQ('#', dest[c.capacity]) << "copy value adds no zero byte";
  }
}

TEST_F(PackerTest, CopyNextTakesSuccessivePacketsAndFindSeesTheNextOne) {
  Bytes s;
  addPacket(s, 540, "USER1");
  addPacket(s, 550, "*ALL");
  addPacket(s, 540, "USER2");
  addPacket(s, 550, "*USE");
  const uint32_t len = static_cast<uint32_t>(s.size());
  char v[16];
  uint32_t n;
  uint32_t found;
  ASSERT_EQ(0, bsCopySDDSValue(s.data(), len, 540, v, sizeof v, &n, nullptr));
  EXPECT_EQ("USER1", std::string(v, n)) << "copy value takes nothing";
  const char* p = static_cast<const char*>(bsFindSDDSValue(s.data(), len, 540, &found, nullptr));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("USER1", std::string(p, found));
  // The ids alternate in the stream and in the calls, which shows that each id keeps its own
  // position: taking "*ALL" does not move the search for 540.
  for (const char* want : {"USER1", "*ALL", "USER2", "*USE"}) {
    // The values starting with '*' are those stored under id 550.
    uint16_t id = want[0] == '*' ? 550 : 540;
    ASSERT_EQ(0, bsCopyNextSDDSValue(s.data(), len, id, v, sizeof v, &n, nullptr)) << want;
    EXPECT_EQ(want, std::string(v, n));
  }
  // Both packets of 540 are taken, so copy next has nothing left, and find value, which looks from
  // the same position, answers null.
  EXPECT_EQ(BSW_NOT_FOUND, bsCopyNextSDDSValue(s.data(), len, 540, v, sizeof v, &n, nullptr));
  EXPECT_EQ(nullptr, bsFindSDDSValue(s.data(), len, 540, &found, nullptr));
  // The pointer mode still finds the first packet.
  SddsItem first = item(540, 0, nullptr, 0);
  ASSERT_EQ(0, bsUnPackageSDDS(s.data(), len, 1, BSW_MODE_POINTER, &first));
  EXPECT_EQ("USER1", std::string(static_cast<char*>(first.pValue), first.ulValueLen));
}

TEST_F(PackerTest, CopyNextFromAMovingPositionFindsTheIdFromThereOn) {
  Bytes s;
  for (const char* id : {"OBJ-A", "OBJ-B", "OBJ-C"}) addPacket(s, 510, id);
  uint32_t pos = 0;
  for (const char* want : {"OBJ-A", "OBJ-B", "OBJ-C"}) {
    char v[8];
    uint32_t n;
    // Each position is another address with another length, so it counts as a new stream with
    // nothing taken. The packets are 13 bytes each, so the lengths passed are 39, 26 and 13.
    ASSERT_EQ(0, bsCopyNextSDDSValue(s.data() + pos, static_cast<uint32_t>(s.size()) - pos, 510, v, sizeof v,
                                     &n, nullptr));
    EXPECT_EQ(want, std::string(v, n));
    uint32_t ll;
    // A packet's first four bytes are its length with the header, so adding them leads to the next
    // header.
    memcpy(&ll, s.data() + pos, 4);
    pos += ll;
  }
}

TEST_F(PackerTest, ReleaseAndOtherThreadsStartAfreshOnAStream) {
  // A reply freed and another one received at the same address must be
  // read from its first packet again.
  Bytes s;
  addPacket(s, 570, "ESC1");
  addPacket(s, 570, "ESC2");
  const uint32_t len = static_cast<uint32_t>(s.size());
  char v[8];
  uint32_t n;
  ASSERT_EQ(0, bsCopyNextSDDSValue(s.data(), len, 570, v, sizeof v, &n, nullptr));
  std::string onOtherThread;
  // The main thread has already taken "ESC1", yet this thread must get it too, since positions are
  // kept per thread. The join comes before the string is read, so the two threads never use it at
  // once.
  std::thread([&] {
    char w[8];
    uint32_t m = 0;
    if (bsCopyNextSDDSValue(s.data(), len, 570, w, sizeof w, &m, nullptr) == 0) onOtherThread.assign(w, m);
    // Ends the reading of this thread only; "ESC2" on the main thread afterwards shows that its
    // position was kept.
    bsReleaseSDDS(nullptr);
  }).join();
  EXPECT_EQ("ESC1", onOtherThread);
  ASSERT_EQ(0, bsCopyNextSDDSValue(s.data(), len, 570, v, sizeof v, &n, nullptr));
  EXPECT_EQ("ESC2", std::string(v, n));
  bsReleaseSDDS(nullptr);
  // Address and length are unchanged, so only the release before this call can bring "ESC1" back.
  ASSERT_EQ(0, bsCopyNextSDDSValue(s.data(), len, 570, v, sizeof v, &n, nullptr));
  EXPECT_EQ("ESC1", std::string(v, n));
}

TEST_F(PackerTest, MalformedStreamsAreRefusedByEveryReader) {
  Bytes good;
  addPacket(good, 500, "OK");
  // The bytes 0xF4 0x01 are id 500, the one asked for below, so the refusals come from the lengths
  // and not from a missing id. The second row claims 64 bytes where only 10 exist.
  struct Case {
    const char* what;
    Bytes stream;
  } cases[] = {
      {"length below the header", {0x04, 0, 0, 0, 1, 0, 0xF4, 0x01}},
      {"length past the end", {0x40, 0, 0, 0, 1, 0, 0xF4, 0x01, 'O', 'K'}},
      {"three bytes left after a packet", good},
      {"zero length", {0, 0, 0, 0, 1, 0, 0xF4, 0x01}},
  };
  // Three bytes are too few for a header. The packet before them is intact and has the right id,
  // but the stream is refused as a whole.
  cases[2].stream.insert(cases[2].stream.end(), {0x0C, 0, 0});
  for (Case& c : cases) {
    const uint8_t* p = c.stream.data();
    const uint32_t len = static_cast<uint32_t>(c.stream.size());
    char v[8];
    uint32_t n;
    // A real destination and capacity keep copy mode from failing for its arguments instead of the
    // stream.
    SddsItem it = item(500, 0, v, sizeof v);
    EXPECT_EQ(BSW_BAD_STREAM, bsUnPackageSDDS(p, len, 1, BSW_MODE_POINTER, &it)) << c.what;
    EXPECT_EQ(BSW_BAD_STREAM, bsUnPackageSDDS(p, len, 1, BSW_MODE_COPY, &it)) << c.what;
    EXPECT_EQ(BSW_BAD_STREAM, bsCopySDDSValue(p, len, 500, v, sizeof v, &n, nullptr)) << c.what;
    EXPECT_EQ(BSW_BAD_STREAM, bsCopyNextSDDSValue(p, len, 500, v, sizeof v, &n, nullptr)) << c.what;
    // Find value has no return code, so a malformed stream looks the same as a missing id: null.
    EXPECT_EQ(nullptr, bsFindSDDSValue(p, len, 500, &n, nullptr)) << c.what;
  }
}

TEST_F(PackerTest, BadArgumentsGiveACode) {
  uint16_t odd[2] = {};
  // Both outputs start out nonzero, so the checks below show that a refused call clears them.
  void* stream = reinterpret_cast<void*>(1);
  uint32_t len = 1;
  // Each row breaks one rule for items. They are refused before any value is read, so a length of
  // 6 may be claimed for the 4 bytes of odd.
  struct Case {
    const char* what;
    SddsItem it;
  } packCases[] = {
      {"unknown kind", item(1, 4, odd, 2)},
      {"16-bit array of odd length", item(1, SDDS_KIND_U16, odd, 3)},
      {"32-bit array of 6 bytes", item(1, SDDS_KIND_U32, odd, 6)},
      {"no value with a length", item(1, SDDS_KIND_RAW, nullptr, 4)},
  };
  for (Case& c : packCases) {
    EXPECT_EQ(BSW_BAD_ARGUMENT, bsPackageSDDS(&c.it, 1, &stream, &len)) << c.what;
    EXPECT_EQ(nullptr, stream);
    EXPECT_EQ(0u, len);
  }
  // Null items are an error only when the count says there should be some; the next call, with
  // count 0, succeeds.
  EXPECT_EQ(BSW_BAD_ARGUMENT, bsPackageSDDS(nullptr, 1, &stream, &len));
  EXPECT_EQ(0, bsPackageSDDS(nullptr, 0, &stream, &len)) << "no items: no stream";
  EXPECT_EQ(nullptr, stream);

  Bytes s;
  addPacket(s, 500, "OK");
  SddsItem it = item(500, 0, nullptr, 4);
  // The stream is one packet of 10 bytes, 8 of header and 2 of value, and is well formed, so only
  // the mode can be at fault.
  EXPECT_EQ(BSW_BAD_ARGUMENT, bsUnPackageSDDS(s.data(), 10, 1, 2, &it)) << "unknown mode";
  EXPECT_EQ(BSW_BAD_ARGUMENT, bsUnPackageSDDS(s.data(), 10, 1, BSW_MODE_COPY, &it)) << "no destination";
  EXPECT_EQ(BSW_BAD_ARGUMENT, bsCopyNextSDDSValue(s.data(), 10, 500, nullptr, 4, &len, nullptr));
  // A null stream with a length counts as malformed, not as a bad argument.
  EXPECT_EQ(BSW_BAD_STREAM, bsUnPackageSDDS(nullptr, 10, 1, BSW_MODE_POINTER, &it));
  EXPECT_EQ(0, bsReleaseSDDS(nullptr));
}

TEST(Normalise, DropsOnlyTrailingPadBlanks) {
  // Only blanks at the end go. Leading and inner blanks and a trailing tab stay, and a text of
  // blanks alone becomes empty.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"HOLIDAY   ", "HOLIDAY"}, {"  two words  ", "  two words"}, {"   ", ""},
      {"", ""},                  {"tab\t", "tab\t"},               {"x", "x"},
  };
  for (const Case& c : cases) {
    char buf[32];
    // The text is shortened in place, so it needs a writable copy; a literal may not be changed.
    strcpy(buf, c.in);
    EXPECT_EQ(0, bsNormaliseText(buf));
    EXPECT_STREQ(c.out, buf) << "'" << c.in << "'";
  }
  EXPECT_EQ(0, bsNormaliseText(nullptr));
}

}  // namespace
