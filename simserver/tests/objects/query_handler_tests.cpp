// Functions 4 and 19: objects by an attribute and by criteria.
#include "object_test_support.h"

using namespace objects_test;

namespace {

// Checks which objects the two queries find, in which order, and how a reply is cut when the
// caller's room is too small. byAttribute and criteria build the requests, ids collects the found
// ids from item 510, and names looks those up in the store. A Term is one condition of a criteria
// query; its connector ties it to the next term, with 0 for and, 1 for or, and 2 on the last term.
struct Term {
  uint16_t attribute;
  uint16_t op;
  std::string value;
  uint16_t connector;
};

}  // namespace

class QueryTest : public ObjectServerTest {
 protected:
  // expected is the room for the result in bytes. A null value leaves item 110 out, which asks for
  // objects that have any value in the attribute.
  Answer byAttribute(uint16_t attribute, const char* value, const char* partial, uint16_t format, uint32_t expected,
                     const std::string& user = "") {
    StreamWriter w = request();
    w.u16(100, attribute);
    if (value) w.text(110, value);
    w.text(120, partial).u16(130, format).u32(140, expected);
    return call(4, w, user);
  }
  StreamWriter criteria(const std::string& container, const char* children, const std::vector<Term>& terms,
                        uint16_t format = 1, uint32_t expected = 2000) {
    StreamWriter w = request();
    // The size the server checks against the number of terms: 36 bytes plus 76 for each, so one
    // term gives 112 and two give 188.
    w.u16(100, 1).u32(110, static_cast<uint32_t>(36 + 76 * terms.size()));
    // The container goes out with a zero character behind it, 21 characters for a 20-character id.
    w.text(120, container + std::string(1, '\0')).text(130, children).u16(140, format).u32(150, expected);
    w.u32(160, static_cast<uint32_t>(terms.size()));
    // The four items repeat as a group for each term, and the server has to pair them up by their
    // order.
    for (const Term& t : terms) w.u16(170, t.attribute).u16(180, t.op).text(190, t.value).u16(200, t.connector);
    return w;
  }
  // Item 510 carries an id only in format 1. Textual items are required, as the result of textOf
  // is dereferenced.
  static std::vector<std::string> ids(const Answer& a) {
    std::vector<std::string> out;
    for (const auto& p : a.all(510)) out.push_back(*StreamReader::textOf(p));
    return out;
  }
  // Every id in the answer has to exist in the store, because the result of find is dereferenced.
  std::vector<std::string> names(const Answer& a) {
    std::vector<std::string> out;
    for (const std::string& id : ids(a)) out.push_back(store.find(id)->name);
    return out;
  }
};

TEST_F(QueryTest, AttributeZeroListsAContainerInEveryFormat) {
  Answer a = byAttribute(0, kFolder.c_str(), "0", 1, 40);
  EXPECT_EQ(a.code, 0u);
  EXPECT_EQ(a.u32(500), 40u);
  EXPECT_EQ(a.u32(520), 2u);
  EXPECT_EQ(ids(a), (std::vector<std::string>{kClip, kImage}));

  // An id takes 20 bytes, a format 2 entry 872 and a format 9998 record 949. Only whole entries
  // are sent: room 39 holds one id (0x8634), room 19 none (0x8633), while the total stays 40.
  // Packets are items 500 and 520 plus 1, 14 or 15 for each entry, so two records give 2 + 30.
  struct Case {
    uint16_t format;
    uint32_t expected;
    uint32_t code;
    uint32_t total;
    uint32_t sent;
    size_t packets;
  } cases[] = {
      {1, 39, 0x8634, 40, 1, 3},     {1, 19, 0x8633, 40, 0, 2},        {1, 0, 0x8633, 40, 0, 2},
      {2, 1744, 0, 1744, 2, 2 + 28}, {2, 1743, 0x8634, 1744, 1, 2 + 14}, {9998, 1898, 0, 1898, 2, 2 + 30},
      {9998, 948, 0x8633, 1898, 0, 2},
  };
  for (const Case& c : cases) {
    Answer r = byAttribute(0, kFolder.c_str(), "0", c.format, c.expected);
    EXPECT_EQ(r.code, c.code) << c.format << "/" << c.expected;
    EXPECT_EQ(r.u32(500), c.total) << c.format << "/" << c.expected;
    EXPECT_EQ(r.u32(520), c.sent) << c.format << "/" << c.expected;
    EXPECT_EQ(r.items.packets().size(), c.packets) << c.format << "/" << c.expected;
  }
  Answer records = byAttribute(0, kFolder.c_str(), "0", 9998, 1898);
  EXPECT_EQ(records.all(1000).size(), 2u);
  // Texts in a record are padded to their full width, here 50 characters.
  EXPECT_EQ(*StreamReader::textOf(records.all(1010)[1]), objects::padded("Harbour picture", 50));
  EXPECT_EQ(byAttribute(0, "QRVNNONE000000000001", "0", 1, 40).code, 0x8616u);
  EXPECT_EQ(byAttribute(0, kFolder.c_str(), "0", 3, 40).code, 0x614u);
}

