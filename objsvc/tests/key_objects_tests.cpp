// A key object's members asked of a fake server and ranked by the "KEY
// OBJECT" preferences.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_peers.h"
#include "qrvn/client_blocks.h"
#include "key_preferences.h"
#include "key_to_digital.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_files.h"
#include "qrvnbsw.h"

// Runs the ranking of a key object's members from request to result, without a real server. A test
// fills g_server and the settings, then calls the library; fakeProcessSync notes what the request
// asked for and packs a reply from g_server's members, and the test compares the ranked ids.
// Attribute reads are answered from the same members, so both views of an object agree. The fakes
// share globals, which the KeyObjects fixture resets before each test; members and settings must
// therefore be given inside the test, before the call.
extern "C" void qtSetClientRoad(u16 (*)(ProcessRequestBlock*, ProcessReplyBlock*, u32),
                                u16 (*)(u32, u16, char*, u32));

namespace {

// Tests fill this by position, with the type before the languages. The languages are three-letter
// codes run together, such as DEUENU for a member in both.
struct Member {
  std::string id, type, languages, pcPath, repoPath;
  std::vector<std::string> selections;
  u32 claimedSelections = ~0u;  // a count of selection texts the server claims, other than theirs
};

// The fake server of function 15.
struct Server {
  std::vector<Member> members;
  u32 rc = 0;          // the server's code
  u16 syncRc = 0;      // the communications' code
  // 9 is neither answer a request gives in these tests, so a 0 or 1 found later came from a
  // request.
  u8 accessAsked = 9;  // items 110 and 120 of the last request
  u8 selectionAsked = 9;
  std::string keyId;
  u32 requests = 0;
  // 0 means no claim and the true count is sent.
  u32 claimedMembers = 0;  // a member count the server claims, other than its members'
} g_server;

// Fills with blanks or cuts to exactly n characters: UMS with n = 8 gets five blanks.
std::string padded(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }

// Plays the server for one request. The request is counted and its items are kept before any
// scripted failure, so tests can look at them after a failed call too. The return value stands for
// the communications, pReply->ulRC for the server.
u16 fakeProcessSync(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply, u32) {
  Server& s = g_server;
  ++s.requests;
  EXPECT_EQ(pReq->ulFunctionId, 15u);
  EXPECT_EQ(pReq->ulWaitSecs, 120u);
  EXPECT_STREQ(pReq->szPgmName, "KDX/JRV/RRP/PGM");
  SddsItem in[3] = {{nullptr, 0, 0, 100, 0}, {nullptr, 0, 0, 110, 0}, {nullptr, 0, 0, 120, 0}};
  EXPECT_EQ(bsUnPackageSDDS(pReq->pData, pReq->ulDataLen, 3, BSW_MODE_POINTER, in), 0);
  s.keyId.assign(static_cast<const char*>(in[0].pValue), in[0].ulValueLen);
  s.accessAsked = *static_cast<const u8*>(in[1].pValue);
  s.selectionAsked = *static_cast<const u8*>(in[2].pValue);
  bsReleaseSDDS(nullptr);
  if (s.syncRc) return s.syncRc;

  // Every value lives until the reply is packed.
  std::vector<std::string> texts;
  // The items point into these strings, so the vector must not reallocate while it fills. Each
  // member uses up to five texts plus its selection texts; a test with more than eleven selections
  // for every member may need more room.
  texts.reserve(16 * (s.members.size() + 1));
  std::vector<u32> counts;
  // One count for the members and one for each member's selections, so this room is exact and the
  // pointers into it stay good.
  counts.reserve(s.members.size() + 1);
  std::vector<SddsItem> items;
  auto addText = [&](u16 id, const std::string& t) {
    texts.push_back(t);
    items.push_back({&texts.back()[0], static_cast<u32>(t.size()), SDDS_KIND_TEXT, id, 0});
  };
  counts.push_back(s.claimedMembers ? s.claimedMembers : static_cast<u32>(s.members.size()));
  items.push_back({&counts.back(), 4, SDDS_KIND_U32, 500, 0});
  for (const Member& m : s.members) {
    addText(510, m.id);
    addText(520, padded(m.type, 8));  // as a fixed-width server text
    addText(530, m.languages);
    // Paths are sent only when item 110 asked for them, and selection texts only when item 120
    // did.
    if (s.accessAsked) {
      addText(540, m.pcPath);
      addText(550, m.repoPath);
    }
    if (s.selectionAsked) {
      // Only the count is falsified; the texts that follow are still the member's real ones.
      counts.push_back(m.claimedSelections != ~0u ? m.claimedSelections : static_cast<u32>(m.selections.size()));
      items.push_back({&counts.back(), 4, SDDS_KIND_U32, 560, 0});
      for (const auto& t : m.selections) addText(570, t);
    }
  }
  void* stream = nullptr;
  u32 len = 0;
  EXPECT_EQ(bsPackageSDDS(items.data(), static_cast<u32>(items.size()), &stream, &len), 0);
  pReply->ulRC = s.rc;
  pReply->ulDataVersion = 1;
  pReply->pData = stream;
  pReply->ulDataLen = len;
  return 0;
}

char g_driveLetter = 'C';
u16 g_driveRc = 0;
// Gives the drive letter that goes before a repository path, or the scripted failure.
u16 fakeCommInfo(u32, u16 usInfoId, char* pszOut, u32) {
  EXPECT_EQ(usInfoId, 2);
  if (g_driveRc) return g_driveRc;
  pszOut[0] = g_driveLetter;
  pszOut[1] = '\0';
  return 0;
}

// Attribute 1 (the type) of the fake server's members.
u16 fakeAttribute(u16, u32, const char* pszId, u16 usAttrId, u32 ulBufLen, u32* pulBytes, u32*, void* pBuffer) {
  for (const Member& m : g_server.members) {
    // Looks at no more than 20 characters, so the id needs no terminator when it fills its field.
    if (m.id != std::string(pszId, strnlen(pszId, 20))) continue;
    if (usAttrId == objsvc::ATTR_ID_TYPE) {
      std::string t = padded(m.type, 8);
      // Eight characters and the terminator make 9 bytes, cut to a smaller buffer.
      memcpy(pBuffer, t.c_str(), ulBufLen < 9 ? ulBufLen : 9);
      *pulBytes = 8;
      return 0;
    }
    if (usAttrId == ATTR_GENERAL_RECORD) {
      ObjectAttributeRecord rec{};
      memcpy(rec.szType, padded(m.type, 8).c_str(), 8);
      strcpy(rec.szPCFilePath, m.pcPath.c_str());
      memcpy(pBuffer, &rec, GENERAL_RECORD_SIZE);
      return 0;
    }
  }
  // The key object is not among the members, so its own record is answered here, with the type
  // that marks it as a key object.
  if (usAttrId == ATTR_GENERAL_RECORD && std::string(pszId) == "KEY00000000000000001") {
    ObjectAttributeRecord rec{};
    memcpy(rec.szType, "UK      ", 8);
    memcpy(pBuffer, &rec, GENERAL_RECORD_SIZE);
    return 0;
  }
  return 0x8618;
}

// Six letters and fourteen digits make the 20 characters of an id: 2 gives MEMBER00000000000002.
std::string memberId(int n) {
  char b[21];
  snprintf(b, sizeof b, "MEMBER%014d", n);
  return b;
}

using Rows = std::vector<std::pair<std::string, u32>>;

struct Answer {
  u16 rc;
  u32 needed, rows;
  Rows list;
};

// Puts the fakes in place for each test and takes them out afterwards, so that no other test meets
// them.
class KeyObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    g_server = Server{};
    g_driveRc = 0;
    fakes::install(&fakeAttribute);
    qtSetClientRoad(&fakeProcessSync, &fakeCommInfo);
  }
  void TearDown() override {
    qoSetPeerServices(nullptr);
    qtSetClientRoad(nullptr, nullptr);
  }
  static void setting(const char* key, const std::string& value) {
    fakes::settings().values[std::string("KEY OBJECT/") + key] = value;
  }
  // Takes pairs of language and type, the reverse of the order in Member, and adds them to those
  // already there. The index in the list becomes the number in the id.
  static void members(std::vector<std::pair<std::string, std::string>> langAndType) {
    for (size_t i = 0; i < langAndType.size(); ++i)
      g_server.members.push_back({memberId(static_cast<int>(i)), langAndType[i].second, langAndType[i].first, "", "", {}});
  }
  // Calls okResolveKeyObject with a buffer of bufLen bytes and copies the rows it reports into a
  // list. A bufLen of 0 passes a null buffer, and without a selection no criteria are passed.
  static Answer resolve(u32 bufLen, const char* selection = nullptr) {
    KeySelectionCriteria crit{6, selection};
    // One byte more than the call is told of serves as a guard, checked at the end.
    std::vector<char> buf(bufLen + 1, '\x5A');
    Answer a{};
    a.needed = a.rows = 77;
    a.rc = okResolveKeyObject(1, 42, "KEY00000000000000001", selection ? &crit : nullptr, 1, bufLen, &a.needed,
                              &a.rows, bufLen ? reinterpret_cast<KeyMemberEntry*>(buf.data()) : nullptr);
    for (u32 i = 0; i < a.rows; ++i) {
      KeyMemberEntry e;
      // Copied out because entries in a byte buffer need not be aligned.
      memcpy(&e, buf.data() + i * sizeof e, sizeof e);
      a.list.emplace_back(e.szMemberId, e.ulPriority);
    }
    EXPECT_EQ(buf[bufLen], '\x5A') << "written past the buffer";
    return a;
  }
};

