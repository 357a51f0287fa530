// The host's road against the simulated server: the start with the default
// system, the lists of a container, a search container and a key, a copy
// onto a name that is taken, a drop onto a key, a deletion that others
// depend on, and the end. The server holds the objects of object_management_objects.txt.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host_exports.h"
#include "mdw_library.h"
#include "object_record.h"
#include "qrvn/comm_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvncsw.h"
#include "simserver_control.h"
#include "stop_system.h"
#include "type_tables.h"
#include "ui/ui_harness.h"

namespace {

using qrvnui::Match;

// The tests below run against objects that the simulated server already holds, and these ids are
// how they find them. One session is started before the first test, and its conversation is shared
// by the whole run; most checks list a container or key again through the exports, so they see the
// server's state and not a dialog's. Some tests change that state by copying, adding to a key or
// deleting, so their order matters. Dialogs are answered by a script that is filled before the
// export is called.
constexpr char kRootId[] = "QRVNROOT000000000001";
constexpr char kArchiveId[] = "QRVNARCH000000000000";
constexpr char kKeyId[] = "QRVNKEY0000000000130";
constexpr char kSearchId[] = "QRVNSRCH000000000001";
constexpr char kEmptySearchId[] = "QRVNSRCH000000000002";
constexpr char kStudioId[] = "QRVNSTUD000000000001";
constexpr char kTakesId[] = "QRVNTAKE000000000001";
constexpr char kStudioClipId[] = "QRVNSTCL000000000001";
constexpr char kTakesClipId[] = "QRVNTKCL000000000001";
constexpr char kHeldId[] = "QRVNHELD000000000001";
constexpr char kStudioKeyId[] = "QRVNSTKY000000000001";

constexpr char kClipsId[] = "QRVNCLPF000000000001";
constexpr char kNotebookFolderId[] = "QRVNNOTE000000000001";
constexpr char kTaggedId[] = "QRVNTAGD000000000001";
constexpr char kLentId[] = "QRVNLEND000000000001";
constexpr char kDeviceId[] = "QRVNDEV0000000000001";
constexpr char kClipVideoId[] = "QRVNCLPV000000000001";

// One start for the program, as a host makes it, and the system stopped
// through the manager at its end.
class HostSession : public ::testing::Environment {
 public:
  static inline mdwtest::MdwLibrary* mdw = nullptr;
  static inline HMODULE host = nullptr;
  static inline qrvnui::OwnerWindow* owner = nullptr;
  // Holds a failure value until the start has been tried, so a setup that stops early also makes
  // the HostTest tests skip.
  static inline u16 startRc = 0xFFFF;
  static inline u32 conv = 0;
  static inline char profile[11] = "unset";
  static inline ObjectAttributeRecord root = {};
  // Set by the test that ends the application, so that no later HostTest runs on the released
  // conversation and the teardown does not end it a second time.
  static inline bool ended = false;

  void SetUp() override {
    qrvntest::SimServerControl server;
    // A fatal failure leaves this method at once. The pointers then stay null and startRc keeps
    // its failure value, which the teardown has to cope with.
    ASSERT_TRUE(server.connected()) << "the simulated server does not run for this test";
    mdw = new mdwtest::MdwLibrary();
    host = LoadLibraryA((qrvntest::programDir() + "OMHOSTRS.DLL").c_str());
    owner = new qrvnui::OwnerWindow("Object management host");
    // Holds no expectations, so the start has to get by without opening a window.
    qrvnui::UiScript noBoxes;
    startRc = mdw->ordinal<decltype(&maInitializeKdx)>(MDW_INITIALIZE)(host, owner->hwnd(), nullptr, &conv, profile,
                                                                       &root);
  }

