// Function 16: devices and connectors of the server's configuration.
#include "object_test_support.h"

using namespace objects_test;

class DeviceTest : public ObjectServerTest {
 protected:
  // The kind goes into request(), and without a device name the whole list is asked for. Item 110
  // is the format and item 120 the expected length.
  Answer query(uint16_t kind, const char* device, uint32_t expected) {
    StreamWriter w = request(kind);
    if (device) w.text(100, device);
    w.u16(110, 1).u32(120, expected);
    return call(16, w);
  }
};

TEST_F(DeviceTest, DevicesComeAsRowsOfFiveItems) {
  Answer a = query(1, nullptr, 11700);
  EXPECT_EQ(a.code, 0u);
  // A device row is 36 + 4 + 1 + 26 + 50 = 117 bytes, the widths of its five items.
  EXPECT_EQ(a.u32(500), 3 * 117u);
  EXPECT_EQ(a.u32(510), 3u);
  ASSERT_EQ(a.items.packets().size(), 2 + 3 * 5u);
  const auto& p = a.items.packets();
  EXPECT_EQ(*StreamReader::textOf(p[2]), "VCR1            STUDIO A DECK       ");
  EXPECT_EQ(StreamReader::u32Of(p[3]), 10u);
  EXPECT_EQ(*StreamReader::textOf(p[4]), "Y");
  EXPECT_EQ(p[5].body.size(), 26u);
  EXPECT_EQ(p[6].body.size(), 50u);
  // Two leading items and two rows of five put the third row at index 12, so 13 is its number.
  EXPECT_EQ(StreamReader::u32Of(p[13]), 43u);
  Answer kindZero = query(0, nullptr, 11700);
  EXPECT_EQ(kindZero.u32(510), 3u) << "kind 0 lists devices too";

  // Room for exactly two rows. Item 510 counts the rows sent, not those that exist.
  Answer partial = query(1, nullptr, 234);
  EXPECT_EQ(partial.code, 0x8634u);
  EXPECT_EQ(partial.u32(510), 2u);
  EXPECT_EQ(query(1, nullptr, 116).code, 0x8633u);
}

TEST_F(DeviceTest, OneDeviceByTheTextThePcShows) {
  Answer a = query(1, "DISC1           STUDIO A PLAYER", 120);
  EXPECT_EQ(a.code, 0u);
  EXPECT_EQ(a.u32(510), 1u);
  EXPECT_EQ(StreamReader::u32Of(a.items.packets()[3]), 1u);
  EXPECT_EQ(query(1, "DISC1           STUDIO A PLAYER      ", 120).u32(510), 1u) << "padded as the server sends it";
  // The name alone does not match: the text compared includes the description, with trailing
  // blanks left aside.
  EXPECT_EQ(query(1, "DISC1", 120).u32(510), 0u);
}

TEST_F(DeviceTest, ConnectorsComeAsRowsOfFourItems) {
  Answer a = query(2, nullptr, 84);
  EXPECT_EQ(a.code, 0u);
  // Two rows of 42 bytes. The 41 asked for below is one byte short of a single row.
  EXPECT_EQ(a.u32(500), 84u);
  ASSERT_EQ(a.items.packets().size(), 2 + 2 * 4u);
  const auto& p = a.items.packets();
  EXPECT_EQ(p[2].itemId, 520);
  EXPECT_EQ(StreamReader::u32Of(p[3]), 1u);
  EXPECT_EQ(*StreamReader::textOf(p[4]), "V");
  EXPECT_EQ(*StreamReader::textOf(p[5]), "Y");
  EXPECT_EQ(query(3, nullptr, 41).code, 0x8633u) << "any kind above 1 lists connectors";
  EXPECT_EQ(call(16, request(1).u16(110, 2).u32(120, 100)).code, 0x614u) << "format 2";
}