TEST_F(KeyObjects, RanksByLanguageThenType) {
  setting("OBJECTLANG", " enu , DEU");
  members({{"FRA", "UMDV"}, {"ENU", "UMDA"}, {"DEUENU", "UMDV"}, {"ANY", "UMS"}, {"ENU", "UMDV"}});
  // ENU leads, then DEU, ANY and the rest, whatever the case and blanks in the setting. Member 2
  // counts by its better language, ENU, and ties with member 4; ties keep the server's order and
  // the next rank is one higher. Member 1 has the same language but a later type.
  const Rows all = {{memberId(2), 1}, {memberId(4), 1}, {memberId(1), 2}, {memberId(3), 3}, {memberId(0), 4}};
  Answer a = resolve(125);
  EXPECT_EQ(a.rc, 0);
  EXPECT_EQ(a.needed, 125u);
  EXPECT_EQ(a.list, all);
  EXPECT_EQ(fakes::settings().lastConvId, 42u);  // the caller's system's settings
  EXPECT_EQ(g_server.keyId, "KEY00000000000000001");
  EXPECT_EQ(g_server.accessAsked, 0);
  EXPECT_EQ(g_server.selectionAsked, 0);

  // Five entries need 125 bytes, 25 each. With 50 the best two are given and 0x8634 tells of the
  // rest; 24 holds none and gives 0x8633. The needed size is the full one in both cases, so a
  // caller can allocate and ask again.
  a = resolve(50);
  EXPECT_EQ(a.rc, 0x8634);
  EXPECT_EQ(a.needed, 125u);
  EXPECT_EQ(a.list, Rows(all.begin(), all.begin() + 2));

  a = resolve(24);
  EXPECT_EQ(a.rc, 0x8633);
  EXPECT_EQ(a.rows, 0u);
  EXPECT_EQ(a.needed, 125u);
}

