// The server's side of the parameter streams, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/codepage37.h"
#include "objects/object_service.h"
#include "objects/server_stream.h"

using namespace objects;

// Compares the text conversion and the packet streams with bytes written out by hand, in both
// directions. A stream is a row of packets, each with an 8-byte head: length including the head in
// 4 bytes, format in 2 and item id in 2, high byte first. Format 0 is raw data, 1 text in code
// page 37, 2 16-bit and 3 32-bit numbers. If one packet is broken the whole parse gives nothing,
// and handleObjectRequest answers 0x614.
TEST(CodePage37, ConvertsTextsAndIsOneToOne) {
  EXPECT_EQ(latin1ToCp37("KDX/JRV000"),
            (std::vector<uint8_t>{0xD2, 0xC4, 0xE7, 0x61, 0xD1, 0xD9, 0xE5, 0xF0, 0xF0, 0xF0}));
  // Letters beyond ASCII: e acute, A diaeresis, sharp s, u diaeresis.
  EXPECT_EQ(latin1ToCp37("\xE9\xC4\xDF\xFC"), (std::vector<uint8_t>{0x51, 0x63, 0x59, 0xDC}));
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  std::vector<uint8_t> server = latin1ToCp37(every);
  EXPECT_EQ(cp37ToLatin1(server.data(), server.size()), every);
  // Sorting brings equal codes together, as unique finds only neighbours. It destroys the order,
  // so the round trip has to be checked first.
  std::sort(server.begin(), server.end());
  EXPECT_EQ(std::unique(server.begin(), server.end()), server.end()) << "no two characters share a code";
}

TEST(StreamReader, ReadsTheItemsOfACreateRequestAsThePcSendsThem) {
  // Item 1 = 1, item 100 "UGC     " and item 110 "Clip" in code page 37.
  const std::vector<uint8_t> bytes = {
      0x00, 0x00, 0x00, 0x0A, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01,
      0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x64, 0xE4, 0xC7, 0xC3, 0x40, 0x40, 0x40, 0x40, 0x40,
      0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x6E, 0xC3, 0x93, 0x89, 0x97};
  auto in = StreamReader::parse(bytes);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->packets().size(), 3u);
  // Each getter answers only for an item of its own format; the checks below ask for existing
  // items in the wrong one.
  EXPECT_EQ(in->u16(1), 1);
  EXPECT_EQ(in->text(100), "UGC     ");
  EXPECT_EQ(in->text(110), "Clip");
  EXPECT_FALSE(in->u32(1)) << "a 16-bit item is not read as 32 bits";
  EXPECT_FALSE(in->text(1)) << "a number is not a text";
  EXPECT_FALSE(in->has(120));
}

TEST(StreamWriter, WritesBigEndianNumbersAndServerTexts) {
  StreamWriter w;
  // The lengths are 8 + 4, 8 + 4, 8 + 2 x 2 and 8 + 1, so the last packet is 9 bytes long with no
  // filling to an even size. KW1 is filled up with 0x40, the blank of code page 37.
  w.u32(530, 150).fixedText(500, "KW1", 4).u16Array(520, {1, 8}).raw(560, {0xAA});
  EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{
                           0x00, 0x00, 0x00, 0x0C, 0x00, 0x03, 0x02, 0x12, 0x00, 0x00, 0x00, 0x96,
                           0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x01, 0xF4, 0xD2, 0xE6, 0xF1, 0x40,
                           0x00, 0x00, 0x00, 0x0C, 0x00, 0x02, 0x02, 0x08, 0x00, 0x01, 0x00, 0x08,
                           0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x02, 0x30, 0xAA}));
}

TEST(StreamReader, RefusesBrokenStreamsAndTheServerAnswersMalformed) {
  const std::vector<std::vector<uint8_t>> broken = {
      {0x00, 0x00, 0x00},                                                  // shorter than a head
      {0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x64},                    // length below the head
      {0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x64, 0xC1},              // runs past the stream
      {0x00, 0x00, 0x00, 0x08, 0x00, 0x04, 0x00, 0x64},                    // unknown format
      {0x00, 0x00, 0x00, 0x09, 0x00, 0x02, 0x00, 0x6E, 0x00},              // half a 16-bit number
      {0x00, 0x00, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x6E, 0x00, 0x00},        // half a 32-bit number
      {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00},  // a second packet cut short
  };
  ObjectStore store;
  for (size_t i = 0; i < broken.size(); ++i) {
    EXPECT_FALSE(StreamReader::parse(broken[i])) << "case " << i;
    // The same bytes go through the service, which has to turn the failed parse into a code.
    EXPECT_EQ(handleObjectRequest(store, "", 2, 1, broken[i]).returnCode, 0x614u) << "case " << i;
  }
  // Tells a parse without items from a failed one: the optional is set, though it holds no
  // packets.
  EXPECT_TRUE(StreamReader::parse({})) << "an empty stream has no items but is well formed";
  EXPECT_EQ(handleObjectRequest(store, "", 2, 0, {}).returnCode, 0x614u) << "data version 0 with function 2";
}
