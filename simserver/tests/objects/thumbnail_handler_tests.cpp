// Functions 9 and 10: thumbnails stored from their items and returned.
#include "object_test_support.h"

using namespace objects_test;

namespace {

// A bitmap's info header as the PC takes it apart: the fields of the
// 64-byte header, zero beyond the header size.
struct Header {
  uint32_t size, width, height;
  uint16_t planes, bitsPerPixel;
  std::vector<uint32_t> info;   // 6
  std::vector<uint16_t> units;  // 4
  std::vector<uint32_t> extra;  // 4
};

Header headerOf(uint32_t size) {
  Header h{size, 16, 8, 1, 8, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  // Fill the fields that lie within the header with distinct values.
  uint32_t offset = 16;
  for (size_t i = 0; i < 6; ++i, offset += 4)
    if (offset + 4 <= size) h.info[i] = 100 + uint32_t(i);
  for (size_t i = 0; i < 4; ++i, offset += 2)
    if (offset + 2 <= size) h.units[i] = uint16_t(200 + i);
  for (size_t i = 0; i < 4; ++i, offset += 4)
    if (offset + 4 <= size) h.extra[i] = 300 + uint32_t(i);
  return h;
}

std::vector<uint16_t> narrow(const std::vector<uint32_t>& v) { return {v.begin(), v.end()}; }

}  // namespace

class ThumbnailTest : public ObjectServerTest {
 protected:
  StreamWriter storeRequest(const std::string& id, const Header& h, const std::vector<uint8_t>& bits) {
    StreamWriter w = request();
    w.text(100, id).text(120, "0").u32(130, h.size).raw(140, bits);
    if (h.size == 12) {
      w.u16Array(150, {uint16_t(h.width), uint16_t(h.height), h.planes, h.bitsPerPixel});
    } else {
      w.u32Array(160, {h.width, h.height}).u16Array(170, {h.planes, h.bitsPerPixel}).u32Array(180, h.info);
      w.u16Array(190, h.units).u32Array(200, h.extra);
    }
    return w;
  }
  Answer fetch(const std::string& idOrPath, uint32_t room, uint16_t variant = 0) {
    return call(10, request(variant).text(100, idOrPath).u32(120, room));
  }
};

TEST_F(ThumbnailTest, EveryHeaderFormComesBackAsStored) {
  std::vector<uint8_t> bits(256 * 4 + 16 * 8);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 7);
  for (uint32_t size : {12u, 16u, 40u, 64u}) {
    Header h = headerOf(size);
    ASSERT_EQ(call(9, storeRequest(kClip, h, bits)).code, 0u) << size;
    Answer a = fetch(kClip, size + uint32_t(bits.size()));
    ASSERT_EQ(a.code, 0u) << size;
    EXPECT_EQ(a.items.u16(500), size + bits.size()) << size;
    // Header size, width and height travel as u32 in every form.
    EXPECT_EQ(a.items.numbers(510), (std::vector<uint32_t>{size, 16, 8})) << size;
    EXPECT_EQ(a.items.find(510)->format, objects::kU32Array);
    EXPECT_EQ(a.items.numbers(520), (std::vector<uint32_t>{1, 8})) << size;
    EXPECT_EQ(a.items.find(520)->format, objects::kU16Array);
    EXPECT_EQ(*a.items.numbers(530), h.info) << size;
    EXPECT_EQ(narrow(*a.items.numbers(540)), h.units) << size;
    EXPECT_EQ(*a.items.numbers(550), h.extra) << size;
    EXPECT_EQ(*a.items.raw(560), bits) << size;
  }
}

TEST_F(ThumbnailTest, FetchAnswersTheSizeWhenTheBufferIsSmallOrThereIsNone) {
  Answer none = fetch(kClip, 1000);
  EXPECT_EQ(none.code, 0u);
  EXPECT_EQ(none.items.u16(500), 0);
  EXPECT_EQ(none.items.packets().size(), 1u);
  // The sample image has a 40-byte header, a 256-colour table and 16 x 16 bits.
  const uint16_t size = 40 + 1024 + 256;
  Answer small = fetch(kImage, size - 1);
  EXPECT_EQ(small.code, 0x8633u);
  EXPECT_EQ(small.items.u16(500), size);
  EXPECT_EQ(small.items.packets().size(), 1u);
  EXPECT_EQ(fetch(kImage, size).code, 0u);
  // By the path of the object's file in the folder share.
  Answer byPath = fetch("OBJECTS/HARBOUR.BMP", size, 1);
  EXPECT_EQ(byPath.code, 0u);
  EXPECT_EQ(byPath.items.u16(500), size);
  EXPECT_EQ(fetch("/OBJECTS/HARBOUR.BMP", size, 1).code, 0u);
  EXPECT_EQ(fetch("OBJECTS/NONE.BMP", size, 1).code, 0x8616u);
}

TEST_F(ThumbnailTest, BadThumbnailsAreRefusedAndRemovalWorks) {
  std::vector<uint8_t> bits(100);
  EXPECT_EQ(call(9, storeRequest(kClip, headerOf(11), bits)).code, 0x8645u);
  EXPECT_EQ(call(9, storeRequest(kClip, headerOf(65), bits)).code, 0x8645u);
  // The size travels as 16 bits: a bitmap beyond 65535 bytes is never wrapped.
  std::vector<uint8_t> huge(0xFFFF - 40 + 1);
  EXPECT_EQ(call(9, storeRequest(kClip, headerOf(40), huge)).code, 0x8645u);
  huge.pop_back();
  EXPECT_EQ(call(9, storeRequest(kClip, headerOf(40), huge)).code, 0u) << "exactly 65535 bytes";
  EXPECT_EQ(fetch(kClip, 0xFFFF).items.u16(500), 0xFFFF);
  StreamWriter shortFormWithoutItem = request();
  shortFormWithoutItem.text(100, kClip).text(120, "0").u32(130, 12).raw(140, bits);
  EXPECT_EQ(call(9, shortFormWithoutItem).code, 0x614u);
  EXPECT_EQ(call(9, request().text(100, kClip).text(120, "1")).code, 0x861Au);
  EXPECT_EQ(call(9, storeRequest(kImage, headerOf(40), bits), "STRANGER").code, 0x860Au);
  ASSERT_EQ(call(9, request().text(100, kImage).text(120, "3")).code, 0u);
  EXPECT_EQ(fetch(kImage, 5000).items.u16(500), 0);
}
