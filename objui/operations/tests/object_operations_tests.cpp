// The object operations and the drops (#19, #20) against the doubles: a
// name that is taken, a deletion others depend on, shadows, keys and
// copies across two systems.
#include <gtest/gtest.h>

#include "object_actions_fixture.h"
#include "object_operations.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"

namespace {

using mdwtest::kClip;
using mdwtest::kFolderA;
using mdwtest::kFolderB;
using mdwtest::kFolderC;
using mdwtest::kKey;
using mdwtest::kOtherClip;
using mdwtest::q;
using mdwtest::record;
using mdwtest::zeroFilled;
using qrvnui::Match;

// What the double holds in the container: the id and the name of each
// object, in order.
std::vector<std::string> heldIn(const char* containerId) {
  // The query goes straight to the export of QRVNOSW.DLL, which must be loaded already because
  // GetModuleHandleA loads nothing. The decltype cast takes the signature from the declared
  // function, so a changed parameter list breaks the build here instead of the call.
  auto query = reinterpret_cast<decltype(&ooQryObjectsByAttribute)>(
      GetProcAddress(GetModuleHandleA("QRVNOSW.DLL"), "ooQryObjectsByAttribute"));
  ObjectAttributeRecord records[8];
  u32 bytes = 0, count = 0;
  // The query names conversation 7 even when a test made its objects on 8. The expectations of the
  // copies across systems rely on the double listing those objects here as well.
  EXPECT_EQ(0, query(1, 7, 0, containerId, 0, 9998, sizeof records, &bytes, &count, records));
  std::vector<std::string> out;
  // The count is bounded by the eight records of the buffer, so a larger count from the query
  // cannot make the loop read past the array.
  for (u32 i = 0; i < count && i < 8; ++i) out.push_back(std::string(records[i].szObjectId) + " " + records[i].szName);
  return out;
}

// Reads the name from the double itself, so a test can tell what an object is called after a
// rename or a move that was taken back. The buffer starts out zeroed and has 51 bytes, the size
// the library itself asks for when it reads attribute 15.
std::string nameOf(const char* id) {
  auto read = reinterpret_cast<decltype(&ooRtvObjectAttribute)>(
      GetProcAddress(GetModuleHandleA("QRVNOSW.DLL"), "ooRtvObjectAttribute"));
  char name[51] = {};
  u32 bytes = 0;
  EXPECT_EQ(0, read(1, 7, id, ATTR_NAME, sizeof name, &bytes, nullptr, name));
  return name;
}

// Runs a drop through the exported ordinals as a host would. The entries of containers and convIds
// belong together: index 0 is the source and its conversation, index 1 the target. Both
// conversations are 7 unless a test sets convIds[1] to 8, which makes the drop one across two
// systems.
struct DropTest : mdwtest::ObjectActionsTest {
  ObjectAttributeRecord containers[2] = {};
  std::vector<ObjectAttributeRecord> objects;
  u32 convIds[2] = {7, 7};

  // Drops the objects from the source onto the target with #19 (or #20).
  u32 drop(const ObjectAttributeRecord& source, const ObjectAttributeRecord& target, bool move = false) {
    containers[0] = source;
    containers[1] = target;
    // The descriptor points into the objects vector, and the library writes its answer back there:
    // the record of an object whose copy or move failed comes back zero-filled. That is why the
    // tests look at objects after the drop.
    DropDescriptor d = {containers, 0, objects.data(), static_cast<u32>(objects.size())};
    auto fn = mdw.ordinal<MaDroppedObjectsFn>(move ? MDW_MOVE_DROPPED : MDW_COPY_DROPPED);
    // The result is 1 as soon as one object of the drop was done, even if a later one failed or
    // was cancelled, and 0 when none was. Which object failed has to be read from the records.
    return fn(&d, host, convIds, owner.hwnd(), "Host");
  }
  // Builds the log line expected for a copy of kClip asked on conversation 7. A null name stands
  // in the log as a bare dash, which differs from an empty name in quotes.
  std::string copyCall(const char* target, const char* name) const {
    return std::string("ooCopyObject 1 7 ") + q(kClip) + " " + q(target) + " " + (name ? q(name) : "-") + " 1 out out";
  }
};

// No failure is scripted: folder B already holds kOtherClip under the name "Clip", so the double
// refuses the first copy by itself and the dialog comes up.
TEST_F(DropTest, ReplacingTheHolderOfTheNameDeletesItAndCopiesAgain) {
  objects = {clip};
  script.expect(Match::window("Duplicate Name Clip - Host"))
      .screenshot("duplicate_name")
      .run("replace is offered", [](HWND w) {
        // Replace is enabled because the holder of the name is another object than the one being
        // copied, yet the harmless choice, a new name, is the one checked at the start.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, CTL_DUPLICATE_REPLACE)));
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, CTL_DUPLICATE_NEW_NAME));
        EXPECT_EQ("The target container holds an object of this name already.",
                  qrvnui::windowText(GetDlgItem(w, CTL_DUPLICATE_TEXT)));
        EXPECT_TRUE(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
      })
      .click(CTL_DUPLICATE_REPLACE)
      .click(CTL_DUPLICATE_OK);
  EXPECT_EQ(1u, drop(folderA, folderB));
  EXPECT_TRUE(script.finished());
  // The copy is made under a free name, the holder deleted, and the copy
  // given the name.
  EXPECT_EQ((std::vector<std::string>{copyCall(kFolderB, "Clip"), copyCall(kFolderB, "Clip (new)"),
                                      std::string("ooDeleteObject 1 7 ") + q(kOtherClip) + " 0 out",
                                      "ooSetObjectAttribute 1 7 " + q(mdwtest::numberedId("DBLCOPY", 1)) + " 15 0 " +
                                          q("Clip") + " -"}),
            callsOf({"ooCopyObject", "ooDeleteObject", "ooSetObjectAttribute"}));
  EXPECT_FALSE(zeroFilled(objects[0]));
}