  void TearDown() override {
    // Only a start that succeeded has a conversation to ask about and a system to stop.
    if (startRc == 0) {
      char system[300] = {};
      // Has to come before the end of the application, because the conversation id is no longer
      // valid afterwards. If a test has already ended it, the read fails, the zeroed buffer stays
      // empty and simSystem() supplies the name below.
      caRtvKDXCommInfo(conv, 3, system, 0);
      if (!ended) mdw->ordinal<decltype(&maEndApplication)>(MDW_END_APPLICATION)(conv);
      EXPECT_TRUE(hosts::stopSystemAndManager(conv, system[0] ? system : qrvntest::simSystem()));
    }
    // Runs after a failed setup too: delete accepts null pointers, and FreeLibrary merely reports
    // failure for a null handle. The library wrapper goes last, since the calls above still use
    // it.
    delete owner;
    FreeLibrary(host);
    delete mdw;
  }
};

::testing::Environment* const g_session = ::testing::AddGlobalTestEnvironment(new HostSession);

// Base of the tests that need the running session. Each test gets a fresh script, and a test that
// expects windows ends by checking that the script was used up.
struct HostTest : ::testing::Test {
  qrvnui::UiScript script;  // no window unless a test expects it
  void SetUp() override {
    // Skipping keeps one failed start from showing up as a failure of every test; HostStart
    // reports the start itself.
    if (HostSession::startRc != 0 || HostSession::ended) GTEST_SKIP() << "no session";
  }
  template <class F>
  F exported(int ordinal) {
    return HostSession::mdw->ordinal<F>(ordinal);
  }
  u32 conv() const { return HostSession::conv; }
};

// Deliberately without the HostTest fixture, which would skip on a failed start and so hide the
// very failure this test is there to report.
TEST(HostStart, TheDefaultSystemGivesTheUserAndTheRoot) {
  ASSERT_EQ(0, HostSession::startRc);
  EXPECT_NE(0u, HostSession::conv);
  EXPECT_STREQ("QRVNUSER", HostSession::profile);
  EXPECT_STREQ(kRootId, HostSession::root.szObjectId);
  EXPECT_STREQ("Library", HostSession::root.szName);
}

TEST_F(HostTest, TheRootIdIsTheStartsRoot) {
  char id[21] = "unset";
  ObjectAttributeRecord root = {};
  exported<decltype(&maGetContainerID)>(MDW_GET_CONTAINER_ID)(conv(), id, &root);
  EXPECT_STREQ(kRootId, id);
  EXPECT_STREQ("Root of the multimedia library", root.szDescription);
}

// 250 records are more than the 100 that the first buffer holds, so this takes the growing read
// through the real server. Checking the first and the last record shows that neither end was lost.
TEST_F(HostTest, AFolderOf250ObjectsIsListedWhole) {
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, exported<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS)(conv(), kArchiveId, &count,
                                                                                       &records));
  ASSERT_EQ(250u, count);
  EXPECT_STREQ("QRVNARCH000000000001", records[0].szObjectId);
  EXPECT_STREQ("Archived clip 250", records[249].szName);
  EXPECT_STREQ("UMDA    ", records[249].szType);
  free(records);
}

