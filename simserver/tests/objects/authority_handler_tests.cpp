// Functions 6, 7, 8, 17 and 18: owner and authorities.
#include "object_test_support.h"

using namespace objects_test;

// Wraps the authority calls: setAuthority sends function 17, authorityOf asks function 8 for one
// user, and authorities lists an object's entries with function 18. The tests mostly change
// something with the first and check the effect through the other two.
class AuthorityTest : public ObjectServerTest {
 protected:
  // Names and words travel as 10 bytes padded with NULs, as the PC sends them.
  static std::string field(const std::string& text) {
    std::string f = text;
    // "*PUBLIC" gets three NULs. A text longer than 10 would be cut without notice, and
    // "NOSUCHLIST" just fits.
    f.resize(10, '\0');
    return f;
  }
  // A null user, word or list leaves its item out of the request, which is not the same as sending
  // an empty field: without a user the call is about the object's governing authorization list.
  // Action '0' adds, '1' changes and '2' removes.
  uint32_t setAuthority(const std::string& id, const char* user, char action, const char* word, const char* list,
                        const std::string& as = "") {
    StreamWriter w = request();
    w.text(100, id);
    if (user) w.text(110, field(user));
    w.text(120, std::string(1, action));
    if (word) w.text(130, field(word));
    if (list) w.text(140, field(list));
    w.u32(150, 0);
    return call(17, w, as).code;
  }
  // Gives the kind of authority and its mask: 1 is *ALL, 2 *CHANGE and 3 *USE. It checks the code
  // with EXPECT because a googletest ASSERT needs a function returning void. A missing kind
  // becomes 0xFFFF, which matches none of the expected values.
  std::pair<uint16_t, uint32_t> authorityOf(const std::string& id, const char* user, const std::string& as = "") {
    StreamWriter w = request();
    w.text(100, id);
    if (user) w.text(110, field(user));
    Answer a = call(8, w, as);
    EXPECT_EQ(a.code, 0u);
    return {a.items.u16(500).value_or(0xFFFF), a.u32(510)};
  }
  // Item 110 is the format, of which 1 is accepted, and a sizeOnly of 1 asks for the total without
  // entries.
  Answer authorities(const std::string& id, uint32_t expected, uint16_t sizeOnly = 0) {
    return call(18, request().text(100, id).u16(110, 1).u32(120, expected).u16(130, sizeOnly));
  }
  // Users and their authorities come as separate items and belong together by position. EXPECT
  // does not stop on unequal counts, so the loop ends at the shorter list.
  std::vector<std::pair<std::string, std::string>> entries(const Answer& a) {
    std::vector<std::pair<std::string, std::string>> out;
    auto users = a.all(540);
    auto words = a.all(550);
    EXPECT_EQ(users.size(), words.size());
    for (size_t i = 0; i < users.size() && i < words.size(); ++i)
      out.emplace_back(*StreamReader::textOf(users[i]), *StreamReader::textOf(words[i]));
    return out;
  }
};

TEST_F(AuthorityTest, OwnerIsReadAndHandedOver) {
  EXPECT_EQ(call(6, request().text(100, kClip)).text(500), "QRVNUSER  ");
  EXPECT_EQ(call(6, request().text(100, kRoot)).text(500), "QSECOFR   ");
  // Keeping: the old owner stays with *ALL.
  ASSERT_EQ(call(7, request().text(100, kClip).text(110, field("EDITOR")).text(120, "1")).code, 0u);
  EXPECT_EQ(call(6, request().text(100, kClip)).text(500), "EDITOR    ");
  EXPECT_EQ(authorityOf(kClip, "QRVNUSER").first, 1);
  // Not keeping: the old owner falls back to the public authority.
  ASSERT_EQ(call(7, request().text(100, kImage).text(110, field("EDITOR")).text(120, "0")).code, 0u);
  // Asked as EDITOR, the new owner. Kind 3 is the public's *USE, which shows that no entry was
  // kept for QRVNUSER.
  EXPECT_EQ(authorityOf(kImage, "QRVNUSER", "EDITOR").first, 3);
  // QRVNUSER is no longer the owner and has just *USE, so he cannot give the image away again.
  EXPECT_EQ(call(7, request().text(100, kImage).text(110, field("THIEF")).text(120, "0"), "QRVNUSER").code, 0x860Au);
  EXPECT_EQ(call(7, request().text(100, kFolder).text(120, "0")).code, 0x614u) << "no new owner";
  EXPECT_EQ(call(7, request().text(100, kFolder).text(110, field("X")).text(120, "2")).code, 0x614u);
  EXPECT_EQ(call(6, request()).code, 0x8616u) << "no object id";
}