// Replacing the object that holds the name deletes it only once what takes
// its place is whole, under a free name for the while; that then takes the
// name. A step that fails leaves the holder as it was and takes back what
// was made, except when the name alone could not be taken: then the
// replacement stays whole under its interim name, which the message names.
// Every kind of operation: copy and move, on one system and across two,
// of an object and of a shadow.
TEST_F(DropTest, ReplacingKeepsTheHolderOfTheNameUntilItsReplacementIsWhole) {
  // An id that populate does not add. The shadow rounds put it into folder A themselves, so that
  // its deletion after a move can be observed.
  constexpr const char* kShadow = "QRVNSHAD000000000001";
  const struct Operation {
    const char* what;
    bool move, across, shadow;
  } operations[] = {
      {"copy on one system", false, false, false},  {"move on one system", true, false, false},
      {"copy across systems", false, true, false},  {"move across systems", true, true, false},
      {"a shadow copied on one system", false, false, true}, {"a shadow moved across systems", true, true, true},
  };
  // The steps stand in the order the replacement goes through them: make it under the interim
  // name, delete the holder, take over the name. Each value after Replaced names the step that
  // fails, so the steps before it have succeeded.
  enum Step { Replaced, ReplacementNotMade, HolderNotDeleted, NameNotTaken };
  for (const Operation& o : operations)
    for (Step step : {Replaced, ReplacementNotMade, HolderNotDeleted, NameNotTaken}) {
      SCOPED_TRACE(std::string(o.what) + ", step " + std::to_string(step));
      // Each of the 24 rounds expects ids numbered from 1 and the holder back in folder B, so the
      // double has to be returned to its starting state before any failure is scripted.
      objsvc.reset();
      populate();
      convIds[1] = o.across ? 8 : 7;
      objects = {o.shadow ? mdwtest::shadowOf(kShadow, kClip) : clip};
      if (o.shadow) objsvc.add(objects[0], kFolderA);
      const std::string caption = o.move ? "Move" : "Copy";
      // Messages of the operation name what was given a name to go by.
      const std::string named = o.shadow && !o.across ? "Object Management" : "Clip";
      // The id that ends up in the target depends on how the replacement came about: created on
      // the other system, copied by the server, or, for a move on one system, the object itself
      // with its old id. The copy is number 1 although it is the second call, since the refused
      // first call made nothing.
      const std::string replacement = o.across    ? mdwtest::numberedId("DBLNEW", 1)
                                      : !o.move ? mdwtest::numberedId("DBLCOPY", 1)
                                                : std::string(kClip);
      qrvnui::UiScript answers;
      answers.expect(Match::window("Duplicate Name Clip - Host")).click(CTL_DUPLICATE_REPLACE).click(CTL_DUPLICATE_OK);
      switch (step) {
        case Replaced: break;
        case ReplacementNotMade:
          if (o.across) {
            // Creating the object succeeds here and the copy of its data fails, so there is a
            // half-made object to remove. The code 0x60C is the 1548 that the message shows.
            objsvc.script("obCopyObjectData", 1, 0x60C);
            answers.expect(Match::messageBox("Object Management - Save Settings", "The disk is full. (1548)"))
                .answer(IDOK);
          } else {
            // The second call is the one to fail. The first is refused anyway because the name is
            // taken and leads to the dialog; the second is the attempt under the interim name.
            objsvc.script(o.move ? "ooMoveObject" : "ooCopyObject", 2, 0x8616);
            answers.expect(Match::messageBox(named + " - " + caption, "The object was not found. (34326)"))
                .answer(IDOK);
          }
          break;
        case HolderNotDeleted:
          // With a dependant the holder is not deleted without asking. Answering No then stops the
          // replacement at a point where the new object is already whole in the target and has to
          // be taken back.
          objsvc.setDependants(kOtherClip, 1);
          answers.expect(Match::messageBox("Clip - Delete", "Other objects refer to this object:\n\nShadow\n\nDelete it anyway?"))
              .answer(IDNO);
          break;
        case NameNotTaken:
          // Across systems the four texts are set before the name.
          objsvc.script("ooSetObjectAttribute", o.across ? 5 : 1, 0x8616);
          // The caption carries "Clip (new)", the name the replacement keeps, so the user can find
          // the object whose rename failed.
          answers.expect(Match::messageBox("Clip (new) - " + caption, "The object was not found. (34326)"))
              .answer(IDOK);
          break;
      }
      // A name that could not be taken counts as a failure too, although the holder is gone and
      // the replacement is in place: the result is 0 and the record is zero-filled.
      EXPECT_EQ(step == Replaced ? 1u : 0u, drop(folderA, folderB, o.move));
      EXPECT_TRUE(answers.finished());
      EXPECT_EQ(step != Replaced, zeroFilled(objects[0])) << "the host is told whether it was done";
      const bool holderGone = step == Replaced || step == NameNotTaken;
      EXPECT_EQ(!holderGone, objsvc.locate(kOtherClip).held);
      std::vector<std::string> inTarget;
      // The lists below hold a single object in every case. Finding both the holder and the
      // replacement would mean that a failed step did not take back what was made.
      if (!holderGone) inTarget.push_back(std::string(kOtherClip) + " Clip");
      if (step == Replaced) inTarget.push_back(replacement + " Clip");
      if (step == NameNotTaken) inTarget.push_back(replacement + " Clip (new)");
      EXPECT_EQ(inTarget, heldIn(kFolderB));
      // What was copied or moved stays where it was, unless it was moved
      // whole: across systems what was moved goes from its own system, and
      // on one system the object itself is the replacement.
      const bool movedAway = o.move && o.across && step == Replaced;
      const bool movedHere = o.move && !o.across && holderGone;
      // When a shadow is moved across systems, what leaves the source is the shadow. The object it
      // stands for must still be held, hence the exception.
      EXPECT_EQ(!movedAway || o.shadow, objsvc.locate(kClip).held);
      if (!movedHere && (!movedAway || o.shadow)) {
        // This matters most for a move on one system whose holder was not deleted: the object had
        // already gone to folder B as "Clip (new)", so it must have been moved back to folder A
        // and given its old name again.
        EXPECT_EQ(kFolderA, objsvc.locate(kClip).parentId);
        EXPECT_EQ("Clip", nameOf(kClip));
      }
      if (o.shadow) {
        EXPECT_EQ(!movedAway, objsvc.locate(kShadow).held);
      }
    }
}

