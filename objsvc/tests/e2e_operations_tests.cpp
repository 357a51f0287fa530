// Against the simulated server end to end: objects made, copied, moved and
// deleted, owners and authorities changed and read back, and queries that
// find exactly the objects made.
#include <algorithm>
#include <set>

#include "e2e_session.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_authority.h"
#include "qrvn/object_query.h"

namespace {

using e2e::ServerTest;
using Ids = std::set<std::string>;

class EndToEndOperations : public ServerTest {
 protected:
  // Makes an object and returns its id; fails the test when it cannot.
  static std::string make(const char* type, const char* name, const std::string& parent) {
    char id[21] = {}, existing[21] = {};
    u16 rc = ooCreateObject(1, conv(), type, name, parent.c_str(), id, existing);
    EXPECT_EQ(0, rc) << name;
    EXPECT_EQ(20u, strlen(id)) << name;
    return rc == 0 ? std::string(id) : std::string();
  }
  static std::string container(const std::string& id) { return e2e::textAttribute(id.c_str(), ATTR_CONTAINER); }
  static bool exists(const std::string& id) {
    u16 rc = 0;
    e2e::textAttribute(id.c_str(), ATTR_NAME, &rc);
    EXPECT_TRUE(rc == 0 || rc == OS_RC_OBJECT_ID_MISSING) << rc;
    return rc == 0;
  }
  static ObjectAttributeRecord record(const std::string& id) {
    ObjectAttributeRecord r;
    memset(&r, 0, sizeof r);
    u32 bytes = 0, count = 0;
    EXPECT_EQ(0, ooRtvObjectAttribute(1, conv(), id.c_str(), ATTR_ATTRIBUTE_RECORD, sizeof r, &bytes, &count, &r));
    return r;
  }
  static void keyword(const std::string& id, const char* word) {
    ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), id.c_str(), ATTR_KEYWORDS, 1, word, nullptr));
  }
};

TEST_F(EndToEndOperations, CreateCopyMoveAndNameConflicts) {
  std::string folder = make("UGC", "E2E copies", e2e::ROOT_ID);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(e2e::ROOT_ID, container(folder));

  // The same name again in the same container: the id of the one in the way.
  char newId[21] = "untouched", existing[21] = {};
  EXPECT_EQ(OS_RC_NAME_EXISTS, ooCreateObject(1, conv(), "UGC", "E2E copies", e2e::ROOT_ID, newId, existing));
  EXPECT_EQ(folder, existing);
  EXPECT_STREQ("untouched", newId);

  // Copies of the sample clip, with its data and without.
  char withData[21] = {}, withoutData[21] = {};
  ASSERT_EQ(0, ooCopyObject(1, conv(), e2e::CLIP_ID, folder.c_str(), nullptr, 1, withData, existing));
  ASSERT_EQ(0, ooCopyObject(1, conv(), e2e::CLIP_ID, folder.c_str(), "Clip without data", 0, withoutData, existing));
  EXPECT_STRNE(withData, withoutData);
  ObjectAttributeRecord original = record(e2e::CLIP_ID), full = record(withData), bare = record(withoutData);
  EXPECT_STREQ(original.szName, full.szName);
  EXPECT_STREQ("Clip without data", bare.szName);
  EXPECT_STREQ(original.szDescription, bare.szDescription);
  EXPECT_STREQ(original.szType, bare.szType);
  EXPECT_STRNE("", full.szRepositoryPath);
  EXPECT_STREQ(original.szRepositoryPath, full.szRepositoryPath);
  EXPECT_STREQ("", bare.szRepositoryPath);
  EXPECT_EQ(e2e::listAttribute(e2e::CLIP_ID, ATTR_KEYWORDS, 50), e2e::listAttribute(withData, ATTR_KEYWORDS, 50));
  EXPECT_EQ(folder, container(withData));

  // A copy under a name that is taken names the object in the way.
  memset(existing, 0, sizeof existing);
  EXPECT_EQ(OS_RC_NAME_EXISTS, ooCopyObject(1, conv(), e2e::CLIP_ID, folder.c_str(), "Clip without data", 1, newId,
                                            existing));
  EXPECT_STREQ(withoutData, existing);

  // Moves: into another container, in the way of a name there, and renamed.
  std::string other = make("UGC", "E2E moved", e2e::ROOT_ID);
  std::string blocker = make("UMDA", "Welcome clip", other);
  ASSERT_EQ(0, ooMoveObject(1, conv(), withoutData, other.c_str(), nullptr, existing));
  EXPECT_EQ(other, container(withoutData));
  memset(existing, 0, sizeof existing);
  EXPECT_EQ(OS_RC_NAME_EXISTS, ooMoveObject(1, conv(), withData, other.c_str(), nullptr, existing));
  EXPECT_EQ(blocker, existing);
  EXPECT_EQ(folder, container(withData));  // left where it was
  ASSERT_EQ(0, ooMoveObject(1, conv(), withData, other.c_str(), "Welcome clip, moved", existing));
  EXPECT_EQ(other, container(withData));
  EXPECT_EQ("Welcome clip, moved", e2e::textAttribute(withData, ATTR_NAME));

  // Clean up: both folders with what they hold.
  u32 held = 0;
  EXPECT_EQ(0, ooDeleteObject(1, conv(), folder.c_str(), 0, &held));
  EXPECT_EQ(0, ooDeleteObject(1, conv(), other.c_str(), 1, &held));
  EXPECT_FALSE(exists(withData));
  EXPECT_TRUE(exists(e2e::CLIP_ID));
}

