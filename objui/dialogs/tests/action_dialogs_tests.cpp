// The five action dialogs (#2, #5, #6, #7, #8) against the doubles: their
// start, their operations, what the host is told through zero-filled
// records, and help.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "object_actions_fixture.h"
#include "qrvn/omhost_resources.h"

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

// Searching from -1 starts before the first row, so the result is the lowest selected row, or -1
// when no row is selected.
int selectedItem(HWND dialog, int list) {
  return static_cast<int>(SendDlgItemMessageA(dialog, list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// IsWindowVisible also looks at the parents, so this is true only once the dialog itself is on the
// screen. An id the dialog does not have gives false as well.
bool shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// A test fills the three vectors, lays down the script and then calls one of the run methods. The
// export returns when its dialog is over, so the script has to be complete before the call. What
// the dialog zero-fills is read back from the same vectors afterwards.
struct ActionDialogTest : mdwtest::ObjectActionsTest {
  // Candidates first, then the container the selection comes from.
  std::vector<ObjectAttributeRecord> containers;
  // The selected objects. Delete reports through these records, while the dialogs with a target
  // list report through the candidates.
  std::vector<ObjectAttributeRecord> objects;
  // Runs parallel to containers, one system number per entry, the source's own at the end. The
  // list exports get the whole array, and the row chosen in the dialog picks the number.
  std::vector<u32> convIds;

  // The candidates B, C and A (the source), on systems 7, 8 and 7.
  void candidatesWithTheSource() {
    // folderA stands here twice on purpose: index 2 is a candidate the dialog can list and
    // preselect, index 3 is the container of the selection, which request() leaves out of the
    // count.
    containers = {folderB, folderC, folderA, folderA};
    convIds = {7, 8, 7, 7};
  }
  // The pointers lead straight into the fixture's vectors, so these must not grow or be assigned
  // again before the export has returned.
  ActionDialogRequest request() {
    // The last container is the source and is not counted: four containers give 3 candidates, and
    // folderA alone gives 0 candidates with a pointer that is still valid. Without the test for
    // empty, 0 - 1 would wrap to a huge count.
    const u32 candidates = containers.empty() ? 0 : static_cast<u32>(containers.size() - 1);
    return {containers.empty() ? nullptr : containers.data(), candidates, objects.data(),
            static_cast<u32>(objects.size())};
  }
  // For the exports that take an array of system numbers. The request is a local, but the records
  // behind it belong to the fixture, so the zero-filling outlives this call.
  u32 runList(int ordinal) {
    ActionDialogRequest r = request();
    return mdw.ordinal<MaActionDialogListFn>(ordinal)(&r, host, convIds.data(), owner.hwnd(), "Host");
  }
  // For the exports that take a single system number. The default 7 is the system
  // candidatesWithTheSource() gives to folderA.
  u32 runOne(int ordinal, u32 convId = 7) {
    ActionDialogRequest r = request();
    return mdw.ordinal<MaActionDialogFn>(ordinal)(&r, host, convId, owner.hwnd(), "Host");
  }
  // The two kinds of export differ in their third parameter, a number or an array. An ordinal sent
  // down the wrong branch would be called through the wrong function type and take a pointer for a
  // number.
  u32 run(int ordinal) {
    return ordinal == MDW_DELETE || ordinal == MDW_CREATE_SHADOW ? runOne(ordinal) : runList(ordinal);
  }
};

TEST_F(ActionDialogTest, OneObjectCopiedOutOfAFolderOntoAnotherSystemTakesTheEditedName) {
  candidatesWithTheSource();
  objects = {clip};
  // The start step looks at the dialog before any input, so the name and the selected row it finds
  // are the dialog's own defaults.
  script.expect(Match::window("Copy Clip - Host"))
      .run("start", [](HWND w) {
        EXPECT_TRUE(shown(w, CTL_COPY_NAME_LABEL) && shown(w, CTL_COPY_NAME));
        EXPECT_EQ("Clip", qrvnui::windowText(GetDlgItem(w, CTL_COPY_NAME)));
        EXPECT_EQ("Choose the target container:", qrvnui::windowText(GetDlgItem(w, CTL_COPY_TARGET_LABEL)));
        // Three rows for four containers: the source at index 3 is not listed.
        EXPECT_EQ(3, SendDlgItemMessageA(w, CTL_COPY_TARGETS, LVM_GETITEMCOUNT, 0, 0));
        // Row 2 is the candidate folderA, the same folder as the source at index 3. Nothing in the
        // script has selected it yet.
        EXPECT_EQ(2, selectedItem(w, CTL_COPY_TARGETS)) << "the container of the selection";
        // With this style the chosen row stays marked while the focus is in the name field or on a
        // button.
        EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(w, CTL_COPY_TARGETS), GWL_STYLE) & LVS_SHOWSELALWAYS);
        EXPECT_TRUE(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
      })
      .screenshot("copy")
      .selectItem(CTL_COPY_TARGETS, 1)
      .setText(CTL_COPY_NAME, "Clip copy")
      .click(CTL_COPY_OK);
  EXPECT_EQ(1u, runList(MDW_COPY));
  EXPECT_TRUE(script.finished());
  const std::vector<std::string> creates = objsvc.calls("ooCreateObject");
  ASSERT_EQ(1u, creates.size());
  // Row 1 was chosen, so the folder is containers[1] and the system is convIds[1], 8, not the 7
  // the clip comes from. The name is the one typed over "Clip".
  EXPECT_EQ("1 8 " + q("UMDV    ") + " " + q("Clip copy") + " " + q(kFolderC) + " out out", creates[0]);
  EXPECT_EQ(4u, objsvc.count("ooSetObjectAttribute"));
  EXPECT_EQ(1u, objsvc.count("obCopyObjectData"));
  // The host learns the choice from what is left: of the candidates 0 to 2 only the chosen 1 keeps
  // its record. Index 3 lies beyond the count and stays as it was.
  EXPECT_TRUE(zeroFilled(containers[0]));
  EXPECT_FALSE(zeroFilled(containers[1])) << "the chosen candidate";
  EXPECT_TRUE(zeroFilled(containers[2]));
  EXPECT_FALSE(zeroFilled(containers[3])) << "the container of the selection is no candidate";
  EXPECT_FALSE(zeroFilled(objects[0]));
}

TEST_F(ActionDialogTest, CopyingOutOfASearchContainerMakesShadowsOnTheChosenContainersSystem) {
  // The search container is the source here, so there are two candidates and row 1 is folderC on
  // system 8.
  containers = {folderB, folderC, search};
  convIds = {7, 8, 7};
  objects = {clip};
  script.expect(Match::window("Copy - Host")).selectItem(CTL_COPY_TARGETS, 1).click(CTL_COPY_OK);
  EXPECT_EQ(1u, runList(MDW_COPY));
  EXPECT_TRUE(script.finished());
  // The new object gets no name ("-"), and the clip's id is put into it by the second call. Since
  // ooCopyObject is among the calls asked for, the list also proves that it was not used.
  EXPECT_EQ((std::vector<std::string>{
                std::string("ooCreateObject 1 8 ") + q("US      ") + " - " + q(kFolderC) + " out out",
                "ooSetObjectAttribute 1 8 " + q(mdwtest::numberedId("DBLNEW", 1)) + " 6 0 " + q(kClip) + " -"}),
            callsOf({"ooCreateObject", "ooSetObjectAttribute", "ooCopyObject"}));
}

TEST_F(ActionDialogTest, NoNameFieldForSeveralObjectsOrAShadow) {
  candidatesWithTheSource();
  // The first selection hides the field by its count, the second by its type, being a single
  // object. In both the caption goes without the object's name.
  for (const auto& selection : {std::vector<ObjectAttributeRecord>{clip, clip},
                                std::vector<ObjectAttributeRecord>{mdwtest::shadowOf("QRVNSHAD000000000001", kClip)}}) {
    objects = selection;
    script.expect(Match::window("Copy - Host"))
        .run("hidden", [](HWND w) { EXPECT_FALSE(shown(w, CTL_COPY_NAME_LABEL) || shown(w, CTL_COPY_NAME)); })
        .click(CTL_COPY_CANCEL);
    EXPECT_EQ(0u, runList(MDW_COPY));
    EXPECT_TRUE(script.finished());
  }
  EXPECT_FALSE(zeroFilled(containers[0])) << "Cancel leaves the request as it was";
}

TEST_F(ActionDialogTest, ConfirmingWithoutATargetZeroFillsEveryCandidate) {
  // A first dialog chooses a candidate; the dialogs after it start afresh.
  candidatesWithTheSource();
  objects = {clip};
  script.expect(Match::window("Copy Clip - Host")).selectItem(CTL_COPY_TARGETS, 0).setText(CTL_COPY_NAME, "Other").click(CTL_COPY_OK);
  EXPECT_EQ(1u, runList(MDW_COPY));
  // Delete is not in this table, as its requests in these tests carry no candidates to choose
  // from. Create Another shows the name of the type in its caption, the others that of the object.
  const struct {
    int ordinal;
    const char* caption;
    int ok;
  } dialogs[] = {{MDW_COPY, "Copy Clip - Host", CTL_COPY_OK},
                 {MDW_MOVE, "Move Clip - Host", CTL_MOVE_OK},
                 {MDW_CREATE_SHADOW, "Create Shadow Clip - Host", CTL_SHADOW_OK},
                 {MDW_CREATE_ANOTHER, "Create Another Video - Host", CTL_ANOTHER_OK}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.caption);
    // Clears the calls of the round before, so the empty log expected below speaks for this dialog
    // alone.
    objsvc.reset();
    // Filled again in each round because the round before has zero-filled the first two records.
    containers = {folderB, folderC, folderA};  // the source is no candidate: nothing is chosen
    convIds = {7, 7, 7};
    script.expect(Match::window(d.caption)).click(d.ok);
    // The result is 0 as after Cancel, but the records differ: Cancel leaves the candidates alone,
    // while OK without a target clears both.
    EXPECT_EQ(0u, run(d.ordinal));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(zeroFilled(containers[0]) && zeroFilled(containers[1]));
    EXPECT_FALSE(zeroFilled(containers[2]));
    EXPECT_EQ("", objsvc.log());
  }
}

TEST_F(ActionDialogTest, DeletingKeepsTheObjectTheUserDeselectedAndIgnoresEnter) {
  containers = {folderA};
  for (unsigned i = 1; i <= 3; ++i) {
    objects.push_back(record(mdwtest::numberedId("QRVNDEL", i).c_str(), ("Clip " + std::to_string(i)).c_str(), "UMDV    "));
    objsvc.add(objects.back(), kFolderA);
  }
  // IDOK is the command a dialog gets for Enter when no default button takes it. The window must
  // still be there afterwards, and the deletion starts with the dialog's own button.
  script.expect(Match::window("Delete - Host"))
      .run("start", [](HWND w) {
        EXPECT_EQ("Clips", qrvnui::windowText(GetDlgItem(w, CTL_DELETE_CONTAINER)));
        EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(w, CTL_DELETE_CONTAINER), GWL_STYLE) & ES_READONLY);
        // All three rows start selected, so the user takes objects out of the deletion rather than
        // picking them.
        EXPECT_EQ(3, SendDlgItemMessageA(w, CTL_DELETE_OBJECTS, LVM_GETSELECTEDCOUNT, 0, 0));
      })
      .screenshot("delete")
      .run("deselect the second", [](HWND w) {
        // The mask names the selected bit and the state is left at zero, so just that bit is
        // cleared; 1 is the index of the second row.
        LVITEMA state = {};
        state.stateMask = LVIS_SELECTED;
        SendDlgItemMessageA(w, CTL_DELETE_OBJECTS, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
      })
      .command(IDOK)
      .run("Enter did nothing", [](HWND w) { EXPECT_TRUE(IsWindow(w)); })
      .click(CTL_DELETE_OK);
  EXPECT_EQ(1u, runOne(MDW_DELETE));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{"1 7 " + q(mdwtest::numberedId("QRVNDEL", 1)) + " 0 out",
                                      "1 7 " + q(mdwtest::numberedId("QRVNDEL", 3)) + " 0 out"}),
            objsvc.calls("ooDeleteObject"));
  // Here the objects carry the answer: the one that was kept is zero-filled, the two that were
  // deleted keep their records.
  EXPECT_FALSE(zeroFilled(objects[0]));
  EXPECT_TRUE(zeroFilled(objects[1]));
  EXPECT_FALSE(zeroFilled(objects[2]));
}

