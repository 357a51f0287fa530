// Functions 2, 3 and 14: reading and setting attributes, the server's time.
#include "object_test_support.h"

using namespace objects_test;

// Adds nothing to ObjectServerTest. The tests below write with function 3 and read back with
// function 2, so a failed read may come from the set before it. The action in item 120 of a set is
// '0' to set a single value, '1' to add to a list, '2' to replace a list value, and '3' to remove.
class AttributeTest : public ObjectServerTest {};

TEST_F(AttributeTest, RootContainerIdComesWithAnEmptyObjectId) {
  // Function 2 takes the object id in item 100, the attribute number in item 110 and the expected
  // length in item 120. A single value comes back in item 510.
  Answer a = call(2, request().text(100, "").u16(110, 12).u32(120, 20));
  EXPECT_EQ(a.code, 0u);
  EXPECT_EQ(a.text(510), kRoot);
}

TEST_F(AttributeTest, SingleValuesComeWholeWithCodeZero) {
  // The expected length does not cut a single value: the PC judges the fit.
  Answer name = readAttribute(kClip, 15, 5);
  EXPECT_EQ(name.code, 0u);
  EXPECT_EQ(name.text(510), "Welcome clip");
  // The type is four letters but is answered at a width of eight, so "UMDA" arrives with four
  // blanks behind it.
  EXPECT_EQ(readAttribute(kClip, 1, 8).text(510), "UMDA    ");
  EXPECT_EQ(readAttribute(kClip, 16, 20).text(510), kFolder);
  EXPECT_EQ(readAttribute(kClip, 18, 76).text(510), "OBJECTS/WELCOME.WAV");
  EXPECT_EQ(readAttribute(kClip, 13, 12).text(510), "202601051015");
  EXPECT_EQ(readAttribute(kRoot, 16, 20).code, 0x863Fu) << "the root container lies in no container";
}

TEST_F(AttributeTest, RefusesUnknownObjectsAndAttributes) {
  EXPECT_EQ(readAttribute("QRVNNONE000000000001", 15, 50).code, 0x8616u);
  // An id of the wrong length gets the same answer as a well-formed one that names nothing.
  EXPECT_EQ(readAttribute("SHORT", 15, 50).code, 0x8616u);
  EXPECT_EQ(call(2, request().u16(110, 15).u32(120, 50)).code, 0x8616u) << "no object id";
  // 1900 and 1906 can be set, as tests further down do, but reading them is refused like a number
  // that does not exist.
  for (uint16_t attribute : {0, 21, 1900, 1906, 2000})
    EXPECT_EQ(readAttribute(kClip, attribute, 50).code, 0x8618u) << attribute;
  EXPECT_EQ(call(2, request().text(100, kClip).u16(110, 15)).code, 0x614u) << "no expected length";
}

TEST_F(AttributeTest, ListsAnswerTheTotalAndTheValuesThatFitAtTheirWidth) {
  // The clip starts with two values here, so the third makes a list of 3 x 50 = 150 bytes, on
  // which the table below is built.
  ASSERT_EQ(setAttribute(kClip, 2, '1', "THIRD"), 0u);
  struct Case {
    uint32_t expected;
    uint32_t code;
    size_t values;
  } cases[] = {{150, 0, 3}, {1000, 0, 3}, {100, 0x8634, 2}, {149, 0x8634, 2}, {49, 0x8633, 0}, {0, 0x8633, 0}};
  // Values are never cut in the middle. With 149 bytes two values fit (100) and the code is 0x8634
  // for a partial list; with 49 none fits and it is 0x8633. Item 530 gives the full 150 in each
  // case, so the PC can ask again with the right size.
  for (const Case& c : cases) {
    Answer a = readAttribute(kClip, 2, c.expected);
    EXPECT_EQ(a.code, c.code) << c.expected;
    EXPECT_EQ(a.u32(530), 150u) << c.expected;
    auto values = a.all(500);
    // An ASSERT, because the indexing of values after the loop relies on the counts being right.
    ASSERT_EQ(values.size(), c.values) << c.expected;
    for (const auto& v : values) EXPECT_EQ(v.body.size(), 50u);
  }
  auto values = readAttribute(kClip, 2, 150).all(500);
  EXPECT_EQ(*StreamReader::textOf(values[0]), objects::padded("AUDIO", 50));
  EXPECT_EQ(*StreamReader::textOf(values[2]), objects::padded("THIRD", 50));
  Answer none = readAttribute(kRoot, 3, 30);
  EXPECT_EQ(none.code, 0u) << "an empty list fits any buffer";
  EXPECT_EQ(none.u32(530), 0u);
}

