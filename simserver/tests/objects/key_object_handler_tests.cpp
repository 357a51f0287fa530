// Function 15: a key object's members.
#include "object_test_support.h"

using namespace objects_test;

namespace {
const std::string kKey = "QRVNKEY0000000000001";
}

class KeyObjectTest : public ObjectServerTest {
 protected:
  // Both flags travel as single raw bytes, not as text or u16. The first asks for the members'
  // paths, the second for their selection texts.
  Answer members(const std::string& id, uint8_t accessibility, uint8_t selection, const std::string& user = "") {
    return call(15, request(0).text(100, id).raw(110, {accessibility}).raw(120, {selection}), user);
  }
  // Keeps the order of the packets, because items repeat for each member and can be told apart by
  // position alone.
  static std::vector<uint16_t> itemIds(const Answer& a) {
    std::vector<uint16_t> out;
    for (const auto& p : a.items.packets()) out.push_back(p.itemId);
    return out;
  }
};

TEST_F(KeyObjectTest, MembersComeWithTypeAndLanguagesOnly) {
  Answer a = members(kKey, 0, 0);
  EXPECT_EQ(a.code, 0u);
  EXPECT_EQ(a.u32(500), 4u);
  // Item 500 counts the members, then each brings its id, type and languages as 510, 520 and 530.
  // The second member's languages are therefore at index 6.
  EXPECT_EQ(itemIds(a), (std::vector<uint16_t>{500, 510, 520, 530, 510, 520, 530, 510, 520, 530, 510, 520, 530}));
  const auto& p = a.items.packets();
  EXPECT_EQ(*StreamReader::textOf(p[1]), "QRVNKEYM000000000001");
  EXPECT_EQ(*StreamReader::textOf(p[2]), "UMDV") << "the type goes without trailing blanks";
  EXPECT_EQ(*StreamReader::textOf(p[6]), "DEUENU") << "languages run together";
  EXPECT_EQ(*StreamReader::textOf(p[8]), "UMS");
  EXPECT_EQ(*StreamReader::textOf(p[9]), "ANY");
}

TEST_F(KeyObjectTest, PathsAndSelectionTextsWhenAsked) {
  Answer a = members(kKey, 1, 1);
  ASSERT_EQ(a.code, 0u);
  auto pcPaths = a.all(540);
  auto repositoryPaths = a.all(550);
  ASSERT_EQ(pcPaths.size(), 4u);
  ASSERT_EQ(repositoryPaths.size(), 4u);
  EXPECT_EQ(*StreamReader::textOf(pcPaths[0]), "C:/MEDIA/WELCOME-EN.AVI");
  EXPECT_EQ(*StreamReader::textOf(repositoryPaths[1]), "OBJECTS/WELCOME-DE.WAV");
  // A member without a path still sends an empty item, which keeps the lists of 540 and 550
  // aligned with the members.
  EXPECT_EQ(*StreamReader::textOf(pcPaths[2]), "");
  std::vector<uint32_t> counts;
  for (const auto& c : a.all(560)) counts.push_back(*StreamReader::u32Of(c));
  EXPECT_EQ(counts, (std::vector<uint32_t>{1, 2, 0, 0}));
  auto texts = a.all(570);
  // The counts 1 + 2 + 0 + 0 make three texts, so index 1 is the first text of the second member.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(*StreamReader::textOf(texts[1]), objects::padded("DUBBED", 50));
  // A member's 570 items follow its 560 item.
  auto ids = itemIds(a);
  // The first member takes indexes 1 to 7 with its one text. The second starts at 8, which puts
  // its 550 at 12, its count at 13 and its two texts at 14 and 15.
  EXPECT_EQ(std::vector<uint16_t>(ids.begin() + 12, ids.begin() + 16), (std::vector<uint16_t>{550, 560, 570, 570}));
}

TEST_F(KeyObjectTest, RefusesWhatIsNoKeyObjectAndBrokenFlags) {
  EXPECT_EQ(members(kClip, 0, 0).code, 0x860Eu);
  EXPECT_EQ(members("QRVNNONE000000000001", 0, 0).code, 0x8616u);
  // A flag is 0 or 1; another value is refused, as is a missing one.
  EXPECT_EQ(members(kKey, 2, 0).code, 0x614u);
  EXPECT_EQ(call(15, request(0).text(100, kKey).raw(110, {0})).code, 0x614u) << "no selection flag";
  // Members the user may not read are left out.
  ASSERT_EQ(call(17, request().text(100, "QRVNKEYM000000000003").text(110, "*PUBLIC").text(120, "1")
                         .text(130, "*EXCLUDE").u32(150, 0))
                .code,
            0u);
  // The count in item 500 drops from 4 to 3 as well, so it agrees with the members sent.
  EXPECT_EQ(members(kKey, 0, 0, "STRANGER").u32(500), 3u);
}