TEST_F(HostTest, TheRootHoldsTheFixturesObjectsOfEveryKind) {
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, exported<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS)(conv(), kRootId, &count,
                                                                                       &records));
  // An exact count, so a test placed before this one must not add objects to the root or remove
  // them from it.
  ASSERT_EQ(9u, count);
  auto setAttributes = MDW_FN(*HostSession::mdw, maSetObjectAttributes);
  // Without these flags the checks inside the loop would pass silently if an object were not
  // listed at all.
  bool shadow = false, device = false;
  for (u32 i = 0; i < count; ++i) {
    ObjectRecord r = {};
    setAttributes(&records[i], &r);
    if (!strcmp(r.pszObjectId, "QRVNSHAD000000000001")) {
      shadow = true;
      // A shadow keeps its own id in pszObjectId, while pszWorkingId names the object it stands
      // for, here the first archived clip. Its type has no index in the type table, unlike the
      // device's.
      EXPECT_EQ(OR_HAS_TARGET | OR_IS_SHADOW, r.usFlags);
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
  // Only the id, name and type are filled in; the criteria are stored on the server and found
  // through the id.
  ObjectAttributeRecord search = {};
  strcpy(search.szObjectId, kSearchId);
  strcpy(search.szName, "Clips from 1");
  // Nine bytes: the type padded with blanks to eight characters, and its terminator.
  memcpy(search.szType, "UGR     ", 9);
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  ASSERT_EQ(1u, exported<decltype(&maGetSearchContObjects)>(MDW_GET_SEARCH_CONT_OBJECTS)(
                    HostSession::owner->hwnd(), &count, &search, &records, conv(), HostSession::host));
  // One name ends in 1, ten in 10 to 19 and a hundred in 100 to 199, which makes 111. The loop
  // compares 15 characters, the length of the common beginning up to and including the 1.
  EXPECT_EQ(111u, count) << "clip 1, 10 to 19 and 100 to 199";
  for (u32 i = 0; i < count; ++i) {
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
  // Has to be queued before the call, because the box opens while the export is still running. Its
  // caption is built from the name in the record passed in.
  script.expect(Match::messageBox("Nothing asked - Search", "The search container holds no search criteria."))
      .answer(IDOK);
  u32 count = 9;
  ObjectAttributeRecord* records = nullptr;
  // Missing criteria are no failure: the result is 1, as for a search that ran, and only the count
  // of 0 tells them apart.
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
  // Takes more than one read of the ids, as a first read holds 100, and then one read for each
  // member.
  ASSERT_EQ(130u, count);
  EXPECT_STREQ("QRVNARCH000000000001", records[0].szObjectId);
  EXPECT_STREQ("Archived clip 130", records[129].szName);
  free(records);
}

// The server's records of a container's objects, by id.
struct Listing {
  std::vector<ObjectAttributeRecord> records;
  // The pointer leads into this listing's own vector, so it is valid only as long as the listing
  // lives and is not changed. Null means that the id is not in the container.
  const ObjectAttributeRecord* find(const char* id) const {
    for (const ObjectAttributeRecord& r : records)
      if (!strcmp(r.szObjectId, id)) return &r;
    return nullptr;
  }
};

Listing listed(u32 conv, const char* containerId, bool key = false) {
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  // Both exports take the same arguments and hand back the same kind of array, so a flag is enough
  // to choose between a container's objects and a key's members.
  const u32 ok = key ? HostSession::mdw->ordinal<decltype(&maGetKeyObjects)>(MDW_GET_KEY_OBJECTS)(conv, containerId,
                                                                                                  &count, &records)
                     : HostSession::mdw->ordinal<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS)(
                           conv, containerId, &count, &records);
  EXPECT_EQ(1u, ok) << containerId;
  Listing out;
  // The records are copied so that the array can be freed here. A key list that failed gives a
  // null array, and the listing then stays empty.
  if (records) out.records.assign(records, records + count);
  free(records);
  return out;
}

// The record of one of the server's objects, as the host lists it.
ObjectAttributeRecord recordIn(u32 conv, const char* containerId, const char* id, bool key = false) {
  // Kept in a variable because find returns a pointer into it. An object that is missing fails the
  // test but does not stop it; the caller goes on with a zeroed record, whose id is empty.
  const Listing listing = listed(conv, containerId, key);
  const ObjectAttributeRecord* r = listing.find(id);
  EXPECT_NE(nullptr, r) << id << " in " << containerId;
  return r ? *r : ObjectAttributeRecord{};
}

u32 dropCopy(u32 conv, const ObjectAttributeRecord& source, const ObjectAttributeRecord& target,
             ObjectAttributeRecord object) {
  // The order is fixed: the source container first, the target second. The records are local
  // copies, so whatever the export writes to them does not reach the caller.
  ObjectAttributeRecord containers[2] = {source, target};
  DropDescriptor d = {containers, 0, &object, 1};
  // One conversation for each container. They are the same here because source and target are on
  // one system.
  const u32 convs[2] = {conv, conv};
  return HostSession::mdw->ordinal<MaDroppedObjectsFn>(MDW_COPY_DROPPED)(&d, HostSession::host, convs,
                                                                         HostSession::owner->hwnd(), "Host");
}

TEST_F(HostTest, ACopyOntoATakenNameIsOfferedForReplacementExceptIntoItsOwnContainer) {
  const ObjectAttributeRecord studio = recordIn(conv(), kRootId, kStudioId);
  const ObjectAttributeRecord takes = recordIn(conv(), kStudioId, kTakesId);
  const ObjectAttributeRecord clip = recordIn(conv(), kStudioId, kStudioClipId);
  // Into its own container the name is held by the object itself.
  script.expect(Match::window("Duplicate Name Clip - Host"))
      .run("no replacement", [](HWND w) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 2208))); })
      .click(2225);
  EXPECT_EQ(0u, dropCopy(conv(), studio, studio, clip));
  // In the other folder a different clip holds the name, so replacing is allowed: 2208 chooses it
  // and 2224 confirms.
  script.expect(Match::window("Duplicate Name Clip - Host")).click(2208).click(2224);
  EXPECT_EQ(1u, dropCopy(conv(), studio, takes, clip));
  EXPECT_TRUE(script.finished());
  const Listing after = listed(conv(), kTakesId);
  // Still one object named Clip but with another id, so the old one was removed and not kept
  // beside the copy.
  ASSERT_EQ(1u, after.records.size());
  EXPECT_STREQ("Clip", after.records[0].szName);
  EXPECT_STRNE(kTakesClipId, after.records[0].szObjectId) << "the clip that held the name was replaced";
  EXPECT_NE(nullptr, listed(conv(), kStudioId).find(kStudioClipId)) << "a copy leaves the source";
}

