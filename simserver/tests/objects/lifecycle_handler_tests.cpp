// Functions 1, 5, 12 and 13: create, delete, copy and move.
#include "object_test_support.h"

using namespace objects_test;

// Sends create, delete, copy and move requests to a freshly seeded store and checks the answer
// code, the reply items and what the store holds afterwards. The helpers turn their arguments into
// a request stream and pass it to call of the base fixture. Results are then read back with
// readAttribute, or straight from the store through contents and find. The test framework builds a
// new fixture for each test, so a test may rename, move or delete sample objects without harm to
// the next one. Within a test the order of steps matters, because later checks build on earlier
// changes.
class LifecycleTest : public ObjectServerTest {
 protected:
  // A null name leaves item 110 out, while an empty name sends it empty, so both cases can be
  // tested. An empty parent leaves item 120 out. The type is padded with blanks to 8 characters.
  Answer create(const std::string& type, const char* name, const std::string& parent, const std::string& user = "") {
    StreamWriter w = request();
    w.fixedText(100, type, 8);
    if (name) w.text(110, name);
    if (!parent.empty()) w.text(120, parent);
    return call(1, w, user);
  }
  // A null name leaves item 120 out and the copy keeps the name of its source. withData goes out
  // unchecked, so a test can also send a flag the server refuses.
  Answer copy(const std::string& id, const std::string& target, const char* name, const char* withData) {
    StreamWriter w = request();
    w.text(100, id).text(110, target);
    if (name) w.text(120, name);
    w.text(130, withData);
    return call(12, w);
  }
  Answer move(const std::string& id, const std::string& target, const char* name) {
    StreamWriter w = request();
    w.text(100, id).text(110, target);
    if (name) w.text(120, name);
    return call(13, w);
  }
  // With force "0" the server deletes only if nothing stands in the way and otherwise answers a
  // question code; "1" deletes regardless of dependants or contents.
  Answer remove(const std::string& id, const char* force) { return call(5, request().text(100, id).text(110, force)); }
  // Keeps the order in which the store lists the children, which the folder copy test compares
  // exactly.
  std::vector<std::string> contents(const std::string& container) {
    std::vector<std::string> names;
    for (const auto* o : store.children(container)) names.push_back(o->name);
    return names;
  }
};

TEST_F(LifecycleTest, CreateMakesAnOwnedObjectInItsContainer) {
  Answer a = create("UGC", "New folder", kFolder, "EDITOR");
  ASSERT_EQ(a.code, 0u);
  std::string id = a.text(500);
  ASSERT_EQ(id.size(), 20u);
  EXPECT_EQ(readAttribute(id, 16, 20).text(510), kFolder);
  EXPECT_EQ(readAttribute(id, 1, 8).text(510), "UGC     ");
  EXPECT_EQ(call(6, request().text(100, id)).text(500), "EDITOR    ");
  // The fixture's fixed clock makes the creation time predictable: year, month, day, hour and
  // minute in UTC, 12 digits.
  EXPECT_EQ(readAttribute(id, 13, 12).text(510), "202612111440");
  Answer inRoot = create("UMDV", "Video", "");
  ASSERT_EQ(inRoot.code, 0u) << "without a parent the object goes into the root container";
  EXPECT_EQ(readAttribute(inRoot.text(500), 16, 20).text(510), kRoot);
}

TEST_F(LifecycleTest, CreateChecksTypeNameAndContainer) {
  // The case table keeps only a pointer to these characters, so the string has to outlive the
  // loop.
  const std::string longName(51, 'n');
  struct Case {
    const char* type;
    const char* name;
    std::string parent;
    uint32_t code;
  } cases[] = {
      {"US", "Named shadow", kFolder, 0x860F}, {"UGC", nullptr, kFolder, 0x860F},
      {"UGC", "", kFolder, 0x860F},           {"UGC", longName.c_str(), kFolder, 0x860F},
      {"NOPE", "x", kFolder, 0x860E},          {"us", "lower-case is not the shadow type", kFolder, 0x860E},
      {"UGC", "In a clip", kClip, 0x8616},     {"UGC", "Nowhere", "QRVNNONE000000000001", 0x8616},
  };
  for (const Case& c : cases) EXPECT_EQ(create(c.type, c.name, c.parent).code, c.code) << c.type << "/" << (c.name ? c.name : "-");
  // Built by hand because the create helper pads to 8 and could not send a field of 9.
  EXPECT_EQ(call(1, request().fixedText(100, "UGC", 9).text(110, "x")).code, 0x860Eu) << "a type of 9 characters";
  EXPECT_EQ(create("US", nullptr, kFolder).code, 0u);
  EXPECT_EQ(create("UGC", "Not mine", kFolder, "STRANGER").code, 0u) << "the folder's public may add";
  EXPECT_EQ(create("UGC", "Not mine", kClip, "STRANGER").code, 0x8616u);
  // Cuts the public down to *USE on the folder. It has to come after the successful create by
  // STRANGER above, which relies on the seeded authority; the same request is then refused with
  // 0x860A.
  ASSERT_EQ(call(17, request().text(100, kFolder).text(110, "*PUBLIC").text(120, "1").text(130, "*USE").u32(150, 0)).code, 0u);
  EXPECT_EQ(create("UGC", "Other", kFolder, "STRANGER").code, 0x860Au);
}