TEST_F(AuthorityTest, UserAuthorityResolvesCurrentPublicAndAuthorizationLists) {
  EXPECT_EQ(authorityOf(kClip, "*CURRENT"), std::make_pair(uint16_t(1), 0x7Fu)) << "the signed-on user owns it";
  EXPECT_EQ(authorityOf(kClip, "*CURRENT", "STRANGER"), std::make_pair(uint16_t(3), 0x09u));
  EXPECT_EQ(authorityOf(kClip, nullptr, "STRANGER").first, 3) << "no user: the signed-on user";
  EXPECT_EQ(authorityOf(kFolder, "STRANGER"), std::make_pair(uint16_t(2), 0x79u));
  // The image's public authority taken from its authorization list.
  ASSERT_EQ(setAuthority(kImage, "*PUBLIC", '1', "*AUTL", "MEDIALIST"), 0u);
  // With *AUTL as its word, the public entry has no authority of its own and the answer is looked
  // up in MEDIALIST.
  EXPECT_EQ(authorityOf(kImage, "STRANGER").first, 3) << "the list's public has *USE";
  // The image must change hands first: as its owner QRVNUSER would have *ALL anyway, and the next
  // line would prove nothing about the list.
  ASSERT_EQ(call(7, request().text(100, kImage).text(110, field("EDITOR")).text(120, "0")).code, 0u);
  EXPECT_EQ(authorityOf(kImage, "QRVNUSER").first, 1) << "the list gives QRVNUSER *ALL";
}

TEST_F(AuthorityTest, AuthoritiesAreAddedChangedRemovedAndListed) {
  ASSERT_EQ(setAuthority(kClip, "EDITOR", '0', "*CHANGE", nullptr), 0u);
  ASSERT_EQ(setAuthority(kClip, "VIEWER", '0', "*USE", nullptr), 0u);
  ASSERT_EQ(setAuthority(kClip, "VIEWER", '1', "*EXCLUDE", nullptr), 0u);
  ASSERT_EQ(setAuthority(kClip, "*PUBLIC", '1', "*USE", nullptr), 0u);
  Answer a = authorities(kClip, 2000);
  EXPECT_EQ(a.code, 0u);
  // An entry is 20 bytes, 10 for the user and 10 for the authority, so four entries make 80.
  EXPECT_EQ(a.u32(500), 80u);
  EXPECT_EQ(a.u32(510), 4u);
  EXPECT_EQ(a.text(520), std::string(10, ' '));
  EXPECT_EQ(a.text(530), "QRVNUSER  ");
  // The owner and the public come first, then the others in the order they were added. Names sent
  // with NULs come back padded with blanks.
  EXPECT_EQ(entries(a), (std::vector<std::pair<std::string, std::string>>{{"QRVNUSER  ", "*ALL      "},
                                                                           {"*PUBLIC   ", "*USE      "},
                                                                           {"EDITOR    ", "*CHANGE   "},
                                                                           {"VIEWER    ", "*EXCLUDE  "}}));
  ASSERT_EQ(setAuthority(kClip, "VIEWER", '2', nullptr, nullptr), 0u);
  EXPECT_EQ(authorities(kClip, 2000).u32(510), 3u);
  EXPECT_EQ(authorityOf(kClip, "VIEWER").first, 3) << "a removed user falls back to the public";

  // Two of the three entries fit into 40 bytes. Item 500 still tells the full 60.
  Answer partial = authorities(kClip, 40);
  EXPECT_EQ(partial.code, 0x8634u);
  EXPECT_EQ(partial.u32(500), 60u);
  EXPECT_EQ(entries(partial).size(), 2u);
  // A pure size query answers 0x8633 with the total, so that code does not mean a failure here.
  Answer sizeOnly = authorities(kClip, 0, 1);
  EXPECT_EQ(sizeOnly.code, 0x8633u);
  EXPECT_EQ(sizeOnly.u32(500), 60u);
  EXPECT_TRUE(entries(sizeOnly).empty());
  EXPECT_EQ(call(18, request().text(100, kClip).u16(110, 2).u32(120, 100)).code, 0x614u) << "format 2";
}