TEST_F(HostTest, ADropOntoTheKeyAddsTheDroppedObjectToItsMembers) {
  EXPECT_EQ(1u, dropCopy(conv(), recordIn(conv(), kRootId, kStudioId), recordIn(conv(), kStudioId, kStudioKeyId),
                         recordIn(conv(), kStudioId, kStudioClipId)));
  const Listing members = listed(conv(), kStudioKeyId, true);
  // The held clip was a member before the drop, so this checks that the drop adds to the key
  // instead of replacing its members. It must run before the deletion test below, which removes
  // that clip.
  EXPECT_NE(nullptr, members.find(kHeldId));
  EXPECT_NE(nullptr, members.find(kStudioClipId));
}

TEST_F(HostTest, ADeletionThatAShadowAKeyAndASequenceDependOnIsDoneOnYes) {
  ObjectAttributeRecord studio = recordIn(conv(), kRootId, kStudioId);
  ObjectAttributeRecord held = recordIn(conv(), kStudioId, kHeldId);
  // The container comes first, then the object and the number of objects. The records are not
  // const because the request points straight at them.
  ActionDialogRequest request = {&studio, 0, &held, 1};
  // Two windows in turn: the delete dialog, confirmed with 2210, and then the question that names
  // the kinds of object still referring to the clip. Only Yes lets the deletion go on.
  script.expect(Match::window("Delete Held clip - Host")).click(2210);
  script.expect(Match::messageBox("Held clip - Delete",
                                  "Other objects refer to this object:\n\nShadow\nKey\nSequence\n\nDelete it anyway?"))
      .answer(IDYES);
  EXPECT_EQ(1u, exported<MaActionDialogFn>(MDW_DELETE)(&request, HostSession::host, conv(), HostSession::owner->hwnd(),
                                                       "Host"));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(nullptr, listed(conv(), kStudioId).find(kHeldId));
  // The key must lose the member together with the object; otherwise it would still list an id
  // that no longer exists.
  EXPECT_EQ(nullptr, listed(conv(), kStudioKeyId, true).find(kHeldId));
}

// The records of the clips folder's objects, and the folder's own.
std::vector<ObjectAttributeRecord> clipsFolder(u32 conv, ObjectAttributeRecord* folder) {
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  EXPECT_EQ(1u, HostSession::mdw->ordinal<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS)(
                    conv, kClipsId, &count, &records));
  std::vector<ObjectAttributeRecord> out(records, records + count);
  free(records);
  // The folder's own record is in the root's list, not in its own, hence the second query. A null
  // pointer skips it. If the folder is not found the caller's record stays as it was, so the
  // caller has to check the id.
  if (folder) {
    EXPECT_EQ(1u, HostSession::mdw->ordinal<decltype(&maGetContainerObjects)>(MDW_GET_CONTAINER_OBJECTS)(
                      conv, kRootId, &count, &records));
    for (u32 i = 0; i < count; ++i)
      if (!strcmp(records[i].szObjectId, kClipsId)) *folder = records[i];
    free(records);
  }
  return out;
}