// Dropped onto its own folder, the clip is itself the holder of the name. Replacing would delete
// the very object that is being copied, so that choice must stay disabled and a new name is the
// way on.
TEST_F(DropTest, IntoItsOwnContainerReplaceIsDisabledAndKeepRetriesWithTheNewName) {
  objects = {clip};
  script.expect(Match::window("Duplicate Name Clip - Host"))
      .run("replace is not offered",
           [](HWND w) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, CTL_DUPLICATE_REPLACE))); })
      .setText(CTL_DUPLICATE_NAME, "")
      .click(CTL_DUPLICATE_OK)  // no name: beeps and stays
      .run("still open", [](HWND w) { EXPECT_TRUE(IsWindow(w)); })
      .setText(CTL_DUPLICATE_NAME, "Clip 2")
      .click(CTL_DUPLICATE_OK);
  EXPECT_EQ(1u, drop(folderA, folderA));
  EXPECT_TRUE(script.finished());
  // The OK with an empty name sent nothing to the server: there is the refused copy and the one
  // under "Clip 2", with no deletion.
  EXPECT_EQ((std::vector<std::string>{copyCall(kFolderA, "Clip"), copyCall(kFolderA, "Clip 2")}),
            callsOf({"ooCopyObject", "ooDeleteObject"}));
}