TEST_F(QueryTest, ByAttributeValueExactOrPartial) {
  EXPECT_EQ(names(byAttribute(15, "Welcome clip", "0", 1, 400)), (std::vector<std::string>{"Welcome clip"}));
  EXPECT_TRUE(ids(byAttribute(15, "Welcome cl", "0", 1, 400)).empty());
  // A partial search finds values that begin with the text, and the lower-case w shows that case
  // is ignored.
  EXPECT_EQ(names(byAttribute(15, "welcome cl", "1", 1, 400)),
            (std::vector<std::string>{"Welcome clip", "Welcome clip (German)"}));
  EXPECT_EQ(names(byAttribute(2, "HARBOUR", "0", 1, 400)), (std::vector<std::string>{"Harbour picture"}))
      << "any value of a list";
  // The type is stored padded to 8 characters, yet the short form matches it. The root container
  // is found as well.
  EXPECT_EQ(names(byAttribute(1, "UGC", "0", 1, 400)), (std::vector<std::string>{"Library", "Samples"}));
  EXPECT_EQ(names(byAttribute(18, nullptr, "0", 1, 400)),
            (std::vector<std::string>{"Welcome clip", "Harbour picture", "Welcome video (English)",
                                      "Welcome clip (German)", "Welcome sequence"}))
      << "without a value: the objects that have one";
  // An attribute that cannot be searched is an error and not an empty result.
  EXPECT_EQ(byAttribute(1905, "x", "0", 1, 400).code, 0x8618u);
}

TEST_F(QueryTest, OnlyObjectsTheUserMayReadAreFound) {
  ASSERT_EQ(call(17, request().text(100, kImage).text(110, "*PUBLIC").text(120, "1").text(130, "*EXCLUDE").u32(150, 0))
                .code,
            0u);
  // Sent as STRANGER because the exclusion above was given to *PUBLIC.
  Answer a = byAttribute(0, kFolder.c_str(), "0", 1, 400, "STRANGER");
  EXPECT_EQ(ids(a), (std::vector<std::string>{kClip}));
  EXPECT_EQ(a.u32(500), 20u) << "the total counts only what the user may see";
}