TEST_F(KeyObjects, WithoutPreferencesPutsAnyFirstAndTypesInTheDefaultOrder) {
  members({{"ENU", "UMDV"}, {"ANY", "UMDA"}, {"ENU", "UMS"}, {"FRAANY", "UMD"}, {"ENU", "UMDV"}});
  Answer a = resolve(200);
  EXPECT_EQ(a.rc, 0);
  // "ANY" is the only language slot: ranks 4 and 5, then the types.
  EXPECT_EQ(a.list, (Rows{{memberId(1), 1}, {memberId(3), 2}, {memberId(2), 3}, {memberId(0), 4}, {memberId(4), 4}}));

  setting("OBJECTTYPE", "umd, UMDV");
  a = resolve(200);
  // Language still goes before type: the two ANY members stay ahead, but UMD now precedes UMDA,
  // and UMDV precedes UMS.
  EXPECT_EQ(a.list, (Rows{{memberId(3), 1}, {memberId(1), 2}, {memberId(0), 3}, {memberId(4), 3}, {memberId(2), 4}}));
}

TEST_F(KeyObjects, RanksMembersWithoutSelectionTextsFirstThenMatches) {
  members({{"ENU", "UMDV"}, {"ENU", "UMDV"}, {"ENU", "UMDV"}});
  g_server.members[0].selections = {"green"};
  g_server.members[1].selections = {"blue", "Red"};
  Answer a = resolve(200, " red ");
  EXPECT_EQ(a.rc, 0);
  EXPECT_EQ(g_server.selectionAsked, 1);
  // Blanks around the wanted text and its case do not matter, and a match with any of a member's
  // texts is enough: member 1 matches by its second one.
  EXPECT_EQ(a.list, (Rows{{memberId(2), 1}, {memberId(1), 2}, {memberId(0), 3}}));

  // A blank selection counts as none: no texts are asked for and the members tie.
  a = resolve(200, "   ");
  EXPECT_EQ(g_server.selectionAsked, 0);
  EXPECT_EQ(a.list, (Rows{{memberId(0), 1}, {memberId(1), 1}, {memberId(2), 1}}));

  std::string tooLong = " " + std::string(50, 'x');
  a = resolve(200, tooLong.c_str());
  EXPECT_EQ(a.rc, 0x619);
  EXPECT_EQ(a.needed, 0u);
}

