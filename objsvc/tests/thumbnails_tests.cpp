// Thumbnails: the bitmap taken apart into items when stored, put together
// again when fetched, in the short and the long header forms.
#include <gtest/gtest.h>

#include <map>

#include "fake_road.h"

using namespace objsvctest;

namespace {

// Checks storing and fetching of thumbnails against a fake server, comparing both the request
// streams sent and the bytes handed back. A numbered test bitmap goes through a store call, the
// items of that request are turned by fetchAnswer into a server reply, and a fetch then has to
// rebuild the same bitmap from it. The server's answer has to be set before the call that reads
// it. Further tests pass arguments that must be refused and replies whose pieces contradict each
// other.
class Thumbnails : public FakeRoadTest {};

// A bitmap with the given header size: header fields numbered so that each
// lands where it belongs, then the colour table and bits.
Bytes bitmap(u32 headerSize, u32 bitsLen = 37) {
  Bytes b(headerSize + bitsLen);
  // The pattern repeats only after 256 bytes, so a piece taken from a wrong offset shows up. Bytes
  // 4 and 5 are 31 and 38, for example, which the short form reads as the width 0x261F.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<u8>(i * 7 + 3);
  memcpy(b.data(), &headerSize, 4);
  return b;
}

// The items of a request stream by id (each id once).
std::map<u16, Bytes> itemsOf(const Bytes& stream) {
  std::map<u16, Bytes> items;
  for (size_t pos = 0; pos + 8 <= stream.size();) {
    u32 ll;
    u16 id;
    memcpy(&ll, &stream[pos], 4);
    memcpy(&id, &stream[pos + 6], 2);
    // The length ll counts the 8 bytes in front of the value: an item with ll 12 carries 4 bytes,
    // and the next item starts 12 bytes further on.
    items[id] = Bytes(stream.begin() + pos + 8, stream.begin() + pos + ll);
    pos += ll;
  }
  return items;
}

u32 u32At(const Bytes& b, size_t off) {
  u32 v = 0;
  memcpy(&v, &b[off], 4);
  return v;
}
u16 u16At(const Bytes& b, size_t off) {
  u16 v = 0;
  memcpy(&v, &b[off], 2);
  return v;
}

// What the server keeps of a stored thumbnail and sends back: header size,
// width and height as u32 in item 510 for every form, the other pieces of
// the long form (zeros for the short one), and the bits.
Stream fetchAnswer(const Bytes& stored) {
  auto items = itemsOf(stored);
  const Bytes& head = items[130];
  const Bytes& bits = items[140];
  u32 headerSize = u32At(head, 0);
  u32 width, height;
  Bytes planes, rest1(24, 0), rest2(8, 0), rest3(16, 0);
  if (items.count(150)) {
    // The short form keeps width and height in 16 bits, but the reply carries 32 for both forms,
    // so they are widened here and the fetch has to narrow them again.
    width = u16At(items[150], 0);
    height = u16At(items[150], 2);
    planes.assign(items[150].begin() + 4, items[150].end());
  } else {
    width = u32At(items[160], 0);
    height = u32At(items[160], 4);
    planes = items[170];
    rest1 = items[180];
    rest2 = items[190];
    rest3 = items[200];
  }
  // Header and bits count together, 12 + 37 = 49 for the short form; the fetch refuses a reply
  // whose pieces add up to something else.
  u16 size = static_cast<u16>(headerSize + bits.size());
  Stream s;
  s.u16v(500, size).u32s(510, {headerSize, width, height}).raw(520, planes.data(), 4, 2);
  s.raw(530, rest1.data(), 24, 3).raw(540, rest2.data(), 8, 2).raw(550, rest3.data(), 16, 3);
  s.raw(560, bits.data(), static_cast<u32>(bits.size()));
  return s;
}

TEST_F(Thumbnails, StoredBitmapsComeBackIdenticalInEachForm) {
  // 12 is the short form. The long headers of 16, 40 and 64 bytes end after the bits per pixel,
  // after the 24 bytes of item 180, and at the full header.
  for (u32 headerSize : {12u, 16u, 40u, 64u}) {
    SCOPED_TRACE(headerSize);
    Bytes original = bitmap(headerSize);
    answer(0, Stream());
    ASSERT_EQ(0, ooSetObjectThumbnail(1, kConv, kId, 0, static_cast<u32>(original.size()), original.data()));
    EXPECT_EQ(9u, server().request.ulFunctionId);
    Bytes stored = sent();

    answer(0, fetchAnswer(stored));
    // Exactly sized, with a guard behind it.
    Bytes buf(original.size() + 16, 0xEE);
    u32 needed = 0;
    ASSERT_EQ(0, ooRtvObjectThumbnail(0, kConv, kId, static_cast<u32>(original.size()), &needed, buf.data()));
    EXPECT_EQ(10u, server().request.ulFunctionId);
    EXPECT_EQ(original.size(), needed);
    EXPECT_EQ(hex(original), hex(Bytes(buf.begin(), buf.begin() + original.size())));
    EXPECT_EQ(hex(Bytes(16, 0xEE)), hex(Bytes(buf.begin() + original.size(), buf.end())));
  }
}

TEST_F(Thumbnails, StoreSendsTheHeaderApart) {
  Bytes shortForm = bitmap(12, 4);
  answer(0, Stream());
  ASSERT_EQ(0, ooSetObjectThumbnail(1, kConv, kId, 0, 16, shortForm.data()));
  EXPECT_EQ(hex(Stream()
                    .u16v(1, 1)
                    .text(100, kId)
                    .text(120, "0")
                    .raw(130, shortForm.data(), 4, 3)
                    .raw(140, shortForm.data() + 12, 4)
                    .raw(150, shortForm.data() + 4, 8, 2)
                    .bytes),
            hex(sent()));

  Bytes longForm = bitmap(40, 4);
  ASSERT_EQ(0, ooSetObjectThumbnail(1, kConv, kId, 0, 44, longForm.data()));
  // A 40-byte header ends with item 180 (16 + 24), so items 190 and 200 must carry zeros and not
  // the first bytes of the colour table.
  Bytes zeros(16, 0);
  EXPECT_EQ(hex(Stream()
                    .u16v(1, 1)
                    .text(100, kId)
                    .text(120, "0")
                    .raw(130, longForm.data(), 4, 3)
                    .raw(140, longForm.data() + 40, 4)
                    .raw(160, longForm.data() + 4, 8, 3)
                    .raw(170, longForm.data() + 12, 4, 2)
                    .raw(180, longForm.data() + 16, 24, 3)
                    .raw(190, zeros.data(), 8, 2)
                    .raw(200, zeros.data(), 16, 3)
                    .bytes),
            hex(sent()));

  // Action 3 needs neither length nor bitmap, and no header or bits items follow the action.
  ASSERT_EQ(0, ooSetObjectThumbnail(1, kConv, kId, 3, 0, nullptr));
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, kId).text(120, "3").bytes), hex(sent()));
}