TEST_F(DropTest, TheDuplicateNameDialogsHelp) {
  objects = {clip};
  // The catcher is a shared instance, so calls left by an earlier test would shift the indexes
  // checked below.
  qrvnui::HelpCatcher::instance().clear();
  script.expect(Match::window("Duplicate Name Clip - Host"))
      .click(CTL_DUPLICATE_HELP)
      .help(CTL_DUPLICATE_NAME_LABEL)
      .run("not listed", [](HWND w) {
        // A WM_HELP made by hand for a control id that the dialog does not list. It must still end
        // in a help call, but with the data 0 instead of a control id.
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, 9999, nullptr, 0, {0, 0}};
        SendMessageA(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      })
      .click(CTL_DUPLICATE_CANCEL);
  EXPECT_EQ(0u, drop(folderA, folderB));
  EXPECT_TRUE(script.finished());
  const std::vector<qrvnui::HelpCall>& calls = qrvnui::HelpCatcher::instance().calls();
  // The calls come in the order of the script: the Help button opens a whole topic (HELP_CONTEXT),
  // the listed label a popup under its own control id, and the unknown control the third call.
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXT), calls[0].command);
  EXPECT_EQ(131332ul, calls[0].data);
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXTPOPUP), calls[1].command);
  EXPECT_EQ(static_cast<unsigned long>(CTL_DUPLICATE_NAME_LABEL), calls[1].data);
  EXPECT_EQ(0ul, calls[2].data);
}

TEST_F(DropTest, CancelGivesUpWithoutAMessageAndLeavesTheEarlierResult) {
  objects = {record("QRVNCLIP000000000009", "Unique", "UMDA    "), clip};
  // populate does not know this object, so it is added here for the copy to find it. Its name is
  // free in folder B, so it is copied without a dialog and the cancel hits the second object.
  objsvc.add(objects[0], kFolderA);
  script.expect(Match::window("Duplicate Name Clip - Host")).click(CTL_DUPLICATE_CANCEL);
  EXPECT_EQ(1u, drop(folderA, folderB)) << "the first object was copied";
  EXPECT_TRUE(script.finished());
  EXPECT_FALSE(zeroFilled(objects[0]));
  EXPECT_TRUE(zeroFilled(objects[1]));
  // One call for each object: after Cancel there is no further attempt under another name.
  EXPECT_EQ(2u, objsvc.count("ooCopyObject"));
}

TEST_F(DropTest, AShadowFromAFolderCopiesTheObjectItStandsForWithoutAName) {
  // The shadow is not added to the double. A copy on one system needs just the target id in the
  // dropped record and does not touch the shadow itself.
  objects = {mdwtest::shadowOf("QRVNSHAD000000000001", kClip)};
  EXPECT_EQ(1u, drop(folderA, folderC));
  EXPECT_EQ((std::vector<std::string>{copyCall(kFolderC, nullptr)}), callsOf({"ooCopyObject"}));
}

TEST_F(DropTest, AShadowsTargetWhoseNameIsTakenIsProposedUnderItsOwnName) {
  objects = {mdwtest::shadowOf("QRVNSHAD000000000001", kClip)};
  script.expect(Match::window("Duplicate Name Clip - Host"))
      .run("the target's name", [](HWND w) { EXPECT_EQ("Clip", qrvnui::windowText(GetDlgItem(w, CTL_DUPLICATE_NAME))); })
      .click(CTL_DUPLICATE_CANCEL);
  EXPECT_EQ(0u, drop(folderA, folderB));
  EXPECT_TRUE(script.finished());
  // The dropped record has an empty name and the copy was sent without one, so the library reads
  // the target's name from the server, with a single call, to have something to propose and to put
  // in the title.
  EXPECT_EQ(1u, objsvc.calls("ooRtvObjectAttribute").size());
  EXPECT_EQ(std::string("1 7 ") + q(kClip) + " 15 51 out - out", objsvc.calls("ooRtvObjectAttribute")[0]);
}

TEST_F(DropTest, ObjectsFromASearchContainerBecomeShadowsOnTheTargetsSystem) {
  // The found objects are on conversation 7 and the target on 8. Both calls for each shadow must
  // go to 8, because the shadow lives in the target container.
  convIds[1] = 8;
  for (unsigned i = 1; i <= 3; ++i) objects.push_back(record(mdwtest::numberedId("QRVNFOUND", i).c_str(), "Found", "UMDV    "));
  EXPECT_EQ(1u, drop(search, folderB));
  std::vector<std::string> expected;
  for (unsigned i = 1; i <= 3; ++i) {
    const std::string shadow = mdwtest::numberedId("DBLNEW", i);
    expected.push_back(std::string("ooCreateObject 1 8 ") + q("US      ") + " - " + q(kFolderB) + " out out");
    expected.push_back("ooSetObjectAttribute 1 8 " + q(shadow) + " 6 0 " + q(mdwtest::numberedId("QRVNFOUND", i)) +
                       " -");
  }
  // The comparison fixes the order as well: each shadow gets its target before the next one is
  // created. ooCopyObject is among the names so that any copy would show up as an extra entry.
  EXPECT_EQ(expected, callsOf({"ooCreateObject", "ooSetObjectAttribute", "ooCopyObject"}));
}