TEST_F(ActionDialogTest, DeletingInAKeyRemovesTheMemberOnly) {
  containers = {key};
  objects = {clip};
  script.expect(Match::window("Delete Clip - Host")).click(CTL_DELETE_OK);
  EXPECT_EQ(1u, runOne(MDW_DELETE));
  EXPECT_TRUE(script.finished());
  // The call goes to the key's id and names the clip as the value, so the clip leaves the key
  // while the object itself is not deleted.
  EXPECT_EQ((std::vector<std::string>{"1 7 " + q(kKey) + " 5 3 " + q(kClip) + " -"}), objsvc.calls("ooSetObjectAttribute"));
  EXPECT_EQ(0u, objsvc.count("ooDeleteObject"));
}

TEST_F(ActionDialogTest, WithoutTheContainersRecordTheDeleteDialogReadsItsNameOrEnds) {
  // containers stays empty, so the request holds a null pointer and a count of 0.
  objects = {clip};
  script.expect(Match::window("Delete Clip - Host"))
      .run("the container read", [](HWND w) { EXPECT_EQ("Clips", qrvnui::windowText(GetDlgItem(w, CTL_DELETE_CONTAINER))); })
      .click(CTL_DELETE_CANCEL);
  EXPECT_EQ(0u, runOne(MDW_DELETE));
  // Two reads lead to the name: attribute 16 of the clip gives the folder's id, then attribute 15
  // of that folder gives the text shown. The length 21 fits an id of 20 characters with its
  // terminator.
  EXPECT_EQ((std::vector<std::string>{"1 7 " + q(kClip) + " 16 21 out - out", "1 7 " + q(kFolderA) + " 15 51 out - out"}),
            objsvc.calls("ooRtvObjectAttribute"));
  // 0x8616 is 34326, the number in the message box. No dialog window is expected in this second
  // run: without the container the dialog ends at the message.
  objsvc.script("ooRtvObjectAttribute", 0, 0x8616);
  script.expect(Match::messageBox("Clip - Delete", "The object was not found. (34326)")).answer(IDOK);
  EXPECT_EQ(0u, runOne(MDW_DELETE));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooDeleteObject"));
}