TEST_F(Thumbnails, StoreRefusesWhatCannotTravel) {
  Bytes big = bitmap(40, 0x10000 - 40);  // one byte more than a 16-bit size holds
  // The lengths fit the headers (11 + 33 and 14 + 30 are 44, 65 + 15 is 80), which leaves the
  // header size as the only reason to refuse.
  Bytes usual = bitmap(40, 4), h11 = bitmap(11, 33), h14 = bitmap(14, 30), h65 = bitmap(65, 15);
  struct Case {
    const char* what;
    u16 action;
    u32 len;
    const void* bitmap;
    const char* id;
    u16 expected;
  } cases[] = {
      {"action 1", 1, 44, usual.data(), kId, 0x861A},
      {"length 11", 0, 11, nullptr, kId, 0x8645},
      {"no bitmap", 0, 44, nullptr, kId, 0x8644},
      {"header 11", 0, 44, h11.data(), kId, 0x8645},
      {"header 14", 0, 44, h14.data(), kId, 0x8645},
      {"header 65", 0, 80, h65.data(), kId, 0x8645},
      {"header above the length", 0, 30, usual.data(), kId, 0x8645},
      {"size above 16 bits", 0, static_cast<u32>(big.size()), big.data(), kId, 0x8645},
      {"no object id", 3, 0, nullptr, nullptr, 0x8616},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, ooSetObjectThumbnail(1, kConv, c.id, c.action, c.len, c.bitmap));
  }
  EXPECT_EQ(0, server().calls);
}

