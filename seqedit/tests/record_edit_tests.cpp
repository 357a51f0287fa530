// The record edit dialog's checks: one table of typed texts for the edited
// row 2 of rows 1, 2 and 3, and the dialog as the editor runs it.
#include <windows.h>

#include <commctrl.h>

#include "editor_fixture.h"
#include "mm/dialog_template.h"
#include "test_process.h"

namespace aqtest {
namespace {

using qrvnui::Match;

// Fixture that adds to the editor a bare popup with four edit controls. Their ids run on from
// QRVN_SEQ_EDIT_START, so one field index picks both the control and the list column, and the
// checks can run without the real record dialog.
struct RecordEdit : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    makeState();
    qrvnmm::DialogTemplate t(WS_POPUP | DS_SETFONT, "", 0, 0, 139, 106);
    for (int i = 0; i < 4; ++i)
      t.add({static_cast<WORD>(QRVN_SEQ_EDIT_START + i), "edit", "", ES_AUTOHSCROLL, 70,
             static_cast<short>(6 + 18 * i), 62, 12});
    dialog_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), editor(),
                                         plainDialogProc, 0);
    ASSERT_NE(nullptr, dialog_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    EditorTest::TearDown();
  }
  // Rebuilds the list, so that no case sees what an earlier one stored. Row 2 is the edited one,
  // and its 1E, 0:30, 10,10 and 50,50 are the texts that rejected cases expect to find unchanged.
  void threeRows() {
    ListView_DeleteAllItems(list());
    addRow(memberId(1), 1, "");
    addRow(memberId(2), 2, "1E", "0:30", "10,10", "50,50");
    addRow(memberId(3), 3, "2E");
    select({1});
  }
  HWND dialog_ = nullptr;
};

// Each case puts one typed text into row 2 and reads the column back. "5:7" for the duration is
// accepted and stored as "5:07"; "1:60" is rejected with 6107 and leaves "0:30".
TEST_F(RecordEdit, EachFieldIsCheckedByItsRuleAndStoredInItsNormalForm) {
  struct Case {
    int field;  // 0 start, 1 duration, 2 position, 3 size
    const char* typed;
    u16 message;         // 0: accepted
    const char* stored;  // the column afterwards
  } cases[] = {
      {0, "3s", 0, "3S"},
      {0, " 3 S", 0, "3S"},
      {0, "            3S", 0, "3S"},  // read whole, then blanks go
      {0, "2E", 6106, "1E"},           // the edited row itself
      {0, "4E", 6106, "1E"},           // no such row
      {0, "0E", 6106, "1E"},
      {0, "3", 6106, "1E"},
      {0, "3SS", 6106, "1E"},
      {0, "", 6106, "1E"},             // row 1 has no reference already
      {1, "0:00", 6107, "0:30"},
      {1, "1:60", 6107, "0:30"},
      {1, "1000:00", 6107, "0:30"},
      {1, "999:59", 0, "999:59"},
      {1, "5:7", 0, "5:07"},
      {1, ":30", 6107, "0:30"},
      {2, "", 0, ""},
      {2, "0,0", 0, "0,0"},
      {2, "101,0", 6108, "10,10"},
      {2, "5,", 6108, "10,10"},
      {3, "", 6109, "50,50"},
      {3, "0,5", 6109, "50,50"},
      {3, "100,100", 0, "100,100"},
      {3, "100,1001", 6109, "50,50"},  // too long: not cut to "100,100"
  };
  for (const Case& c : cases) {
    threeRows();
    // All four controls are first loaded from the row, so three fields hold their present texts
    // and the outcome depends on the one overwritten below.
    for (int i = 0; i < 4; ++i) {
      char text[16] = {};
      ListView_GetItemText(list(), 1, QRVN_SEQ_COL_START + i, text, sizeof text);
      SetDlgItemTextA(dialog_, QRVN_SEQ_EDIT_START + i, text);
    }
    SetDlgItemTextA(dialog_, QRVN_SEQ_EDIT_START + c.field, c.typed);
    AQ(aqValidateRecordEdit)(list(), dialog_);
    u16 status = 0, message = 0;
    u32 storedAny = 0;
    AQ(aqGetEditOutcome)(&status, &message, &storedAny);
    EXPECT_EQ(c.message ? AQ_EDIT_REJECTED : AQ_EDIT_ACCEPTED, status) << c.typed;
    // The message is compared for rejected texts alone; an accepted case leaves its value
    // unchecked.
    if (c.message) {
      EXPECT_EQ(c.message, message) << c.typed;
    }
    // Index 1 is row 2. For a rejected text this shows that the old value is still in the list.
    EXPECT_EQ(c.stored, column(QRVN_SEQ_COL_START + c.field)[1]) << c.typed;
  }
  // Clearing the only empty reference is accepted.
  threeRows();
  // Row 1 gets "3E" straight in its record, so no row has an empty reference and row 2 may be
  // cleared. The table's last start case rejects the same empty text with 6106 while row 1's is
  // empty.
  SequenceRecord* first = AQ(aqGetRowRecord)(list(), 0);
  snprintf(first->pszStartRef, 13, "3E");
  SetDlgItemTextA(dialog_, QRVN_SEQ_EDIT_START, "");
  EXPECT_EQ(AQ_EDIT_ACCEPTED, AQ(aqIsProperStartRef)(dialog_, list()));
  EXPECT_STREQ("", AQ(aqGetRowRecord)(list(), 1)->pszStartRef);
}