TEST_F(AuthorityTest, SettingAuthoritiesIsCheckedAndNeedsManagement) {
  EXPECT_EQ(setAuthority(kClip, "EDITOR", '3', "*USE", nullptr), 0x861Au);
  // A user-defined authority is refused as a word to set, with the same code as an unknown word.
  EXPECT_EQ(setAuthority(kClip, "EDITOR", '0', "USER DEF", nullptr), 0x8650u);
  EXPECT_EQ(setAuthority(kClip, "EDITOR", '0', "*SOME", nullptr), 0x8650u);
  EXPECT_EQ(setAuthority(kClip, "EDITOR", '0', nullptr, nullptr), 0x8650u) << "adding needs an authority";
  EXPECT_EQ(setAuthority(kClip, "EDITOR", '0', "*AUTL", "MEDIALIST"), 0x8650u) << "only the public takes a list";
  // *AUTL for the public needs a governing list, either on the object already or named in the
  // call. The clip has none and none is given.
  EXPECT_EQ(setAuthority(kClip, "*PUBLIC", '1', "*AUTL", nullptr), 0x8650u) << "the clip has no list";
  EXPECT_EQ(setAuthority(kClip, nullptr, '0', "*AUTL", "NOSUCHLIST"), 0x8650u);
  EXPECT_EQ(setAuthority(kClip, "EDITOR", '0', "*ALL", nullptr, "STRANGER"), 0x860Au);
  // The governing authorization list.
  ASSERT_EQ(setAuthority(kClip, nullptr, '0', "*AUTL", "MEDIALIST"), 0u);
  // Item 520 is the governing list. It is ten blanks when the object has none, as after the
  // removal below.
  EXPECT_EQ(authorities(kClip, 2000).text(520), "MEDIALIST ");
  ASSERT_EQ(setAuthority(kClip, nullptr, '2', "*AUTL", "MEDIALIST"), 0u);
  EXPECT_EQ(authorities(kClip, 2000).text(520), std::string(10, ' '));
  // The image keeps its own list, so the changes above touched the clip alone.
  EXPECT_EQ(authorities(kImage, 2000).text(520), "MEDIALIST ");
}

// A server release without authorization lists: every call that names one
// answers 0x8624; the users' authorities are set as before.
TEST_F(AuthorityTest, AReleaseWithoutAuthorizationListsRefusesTheirCalls) {
  objects::ObjectHooks hooks;
  // Says yes each time it is asked, unlike a fault taken once, so the release stays without lists
  // for the whole test. No code is passed back through the pointer.
  hooks.takeFault = [](const std::string& name, uint32_t*) { return name == "obj.no_authorization_lists"; };
  // Builds the same request as setAuthority but hands it to the handler itself, so that the hooks
  // go along.
  auto set = [&](const char* user, char action, const char* word, const char* list) {
    StreamWriter w = request();
    w.text(100, kClip);
    if (user) w.text(110, field(user));
    w.text(120, std::string(1, action));
    if (word) w.text(130, field(word));
    if (list) w.text(140, field(list));
    w.u32(150, 0);
    return objects::handleObjectRequest(store, "", 17, 1, w.bytes(), &hooks).returnCode;
  };
  EXPECT_EQ(set(nullptr, '0', "*AUTL", "MEDIALIST"), 0x8624u);
  EXPECT_EQ(set("*PUBLIC", '1', "*AUTL", "MEDIALIST"), 0x8624u);
  EXPECT_EQ(set("*PUBLIC", '1', "*CHANGE", nullptr), 0u);
  EXPECT_EQ(set("EDITOR", '0', "*USE", nullptr), 0u);
  // The two refused calls must not have left a governing list behind.
  EXPECT_EQ(authorities(kClip, 2000).text(520), std::string(10, ' '));
}