TEST_F(DropTest, AShadowWhoseTargetCannotBeSetIsDeletedAgainAndStopsTheDrop) {
  for (bool deleteFails : {false, true}) {
    SCOPED_TRACE(deleteFails ? "the deletion fails too" : "deleted again");
    objsvc.reset();
    populate();
    objects.clear();
    for (unsigned i = 1; i <= 2; ++i)
      objects.push_back(record(mdwtest::numberedId("QRVNFOUND", i).c_str(), "Found", "UMDV    "));
    // The first shadow is created, but setting its target fails. That leaves a shadow that stands
    // for nothing, which the library has to delete.
    objsvc.script("ooSetObjectAttribute", 1, 0x8616);
    qrvnui::UiScript answers;
    answers.expect(Match::messageBox("Found - Copy", "The object was not found. (34326)")).answer(IDOK);
    if (deleteFails) {
      // The shadow left without a target is not kept from the user.
      objsvc.script("ooDeleteObject", 1, 0x8642);
      // The failed clean-up is reported as a plain message under the caption of the drop, without
      // the question that deleting an object with dependants asks.
      answers.expect(Match::messageBox("Found - Copy", "Other objects depend on the object. (34370)")).answer(IDOK);
    }
    EXPECT_EQ(0u, drop(search, folderB));
    EXPECT_TRUE(answers.finished());
    // Two objects were dropped but a single shadow was created: this failure ends the drop, unlike
    // a failed copy, after which the next object is still tried.
    EXPECT_EQ(1u, objsvc.count("ooCreateObject"));
    EXPECT_EQ(std::vector<std::string>{"1 7 " + q(mdwtest::numberedId("DBLNEW", 1)) + " 0 out"},
              objsvc.calls("ooDeleteObject"));
    EXPECT_FALSE(zeroFilled(objects[0]) || zeroFilled(objects[1])) << "a stopped drop zero-fills nothing";
  }
}

TEST_F(DropTest, ADropOntoAKeyAddsMembersAndCopiesNothing) {
  // The key is on conversation 8, so the members are added there. The members are not in the
  // double, since adding them takes nothing but their ids.
  convIds[1] = 8;
  for (unsigned i = 1; i <= 3; ++i) objects.push_back(record(mdwtest::numberedId("QRVNCLIPX", i).c_str(), "Clip", "UMDV    "));
  EXPECT_EQ(1u, drop(folderA, key));
  std::vector<std::string> expected;
  // Adding changes attribute 5 of the key, not of the member. The 1 after it adds; taking a member
  // out uses the same attribute with a 3.
  for (unsigned i = 1; i <= 3; ++i) expected.push_back("1 8 " + q(kKey) + " 5 1 " + q(mdwtest::numberedId("QRVNCLIPX", i)) + " -");
  EXPECT_EQ(expected, objsvc.calls("ooSetObjectAttribute"));
  EXPECT_EQ(0u, objsvc.count("ooCopyObject") + objsvc.count("ooCreateObject"));
}

TEST_F(DropTest, AKeyAddFailingAtTheSecondObjectStopsAndZeroFillsNothing) {
  for (unsigned i = 1; i <= 3; ++i) objects.push_back(record(mdwtest::numberedId("QRVNCLIPX", i).c_str(), "Clip", "UMDV    "));
  // Overwrites the terminator of "Clip" at index 4, which makes it "Clip2". The message can then
  // be seen to name the second object and not the first.
  objects[1].szName[4] = '2';
  objsvc.script("ooSetObjectAttribute", 2, 0x8616);
  script.expect(Match::messageBox("Clip2 - Copy", "The object was not found. (34326)")).answer(IDOK);
  EXPECT_EQ(1u, drop(folderA, key));
  EXPECT_TRUE(script.finished());
  // The third object is not tried after the failure. The result is still 1 because the first
  // member was added and stays in the key.
  EXPECT_EQ(2u, objsvc.count("ooSetObjectAttribute"));
  for (const ObjectAttributeRecord& r : objects) EXPECT_FALSE(zeroFilled(r));
}

TEST_F(DropTest, AFailedCopyComesBackZeroFilled) {
  objects = {clip, record("QRVNCLIP000000000009", "Unique", "UMDA    ")};
  objsvc.add(objects[1], kFolderA);
  // The first copy fails and the second goes through: a failed copy does not end the drop. The
  // host learns from the zero-filled record which of the two is missing.
  objsvc.script("ooCopyObject", 1, 0x8616);
  script.expect(Match::messageBox("Clip - Copy", "The object was not found. (34326)")).answer(IDOK);
  EXPECT_EQ(1u, drop(folderA, folderC));
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(zeroFilled(objects[0]));
  EXPECT_FALSE(zeroFilled(objects[1]));
}