TEST_F(EndToEndOperations, DeletionWithDependantsAsksForConfirmationThenForces) {
  std::string folder = make("UGC", "E2E deletions", e2e::ROOT_ID);
  std::string a = make("UMDA", "Held clip", folder);
  std::string b = make("UMDV", "Held video", folder);
  std::string key = make("UK", "Key of the held clip", e2e::ROOT_ID);
  ASSERT_EQ(0, ooSetObjectAttribute(1, conv(), key.c_str(), ATTR_KEY_MEMBERS, 1, a.c_str(), nullptr));

  // A container that holds objects: the number it holds.
  u32 dependants = 0;
  EXPECT_EQ(OS_RC_HAS_DEPENDANTS_2, ooDeleteObject(1, conv(), folder.c_str(), 0, &dependants));
  EXPECT_EQ(2u, dependants);
  // A member of a key object: the kinds of dependant.
  dependants = 0;
  EXPECT_EQ(OS_RC_HAS_DEPENDANTS, ooDeleteObject(1, conv(), a.c_str(), 0, &dependants));
  EXPECT_NE(0u, dependants);
  EXPECT_TRUE(exists(a));

  // Forced: gone, and no longer a member.
  EXPECT_EQ(0, ooDeleteObject(1, conv(), a.c_str(), 1, &dependants));
  EXPECT_FALSE(exists(a));
  u16 rc = 0;
  EXPECT_TRUE(e2e::listAttribute(key.c_str(), ATTR_KEY_MEMBERS, 20, &rc).empty());
  EXPECT_EQ(0, ooDeleteObject(1, conv(), folder.c_str(), 1, &dependants));
  EXPECT_FALSE(exists(folder));
  EXPECT_FALSE(exists(b));
  EXPECT_EQ(0, ooDeleteObject(1, conv(), key.c_str(), 0, &dependants));
}

// The authority list as entries user -> code.
struct Authorities {
  u16 rc;
  std::string owner, authList;
  std::vector<std::pair<std::string, u16>> entries;
};

Authorities authoritiesOf(u32 conv, const std::string& id) {
  std::vector<char> buf(1330, 0);
  auto* list = reinterpret_cast<ObjectAuthorityList*>(buf.data());
  Authorities a;
  a.rc = ooRtvObjectAuthority(1, conv, id.c_str(), 1, static_cast<u32>(buf.size()), list);
  if (a.rc != 0) return a;
  a.owner = list->szOwner;
  a.authList = list->szAuthList;
  EXPECT_EQ(AUTHORITY_LIST_HEAD_SIZE + 13 * list->ulEntries, list->ulBytesAvailable);
  for (u32 i = 0; i < list->ulEntries; ++i) {
    ObjectAuthorityEntry e;
    memcpy(&e, buf.data() + AUTHORITY_LIST_HEAD_SIZE + 13 * i, sizeof e);
    a.entries.emplace_back(e.szUser, e.usAuthority);
  }
  std::sort(a.entries.begin(), a.entries.end());
  return a;
}