std::vector<std::string> foundNames(const ActionDialogRequest& request) {
  std::vector<std::string> names;
  for (u32 i = 0; i < request.ulObjectCount; ++i) names.push_back(request.pObjects[i].szName);
  // Sorted so that the order of the server's answer does not matter. The expected lists must
  // therefore be in byte order, with capitals before small letters: "CLIP 2 audio" before "Old
  // clip 3".
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(HostTest, TheSearchDialogFindsByNameDateAndAContainerTermBelowAFolder) {
  ObjectAttributeRecord folder = {};
  clipsFolder(conv(), &folder);
  ASSERT_STREQ(kClipsId, folder.szObjectId);
  auto search = exported<MaActionDialogFn>(MDW_SEARCH);
  // Positions in the dialog's field and operator lists; they must follow the order in which the
  // dialog fills them.
  constexpr int kName = 0, kCreated = 4, kContainerId = 13, kContains = 1;
  struct Case {
    const char* what;
    std::function<void(qrvnui::Step&)> criteria;
    std::vector<std::string> found;
  };
  // Each case fills in a term and adds it with the And button. The first shows that case is
  // ignored, as CLIP also finds "Old clip 3". The second adds a date to the same term and narrows
  // three objects to one. The third finds nothing, although the folder's id contains a Q, and must
  // still end as a completed search.
  const Case cases[] = {
      {"names containing CLIP",
       [](qrvnui::Step& s) {
         s.select(CTL_SEARCH_FIELD, kName).select(CTL_SEARCH_OPERATOR, kContains).setText(CTL_SEARCH_VALUE, "CLIP");
         s.click(CTL_SEARCH_AND);
       },
       {"CLIP 1 video", "CLIP 2 audio", "Old clip 3"}},
      {"and created on 7 January 2026",
       [](qrvnui::Step& s) {
         s.select(CTL_SEARCH_FIELD, kName).select(CTL_SEARCH_OPERATOR, kContains).setText(CTL_SEARCH_VALUE, "CLIP");
         s.click(CTL_SEARCH_AND).select(CTL_SEARCH_FIELD, kCreated).run("the date", [](HWND dlg) {
           // Month, day and year, in that order.
           SetScrollPos(GetDlgItem(dlg, CTL_DATE_SPIN_1), SB_CTL, 1, FALSE);
           SetScrollPos(GetDlgItem(dlg, CTL_DATE_SPIN_2), SB_CTL, 7, FALSE);
           SetScrollPos(GetDlgItem(dlg, CTL_DATE_SPIN_3), SB_CTL, 2026, FALSE);
         });
         s.click(CTL_SEARCH_AND);
       },
       {"CLIP 1 video"}},
      {"a term on the container id",
       [](qrvnui::Step& s) {
         s.select(CTL_SEARCH_FIELD, kContainerId).select(CTL_SEARCH_OPERATOR, kContains).setText(CTL_SEARCH_VALUE, "Q");
         s.click(CTL_SEARCH_AND);
       },
       {}},
  };
  // Fixes the order of the date fields as month, day, year, so that 1, 7 and 2026 mean 7 January
  // whatever the machine's settings. It has to be set before the dialog opens, and it is removed
  // after the loop so that later tests are not affected.
  SetEnvironmentVariableA("QRVN_DATE_ORDER", "0");
  for (const Case& c : cases) {
    // Starts without objects; the export fills pObjects and ulObjectCount with what it found. A
    // new request for each case keeps one result from reaching the next.
    ActionDialogRequest request = {&folder, 0, nullptr, 0};
    qrvnui::Step& step = script.expect(Match::window("Search - Host"));
    c.criteria(step);
    step.click(CTL_SEARCH_SCOPE_BELOW).click(CTL_SEARCH_SEARCH);
    EXPECT_EQ(1u, search(&request, HostSession::host, conv(), HostSession::owner->hwnd(), "Host")) << c.what;
    EXPECT_EQ(c.found, foundNames(request)) << c.what;
    // The found array belongs to the caller. It is released only after foundNames has copied the
    // names out of it.
    free(request.pObjects);
  }
  SetEnvironmentVariableA("QRVN_DATE_ORDER", nullptr);
  EXPECT_TRUE(script.finished());
}

TEST_F(HostTest, TheMaintenanceDialogCopiesTheRepositoryFileToThePcAndDeletesTheCopy) {
  ObjectAttributeRecord clip = {};
  for (const ObjectAttributeRecord& r : clipsFolder(conv(), nullptr))
    if (!strcmp(r.szObjectId, kClipVideoId)) clip = r;
  ASSERT_STREQ(kClipVideoId, clip.szObjectId);
  // The row numbers used below depend on this: without a PC file, the repository and optical rows
  // are the first two sources.
  ASSERT_EQ(0, clip.szPCFilePath[0]) << "the clip has no PC file yet";
  const std::string copy = qrvntest::programDir() + "..\\logs\\objui_e2e_clip1.avi";
  // Removes a copy left by an earlier run, so that finding the file later proves that this run
  // wrote it.
  DeleteFileA(copy.c_str());
  ActionDialogRequest request = {nullptr, 0, &clip, 1};
  const char* title = "Byte Stream of CLIP 1 video - Host";
  qrvnui::Step& step = script.expect(Match::window(title));
  step.run("lists", [](HWND dlg) {
    EXPECT_EQ(3, SendDlgItemMessageA(dlg, CTL_MAINT_SOURCES, LB_GETCOUNT, 0, 0)) << "repository, optical, PC file";
    EXPECT_EQ(1, SendDlgItemMessageA(dlg, CTL_MAINT_SOURCES, LB_GETITEMDATA, 0, 0)) << "the repository row";
    EXPECT_EQ(4, SendDlgItemMessageA(dlg, CTL_MAINT_SOURCES, LB_GETITEMDATA, 1, 0)) << "the optical row";
  });
  // A stage name that climbs out of the stage directory.
  step.select(CTL_MAINT_SOURCES, 0).select(CTL_MAINT_TARGETS, 2).setText(CTL_MAINT_PATH, "..\\x.avi");
  step.select(CTL_MAINT_TARGETS, 3).click(CTL_MAINT_COPY);
  script.expect(Match::messageBox("CLIP 1 video - Copy Byte Stream", "The target is not valid. (1545)")).answer(IDOK);
  // The same dialog again: once the message box is gone the script needs a new expectation to go
  // on in it.
  qrvnui::Step& copyStep = script.expect(Match::window(title));
  // An ordinary PC path this time, so the copy goes through and the source list is expected to
  // change.
  copyStep.select(CTL_MAINT_SOURCES, 0).select(CTL_MAINT_TARGETS, 2).setText(CTL_MAINT_PATH, copy);
  copyStep.click(CTL_MAINT_COPY).run("copied", [&copy](HWND dlg) {
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(copy.c_str())) << copy;
    // The repository comes first, as the search path is by default.
    char second[300] = {};
    // Row 1 was the optical copy when the dialog opened. Now that the clip has a PC file, that
    // file takes row 1, after the repository.
    SendDlgItemMessageA(dlg, CTL_MAINT_SOURCES, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(second));
    // Listed in the object services' form of the path.
    const std::string name = "\\objui_e2e_clip1.avi";
    const std::string listed = second;
    // Only the file name at the end is compared, without regard to case, because the directory
    // part may be written differently from the path typed in.
    EXPECT_TRUE(listed.size() > name.size() && !_stricmp(listed.c_str() + listed.size() - name.size(), name.c_str()))
        << "the copy is found: " << listed;
  });
  // Row 1 is the PC copy just checked, so Delete must remove that file from the disk and leave the
  // repository's data alone.
  copyStep.select(CTL_MAINT_SOURCES, 1).click(CTL_MAINT_DELETE).run("deleted", [copy](HWND) {
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(copy.c_str()));
  });
  copyStep.click(CTL_MAINT_CLOSE);
  EXPECT_EQ(1u, exported<MaActionDialogFn>(MDW_MAINTENANCE)(&request, HostSession::host, conv(),
                                                            HostSession::owner->hwnd(), "Host"));
  EXPECT_TRUE(script.finished());
  // Looks in the program directory and in its parent, where the refused name could have led, to
  // show that nothing was written before the refusal.
  for (const char* stray : {"x.avi", "..\\x.avi"})
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((qrvntest::programDir() + stray).c_str())) << stray;
}