TEST_F(ActionDialogTest, MovingTakesTheNameAndTheMoveButtonActsOnlyWhileEnabled) {
  candidatesWithTheSource();
  objects = {clip};
  // A command sent to the dialog gets past the disabled state of the button, so the dialog has to
  // check that state itself. Had either command acted, the move would have gone out before "Moved
  // clip" was typed.
  script.expect(Match::window("Move Clip - Host"))
      .screenshot("move")
      .selectItem(CTL_MOVE_TARGETS, 0)
      .run("disable OK", [](HWND w) { EnableWindow(GetDlgItem(w, CTL_MOVE_OK), FALSE); })
      .command(CTL_MOVE_OK)
      .command(IDOK)
      .run("enable OK", [](HWND w) { EnableWindow(GetDlgItem(w, CTL_MOVE_OK), TRUE); })
      .setText(CTL_MOVE_NAME, "Moved clip")
      .click(CTL_MOVE_OK);
  EXPECT_EQ(1u, runList(MDW_MOVE));
  EXPECT_TRUE(script.finished());
  // One call with the folder of row 0 and the typed name: the clip keeps its id, and nothing is
  // created or deleted for the move.
  EXPECT_EQ((std::vector<std::string>{"1 7 " + q(kClip) + " " + q(kFolderB) + " " + q("Moved clip") + " out"}),
            objsvc.calls("ooMoveObject"));
}