// The duration passes and is stored before the size fails: row 2 ends with "2:30" beside its old
// "50,50", and the sequence counts as modified.
TEST_F(RecordEdit, TheDialogStoresTheFieldsBeforeARejectedOneAndSaysWhatWasWrong) {
  threeRows();
  HMODULE templates = LoadLibraryA((qrvntest::programDir() + "SEQEDTPL.DLL").c_str());
  ASSERT_NE(nullptr, templates);
  AQ(aqTestSetRecordDialogModule)(templates);
  const std::string ars = qrvntest::programDir() + "qrvnars.dll", um = qrvntest::programDir() + "zvkumkdx.DLL";
  // A script of its own, begun once the editor exists.
  qrvnui::UiScript script;
  // The steps are laid down before the call, because aqReallocatePSZ returns after the dialog and
  // the message box have been answered.
  script.expect(Match::window(""))
      .screenshot("record_edit")
      .setText(QRVN_SEQ_EDIT_DURATION, "2:30")
      .setText(QRVN_SEQ_EDIT_SIZE, "0,5")
      .click(IDOK);
  script.expect(Match::messageBox("The size is not valid. Give width and height in percent, as in 50,50."))
      .answer(IDOK);
  AQ(aqReallocatePSZ)(info(), editor(), list(), ars.c_str(), um.c_str());
  // Two windows, the dialog and the box: the rejection does not bring the dialog up again. The
  // assertion also guards the index below.
  ASSERT_EQ(2u, script.seen().size());
  const qrvnui::WindowRecord& shown = script.seen()[0];
  ASSERT_NE(nullptr, shown.control(101));
  EXPECT_EQ("Start after:", shown.control(101)->text);
  EXPECT_EQ("Size:", shown.control(104)->text);
  EXPECT_EQ("OK", shown.control(IDOK)->text);
  EXPECT_EQ("1E", shown.control(QRVN_SEQ_EDIT_START)->text);
  EXPECT_EQ("10,10", shown.control(QRVN_SEQ_EDIT_POSITION)->text);
  EXPECT_EQ((std::vector<std::string>{"3 6109"}), boxes());
  EXPECT_EQ("2:30", row(1).duration);
  EXPECT_EQ("50,50", row(1).size);
  EXPECT_EQ(1u, state()->ulModified);

  // OK without a change checks nothing and changes nothing.
  state()->ulModified = 0;
  // Forgets the box recorded in the first run, so that the empty list expected below speaks for
  // the second run alone.
  utilities.reset();
  script.expect(Match::window("")).click(IDOK);
  AQ(aqReallocatePSZ)(info(), editor(), list(), ars.c_str(), um.c_str());
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(0u, state()->ulModified);
  // The module is withdrawn before it is freed, so that the editor does not keep the handle of an
  // unloaded library.
  AQ(aqTestSetRecordDialogModule)(nullptr);
  FreeLibrary(templates);
}

}  // namespace
}  // namespace aqtest