TEST_F(AttributeTest, ListValuesAreAddedChangedAndRemoved) {
  EXPECT_EQ(setAttribute(kClip, 3, '1', "DEU"), 0u);
  EXPECT_EQ(setAttribute(kClip, 3, '1', "DEU"), 0u) << "a language is held once";
  // Action '2' takes the old value in item 130 and its replacement after it. FRA takes the place
  // of ENU, which is why it is read back in front of DEU.
  EXPECT_EQ(setAttribute(kClip, 3, '2', "ENU", "FRA"), 0u);
  EXPECT_EQ(setAttribute(kClip, 3, '1', "TOOLONG"), 0x614u);
  EXPECT_EQ(setAttribute(kClip, 3, '3', "XXX"), 0x614u) << "removing a value that is not there";
  auto langs = readAttribute(kClip, 3, 30).all(500);
  ASSERT_EQ(langs.size(), 2u);
  EXPECT_EQ(*StreamReader::textOf(langs[0]), "FRA");
  EXPECT_EQ(*StreamReader::textOf(langs[1]), "DEU");
  EXPECT_EQ(setAttribute(kClip, 3, '3', "FRA"), 0u);
  // A language is three bytes wide, so 3 means that DEU alone is left.
  EXPECT_EQ(readAttribute(kClip, 3, 30).u32(530), 3u);
  EXPECT_EQ(setAttribute(kClip, 3, '3', nullptr), 0u) << "without a value the whole list goes";
  EXPECT_EQ(readAttribute(kClip, 3, 30).u32(530), 0u);
  // Members name objects that exist; a sequence may hold one twice.
  EXPECT_EQ(setAttribute(kClip, 1901, '1', "QRVNNONE000000000001"), 0x8616u);
  EXPECT_EQ(setAttribute(kClip, 1901, '1', kImage.c_str()), 0u);
  EXPECT_EQ(setAttribute(kClip, 1901, '1', kImage.c_str()), 0u);
  // A member is a 20-character id, so the image held twice gives 40. A language added twice stays
  // single, but members keep their duplicates.
  EXPECT_EQ(readAttribute(kClip, 1901, 100).u32(530), 40u);
}

TEST_F(AttributeTest, SetValuesReadBackUnchanged) {
  // The accented literals are split after \xE7 and \xDF because a hex escape swallows each hex
  // digit that follows it, and the letters a, d and e are hex digits. Joined together they would
  // no longer name one byte. The accents, braces, bar and tilde show whether text survives the
  // conversion to the EBCDIC of the stream and back.
  struct Case {
    uint16_t attribute;
    const char* value;
  } cases[] = {{11, "Harbour at dawn, 6 o'clock [draft]"}, {11, "Caf\xE9 \xE0 la fa\xE7" "ade, Stra\xDF" "e"}, {7, "C:/MEDIA/HARBOUR.BMP"},
               {8, "ROOT/SAMPLES/HARBOUR"}, {9, "text with {braces} | bar ~ tilde"},
               {19, "VCR1            STUDIO A DECK"}, {20, "SMPTE 30"}, {15, "Harbour"}};
  for (const Case& c : cases) {
    EXPECT_EQ(setAttribute(kImage, c.attribute, '0', c.value), 0u) << c.attribute;
    EXPECT_EQ(readAttribute(kImage, c.attribute, 300).text(510), c.value) << c.attribute;
  }
  // The same stamp is answered by function 14 below, so this exact comparison needs a store whose
  // clock stands still.
  EXPECT_EQ(readAttribute(kImage, 14, 16).text(510), "2026121114400000") << "changing stamps the object";
  // The description is 50 wide, so 51 characters are refused, not cut. The temporary string lives
  // until the end of the full expression, which keeps the c_str() pointer valid during the call.
  EXPECT_EQ(setAttribute(kImage, 11, '0', std::string(51, 'x').c_str()), 0x614u) << "longer than its width";
  EXPECT_EQ(setAttribute(kImage, 11, '3', nullptr), 0u);
  EXPECT_EQ(readAttribute(kImage, 11, 50).text(510), "");
  EXPECT_EQ(setAttribute(kImage, 11, '4', "x"), 0x861Au);
  EXPECT_EQ(setAttribute(kImage, 13, '0', "202001010000"), 0x8618u) << "the creation date is the server's";
  // The type is checked against known ones, so this write passes while "NOPE" below gets 0x860E.
  // It is sent without padding and read back with it.
  EXPECT_EQ(setAttribute(kImage, 1, '0', "UMDV"), 0u);
  EXPECT_EQ(readAttribute(kImage, 1, 8).text(510), "UMDV    ");
  EXPECT_EQ(setAttribute(kImage, 1, '0', "NOPE"), 0x860Eu);
}