TEST_F(ActionDialogTest, CreateShadowMakesOneShadowPerObjectWithItsTarget) {
  candidatesWithTheSource();
  // Both objects are called "Clip", so the shadows' targets can be told apart by id alone.
  objects = {clip, record(kOtherClip, "Clip", "UMDV    ")};
  script.expect(Match::window("Create Shadow - Host")).screenshot("create_shadow").selectItem(CTL_SHADOW_TARGETS, 1).click(CTL_SHADOW_OK);
  // 9 belongs to none of the containers. Finding it in the calls below shows that the shadows are
  // made on the system passed in.
  EXPECT_EQ(1u, runOne(MDW_CREATE_SHADOW, 9));
  EXPECT_TRUE(script.finished());
  // Each create is followed at once by the call that sets its target, using the id the double has
  // just given out: 1 for the clip, 2 for the other object.
  EXPECT_EQ((std::vector<std::string>{
                std::string("ooCreateObject 1 9 ") + q("US      ") + " - " + q(kFolderC) + " out out",
                "ooSetObjectAttribute 1 9 " + q(mdwtest::numberedId("DBLNEW", 1)) + " 6 0 " + q(kClip) + " -",
                std::string("ooCreateObject 1 9 ") + q("US      ") + " - " + q(kFolderC) + " out out",
                "ooSetObjectAttribute 1 9 " + q(mdwtest::numberedId("DBLNEW", 2)) + " 6 0 " + q(kOtherClip) + " -"}),
            callsOf({"ooCreateObject", "ooSetObjectAttribute"}));
  EXPECT_TRUE(zeroFilled(containers[0]) && zeroFilled(containers[2]));
  EXPECT_FALSE(zeroFilled(containers[1]) || zeroFilled(objects[0]) || zeroFilled(objects[1]));
}