TEST_F(KeyObjects, PrefersMembersWhoseFileCanBeReached) {
  CreateDirectoryA("C:\\qrvn_keys", nullptr);
  CreateDirectoryA("C:\\qrvn_keys\\REPO", nullptr);
  FILE* f = fopen("C:\\qrvn_keys\\REPO\\M1.AVI", "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  setting("ACCESSIBLE", " 1 ");
  members({{"ENU", "UMDV"}, {"ENU", "UMDV"}, {"ENU", "UMS"}});
  // Neither file of member 0 is made, while member 1's exists once the drive letter is put before
  // its repository path. Both have the same language and type, so only the reachable file parts
  // them.
  g_server.members[0].pcPath = "C:/qrvn_keys/PC/M0.AVI";
  g_server.members[0].repoPath = "qrvn_keys/REPO/M0.AVI";
  g_server.members[1].repoPath = "qrvn_keys/REPO/M1.AVI";
  Answer a = resolve(200);
  EXPECT_EQ(a.rc, 0);
  EXPECT_EQ(g_server.accessAsked, 1);
  EXPECT_EQ(a.list, (Rows{{memberId(2), 1}, {memberId(1), 2}, {memberId(0), 3}}));

  // Without the drive letter repository paths cannot be checked, and the whole call fails with
  // that code.
  g_driveRc = 1053;
  EXPECT_EQ(resolve(200).rc, 1053);
}

// Members as the server sends them are taken whole or not at all: a member
// whose id or path would have to be cut is left out (a shortened path could
// name another file, here one that exists).
TEST_F(KeyObjects, MembersWhoseIdOrPathsDoNotFitAreLeftOut) {
  const std::string dir = "C:\\qrvn_keys\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  // The folder part has 13 characters, so 246 more make 259, the longest path that MAX_PATH leaves
  // room for beside its terminator.
  const std::string fits = "C:/qrvn_keys/" + std::string(259 - 13, 'F');  // 259 characters
  ASSERT_EQ(fits.size(), 259u);
  FILE* f = fopen((dir + std::string(259 - 13, 'F')).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  setting("ACCESSIBLE", "1");
  members({{"ENU", "UMDV"}, {"ENU", "UMDV"}, {"ENU", "UMDV"}, {"ENU", "UMDV"}, {"ENU", "UMDV"}, {"ENU", "UMDV"}});
  // Cut by one character this would name the file just made and wrongly pass as reachable.
  g_server.members[0].pcPath = fits + "X";                     // 260 characters
  g_server.members[1].id = memberId(1).substr(0, 19);          // an id of 19 characters
  // Cut to 20 characters this would look like a proper id.
  g_server.members[2].id = memberId(2) + "2";                  // and of 21
  g_server.members[3].repoPath = std::string(77, 'R');         // beyond the share's width
  g_server.members[5].pcPath = fits;                           // reachable
  Answer a = resolve(200);
  EXPECT_EQ(a.rc, 0);
  EXPECT_EQ(a.needed, 2 * sizeof(KeyMemberEntry));
  // Member 5 has a file that exists; member 4 has no path and comes after it.
  EXPECT_EQ(a.list, (Rows{{memberId(5), 1}, {memberId(4), 2}}));

  // Only members that cannot be taken: none.
  g_server.members.erase(g_server.members.begin() + 4, g_server.members.end());
  a = resolve(200);
  EXPECT_EQ(a.rc, 0);
  EXPECT_EQ(a.rows, 0u);
  EXPECT_EQ(a.needed, 0u);
}

// Counts that the reply cannot hold are a malformed reply: they size no
// allocation.
TEST_F(KeyObjects, CountsBeyondTheReplyAreMalformed) {
  members({{"ENU", "UMDV"}, {"ENU", "UMDV"}});
  g_server.members[1].selections = {"red"};
  struct Case {
    const char* what;
    u32 members;
    u32 selections;
  } cases[] = {
      {"member count", 0x10000000, ~0u},
      {"one member more than sent", 3, ~0u},
      {"selection texts", 0, 0x10000000},
  };
  for (const Case& c : cases) {
    g_server.claimedMembers = c.members;
    g_server.members[1].claimedSelections = c.selections;
    // The selection makes the library ask for the texts; without it the third case's false count
    // would not be sent.
    Answer a = resolve(200, "red");
    EXPECT_EQ(a.rc, 0x614) << c.what;
    EXPECT_EQ(a.rows, 0u) << c.what;
    EXPECT_EQ(a.needed, 0u) << c.what;
  }
}

TEST_F(KeyObjects, PassesFailuresOnWithTheirCodes) {
  members({{"ENU", "UMDV"}});
  // Server codes come back unchanged. Of the communications codes here, 1061, 1026 and 1063 become
  // 0x614, while 1030 is passed on.
  struct Case { u16 syncRc; u32 serverRc; u16 rc; } cases[] = {
      {0, 4, 4}, {0, 0x8618, 0x8618}, {1061, 0, 0x614}, {1026, 0, 0x614}, {1063, 0, 0x614}, {1030, 0, 1030},
  };
  for (const auto& c : cases) {
    g_server.syncRc = c.syncRc;
    g_server.rc = c.serverRc;
    Answer a = resolve(200);
    EXPECT_EQ(a.rc, c.rc) << c.syncRc << " " << c.serverRc;
    EXPECT_EQ(a.rows, 0u);
    EXPECT_EQ(a.needed, 0u);
  }
  // The fresh server has no members, which succeeds with no rows. It also restarts the request
  // count, so the 1 checked below is this call alone.
  g_server = Server{};
  Answer a = resolve(200);
  EXPECT_EQ(a.rc, 0);
  EXPECT_EQ(a.rows, 0u);
  EXPECT_EQ(a.needed, 0u);

  fakes::settings().failWith = 0x0F02;
  a = resolve(200);
  EXPECT_EQ(a.rc, 0x60E);
  EXPECT_EQ(a.needed, 0u);
  EXPECT_EQ(g_server.requests, 1u);  // no request after the failed read
}

// Each call has one thing wrong and its own code. A null id still sets both counts to 0, and a
// null buffer is refused because its length is not 0. No request may leave before the arguments
// pass.
TEST_F(KeyObjects, ChecksItsArguments) {
  KeyMemberEntry buf[2];
  u32 needed = 77, rows = 77;
  KeySelectionCriteria crit5{5, nullptr};
  const char* id = "KEY00000000000000001";
  EXPECT_EQ(okResolveKeyObject(1, 42, nullptr, nullptr, 1, sizeof buf, &needed, &rows, buf), 0x8616);
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(rows, 0u);
  EXPECT_EQ(okResolveKeyObject(1, 42, id, &crit5, 1, sizeof buf, &needed, &rows, buf), 0x865D);
  EXPECT_EQ(okResolveKeyObject(1, 42, id, nullptr, 2, sizeof buf, &needed, &rows, buf), 0x617);
  EXPECT_EQ(okResolveKeyObject(1, 42, id, nullptr, 1, sizeof buf, nullptr, nullptr, buf), 0x610);
  EXPECT_EQ(okResolveKeyObject(1, 42, id, nullptr, 1, sizeof buf, &needed, &rows, nullptr), 0x863A);
  EXPECT_EQ(g_server.requests, 0u);
}

TEST(BuildObjectType, PutsTheNamedTypesFirst) {
  // A named type keeps its spelling from the setting, as umdv does, and repeats, unknown and empty
  // names are dropped; the types not named follow in default order. In the second row eight
  // unknown names come first, and the ninth, UMD, no longer counts.
  struct Case { const char* pref; const char* order; } cases[] = {
      {"umdv,UMDA,UMDV,XYZ", "umdv UMDA UMS UMDI UMDG UMDT UMDS UMD"},
      {"A,B,C,D,E,F,G,H,UMD", "UMS UMDV UMDA UMDI UMDG UMDT UMDS UMD"},
      {"", "UMS UMDV UMDA UMDI UMDG UMDT UMDS UMD"},
      {",, UMDT ,,UMS", "UMDT UMS UMDV UMDA UMDI UMDG UMDS UMD"},
  };
  for (const auto& c : cases) {
    // The call takes writable text, so it gets a copy.
    std::string pref = c.pref;
    char order[8][5];
    EXPECT_EQ(okBuildObjectType(&pref[0], order), 0);
    std::string joined;
    for (auto& o : order) joined += (joined.empty() ? "" : " ") + std::string(o);
    EXPECT_EQ(joined, c.order) << c.pref;
  }
}

TEST_F(KeyObjects, KeyToDigitalTakesTheBestDigitalMember) {
  members({{"ANY", "UMS"}, {"ENU", "UMDV"}, {"ENU", "UMDA"}});
  char member[21];
  // Member 0 ranks first but UMS is not digital, so the choice falls to the best digital type,
  // UMDV before UMDA.
  EXPECT_EQ(ogKeyToDigital(42, "KEY00000000000000001", member), 0);
  EXPECT_STREQ(member, memberId(1).c_str());

  // Having members but no digital one gives 5, and so does the server's 0x860E; another server
  // code, such as 0x8618, is passed on.
  g_server.members = {{memberId(0), "UMS", "ANY", "", "", {}}};
  EXPECT_EQ(ogKeyToDigital(42, "KEY00000000000000001", member), 5);
  g_server.rc = 0x860E;
  EXPECT_EQ(ogKeyToDigital(42, "KEY00000000000000001", member), 5);
  g_server.rc = 0x8618;
  EXPECT_EQ(ogKeyToDigital(42, "KEY00000000000000001", member), 0x8618);
}

TEST_F(KeyObjects, KeyToDigitalGrowsItsBufferForManyMembers) {
  std::vector<std::pair<std::string, std::string>> many(30, {"ENU", "UMS"});
  // The only digital member ranks last of 31, as UMS comes before UMDI and neither language is
  // preferred. At 25 bytes an entry the list takes 775 bytes, and a partial list would miss it.
  many.push_back({"FRA", "UMDI"});
  members(many);
  char member[21];
  EXPECT_EQ(ogKeyToDigital(42, "KEY00000000000000001", member), 0);
  EXPECT_STREQ(member, memberId(30).c_str());
}

TEST_F(KeyObjects, AKeyObjectsFileIsThatOfItsBestDigitalMember) {
  CreateDirectoryA("C:\\qrvn_keys", nullptr);
  FILE* f = fopen("C:\\qrvn_keys\\MEMBER.AVI", "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  members({{"ANY", "UMS"}, {"ENU", "UMDV"}});
  // Only the digital member has a path, so the name found must have come through it and not
  // through the better ranked UMS member.
  g_server.members[1].pcPath = "C:\\qrvn_keys\\MEMBER.AVI";
  char id[] = "KEY00000000000000001";
  char buf[301];
  u32 names = 0;
  EXPECT_EQ(obResolveFilename(42, id, nullptr, 1, sizeof buf, nullptr, &names, buf), 0);
  EXPECT_EQ(names, 1u);
  EXPECT_STREQ(buf, "C:\\qrvn_keys\\MEMBER.AVI");
}

}  // namespace
