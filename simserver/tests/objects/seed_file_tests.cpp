// The description file of sample objects.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "object_test_support.h"

using namespace objects_test;

// Loads object descriptions from the sample file and from short texts, then checks the objects,
// lists and devices they produce, the messages for mistakes and the files placed in a share. No
// fixture is used: each test makes its own store, and one loader call fills it or returns false
// with the reason in error. Settings the loader depends on, such as shareRoot, have to be in place
// before that call.
TEST(SeedFile, SampleObjectsLoad) {
  ObjectStore store;
  std::string error;
  ASSERT_TRUE(objects::loadObjectSeed(store, samplePath(), error)) << error;
  EXPECT_EQ(store.rootId(), kRoot);
  EXPECT_EQ(store.defaultUser, "QRVNUSER");
  // Stops here if the object is missing, since the next lines dereference the pointer.
  ASSERT_TRUE(store.find(kImage));
  EXPECT_EQ(store.find(kImage)->parentId, kFolder);
  EXPECT_EQ(store.find(kImage)->type, "UMDI    ");
  // A list attribute is kept under its number with its values in order; at throws if the attribute
  // was never set, which fails the test.
  EXPECT_EQ(store.find(kClip)->lists.at(2), (std::vector<std::string>{"AUDIO", "WELCOME"}));
  EXPECT_EQ(store.find(kClip)->changed, "2026010510150000");
  EXPECT_EQ(store.devices.size(), 3u);
  EXPECT_EQ(store.connectors.size(), 2u);
}

TEST(SeedFile, MistakesNameTheirLine) {
  const std::string root = "object QRVNROOT000000000001 UGC\n";
  // Mistakes seen only in the whole text, such as no root or an unknown parent, are expected
  // without a line number. An object without a parent counts as a root, hence the message about a
  // second one. "ABC" fails as half a byte is left over, "XY" as it has no hexadecimal digits. The
  // prefix QRVNOBJ0000000000000 already fills the 20 characters of an id and leaves no room for a
  // number.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "no root container"},
      {"name \"x\"\n", "line 1: name outside an object"},
      {root + "name \"open\n", "line 2: unclosed quote"},
      {root + "object SHORT UGC\n", "line 2: bad object id or type"},
      {root + "object QRVNOBJ0000000000001 NOPE\n", "line 2: bad object id or type"},
      {root + "object QRVNOBJ0000000000001 UGC\nparent QRVNNONE000000000001\n", "parent QRVNNONE000000000001 not known"},
      {root + "object QRVNOBJ0000000000001 UGC\n", "object QRVNOBJ0000000000001 twice, or a second root"},
      {root + "attr 13 \"202601010000\"\n", "line 2: attribute 13 cannot be set"},
      {root + "authority X *MOST\n", "line 2: unknown authority *MOST"},
      {root + "colour blue\n", "line 2: unknown statement colour"},
      {root + "thumbnail 40 1000 1000 24\n", "line 2: thumbnail too large"},
      {root + "criteria ABC\n", "line 2: criteria: hexadecimal bytes"},
      {root + "criteria XY\n", "line 2: criteria: hexadecimal bytes"},
      {root + "objects 0 QRVNOBJ UMDA \"Clip\"\n", "line 2: bad numbered objects"},
      {root + "objects 5 QRVNOBJ0000000000000 UMDA \"Clip\"\n", "line 2: bad numbered objects"},
      {root + "objects 5 QRVNOBJ NOPE \"Clip\"\n", "line 2: bad numbered objects"},
      {root + "members 5 QRVNOBJ0000000000000\n", "line 2: bad members"},
  };
  for (const Case& c : cases) {
    // A new store for each case, so the root of the case before is not taken for a duplicate.
    ObjectStore store;
    std::string error;
    EXPECT_FALSE(objects::loadObjectSeedText(store, c.text, error)) << c.text;
    // Looks for the expected text anywhere in the message, which may say more around it.
    EXPECT_NE(error.find(c.error), std::string::npos) << error << " / expected " << c.error;
  }
}

