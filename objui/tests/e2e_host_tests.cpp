// The host's road against the simulated server: the start with the default
// system, the lists of a container, a search container and a key, and the
// end. The server holds the objects of object_management_objects.txt.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "host_exports.h"
#include "mdw_library.h"
#include "object_record.h"
#include "qrvn/comm_rc.h"
#include "qrvn/qrvncsw.h"
#include "simserver_control.h"
#include "stop_system.h"
#include "type_tables.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;

// Starts the library once against the simulated server and checks what a host gets back from calls
// made by ordinal. HostSession makes the start before the tests and keeps the conversation, the
// module and the owner window in static fields that the tests read. HostTest wraps those fields
// and skips when there is no session, so a failed start shows in HostStart and not again in each
// later test. The last test ends the conversation for good and sets the flag that TearDown looks
// at, so tests that need a session have to stand before it.
constexpr char kRootId[] = "QRVNROOT000000000001";
constexpr char kArchiveId[] = "QRVNARCH000000000000";
constexpr char kKeyId[] = "QRVNKEY0000000000130";
constexpr char kSearchId[] = "QRVNSRCH000000000001";
constexpr char kEmptySearchId[] = "QRVNSRCH000000000002";

// One start for the program, as a host makes it, and the system stopped
// through the manager at its end.
class HostSession : public ::testing::Environment {
 public:
  static inline mdwtest::MdwLibrary* mdw = nullptr;
  static inline HMODULE host = nullptr;
  static inline qrvnui::OwnerWindow* owner = nullptr;
  // Not 0 until the start has returned, so a SetUp that stops at its first assertion leaves
  // TearDown no conversation to end.
  static inline u16 startRc = 0xFFFF;
  static inline u32 conv = 0;
  // Room for ten characters and the closing zero; the filling word shows up in the comparison if
  // the start writes nothing.
  static inline char profile[11] = "unset";
  static inline ObjectAttributeRecord root = {};
  static inline bool ended = false;

  void SetUp() override {
    qrvntest::SimServerControl server;
    ASSERT_TRUE(server.connected()) << "the simulated server does not run for this test";
    mdw = new mdwtest::MdwLibrary();
    host = LoadLibraryA((qrvntest::programDir() + "OMHOSTRS.DLL").c_str());
    owner = new qrvnui::OwnerWindow("Object management host");
    qrvnui::UiScript noBoxes;
    startRc = mdw->ordinal<decltype(&maInitializeKdx)>(MDW_INITIALIZE)(host, owner->hwnd(), nullptr, &conv, profile,
                                                                       &root);
  }

  void TearDown() override {
    if (startRc == 0) {
      char system[300] = {};
      // The name is asked for while the conversation may still be open, since the id is refused
      // once it has ended. An empty name falls back to simSystem().
      caRtvKDXCommInfo(conv, 3, system, 0);
      if (!ended) mdw->ordinal<decltype(&maEndApplication)>(MDW_END_APPLICATION)(conv);
      EXPECT_TRUE(hosts::stopSystemAndManager(conv, system[0] ? system : qrvntest::simSystem()));
    }
    delete owner;
    FreeLibrary(host);
    delete mdw;
  }
};

::testing::Environment* const g_session = ::testing::AddGlobalTestEnvironment(new HostSession);

struct HostTest : ::testing::Test {
  qrvnui::UiScript script;  // no window unless a test expects it
  void SetUp() override {
    if (HostSession::startRc != 0 || HostSession::ended) GTEST_SKIP() << "no session";
  }
  // F is the type of the declared function, so the compiler checks the arguments although the
  // address comes from a bare ordinal.
  template <class F>
  F exported(int ordinal) {
    return HostSession::mdw->ordinal<F>(ordinal);
  }
  u32 conv() const { return HostSession::conv; }
};

TEST(HostStart, TheDefaultSystemGivesTheUserAndTheRoot) {
  ASSERT_EQ(0, HostSession::startRc);
  EXPECT_NE(0u, HostSession::conv);
  EXPECT_STREQ("QRVNUSER", HostSession::profile);
  EXPECT_STREQ(kRootId, HostSession::root.szObjectId);
  EXPECT_STREQ("Library", HostSession::root.szName);
}

TEST_F(HostTest, TheRootIdIsTheStartsRoot) {
  // Twenty characters and the closing zero, the length of the ids above.
  char id[21] = "unset";
  ObjectAttributeRecord root = {};
  exported<decltype(&maGetContainerID)>(MDW_GET_CONTAINER_ID)(conv(), id, &root);
  EXPECT_STREQ(kRootId, id);
  EXPECT_STREQ("Root of the multimedia library", root.szDescription);
}

TEST_F(HostTest, AFolderOf250ObjectsIsListedWhole) {
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  // 1 stands for success, and the assertion ends the test before records is read after a failure.
  // The list is one block that the test gives back with free.
  ASSERT_EQ(1u, exported<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS)(conv(), kArchiveId, &count,
                                                                                       &records));
  ASSERT_EQ(250u, count);
  EXPECT_STREQ("QRVNARCH000000000001", records[0].szObjectId);
  // Clips are numbered from 1 and the list from 0, so clip 250 stands at index 249.
  EXPECT_STREQ("Archived clip 250", records[249].szName);
  EXPECT_STREQ("UMDA    ", records[249].szType);
  free(records);
}