// The notebook of a record, as the host opens it.
u32 notebook(u32 conv, ObjectAttributeRecord& record, u32 typeNumber) {
  // The type number picks the notebook: here 5 opens a clip's settings, 11 a device's settings and
  // 14 the authority pages. The result is 0 when the user only cancels, and 1 after OK or after
  // Apply, even if the server refused what was applied.
  NotebookRequest request = {0, 0, &record};
  return HostSession::mdw->ordinal<MaNotebookFn>(MDW_NOTEBOOK)(&request, HostSession::host, conv,
                                                               HostSession::owner->hwnd(), typeNumber, "Host");
}

// The controls sit on the page's own dialog and not on the sheet, so GetDlgItem and
// SendDlgItemMessage need this handle.
HWND currentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// A step on one page of the open notebook.
void onPage(qrvnui::Step& step, int index, const char* what, std::function<void(HWND)> action) {
  // The page is turned first, and its handle is asked for only when the step runs, as no sheet
  // exists while the script is being filled. The action is captured by value because it outlives
  // this call.
  step.setPage(index).run(what, [action](HWND sheet) { action(currentPage(sheet)); });
}

TEST_F(HostTest, TheNotebookAddsAndRemovesAKeywordOfAClipOf150) {
  ObjectAttributeRecord clip = recordIn(conv(), kNotebookFolderId, kTaggedId);
  // The number of keywords the list must show on opening, and what is then done on the page before
  // OK.
  struct Round {
    LRESULT shown;
    std::function<void(HWND)> edit;
  };
  // The count goes 150, 151, 150: K1 is added, found and removed, then looked for in vain. Each
  // round opens the notebook anew, so a count shows what the previous round saved on the server.
  // The clip ends with the keywords it began with.
  const Round rounds[] = {
      {150,
       [](HWND p) {
         SetDlgItemTextA(p, CTL_KEYWORDS_NEW, "K1");
         SendDlgItemMessageA(p, CTL_KEYWORDS_ADD, BM_CLICK, 0, 0);
       }},
      {151,
       [](HWND p) {
         HWND list = GetDlgItem(p, CTL_KEYWORDS_LIST);
         SendMessageA(list, LB_SETSEL, TRUE, SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("K1")));
         // Selecting a row by message sends no LBN_SELCHANGE to the page, so the test sends it, as
         // a user's click would.
         SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_KEYWORDS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
         SendDlgItemMessageA(p, CTL_KEYWORDS_REMOVE, BM_CLICK, 0, 0);
       }},
      {150, [](HWND p) {
         EXPECT_EQ(LB_ERR, SendDlgItemMessageA(p, CTL_KEYWORDS_LIST, LB_FINDSTRINGEXACT, -1,
                                               reinterpret_cast<LPARAM>("K1")));
       }},
  };
  for (const Round& r : rounds) {
    qrvnui::Step& step = script.expect(Match::window("Tagged clip Settings - Host"));
    onPage(step, 1, "keywords", [&r](HWND p) {
      EXPECT_EQ(r.shown, SendDlgItemMessageA(p, CTL_KEYWORDS_LIST, LB_GETCOUNT, 0, 0));
      r.edit(p);
    });
    step.pressButton(PSBTN_OK);
    // The call returns only when the sheet has closed, so the references captured from the loop
    // are still valid when the steps run.
    EXPECT_EQ(1u, notebook(conv(), clip, 5)) << r.shown;
  }
  EXPECT_TRUE(script.finished());
}