TEST_F(AttributeTest, RenamingOntoATakenNameIsRefusedWithTheIdInTheWay) {
  // Calls the handler directly because setAttribute hands back just the code, and the id of the
  // object holding the name is in the reply's item 500.
  ObjectReply reply = objects::handleObjectRequest(
      store, "", 3, 1, request().text(100, kImage).u16(110, 15).text(120, "0").text(130, "Welcome clip").bytes());
  EXPECT_EQ(reply.returnCode, 0x8615u);
  EXPECT_EQ(StreamReader::parse(reply.data)->text(500), kClip);
  // The refused rename must leave the old name in place.
  EXPECT_EQ(readAttribute(kImage, 15, 50).text(510), "Harbour picture");
  EXPECT_EQ(setAttribute(kImage, 15, '0', ""), 0x860Fu);
}

TEST_F(AttributeTest, BlocksComeWholeInItem520WithTheirLengthIn530) {
  std::string text(300, 'L');
  // A block is answered whole or not at all: 300 bytes fit a buffer of 300, while 299 gives
  // 0x8633. Unlike a list there is no partial answer, but item 530 still tells the length needed.
  ASSERT_EQ(setAttribute(kFolder, 1902, '0', text.c_str()), 0u);
  Answer a = readAttribute(kFolder, 1902, 300);
  EXPECT_EQ(a.code, 0u);
  EXPECT_EQ(a.u32(530), 300u);
  EXPECT_EQ(a.text(520), text);
  Answer small = readAttribute(kFolder, 1902, 299);
  EXPECT_EQ(small.code, 0x8633u);
  EXPECT_EQ(small.u32(530), 300u);

  // Search criteria travel as raw bytes whose first u32 (PC order) is their length.
  std::vector<uint8_t> record = {12, 0, 0, 0, 1, 0, 2, 0, 'A', 'B', 'C', 0};
  // Sends the bytes with raw() so that they are not converted as text. The record's first four
  // bytes, least significant first, say 12, which is the size of the whole vector including those
  // four bytes.
  auto setCriteria = [&](const std::vector<uint8_t>& bytes) {
    return call(3, request().text(100, kFolder).u16(110, 1903).text(120, "0").raw(130, bytes)).code;
  };
  Answer empty = readAttribute(kFolder, 1903, 1413);
  EXPECT_EQ(empty.code, 0u);
  EXPECT_EQ(empty.u32(530), 0u);
  ASSERT_EQ(setCriteria(record), 0u);
  Answer stored = readAttribute(kFolder, 1903, 1413);
  EXPECT_EQ(*stored.items.raw(520), record);
  // One byte less than the 12 stored.
  EXPECT_EQ(readAttribute(kFolder, 1903, 11).code, 0x8633u);
  std::vector<uint8_t> lying = record;
  // The record now claims 13 bytes but still has 12, and the mismatch must be refused.
  lying[0] = 13;
  EXPECT_EQ(setCriteria(lying), 0x614u);
  EXPECT_EQ(*readAttribute(kFolder, 1903, 1413).items.raw(520), record) << "a refused record changes nothing";
}