TEST_F(EndToEndOperations, OwnerAndAuthoritiesAreSetAndReadBack) {
  std::string folder = make("UGC", "E2E authorities", e2e::ROOT_ID);
  std::string obj = make("UMDI", "Guarded picture", folder);
  char owner[11] = {};
  ASSERT_EQ(0, ooRtvObjectOwner(1, conv(), obj.c_str(), owner));
  EXPECT_STREQ("QRVNUSER  ", owner);  // the server's 10 characters; the caller strips them

  ASSERT_EQ(0, ooSetObjectAuthority(1, conv(), obj.c_str(), "GUEST", 1, AUT_USE, nullptr, 0));
  ASSERT_EQ(0, ooSetObjectAuthority(1, conv(), obj.c_str(), "*PUBLIC", 2, AUT_EXCLUDE, nullptr, 0));
  Authorities a = authoritiesOf(conv(), obj);
  ASSERT_EQ(0, a.rc);
  EXPECT_EQ("QRVNUSER", a.owner);
  EXPECT_EQ("", a.authList);
  using Entries = std::vector<std::pair<std::string, u16>>;
  EXPECT_EQ((Entries{{"*PUBLIC", AUT_EXCLUDE}, {"GUEST", AUT_USE}, {"QRVNUSER", AUT_ALL}}), a.entries);

  u16 code = 99;
  u32 bits = 0;
  ASSERT_EQ(0, ooRtvUserAuthorityToObject(1, conv(), obj.c_str(), "GUEST", &code, &bits));
  EXPECT_EQ(AUT_USE, code);
  ASSERT_EQ(0, ooRtvUserAuthorityToObject(1, conv(), obj.c_str(), "*CURRENT", &code, &bits));
  EXPECT_EQ(AUT_ALL, code);
  EXPECT_EQ(0x9u, bits & 0x9u);  // full authority

  // The owner changes; the former owner keeps its authority.
  ASSERT_EQ(0, ooSetObjectOwner(1, conv(), obj.c_str(), "MEDIAADM", 1));
  ASSERT_EQ(0, ooRtvObjectOwner(1, conv(), obj.c_str(), owner));
  EXPECT_STREQ("MEDIAADM  ", owner);
  // The guest is removed and the public authority comes from an
  // authorization list.
  ASSERT_EQ(0, ooSetObjectAuthority(1, conv(), obj.c_str(), "GUEST", 3, AUT_NONE, nullptr, 0));
  ASSERT_EQ(0, ooSetObjectAuthority(1, conv(), obj.c_str(), "*PUBLIC", 2, AUT_AUTHORIZATION_LIST, "MEDIALIST", 0));
  a = authoritiesOf(conv(), obj);
  ASSERT_EQ(0, a.rc);
  EXPECT_EQ("MEDIAADM", a.owner);
  EXPECT_EQ("MEDIALIST", a.authList);
  EXPECT_EQ((Entries{{"*PUBLIC", AUT_AUTHORIZATION_LIST}, {"MEDIAADM", AUT_ALL}, {"QRVNUSER", AUT_ALL}}), a.entries);
  ASSERT_EQ(0, ooRtvUserAuthorityToObject(1, conv(), obj.c_str(), "GUEST", &code, &bits));
  EXPECT_EQ(AUT_USE, code) << "the list gives *PUBLIC *USE";

  // Room for the head and one entry: that entry, and the size of the whole list.
  std::vector<char> small(AUTHORITY_LIST_HEAD_SIZE + 13 + 4, 0x5A);
  auto* part = reinterpret_cast<ObjectAuthorityList*>(small.data());
  EXPECT_EQ(OS_RC_MORE_DATA, ooRtvObjectAuthority(1, conv(), obj.c_str(), 1, AUTHORITY_LIST_HEAD_SIZE + 13, part));
  EXPECT_EQ(1u, part->ulEntries);
  EXPECT_EQ(AUTHORITY_LIST_HEAD_SIZE + 13u * 3, part->ulBytesAvailable);
  EXPECT_EQ(0x5A, small[AUTHORITY_LIST_HEAD_SIZE + 13]);

  // An authority the server does not know is refused before anything is sent.
  EXPECT_EQ(OS_RC_INV_AUTHORITY, ooSetObjectAuthority(1, conv(), obj.c_str(), "GUEST", 1, AUT_USER_DEFINED, nullptr, 0));
  u32 dependants = 0;
  EXPECT_EQ(0, ooDeleteObject(1, conv(), folder.c_str(), 1, &dependants));
}

// A query of a container: terms of {attribute, operator, value, connector}.
struct Term {
  u16 attr, op;
  const char* value;
};