TEST_F(DropTest, ACopyAcrossSystemsCreatesTheObjectAndCarriesItsTextsAndData) {
  convIds[1] = 8;
  objects = {clip};
  EXPECT_EQ(1u, drop(folderA, folderC));
  const std::string made = q(mdwtest::numberedId("DBLNEW", 1));
  // Across systems the copy is put together from the dropped record: create with type and name,
  // then the four texts, then the data file from the repository path. ooCopyObject and
  // ooDeleteObject are in the filter so that a server-side copy or a deletion of the source would
  // break the comparison.
  EXPECT_EQ((std::vector<std::string>{
                std::string("ooCreateObject 1 8 ") + q("UMDV    ") + " " + q("Clip") + " " + q(kFolderC) + " out out",
                "ooSetObjectAttribute 1 8 " + made + " 11 0 " + q("Opening scene") + " -",
                "ooSetObjectAttribute 1 8 " + made + " 8 0 " + q("Shelf 4") + " -",
                "ooSetObjectAttribute 1 8 " + made + " 7 0 " + q("C:\\MEDIA\\clip.avi") + " -",
                "ooSetObjectAttribute 1 8 " + made + " 9 0 " + q("PAL") + " -",
                "obCopyObjectData 8 2 " + q("H:\\REPO\\CLIP1.AVI") + " 3 " + made + " 32769"}),
            callsOf({"ooCreateObject", "ooSetObjectAttribute", "obCopyObjectData", "ooCopyObject", "ooDeleteObject"}));
}

TEST_F(DropTest, AMoveAcrossSystemsDeletesTheSourceOnItsSystemAndCountsEvenWhenThatFails) {
  for (u32 rc : {0u, 0x8616u}) {
    SCOPED_TRACE(rc);
    objsvc.reset();
    populate();
    convIds[1] = 8;
    objects = {clip};
    qrvnui::UiScript answers;
    if (rc) {
      // The first deletion in this move is that of the source, after the copy on the other system
      // is whole. Its failure is shown but does not undo the copy, so the source then exists on
      // both systems and the move still counts.
      objsvc.script("ooDeleteObject", 1, rc);
      answers.expect(Match::messageBox("Clip - Delete", "The object was not found. (34326)")).answer(IDOK);
    }
    EXPECT_EQ(1u, drop(folderA, folderC, true));
    EXPECT_TRUE(answers.finished());
    EXPECT_EQ(1u, objsvc.count("ooCreateObject"));
    // The deletion goes to conversation 7, the source's system, while the object was created on 8.
    // Mixing up the two would delete on the wrong system.
    EXPECT_EQ((std::vector<std::string>{"1 7 " + q(kClip) + " 0 out"}), objsvc.calls("ooDeleteObject"));
    EXPECT_EQ(0u, objsvc.count("ooMoveObject"));
    EXPECT_FALSE(zeroFilled(objects[0]));
  }
}

// A shadow has no type, name or texts of its own: across systems the object
// it stands for is read from the shadow's system and made on the other one.
// A move takes the shadow away from its system; the object it stands for
// stays where it is.
TEST_F(DropTest, AShadowCopiedOrMovedAcrossSystemsMakesTheObjectItStandsForThere) {
  constexpr const char* kShadow = "QRVNSHAD000000000001";
  const std::string newId = mdwtest::numberedId("DBLNEW", 1);
  const std::string made = q(newId);
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    objsvc.reset();
    populate();
    convIds[1] = 8;
    objects = {mdwtest::shadowOf(kShadow, kClip)};
    // The shadow must exist in the double here, because a move deletes it and the end of the test
    // asks whether it is still held.
    objsvc.add(objects[0], kFolderA);
    EXPECT_EQ(1u, drop(folderA, folderC, move));
    // The first call reads the whole record of kClip from conversation 7. Type, name, texts and
    // data path of the calls after it come from that record, since the shadow's own has none of
    // them.
    std::vector<std::string> expected = {
        "ooRtvObjectAttribute 1 7 " + q(kClip) + " 1905 " + std::to_string(sizeof(ObjectAttributeRecord)) +
            " out - out",
        std::string("ooCreateObject 1 8 ") + q("UMDV    ") + " " + q("Clip") + " " + q(kFolderC) + " out out",
        "ooSetObjectAttribute 1 8 " + made + " 11 0 " + q("Opening scene") + " -",
        "ooSetObjectAttribute 1 8 " + made + " 8 0 " + q("Shelf 4") + " -",
        "ooSetObjectAttribute 1 8 " + made + " 7 0 " + q("C:\\MEDIA\\clip.avi") + " -",
        "ooSetObjectAttribute 1 8 " + made + " 9 0 " + q("PAL") + " -",
        "obCopyObjectData 8 2 " + q("H:\\REPO\\CLIP1.AVI") + " 3 " + made + " 32769"};
    // The deletion comes last and names the shadow, not kClip. Deleting earlier would lose the
    // shadow if one of the copying steps failed.
    if (move) expected.push_back("ooDeleteObject 1 7 " + q(kShadow) + " 0 out");
    EXPECT_EQ(expected, callsOf({"ooRtvObjectAttribute", "ooCreateObject", "ooSetObjectAttribute", "obCopyObjectData",
                                 "ooCopyObject", "ooMoveObject", "ooDeleteObject"}));
    EXPECT_FALSE(zeroFilled(objects[0]));
    const auto original = objsvc.locate(kClip), copy = objsvc.locate(newId), shadow = objsvc.locate(kShadow);
    EXPECT_TRUE(original.held && original.parentId == kFolderA) << "the object it stands for stays";
    EXPECT_TRUE(copy.held && copy.parentId == kFolderC && copy.madeOn == 8u);
    EXPECT_EQ(!move, shadow.held);
  }
}