// Numbered objects lie in the object that names them; numbered members and
// stored criteria belong to it.
TEST(SeedFile, NumberedObjectsMembersAndCriteria) {
  ObjectStore store;
  std::string error;
  ASSERT_TRUE(objects::loadObjectSeedText(store,
                                          "object QRVNROOT000000000001 UGC\n"
                                          "  objects 12 QRVNOBJ UMDA \"Clip\"\n"
                                          "object QRVNKEY0000000000001 UK\n"
                                          "  parent QRVNROOT000000000001\n"
                                          "  members 3 QRVNOBJ\n"
                                          "  criteria 2100000001\n",
                                          error))
      << error;
  // The number is filled with zeros to bring the id to 20 characters: QRVNOBJ and 13 digits. The
  // name takes the number without zeros.
  const objects::ServerObject* twelfth = store.find("QRVNOBJ0000000000012");
  ASSERT_TRUE(twelfth);
  EXPECT_EQ(twelfth->parentId, "QRVNROOT000000000001");
  EXPECT_EQ(twelfth->name, "Clip 12");
  EXPECT_EQ(twelfth->type, "UMDA    ");
  EXPECT_TRUE(store.find("QRVNOBJ0000000000001"));
  // Numbering starts at 1 and ends at the count, so 12 objects stop before 13.
  EXPECT_FALSE(store.find("QRVNOBJ0000000000013"));
  const objects::ServerObject* key = store.find("QRVNKEY0000000000001");
  ASSERT_TRUE(key);
  // Members are numbered by the same rule as objects, so they name the first three clips made
  // above.
  EXPECT_EQ(key->lists.at(5), (std::vector<std::string>{"QRVNOBJ0000000000001", "QRVNOBJ0000000000002",
                                                        "QRVNOBJ0000000000003"}));
  // Each pair of digits becomes one byte: 21 00 00 00 01.
  EXPECT_EQ(key->searchCriteria, (std::vector<uint8_t>{0x21, 0, 0, 0, 1}));
}

// Numbered devices join the listed ones; numbered values fill a list
// attribute.
TEST(SeedFile, NumberedDevicesAndValues) {
  ObjectStore store;
  std::string error;
  ASSERT_TRUE(objects::loadObjectSeedText(store,
                                          "device 10 Y \"VCR1            STUDIO A DECK\" \"VR-200\" \"Deck\"\n"
                                          "devices 105 11 N DECK\n"
                                          "object QRVNROOT000000000001 UGC\n"
                                          "  values 2 150 \"Keyword\"\n",
                                          error))
      << error;
  // One listed device and 105 numbered ones. The listed one takes index 0, so here index and
  // device number agree.
  ASSERT_EQ(store.devices.size(), 106u);
  // The name is padded to 16 characters and the description follows, as in the listed device's
  // text.
  EXPECT_EQ(store.devices[105].text, "DECK105         FIXTURE DEVICE 105");
  EXPECT_EQ(store.devices[105].type, 11);
  EXPECT_EQ(store.devices[105].flag, 'N');
  const objects::ServerObject* root = store.find("QRVNROOT000000000001");
  ASSERT_TRUE(root);
  ASSERT_EQ(root->lists.at(2).size(), 150u);
  // Values are numbered from 1, so index 149 holds number 150.
  EXPECT_EQ(root->lists.at(2)[149], "Keyword 150");
  for (const char* bad : {"devices 0 11 N DECK\n", "devices 3 11 NO DECK\n", "devices 3 11 N DECKWITHALONGHEAD\n",
                          "object QRVNROOT000000000001 UGC\n  values 15 3 \"Name\"\n"}) {
    ObjectStore other;
    EXPECT_FALSE(objects::loadObjectSeedText(other, bad, error)) << bad;
  }
}

// With a folder share, the seeded repository files are there; a file that
// exists already keeps its data.
TEST(SeedFile, RepositoryFilesOfTheSeedAreInTheShare) {
  namespace fs = std::filesystem;
  // mkdtemp writes the generated name over the six X, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/seedshareXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const std::string share = pattern;
  fs::create_directories(share + "/OBJECTS");
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the loader looks for it.
  std::ofstream(share + "/OBJECTS/HARBOUR.BMP") << "kept";
  ObjectStore store;
  // Has to be set before loading, as the loader creates the files there.
  store.shareRoot = share;
  std::string error;
  ASSERT_TRUE(objects::loadObjectSeed(store, samplePath(), error)) << error;
  std::ifstream clip(share + "/OBJECTS/WELCOME.WAV"), image(share + "/OBJECTS/HARBOUR.BMP");
  std::string clipText, imageText;
  std::getline(clip, clipText);
  std::getline(image, imageText);
  // The clip's file did not exist and was made by the loader, with the object's id and path in its
  // first line.
  EXPECT_EQ("Sample data of object QRVNCLIP000000000001 (OBJECTS/WELCOME.WAV)", clipText);
  EXPECT_EQ("kept", imageText);
  fs::remove_all(share);
}