TEST_F(ActionDialogTest, CreateAnotherMakesAnObjectOfTheSameTypeOnTheTargetsSystem) {
  candidatesWithTheSource();
  objects = {clip};
  // The name offered is that of the type, "Video", and not the clip's own name; left unedited, it
  // becomes the name of the new object.
  script.expect(Match::window("Create Another Video - Host"))
      .run("the type's name", [](HWND w) { EXPECT_EQ("Video", qrvnui::windowText(GetDlgItem(w, CTL_ANOTHER_NAME))); })
      .screenshot("create_another")
      .selectItem(CTL_ANOTHER_TARGETS, 1)
      .click(CTL_ANOTHER_OK);
  EXPECT_EQ(1u, runList(MDW_CREATE_ANOTHER));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{"1 8 " + q("UMDV    ") + " " + q("Video") + " " + q(kFolderC) + " out out"}),
            objsvc.calls("ooCreateObject"));
  EXPECT_TRUE(zeroFilled(containers[0]) && zeroFilled(containers[2]));
}

TEST_F(ActionDialogTest, CreateAnotherOfAShadowMakesAnotherOfTheKindItStandsFor) {
  candidatesWithTheSource();
  objects = {mdwtest::shadowOf("QRVNSHAD000000000001", kClip)};
  script.expect(Match::startingWith("Create Another"))
      .setText(CTL_ANOTHER_NAME, "Take 2")
      .selectItem(CTL_ANOTHER_TARGETS, 1)
      .click(CTL_ANOTHER_OK);
  EXPECT_EQ(1u, runList(MDW_CREATE_ANOTHER));
  EXPECT_TRUE(script.finished());
  // A shadow's own type would give another shadow, so the record of the object it points to is
  // read first, from system 7. Its type "UMDV" then goes into the create on system 8.
  EXPECT_EQ((std::vector<std::string>{"ooRtvObjectAttribute 1 7 " + q(kClip) + " 1905 " +
                                          std::to_string(sizeof(ObjectAttributeRecord)) + " out - out",
                                      std::string("ooCreateObject 1 8 ") + q("UMDV    ") + " " + q("Take 2") + " " +
                                          q(kFolderC) + " out out"}),
            callsOf({"ooRtvObjectAttribute", "ooCreateObject"}));
}