TEST_F(Thumbnails, FetchWithoutThumbnailOrTooSmall) {
  Bytes buf(64, '#');
  u32 needed = 0xEEEE;
  answer(0, Stream().u16v(500, 0));
  ASSERT_EQ(0, ooRtvObjectThumbnail(0, kConv, kId, 64, &needed, buf.data()));
  EXPECT_EQ(hex(Stream().u16v(1, 0).text(100, kId).u32v(120, 64).bytes), hex(sent()));
  EXPECT_EQ(0u, needed);
  // The fetch accepts 0x8633 from the server as an answer with data: it reports the needed size
  // and leaves the buffer alone.
  answer(0x8633, Stream().u16v(500, 300));
  ASSERT_EQ(0x8633, ooRtvObjectThumbnail(0, kConv, kId, 64, &needed, buf.data()));
  EXPECT_EQ(300u, needed);
  EXPECT_EQ(hex(Bytes(64, '#')), hex(buf));
  EXPECT_EQ(0x8647, ooRtvObjectThumbnail(0, kConv, kId, 64, &needed, nullptr));
}

TEST_F(Thumbnails, FetchRefusesPiecesThatDisagree) {
  Bytes original = bitmap(40, 20);
  answer(0, Stream());
  ASSERT_EQ(0, ooSetObjectThumbnail(1, kConv, kId, 0, 60, original.data()));
  const Bytes stored = sent();
  Stream good = fetchAnswer(stored);

  struct Case {
    const char* what;
    // The offsets used below skip whole items of the good reply: the size item takes 8 + 2 = 10
    // bytes and item 510 another 8 + 12 = 20, so the remaining pieces start at 30.
    Bytes reply;
    u16 expected;
  } cases[] = {
      // The server said 0 but the bitmap is larger than the buffer: not cut.
      {"larger than the buffer", Stream(good).bytes, 0x8633},
      {"size disagrees with the pieces", Stream().u16v(500, 50).append(Bytes(good.bytes.begin() + 10, good.bytes.end())).bytes, 0x614},
      {"header piece missing", Stream().u16v(500, 60).u32s(510, {40, 1, 1}).bytes, 0x614},
      {"header size outside the forms", Stream().u16v(500, 60).u32s(510, {70, 1, 1}).append(
                                            Bytes(good.bytes.begin() + 30, good.bytes.end())).bytes, 0x614},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply = c.reply;
    // The bitmap has 60 bytes, one more than the length of 59 passed below; the 8 extra bytes
    // would show a write past that length.
    Bytes buf(59 + 8, '#');
    EXPECT_EQ(c.expected, ooRtvObjectThumbnail(0, kConv, kId, 59, nullptr, buf.data()));
    EXPECT_EQ(hex(Bytes(buf.size(), '#')), hex(buf));
  }
}

TEST_F(Thumbnails, FetchByPathOfTheShareDrive) {
  answer(0, Stream().u16v(500, 0));
  // The path is converted in place, so it has to be a writable array; its first three characters
  // stay as they are.
  char path[] = "I:\\FOLDER\\SUB\\FILE.AVI";
  u32 needed;
  char buf[8];
  ASSERT_EQ(0, ogRtvThumbnail(kConv, path, 99, sizeof buf, &needed, buf));
  EXPECT_STREQ("I:\\FOLDER/SUB/FILE.AVI", path);
  EXPECT_EQ(hex(Stream().u16v(1, 1).text(100, "FOLDER/SUB/FILE.AVI").u32v(120, 8).bytes), hex(sent()));
  char shortPath[] = "I:";
  EXPECT_EQ(0x606, ogRtvThumbnail(kConv, shortPath, 0, sizeof buf, &needed, buf));
}

}  // namespace