TEST_F(AttributeTest, RecordsCarryEveryFieldAtItsServerWidth) {
  ASSERT_EQ(setAttribute(kClip, 7, '0', "C:/MEDIA/WELCOME.WAV"), 0u);
  const std::string shadow = createObject("US", "", kFolder);
  // Attribute 6 points the shadow at the clip. Items 1040 and 1120 below show the link, and item
  // 1130 answers the mask for the target.
  ASSERT_EQ(setAttribute(shadow, 6, '0', kClip.c_str()), 0u);
  struct Field {
    uint16_t item;
    size_t width;
  } fields[] = {{1000, 20}, {1010, 50}, {1020, 50}, {1030, 8},   {1040, 1},  {1050, 12}, {1060, 16}, {1070, 298},
                {1080, 259}, {1090, 76}, {1100, 54}, {1110, 4}, {1120, 20}, {1130, 4},  {1140, 76}};
  // The two records share their first 14 fields, whose widths add up to 872, the length attribute
  // 17 asks for. Attribute 1905 appends item 1140 with 76 bytes, which makes 948, yet it takes an
  // expected length of 949 and refuses 948.
  for (uint16_t attribute : {17, 1905}) {
    // Read as STRANGER, who has no entry of his own, so the masks come from the public
    // authorities.
    Answer a = readAttribute(shadow, attribute, attribute == 17 ? 872 : 949, "STRANGER");
    ASSERT_EQ(a.code, 0u);
    size_t expectedItems = attribute == 17 ? 14 : 15;
    ASSERT_EQ(a.items.packets().size(), expectedItems);
    for (size_t i = 0; i < expectedItems; ++i) {
      EXPECT_EQ(a.items.packets()[i].itemId, fields[i].item);
      EXPECT_EQ(a.items.packets()[i].body.size(), fields[i].width) << fields[i].item;
    }
    EXPECT_EQ(a.text(1040), "1");
    EXPECT_EQ(a.text(1120), kClip);
    // The masks are the reading user's: the shadow took the folder's public
    // *CHANGE, the clip's public has *USE.
    EXPECT_EQ(a.u32(1110), 0x79u);
    // These are the masks function 8 answers for the same authorities: 0x79 for *CHANGE and 0x09
    // for *USE.
    EXPECT_EQ(a.u32(1130), 0x09u);
  }
  Answer clip = readAttribute(kClip, 1905, 949);
  EXPECT_EQ(clip.text(1010), objects::padded("Welcome clip", 50));
  EXPECT_EQ(clip.text(1080), objects::padded("C:/MEDIA/WELCOME.WAV", 259));
  EXPECT_EQ(clip.text(1120), std::string(20, ' ')) << "no shadow target";
  // One byte below what each record needs. The reply then has no items at all, not even a length
  // as blocks and lists give.
  for (auto c : {std::pair<uint16_t, uint32_t>{17, 871}, {1905, 948}}) {
    Answer small = readAttribute(kClip, c.first, c.second);
    EXPECT_EQ(small.code, 0x8633u);
    EXPECT_TRUE(small.items.packets().empty());
  }
}

TEST_F(AttributeTest, ReadingNeedsAuthorityAndChangingNeedsMore) {
  EXPECT_EQ(readAttribute(kClip, 15, 50, "STRANGER").code, 0u) << "the public may use the clip";
  EXPECT_EQ(setAttribute(kClip, 11, '0', "x", nullptr, "STRANGER"), 0x860Au);
  // Changes the public's entry to *EXCLUDE, so the read that passed at the top of the test is now
  // refused.
  ASSERT_EQ(call(17, request().text(100, kClip).text(110, "*PUBLIC").text(120, "1").text(130, "*EXCLUDE").u32(150, 0))
                .code,
            0u);
  EXPECT_EQ(readAttribute(kClip, 15, 50, "STRANGER").code, 0x860Au);
}

TEST_F(AttributeTest, DateAndTimeNeedsNoData) {
  // The request data is empty, and the reply still has data version 1 although 0 is passed where
  // other calls pass 1.
  ObjectReply reply = objects::handleObjectRequest(store, "", 14, 0, {});
  EXPECT_EQ(reply.returnCode, 0u);
  EXPECT_EQ(reply.dataVersion, 1u);
  EXPECT_EQ(StreamReader::parse(reply.data)->text(500), "2026121114400000");
}

// Pins the stream format. A packet is a 4-byte length that counts itself, a 2-byte type, a 2-byte
// item id and the body, with the high byte first. The id packet has length 0x1C = 28, made of 8
// bytes of header and 20 EBCDIC characters, and item 0x64 = 100. Type 1 is text, 2 a u16 and 3 a
// u32.
TEST_F(AttributeTest, WholeRequestAndReplyByteForByte) {
  // Function 2 for the clip's name, as the PC's converted stream arrives.
  const std::vector<uint8_t> request = {
      0x00, 0x00, 0x00, 0x0A, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01,
      0x00, 0x00, 0x00, 0x1C, 0x00, 0x01, 0x00, 0x64, 0xD8, 0xD9, 0xE5, 0xD5, 0xC3, 0xD3, 0xC9, 0xD7,
      0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF1,
      0x00, 0x00, 0x00, 0x0A, 0x00, 0x02, 0x00, 0x6E, 0x00, 0x0F,
      0x00, 0x00, 0x00, 0x0C, 0x00, 0x03, 0x00, 0x78, 0x00, 0x00, 0x00, 0x32};
  ObjectReply reply = objects::handleObjectRequest(store, 2, 1, request);
  EXPECT_EQ(reply.returnCode, 0u);
  EXPECT_EQ(reply.dataVersion, 1u);
  // One text packet of 0x14 = 20 bytes: 8 of header and the 12 characters of the name, in item
  // 0x1FE = 510.
  EXPECT_EQ(reply.data, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x14, 0x00, 0x01, 0x01, 0xFE, 0xE6, 0x85, 0x93, 0x83,
                                              0x96, 0x94, 0x85, 0x40, 0x83, 0x93, 0x89, 0x97}));
}