// A copy or a move across systems whose copy falls short at a step: the
// source, with its data file, stays where it is, and the object half made
// on the other system is removed again; when that removal fails it stays
// and the message names it. What was dropped may be the object or a shadow
// of it.
TEST_F(DropTest, ACopyOrMoveAcrossSystemsThatCouldNotCopyEverythingKeepsTheSourceAndRemovesWhatItMade) {
  // Each case gives the call that fails, which of its calls it is, and the error code. For the
  // text it is the third of four, so two texts are already set when the copy breaks off and the
  // data copy is not reached.
  constexpr const char* kShadow = "QRVNSHAD000000000001";
  const std::string newId = mdwtest::numberedId("DBLNEW", 1);
  const struct {
    const char* what;
    bool shadow;
    const char* failingCall;
    u32 nth;
    u32 rc;
    const char* failure;
    bool removalFails;
  } cases[] = {
      {"data file, no room", false, "obCopyObjectData", 1, 0x60C, "The disk is full. (1548)", false},
      {"data file, then the removal", false, "obCopyObjectData", 1, 0x60C, "The disk is full. (1548)", true},
      {"a text", false, "ooSetObjectAttribute", 3, 0x8616, "The object was not found. (34326)", false},
      {"a shadow's target, data file", true, "obCopyObjectData", 1, 0x60C, "The disk is full. (1548)", false},
      {"a shadow's target, then the removal", true, "obCopyObjectData", 1, 0x60C, "The disk is full. (1548)", true},
  };
  for (bool move : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(move ? "move, " : "copy, ") + c.what);
      objsvc.reset();
      populate();
      convIds[1] = 8;
      objects = {c.shadow ? mdwtest::shadowOf(kShadow, kClip) : clip};
      if (c.shadow) objsvc.add(objects[0], kFolderA);
      objsvc.script(c.failingCall, c.nth, c.rc);
      qrvnui::UiScript answers;
      answers.expect(Match::messageBox("Object Management - Save Settings", c.failure)).answer(IDOK);
      if (c.removalFails) {
        // The deletion meant here is that of the half-made object. With it failing too, a second
        // message under the name "Clip" tells the user that something stayed behind on the target.
        objsvc.script("ooDeleteObject", 1, 0x8642);
        answers.expect(Match::messageBox(std::string("Clip - ") + (move ? "Move" : "Copy"),
                                         "Other objects depend on the object. (34370)"))
            .answer(IDOK);
      }
      EXPECT_EQ(0u, drop(folderA, folderC, move));
      EXPECT_TRUE(answers.finished());
      // The list must hold exactly this one entry, on conversation 8 and with the new id. A
      // deletion of the source or of the shadow would go to 7 and make the lists differ.
      EXPECT_EQ(std::vector<std::string>{"1 8 " + q(newId) + " 0 out"}, objsvc.calls("ooDeleteObject"))
          << "nothing is deleted on the source's system";
      EXPECT_EQ(0u, objsvc.count("obDeleteObjectData") + objsvc.count("obMoveObjectData"));
      const auto source = objsvc.locate(kClip), made = objsvc.locate(newId);
      EXPECT_TRUE(source.held && source.parentId == kFolderA);
      EXPECT_TRUE(!c.shadow || objsvc.locate(kShadow).held) << "the shadow stays";
      // The new object is still held exactly when its removal was made to fail; it then sits in
      // folder C on the target's system.
      EXPECT_EQ(c.removalFails, made.held);
      EXPECT_TRUE(!made.held || (made.parentId == kFolderC && made.madeOn == 8u));
      EXPECT_TRUE(zeroFilled(objects[0])) << "the host is told it failed";
    }
}