std::vector<char> query(const std::string& containerId, u16 childFlag, const std::vector<Term>& terms, u16 connector) {
  std::vector<char> q(OBJECT_QUERY_HEAD_SIZE + sizeof(ObjectQueryTerm) * terms.size(), 0);
  auto* head = reinterpret_cast<ObjectQuery*>(q.data());
  strcpy(head->szContainerId, containerId.c_str());
  head->usChildFlag = childFlag;
  for (size_t i = 0; i < terms.size(); ++i) {
    ObjectQueryTerm t{};
    t.usAttributeId = terms[i].attr;
    t.usOperator = terms[i].op;
    strcpy(t.szValue, terms[i].value);
    t.usConnector = i + 1 == terms.size() ? u16(QUERY_CONNECTOR_LAST) : connector;
    memcpy(q.data() + OBJECT_QUERY_HEAD_SIZE + sizeof t * i, &t, sizeof t);
  }
  return q;
}

TEST_F(EndToEndOperations, QueriesFindExactlyTheObjectsMade) {
  std::string folder = make("UGC", "E2E queries", e2e::ROOT_ID);
  std::string sub = make("UGC", "Below", folder);
  std::string alpha = make("UMDA", "Alpha", folder);
  std::string beta = make("UMDV", "Beta", sub);
  std::string gamma = make("UMDI", "Gamma", folder);
  keyword(alpha, "E2E-MARKED");
  keyword(beta, "E2E-MARKED");
  keyword(gamma, "E2E-OTHER");

  char buf[10 * 21];
  u32 avail = 0, count = 0;
  auto byAttribute = [&](u16 attr, const char* value, u16 partial) {
    memset(buf, 0, sizeof buf);
    EXPECT_EQ(0, ooQryObjectsByAttribute(1, conv(), attr, value, partial, 1, sizeof buf, &avail, &count, buf));
    std::vector<std::string> v = e2e::idsOf(buf, count);
    return Ids(v.begin(), v.end());
  };
  EXPECT_EQ((Ids{alpha, beta}), byAttribute(ATTR_KEYWORDS, "E2E-MARKED", 0));
  EXPECT_EQ((Ids{alpha, beta, gamma}), byAttribute(ATTR_KEYWORDS, "E2E-", 1));
  EXPECT_EQ((Ids{sub, alpha, gamma}), byAttribute(0, folder.c_str(), 0));  // the container's contents
  EXPECT_EQ(21u * 3, avail);

  // Room for one of two: the first, the size of the whole answer, the server's code.
  memset(buf, 0x5A, sizeof buf);
  EXPECT_EQ(OS_RC_MORE_DATA,
            ooQryObjectsByAttribute(1, conv(), ATTR_KEYWORDS, "E2E-MARKED", 0, 1, 21, &avail, &count, buf));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(42u, avail);
  EXPECT_EQ(0x5A, buf[21]);

  auto byCriteria = [&](u16 child, const std::vector<Term>& terms, u16 connector) {
    std::vector<char> q = query(folder, child, terms, connector);
    memset(buf, 0, sizeof buf);
    EXPECT_EQ(0, ooQryObjects(1, conv(), 1, static_cast<u32>(q.size()), reinterpret_cast<const ObjectQuery*>(q.data()),
                              1, sizeof buf, &avail, &count, buf));
    std::vector<std::string> v = e2e::idsOf(buf, count);
    return Ids(v.begin(), v.end());
  };
  const u16 EQUAL = 0, BEGINS = 6, CONTAINS = 9;
  EXPECT_EQ((Ids{alpha}), byCriteria(0, {{ATTR_KEYWORDS, EQUAL, "E2E-MARKED"}}, QUERY_CONNECTOR_AND));
  EXPECT_EQ((Ids{alpha, beta}), byCriteria(1, {{ATTR_KEYWORDS, EQUAL, "E2E-MARKED"}}, QUERY_CONNECTOR_AND));
  EXPECT_EQ((Ids{beta, gamma}),
            byCriteria(1, {{ATTR_TYPE, EQUAL, "UMDV"}, {ATTR_NAME, EQUAL, "Gamma"}}, QUERY_CONNECTOR_OR));
  EXPECT_EQ((Ids{gamma}),
            byCriteria(1, {{ATTR_KEYWORDS, BEGINS, "E2E"}, {ATTR_NAME, CONTAINS, "amm"}}, QUERY_CONNECTOR_AND));

  // Whole records of what a query finds.
  std::vector<char> q = query(folder, 1, {{ATTR_KEYWORDS, EQUAL, "E2E-MARKED"}}, QUERY_CONNECTOR_AND);
  std::vector<char> records(2 * sizeof(ObjectAttributeRecord), 0);
  ASSERT_EQ(0, ooQryObjects(1, conv(), 1, static_cast<u32>(q.size()), reinterpret_cast<const ObjectQuery*>(q.data()),
                            QUERY_FORMAT_ATTRIBUTE_RECORD, static_cast<u32>(records.size()), &avail, &count,
                            records.data()));
  ASSERT_EQ(2u, count);
  Ids names;
  for (u32 i = 0; i < count; ++i) {
    ObjectAttributeRecord r;
    memcpy(&r, records.data() + i * sizeof r, sizeof r);
    names.insert(r.szName);
  }
  EXPECT_EQ((Ids{"Alpha", "Beta"}), names);

  u32 dependants = 0;
  EXPECT_EQ(0, ooDeleteObject(1, conv(), folder.c_str(), 1, &dependants));
  EXPECT_TRUE(byAttribute(ATTR_KEYWORDS, "E2E-MARKED", 0).empty());
}