TEST_F(HostTest, TheRootHoldsTheFixturesObjectsOfEveryKind) {
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, exported<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS)(conv(), kRootId, &count,
                                                                                       &records));
  ASSERT_EQ(6u, count);
  auto setAttributes = MDW_FN(*HostSession::mdw, maSetObjectAttributes);
  // The objects are looked up by id, not by place. The two flags catch an object that is not in
  // the list, because the checks inside the loop would then not run at all.
  bool shadow = false, device = false;
  for (u32 i = 0; i < count; ++i) {
    ObjectRecord r = {};
    setAttributes(&records[i], &r);
    if (!strcmp(r.pszObjectId, "QRVNSHAD000000000001")) {
      shadow = true;
      EXPECT_EQ(OR_HAS_TARGET | OR_IS_SHADOW, r.usFlags);
      // The working id is that of the archived clip the shadow points to, not the shadow's own id.
      EXPECT_STREQ("QRVNARCH000000000001", r.pszWorkingId);
      EXPECT_EQ(TYPE_NOT_IN_TABLE, r.usObjectTypeIndex);
    }
    if (!strcmp(r.pszObjectId, "QRVNDEV0000000000001")) {
      device = true;
      EXPECT_EQ(TYPE_UD, r.usObjectTypeIndex);
    }
  }
  EXPECT_TRUE(shadow);
  EXPECT_TRUE(device);
  free(records);
}

TEST_F(HostTest, ASearchContainersStoredCriteriaFindTheirObjects) {
  ObjectAttributeRecord search = {};
  strcpy(search.szObjectId, kSearchId);
  strcpy(search.szName, "Clips from 1");
  // Nine bytes: the type is padded with spaces to eight characters, and the ninth is the closing
  // zero.
  memcpy(search.szType, "UGR     ", 9);
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, exported<decltype(&maGetSearchContObjects)>(MDW_GET_SEARCH_CONT_OBJECTS)(
                    HostSession::owner->hwnd(), &count, &search, &records, conv(), HostSession::host));
  // Of the 250 clips, 1 + 10 + 100 have a number that begins with 1.
  EXPECT_EQ(111u, count) << "clip 1, 10 to 19 and 100 to 199";
  for (u32 i = 0; i < count; ++i) {
    // Fifteen characters reach just to the first digit of the number, so clips 1 and 199 pass and
    // clip 21 would not.
    EXPECT_EQ(0, strncmp(records[i].szName, "Archived clip 1", 15)) << records[i].szName;
    EXPECT_STREQ("UMDA    ", records[i].szType);
  }
  free(records);
}

TEST_F(HostTest, ASearchContainerWithoutCriteriaSaysSo) {
  ObjectAttributeRecord search = {};
  strcpy(search.szObjectId, kEmptySearchId);
  strcpy(search.szName, "Nothing asked");
  memcpy(search.szType, "UGR     ", 9);
  // Set up before the call, because the box appears and has to be answered while the call is still
  // running.
  script.expect(Match::messageBox("Nothing asked - Search", "The search container holds no search criteria."))
      .answer(IDOK);
  // Starts at a wrong number, so the 0 expected below must have been written by the call.
  u32 count = 9;
  ObjectAttributeRecord* records = nullptr;
  // Having no criteria is not a failure: the call still returns 1, with a count of 0.
  EXPECT_EQ(1u, exported<decltype(&maGetSearchContObjects)>(MDW_GET_SEARCH_CONT_OBJECTS)(
                    HostSession::owner->hwnd(), &count, &search, &records, conv(), HostSession::host));
  EXPECT_EQ(0u, count);
  free(records);
  EXPECT_TRUE(script.finished());
}

TEST_F(HostTest, AKeyOf130MembersGivesEveryMember) {
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, exported<decltype(&maGetKeyObjects)>(MDW_GET_KEY_OBJECTS)(conv(), kKeyId, &count, &records));
  ASSERT_EQ(130u, count);
  EXPECT_STREQ("QRVNARCH000000000001", records[0].szObjectId);
  EXPECT_STREQ("Archived clip 130", records[129].szName);
  free(records);
}

// Last: the end releases the conversation.
TEST_F(HostTest, ZTheEndReleasesTheConversation) {
  exported<decltype(&maEndApplication)>(MDW_END_APPLICATION)(conv());
  // Keeps TearDown from ending the conversation a second time.
  HostSession::ended = true;
  char profile[12] = {};
  EXPECT_NE(0, caRtvKDXCommInfo(conv(), 1, profile, 0)) << "the id is no longer issued";
  EXPECT_EQ(COMM_RC_CONV_ID_NOT_IN_USE, caStopKDXComm(conv(), nullptr));
}

}  // namespace