TEST_F(ActionDialogTest, HelpButtonsAndHelpOnControls) {
  // context is the topic the Help button opens. listed is a control with a popup of its own, whose
  // id serves as the popup's number.
  const struct {
    int ordinal;
    const char* caption;
    int help;
    unsigned long context;
    int listed, cancel;
  } dialogs[] = {{MDW_COPY, "Copy Clip - Host", CTL_COPY_HELP, 131328, CTL_COPY_NAME_LABEL, CTL_COPY_CANCEL},
                 {MDW_DELETE, "Delete Clip - Host", CTL_DELETE_HELP, 131331, CTL_DELETE_LABEL_2, CTL_DELETE_CANCEL},
                 {MDW_MOVE, "Move Clip - Host", CTL_MOVE_HELP, 131334, CTL_MOVE_TARGETS, CTL_MOVE_CANCEL},
                 {MDW_CREATE_SHADOW, "Create Shadow Clip - Host", CTL_SHADOW_HELP, 131330, CTL_SHADOW_TARGET_LABEL,
                  CTL_SHADOW_CANCEL},
                 {MDW_CREATE_ANOTHER, "Create Another Video - Host", CTL_ANOTHER_HELP, 131329, CTL_ANOTHER_NAME,
                  CTL_ANOTHER_CANCEL}};
  objects = {clip};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.caption);
    // Needed in each round because the Delete round replaces the containers; Cancel itself changes
    // nothing.
    candidatesWithTheSource();
    if (d.ordinal == MDW_DELETE) containers = {folderA};
    // One catcher serves the whole process, so without this the count of 4 would fail from the
    // second round on.
    qrvnui::HelpCatcher::instance().clear();
    script.expect(Match::window(d.caption))
        .click(d.help)
        .command(d.help, BN_DOUBLECLICKED)
        .help(d.listed)
        .run("help on a control not listed", [](HWND w) {
          // A help request for the control id 9999, which the dialog does not list. It still leads
          // to a popup call, with 0 as its number.
          HELPINFO info = {sizeof info, HELPINFO_WINDOW, 9999, nullptr, 0, {0, 0}};
          SendMessageA(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        })
        .click(d.cancel);
    EXPECT_EQ(0u, run(d.ordinal));
    EXPECT_TRUE(script.finished());
    const std::vector<qrvnui::HelpCall>& calls = qrvnui::HelpCatcher::instance().calls();
    // Stops the test here if a call is missing, because the lines below index 0 to 3: the click,
    // the double click, the listed control and the unlisted one.
    ASSERT_EQ(4u, calls.size());
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXT), calls[i].command);
      EXPECT_EQ(d.context, calls[i].data);
    }
    EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXTPOPUP), calls[2].command);
    EXPECT_EQ(static_cast<unsigned long>(d.listed), calls[2].data);
    EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXTPOPUP), calls[3].command);
    EXPECT_EQ(0ul, calls[3].data);
    EXPECT_NE(std::string::npos, calls[0].file.find("zvkunkdx.hlp"));
  }
}

}  // namespace