// A bitmap with the given header size: numbered header fields, then the
// colour table and bits.
std::vector<unsigned char> bitmap(u32 headerSize, u32 bitsLen) {
  std::vector<unsigned char> b(headerSize + bitsLen);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7 + 3);
  memcpy(b.data(), &headerSize, 4);
  return b;
}

TEST_F(EndToEndOperations, ThumbnailsComeBackAsStoredInEachHeaderForm) {
  std::string obj = make("UMDI", "E2E thumbnail picture", e2e::FOLDER_ID);
  for (u32 headerSize : {12u, 16u, 40u, 64u}) {
    SCOPED_TRACE(headerSize);
    std::vector<unsigned char> bmp = bitmap(headerSize, 300);
    ASSERT_EQ(0, ooSetObjectThumbnail(1, conv(), obj.c_str(), 0, static_cast<u32>(bmp.size()), bmp.data()));
    // Into exactly its size, with a guard after it.
    std::vector<unsigned char> back(bmp.size() + 8, 0x5A);
    u32 needed = 0;
    ASSERT_EQ(0, ooRtvObjectThumbnail(0, conv(), obj.c_str(), static_cast<u32>(bmp.size()), &needed, back.data()));
    EXPECT_EQ(bmp.size(), needed);
    EXPECT_EQ(0, memcmp(bmp.data(), back.data(), bmp.size()));
    for (size_t i = bmp.size(); i < back.size(); ++i) EXPECT_EQ(0x5A, back[i]) << "written past the buffer";
  }
  // One byte short: the size needed, nothing written.
  {
    std::vector<unsigned char> small(64 + 300 - 1 + 8, 0x5A);
    u32 needed = 0;
    EXPECT_EQ(OS_RC_BUFFER_TOO_SMALL,
              ooRtvObjectThumbnail(0, conv(), obj.c_str(), 64 + 300 - 1, &needed, small.data()));
    EXPECT_EQ(64u + 300u, needed);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](unsigned char c) { return c == 0x5A; }));
  }
  // A bitmap whose size does not travel in 16 bits is refused, and the one
  // stored stays.
  std::vector<unsigned char> huge = bitmap(40, 0x10000);
  EXPECT_NE(0, ooSetObjectThumbnail(1, conv(), obj.c_str(), 0, static_cast<u32>(huge.size()), huge.data()));
  std::vector<unsigned char> back(4096);
  u32 needed = 0;
  ASSERT_EQ(0, ooRtvObjectThumbnail(0, conv(), obj.c_str(), static_cast<u32>(back.size()), &needed, back.data()));
  EXPECT_EQ(64u + 300u, needed);

  // The sample image's, by the path of its file on the share drive.
  char drive[3] = {};
  ASSERT_EQ(0, caRtvKDXCommInfo(conv(), 2, drive, 0));
  std::string path = std::string(drive) + ":\\OBJECTS\\HARBOUR.BMP";
  std::vector<unsigned char> byId(4096), byPath(4096);
  u32 neededById = 0, neededByPath = 0;
  ASSERT_EQ(0, ooRtvObjectThumbnail(0, conv(), e2e::IMAGE_ID, 4096, &neededById, byId.data()));
  ASSERT_EQ(0, ogRtvThumbnail(conv(), &path[0], 0, 4096, &neededByPath, byPath.data()));
  EXPECT_EQ(neededById, neededByPath);
  EXPECT_EQ(byId, byPath);
  EXPECT_EQ(0, ooDeleteObject(1, conv(), obj.c_str(), 0, &needed));
}

}  // namespace