TEST_F(QueryTest, CriteriaWithAndOrAndTheChildFlag) {
  // Adds a level below the folder, so the child flag makes a difference. Both new objects carry
  // the fixed December date, which separates them from samples created in January.
  std::string sub = createObject("UGC", "Sub", kFolder);
  std::string clip2 = createObject("UMDA", "Second clip", sub);
  ASSERT_EQ(setAttribute(clip2, 2, '1', "AUDIO"), 0u);
  // In "and before or", the clip meets UMDA and Welcome, and the picture meets UMDI alone. If or
  // were bound first, the picture would fail UMDA and be lost. Dates are compared by their 8
  // digits although a time is stored too. The container itself is not a hit: the root is a UGC,
  // but only the folder below it is returned.
  struct Case {
    const char* what;
    std::string container;
    const char* children;
    std::vector<Term> terms;
    std::vector<std::string> found;
  } cases[] = {
      {"keyword, this container", kFolder, "0", {{2, 0, "AUDIO", 2}}, {kClip}},
      {"keyword, with children", kFolder, "1", {{2, 0, "audio", 2}}, {kClip, clip2}},
      {"and", kFolder, "1", {{2, 0, "AUDIO", 0}, {15, 9, "Second", 2}}, {clip2}},
      {"or", kFolder, "1", {{15, 0, "Harbour picture", 1}, {15, 9, "second", 2}}, {kImage, clip2}},
      {"and before or", kFolder, "1",
       {{1, 0, "UMDA", 0}, {15, 9, "Welcome", 1}, {1, 0, "UMDI", 2}}, {kClip, kImage}},
      {"not equal", kFolder, "0", {{1, 1, "UMDA", 2}}, {kImage, sub}},
      {"created on a date", kRoot, "1", {{13, 0, "20260105", 2}}, {kFolder, kClip, kImage}},
      {"created after a date", kRoot, "1", {{13, 4, "20260106", 2}}, {sub, clip2}},
      {"root, no children", kRoot, "0", {{1, 0, "UGC", 2}}, {kFolder}},
      // Attributes 21 and 22 hold no value here: their terms are taken and
      // met by nothing but a negative operator.
      {"attribute 21", kFolder, "1", {{21, 9, "QRVN", 2}}, {}},
      {"attribute 22 or a type", kFolder, "1", {{22, 0, "SEQ", 1}, {1, 0, "UMDA", 2}}, {kClip, clip2}},
      {"not attribute 21", kFolder, "0", {{21, 8, "QRVN", 2}}, {kClip, kImage, sub}},
  };
  for (const Case& c : cases) {
    Answer a = call(19, criteria(c.container, c.children, c.terms));
    EXPECT_EQ(a.code, 0u) << c.what;
    EXPECT_EQ(ids(a), c.found) << c.what;
  }
  // Room for exactly one of two hits: one record is sent, and item 500 still tells the full size
  // of 1898.
  Answer records = call(19, criteria(kFolder, "1", {{2, 0, "AUDIO", 2}}, 9998, 949));
  EXPECT_EQ(records.code, 0x8634u);
  EXPECT_EQ(records.u32(500), 2 * 949u);
  EXPECT_EQ(records.all(1140).size(), 1u);
}

TEST_F(QueryTest, MalformedCriteriaAreRefused) {
  // A valid term, so the calls using it can fail only for the flag or the container.
  std::vector<Term> one = {{15, 0, "x", 2}};
  EXPECT_EQ(call(19, criteria(kFolder, "2", one)).code, 0x8661u);
  EXPECT_EQ(call(19, criteria(kFolder, "0", {{15, 0, "x", 0}})).code, 0x865Du) << "the last connector is not 2";
  // Connector 2 ends the query, so it is refused on a term that has another behind it.
  EXPECT_EQ(call(19, criteria(kFolder, "0", {{15, 0, "x", 2}, {15, 0, "y", 2}})).code, 0x865Du);
  EXPECT_EQ(call(19, criteria(kFolder, "0", {{15, 10, "x", 2}})).code, 0x865Du) << "unknown operator";
  EXPECT_EQ(call(19, criteria("QRVNNONE000000000001", "0", one)).code, 0x8616u);
  // Put together by hand because criteria derives size and count from the same list and they could
  // never disagree. Size 112 and the items fit one term, while the count says two.
  StreamWriter wrongCount = request();
  wrongCount.u16(100, 1).u32(110, 112).text(120, kFolder).text(130, "0").u16(140, 1).u32(150, 100).u32(160, 2);
  wrongCount.u16(170, 15).u16(180, 0).text(190, "x").u16(200, 2);
  EXPECT_EQ(call(19, wrongCount).code, 0x865Du) << "n = 2 with the terms of one";
  // Everything fits one term except the size, which is 111 where 36 + 76 gives 112.
  Answer sized = call(19, request().u16(100, 1).u32(110, 111).text(120, kFolder).text(130, "0").u16(140, 1)
                              .u32(150, 100).u32(160, 1).u16(170, 15).u16(180, 0).text(190, "x").u16(200, 2));
  EXPECT_EQ(sized.code, 0x865Du) << "the query's server size disagrees with n";
}