TEST_F(DropTest, AShadowWhoseTargetCannotBeReadIsShownAndNothingIsMadeOnTheOtherSystem) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    objsvc.reset();
    populate();
    // Refuses just the reading of the whole record. It is the first step of a shadow's way to
    // another system, so there is nothing to take back when it fails.
    objsvc.refuseAttribute(kClip, 1905, 0x8616);
    convIds[1] = 8;
    objects = {mdwtest::shadowOf("QRVNSHAD000000000001", kClip)};
    qrvnui::UiScript answers;
    // The name of the target is not known at this point and the shadow has none, so the caption
    // says "Shadow".
    answers.expect(Match::messageBox(std::string("Shadow - ") + (move ? "Move" : "Copy"),
                                     "The object was not found. (34326)"))
        .answer(IDOK);
    EXPECT_EQ(0u, drop(folderA, folderC, move));
    EXPECT_TRUE(answers.finished());
    EXPECT_EQ(0u, objsvc.count("ooCreateObject") + objsvc.count("ooDeleteObject") + objsvc.count("ooMoveObject"));
    EXPECT_TRUE(zeroFilled(objects[0]));
  }
}

TEST_F(DropTest, AMoveOnOneSystemMovesTheObjectItselfOrTheTargetOfAShadow) {
  constexpr const char* kTake = "QRVNTAKE000000000001";
  // The target of the shadow is in folder B, not in the folder the drop comes from. It is moved
  // from there all the same, because the move goes by its id.
  objsvc.add(record(kTake, "Take", "UMDV    "), kFolderB);
  objects = {clip, mdwtest::shadowOf("QRVNSHAD000000000001", kTake)};
  EXPECT_EQ(1u, drop(folderA, folderC, true));
  // The clip is moved with its name, the shadow's target with none, shown as the dash. Both are
  // moves on the server that keep the object's id.
  EXPECT_EQ((std::vector<std::string>{std::string("1 7 ") + q(kClip) + " " + q(kFolderC) + " " + q("Clip") + " out",
                                      std::string("1 7 ") + q(kTake) + " " + q(kFolderC) + " - out"}),
            objsvc.calls("ooMoveObject"));
}

// Deleting an object that others depend on.
struct DeleteTest : mdwtest::ObjectActionsTest {};

TEST_F(DeleteTest, DependantsAreNamedInTheQuestionAndOnlyYesDeletesWithForce) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    objsvc.reset();
    populate();
    // maDeleteObject has no parameter for a conversation. The 7 in the calls expected below comes
    // from the library's state, as set here.
    MDW_FN(mdw, mtSetLibraryState)(host, 7, "Host", 1);
    objsvc.setDependants(kClip, 5);
    script.expect(Match::messageBox("Clip - Delete",
                                    "Other objects refer to this object:\n\nShadow\nSequence\n\nDelete it anyway?"))
        .run("a question", [](HWND box) {
          EXPECT_NE(nullptr, GetDlgItem(box, IDYES));
          EXPECT_NE(nullptr, GetDlgItem(box, IDNO));
        })
        .screenshot(answer == IDYES ? "dependants_question" : "dependants_question_no")
        .answer(answer);
    EXPECT_EQ(answer == IDYES ? 1u : 0u, MDW_FN(mdw, maDeleteObject)(0, owner.hwnd(), "Clip", kClip));
    EXPECT_TRUE(script.finished());
    // The first deletion is sent without force whatever the user will answer, and its refusal
    // brings up the question. Only Yes leads to a second call, with the force flag 1; after No the
    // object stays and the result is 0.
    std::vector<std::string> expected = {"1 7 " + q(kClip) + " 0 out"};
    if (answer == IDYES) expected.push_back("1 7 " + q(kClip) + " 1 out");
    EXPECT_EQ(expected, objsvc.calls("ooDeleteObject"));
  }
}

TEST_F(DeleteTest, AKeyMemberIsRemovedThroughAttributeFive) {
  EXPECT_EQ(1u, MDW_FN(mdw, maDeleteKeyMember)(owner.hwnd(), kClip, kKey));
  // The member id is passed first and the key second, but the call changes the key: attribute 5
  // with a 3 takes the member out. The member object itself is not deleted.
  EXPECT_EQ((std::vector<std::string>{"1 7 " + q(kKey) + " 5 3 " + q(kClip) + " -"}), objsvc.calls("ooSetObjectAttribute"));
  objsvc.script("ooSetObjectAttribute", 0, 0x8616);
  // The function is given two ids and no name, so the message carries the general caption.
  script.expect(Match::messageBox("Object Management - Remove from Key", "The object was not found. (34326)")).answer(IDOK);
  EXPECT_EQ(0u, MDW_FN(mdw, maDeleteKeyMember)(owner.hwnd(), kClip, kKey));
  EXPECT_TRUE(script.finished());
}

}  // namespace