TEST_F(LifecycleTest, NameConflictsAnswer8615WithTheIdInTheWay) {
  Answer created = create("UMDV", "Welcome clip", kFolder);
  EXPECT_EQ(created.code, 0x8615u);
  EXPECT_EQ(created.text(510), kClip);
  // Unlike copy, a refused create leaves item 500 out altogether.
  EXPECT_FALSE(created.items.has(500));
  EXPECT_EQ(create("UMDV", "Welcome clip", kRoot).code, 0u) << "names are per container";

  // Copy answers item 500 either way: a blank id when nothing was made.
  Answer copied = copy(kImage, kFolder, "Welcome clip", "0");
  EXPECT_EQ(copied.code, 0x8615u);
  EXPECT_EQ(copied.text(500), std::string(20, ' '));
  EXPECT_EQ(copied.text(510), kClip);
  // Without a new name the copy would be a second "Welcome clip" in the same folder, so the object
  // in the way is the source itself.
  Answer ontoItself = copy(kClip, kFolder, nullptr, "1");
  EXPECT_EQ(ontoItself.code, 0x8615u);
  EXPECT_EQ(ontoItself.text(510), kClip);

  // Move carries the id in the way in item 500.
  Answer moved = move(kImage, kFolder, "Welcome clip");
  EXPECT_EQ(moved.code, 0x8615u);
  EXPECT_EQ(moved.text(500), kClip);
  EXPECT_EQ(readAttribute(kImage, 15, 50).text(510), "Harbour picture") << "a refused move changes nothing";
  EXPECT_EQ(move(kImage, kFolder, "Harbour picture").code, 0u) << "its own name is not in its way";
  // Still the two seeded objects: the refused requests added nothing and the move onto its own
  // place made no duplicate.
  EXPECT_EQ(contents(kFolder).size(), 2u);
}

TEST_F(LifecycleTest, CopyMakesNewObjectsWithOrWithoutData) {
  // Gives the clip a value in attribute 7, so that the copy without data below has something to
  // leave behind.
  ASSERT_EQ(setAttribute(kClip, 7, '0', "C:/MEDIA/WELCOME.WAV"), 0u);
  std::string target = createObject("UGC", "Target", kRoot);
  Answer withData = copy(kClip, target, nullptr, "1");
  ASSERT_EQ(withData.code, 0u);
  std::string copyId = withData.text(500);
  EXPECT_NE(copyId, kClip);
  EXPECT_EQ(readAttribute(copyId, 15, 50).text(510), "Welcome clip");
  EXPECT_EQ(readAttribute(copyId, 18, 76).text(510), "OBJECTS/WELCOME.WAV");
  // Item 530 gives a size and not a number of keywords: AUDIO and WELCOME at 50 bytes each make
  // 100.
  EXPECT_EQ(readAttribute(copyId, 2, 100).u32(530), 100u) << "keywords travel with the copy";
  Answer bare = copy(kClip, target, "Bare clip", "0");
  ASSERT_EQ(bare.code, 0u);
  // Flag "0" drops the values of attributes 18 and 7, though the source has both.
  EXPECT_EQ(readAttribute(bare.text(500), 18, 76).text(510), "");
  EXPECT_EQ(readAttribute(bare.text(500), 7, 259).text(510), "");
  EXPECT_EQ(copy(kClip, target, nullptr, "2").code, 0x614u);

  // A folder is copied with its contents, but never into itself.
  Answer folder = copy(kFolder, target, nullptr, "0");
  ASSERT_EQ(folder.code, 0u);
  // The children are copied in their old order and keep their names, which cannot collide because
  // the new folder starts empty.
  EXPECT_EQ(contents(folder.text(500)), (std::vector<std::string>{"Welcome clip", "Harbour picture"}));
  EXPECT_EQ(copy(kFolder, kFolder, "Inside", "0").code, 0x8616u);
  EXPECT_EQ(copy(kRoot, target, "Root copy", "0").code, 0x860Au);
}