TEST_F(HostTest, TheAuthorityNotebookAddsAUserThatTheServerThenLists) {
  ObjectAttributeRecord clip = recordIn(conv(), kNotebookFolderId, kTaggedId);
  const char* title = "Authority Tagged clip - Host";
  // The notebook is opened three times: to add the user, to find and remove it, and to see that it
  // is gone. Each opening reads the list again, so the row in the second one comes from the
  // server.
  qrvnui::Step& add = script.expect(Match::window(title));
  onPage(add, 1, "add", [](HWND p) {
    SetDlgItemTextA(p, CTL_USER_NAME, "viewer");
    SendDlgItemMessageA(p, CTL_USER_USE, BM_CLICK, 0, 0);
    SendDlgItemMessageA(p, CTL_USER_ADD, BM_CLICK, 0, 0);
  });
  add.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, notebook(conv(), clip, 14));
  qrvnui::Step& listed = script.expect(Match::window(title));
  onPage(listed, 1, "listed", [](HWND p) {
    // The name was typed in small letters and comes back in capitals; a tab separates it from the
    // authority in the row.
    const LRESULT at = SendDlgItemMessageA(p, CTL_USER_LIST, LB_FINDSTRINGEXACT, -1,
                                           reinterpret_cast<LPARAM>("VIEWER\tUse"));
    ASSERT_NE(LB_ERR, at) << "the server lists the user";
    SendDlgItemMessageA(p, CTL_USER_LIST, LB_SETCURSEL, at, 0);
    // LB_SETCURSEL does not notify the page either, so the change of selection is reported by hand
    // before Remove is pressed.
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_USER_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(p, CTL_USER_LIST)));
    SendDlgItemMessageA(p, CTL_USER_REMOVE, BM_CLICK, 0, 0);
  });
  listed.screenshot("e2e_authority_user").pressButton(PSBTN_OK);
  EXPECT_EQ(1u, notebook(conv(), clip, 14));
  script.expect(Match::window(title)).setPage(1).run("removed", [](HWND sheet) {
    // LB_FINDSTRING compares only the beginning of a row, so this finds the user whatever
    // authority follows the tab.
    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(currentPage(sheet), CTL_USER_LIST, LB_FINDSTRING, -1,
                                          reinterpret_cast<LPARAM>("VIEWER\t")));
  }).pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, notebook(conv(), clip, 14));
  EXPECT_TRUE(script.finished());
}

TEST_F(HostTest, AServerWithoutAuthorizationListsIsToldByItsOwnMessage) {
  qrvntest::SimServerControl server;
  // Makes the simulated server behave like one without these lists. The fault stays until it is
  // cleared, so it is cleared at the end to keep it from later tests.
  ASSERT_TRUE(server.fault("obj.no_authorization_lists", 0, 0));
  ObjectAttributeRecord clip = recordIn(conv(), kNotebookFolderId, kTaggedId);
  const char* title = "Authority Tagged clip - Host";
  qrvnui::Step& step = script.expect(Match::window(title));
  onPage(step, 0, "a list", [](HWND p) {
    SendDlgItemMessageA(p, CTL_PUBLIC_LIST, BM_CLICK, 0, 0);
    SetDlgItemTextA(p, CTL_PUBLIC_LIST_NAME, "medialist");
  });
  // Apply leaves the sheet open, so the refusal can be followed by a Cancel. The change was not
  // saved, which is why Cancel asks about it.
  step.pressButton(PSBTN_APPLYNOW);
  script.expect(Match::messageBox("Tagged clip - Authority", "The server system has no authorization lists."))
      .answer(IDOK);
  script.expect(Match::window(title)).pressButton(PSBTN_CANCEL);
  script.expect(Match::messageBox("Tagged clip - Cancel", "Save the changes?")).answer(IDNO);
  // The result is 1 and not 0 because Apply was pressed before the Cancel.
  EXPECT_EQ(1u, notebook(conv(), clip, 14));
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(server.ok("CLEARFAULTS"));
}