TEST_F(AttributeTest, ASequencesMembersInAShortBufferComeWithTheirTotal) {
  // The image is added twice on purpose, so the total is 3 x 20 = 60 and the duplicate counts
  // towards it.
  for (const std::string& member : {kImage, kClip, kImage}) ASSERT_EQ(setAttribute(kFolder, 1901, '1', member.c_str()), 0u);
  // One byte short of a single member, so nothing is sent but the total.
  Answer none = readAttribute(kFolder, 1901, 19);
  EXPECT_EQ(none.code, 0x8633u);
  EXPECT_EQ(none.u32(530), 60u);
  EXPECT_TRUE(none.all(500).empty());
  Answer some = readAttribute(kFolder, 1901, 40);
  EXPECT_EQ(some.code, 0x8634u);
  EXPECT_EQ(some.u32(530), 60u);
  EXPECT_EQ(some.all(500).size(), 2u);
  EXPECT_EQ(readAttribute(kFolder, 1901, 60).code, 0u);
}

// The faults a test asks the server for reach the object service through its
// hooks: the next reads of a general record and sets of a sequence's members
// answer the code asked for (removes alone, when only they are planned to
// fail), and a saved sequence is logged.
TEST_F(AttributeTest, PlannedCodesAnswerGeneralRecordsAndMemberSetsOnce) {
  // Keyed by the hook's fault name. An entry is erased when it is taken, so it answers a single
  // request, and the same request repeated must then succeed.
  std::map<std::string, uint32_t> planned = {{"obj.general_record_code", 0x8608},
                                             {"obj.sequence_set_code", 0x860A}};
  std::vector<std::string> logged;
  objects::ObjectHooks hooks;
  // Returning true tells the service that the fault is planned, with its code written through
  // value. For false, value stays untouched.
  hooks.takeFault = [&](const std::string& name, uint32_t* value) {
    auto it = planned.find(name);
    if (it == planned.end()) return false;
    *value = it->second;
    planned.erase(it);
    return true;
  };
  hooks.log = [&](const std::string& line) { logged.push_back(line); };
  // Goes to the handler directly in order to pass the hooks.
  auto withHooks = [&](uint32_t function, const StreamWriter& w) {
    return objects::handleObjectRequest(store, "", function, 1, w.bytes(), &hooks).returnCode;
  };
  // Reading another attribute must not use up the planned general record code, or the next line
  // would get 0.
  EXPECT_EQ(withHooks(2, request().text(100, kClip).u16(110, 15).u32(120, 50)), 0u) << "other attributes are read";
  EXPECT_EQ(withHooks(2, request().text(100, kClip).u16(110, 17).u32(120, 872)), 0x8608u);
  EXPECT_EQ(withHooks(2, request().text(100, kClip).u16(110, 17).u32(120, 872)), 0u);
  StreamWriter add = request();
  add.text(100, kFolder).u16(110, 1901).text(120, "1").text(130, kClip);
  EXPECT_EQ(withHooks(3, add), 0x860Au);
  EXPECT_EQ(withHooks(3, add), 0u);
  // 20 bytes are one member: the refused add stored nothing and the second one did.
  EXPECT_EQ(readAttribute(kFolder, 1901, 21).u32(530), 20u);
  // A planned refusal of removes lets adds through.
  planned["obj.sequence_remove_code"] = 0x860A;
  // The clip is now in the sequence twice. The removes below therefore start from 40 bytes.
  EXPECT_EQ(withHooks(3, add), 0u);
  StreamWriter remove = request();
  remove.text(100, kFolder).u16(110, 1901).text(120, "3").text(130, kClip);
  EXPECT_EQ(withHooks(3, remove), 0x860Au);
  // Still both members, since the refused remove took nothing away.
  EXPECT_EQ(readAttribute(kFolder, 1901, 41).u32(530), 40u);
  EXPECT_EQ(withHooks(3, remove), 0u);
  // A remove takes out one occurrence, not each member with that id, so 20 bytes stay.
  EXPECT_EQ(readAttribute(kFolder, 1901, 21).u32(530), 20u);
  EXPECT_EQ(withHooks(3, request().text(100, kFolder).u16(110, 1906).text(120, "3")), 0u);
  // The whole log is compared, so the adds and removes above must not have written a line.
  EXPECT_EQ(logged, (std::vector<std::string>{"OBJECTS " + kFolder + " attribute 1906 action 3 (sequence saved)"}));
}