TEST_F(LifecycleTest, MoveChangesContainerAndName) {
  std::string target = createObject("UGC", "Target", kRoot);
  ASSERT_EQ(move(kClip, target, "Moved clip").code, 0u);
  // The moved object is still found under its old id, where a copy would have got a new one.
  EXPECT_EQ(readAttribute(kClip, 16, 20).text(510), target);
  EXPECT_EQ(readAttribute(kClip, 15, 50).text(510), "Moved clip");
  EXPECT_EQ(move(kFolder, kFolder, nullptr).code, 0x8616u);
  // Puts a folder inside kFolder, so the next move would close a ring: kFolder in inner, inner in
  // kFolder.
  std::string inner = createObject("UGC", "Inner", kFolder);
  EXPECT_EQ(move(kFolder, inner, nullptr).code, 0x8616u) << "a folder cannot go below itself";
  EXPECT_EQ(move(kRoot, target, nullptr).code, 0x860Au);
  EXPECT_EQ(move(kImage, kClip, nullptr).code, 0x8616u) << "a clip is no container";
}

TEST_F(LifecycleTest, DeleteAsksForConfirmationOfDependantsThenForces) {
  // The empty name makes createObject leave item 110 out, as type US is refused when it has a
  // name.
  std::string shadow = createObject("US", "", kRoot);
  ASSERT_EQ(setAttribute(shadow, 6, '0', kClip.c_str()), 0u);
  std::string key = createObject("UK", "Key", kRoot);
  ASSERT_EQ(setAttribute(key, 5, '1', kClip.c_str()), 0u);
  std::string sequence = createObject("UMS", "Sequence", kRoot);
  ASSERT_EQ(setAttribute(sequence, 1901, '1', kClip.c_str()), 0u);

  Answer asked = remove(kClip, "0");
  EXPECT_EQ(asked.code, 0x8642u);
  // 7 is 1 + 2 + 4, one bit for each kind of dependant set up above (shadow, key, sequence). A
  // plain count would have been 3.
  EXPECT_EQ(asked.u32(500), 0x7u);
  ASSERT_TRUE(store.find(kClip));
  // The invalid flag is tried while the clip still exists, so the code can only come from the
  // flag.
  EXPECT_EQ(remove(kClip, "2").code, 0x614u);
  EXPECT_EQ(remove(kClip, "1").code, 0u);
  EXPECT_FALSE(store.find(kClip));
  EXPECT_EQ(readAttribute(key, 5, 100).u32(530), 0u) << "the key no longer holds the deleted clip";
  EXPECT_EQ(readAttribute(sequence, 1901, 100).u32(530), 0u);
  EXPECT_EQ(readAttribute(shadow, 6, 20).text(510), "");
  EXPECT_EQ(remove(kImage, "0").code, 0u) << "no dependants: deleted at once";
  EXPECT_EQ(remove(kImage, "0").code, 0x8616u);
}

TEST_F(LifecycleTest, DeletingAFolderThatHoldsObjectsNeedsForce) {
  Answer asked = remove(kFolder, "0");
  EXPECT_EQ(asked.code, 0x8643u);
  // The meaning of item 500 depends on the code: a count with 0x8643, but flags with 0x8642.
  EXPECT_EQ(asked.u32(500), 2u) << "the number of objects it holds";
  EXPECT_EQ(remove(kFolder, "1").code, 0u);
  EXPECT_FALSE(store.find(kClip));
  EXPECT_FALSE(store.find(kImage));
  EXPECT_EQ(remove(kRoot, "1").code, 0x860Au) << "the root container stays";
}

TEST_F(LifecycleTest, DeleteNeedsDeleteAuthority) {
  // Force is set, so no question about dependants can hide the missing authority.
  EXPECT_EQ(call(5, request().text(100, kClip).text(110, "1"), "STRANGER").code, 0x860Au);
  EXPECT_TRUE(store.find(kClip));
}