TEST_F(HostTest, TheDevicePageListsEveryDeviceOfTheServer) {
  ObjectAttributeRecord device = recordIn(conv(), kRootId, kDeviceId);
  qrvnui::Step& step = script.expect(Match::window("Studio A deck Settings - Host"));
  // All 106 devices have to appear, so the page must go on reading after its first answer. Nothing
  // is changed, and the Cancel gives 0 without a question.
  onPage(step, 3, "devices", [](HWND p) {
    EXPECT_EQ(106, SendDlgItemMessageA(p, CTL_DEVICE_LIST, LB_GETCOUNT, 0, 0)) << "more than a first read holds";
  });
  step.screenshot("e2e_device_page").pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, notebook(conv(), device, 11));
  EXPECT_TRUE(script.finished());
}

// The user has *CHANGE on the lent clip: the pages keep its editing buttons
// off, and what reaches the server anyway is refused there.
TEST_F(HostTest, TheServerRefusesTheAuthorityChangesOfAUserWithoutFullAuthority) {
  ObjectAttributeRecord clip = recordIn(conv(), kNotebookFolderId, kLentId);
  // Makes sure of the premise: at least one of the seven low bits is missing. With all of them
  // set, the server would have no reason to refuse.
  EXPECT_NE(0x7Fu, clip.ulMask & 0x7F);
  struct Case {
    const char* what;
    int page;
    std::function<void(HWND)> edit;
    const char* caption;
  };
  const Case cases[] = {
      {"public", 0, [](HWND p) { SendDlgItemMessageA(p, CTL_PUBLIC_ALL, BM_CLICK, 0, 0); }, "Lent clip - Authority"},
      {"user", 1,
       [](HWND p) {
         // A disabled button ignores BM_CLICK, so the command goes to the page directly; that is
         // how the request gets as far as the server.
         SetDlgItemTextA(p, CTL_USER_NAME, "viewer");
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_USER_ADD)));
         // The button is off; its command is sent anyway.
         SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_USER_ADD, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(p, CTL_USER_ADD)));
       },
       "VIEWER - Authority"},
      {"owner", 2, [](HWND p) { SetDlgItemTextA(p, CTL_OWNER_NEW, "bob"); }, "Lent clip - Authority"},
  };
  // Each case gets its own notebook, because a refused change stays pending in the sheet and would
  // be sent again with the next one. The box for a user names that user; the public and owner
  // boxes name the clip.
  for (const Case& c : cases) {
    qrvnui::Step& step = script.expect(Match::window("Authority Lent clip - Host"));
    onPage(step, c.page, c.what, c.edit);
    step.pressButton(PSBTN_APPLYNOW);
    script.expect(Match::messageBox(c.caption, "You are not authorised to do this to the object. (34314)"))
        .answer(IDOK);
    script.expect(Match::window("Authority Lent clip - Host")).pressButton(PSBTN_CANCEL);
    script.expect(Match::messageBox("Lent clip - Cancel", "Save the changes?")).answer(IDNO);
    EXPECT_EQ(1u, notebook(conv(), clip, 14)) << c.what;
  }
  EXPECT_TRUE(script.finished());
}

// Last: the end releases the conversation.
TEST_F(HostTest, ZTheEndReleasesTheConversation) {
  // Google Test runs a suite's tests in the order they are defined, so it is the place at the end
  // that makes this the last one. A HostTest added below it would be skipped.
  exported<decltype(&maEndApplication)>(MDW_END_APPLICATION)(conv());
  HostSession::ended = true;
  char profile[12] = {};
  // Both calls use the old id: asking about it must fail, and stopping it must report an id not in
  // use, so the end has already stopped the conversation itself.
  EXPECT_NE(0, caRtvKDXCommInfo(conv(), 1, profile, 0)) << "the id is no longer issued";
  EXPECT_EQ(COMM_RC_CONV_ID_NOT_IN_USE, caStopKDXComm(conv(), nullptr));
}

}  // namespace
