// Marks, select all, copy, cut, delete and paste of an audio or video
// object, through export 14 as the panel's Edit menu and palette run them,
// against the modelled device (arm positions 0..110 over 110 s).
#include "edit_fixture.h"

#include <qrvnaew.h>
#include <qrvnamw.h>

namespace {

using acedit::AcBlockAction;
using acedit::linesOf;
using qrvnmm::MmApiBuilder;

const u16 kDevice = 0x7001;  // 28673 in the logs

class MediaEdits : public acedit::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    amwResetDevices();
    // A length of 110000 over 110 arm positions makes one position 1000 device units, so a mark at
    // 20 appears as 20000 in a range call.
    AmwDeviceModel model = {QRVN_DEV_DIGITAL_VIDEO, "vid1", 110000, 25};
    amwDefineDevice(kDevice, &model);
    object_.objectId("VID1").mode(QRVN_PANEL_EDIT).device(kDevice, "vid1", 110000);
    object_.panel.ulPositionControl = 1;
    // mm_access.h names the 0x40 bit CAP_EMPTY_STATES.
    object_.mci.ulCapabilities = 0x40 | QRVN_CAP_POSITION;
    g_ = open(object_);
    edit_ = action<AcBlockAction>("acEditControlActions");
    // Forgets the calls made while opening, so that each test sees only those of its own commands.
    for (qrvnmm::StandIn* s : standIns()) s->reset();
  }
  void TearDown() override {
    amwResetDevices();
    EditTest::TearDown();
  }
  u16 run(u16 id) { return edit_(command(g_, id)); }
  // Sets the slider directly, in arm positions and not in device units.
  void armAt(int arm) { SendDlgItemMessageA(panel(), 1000, TBM_SETPOS, TRUE, arm); }
  LRESULT marking(UINT msg) { return SendDlgItemMessageA(panel(), 2061, msg, 0, 0); }
  // Keeps only the four calls that touch the media, so that other device calls a command makes do
  // not disturb the comparison.
  std::vector<std::string> edits() {
    return linesOf(amw_.log(), {"amwCopyRange", "amwCutRange", "amwDeleteRange", "amwPaste"});
  }

  MmApiBuilder object_ = MmApiBuilder::video();
  GuiParms* g_ = nullptr;
  AcBlockAction edit_ = nullptr;
};

// The object keeps each mark as it was set; only the range given to the device is put in order.
// Marks at 20 and 80 become 20000 80000, and the copy then sets both marks back to 0.
TEST_F(MediaEdits, MarksSetInEitherOrderAreCopiedInAscendingOrder) {
  // End at 80 before begin at 20.
  armAt(80);
  ASSERT_EQ(run(2098), 0);
  armAt(20);
  ASSERT_EQ(run(2135), 0) << "the palette's Begin Mark";
  EXPECT_EQ(object_.object.ulMarkBegin, 20u);
  EXPECT_EQ(object_.object.ulMarkEnd, 80u);
  EXPECT_EQ(object_.object.ulEditFunction, 2135u) << "as the services map the command";
  ASSERT_EQ(run(2104), 0);
  EXPECT_EQ(edits(), std::vector<std::string>{"amwCopyRange 28673 20000 80000"});
  EXPECT_EQ(object_.object.ulMarkBegin, 0u);
  EXPECT_EQ(object_.object.ulMarkEnd, 0u);

  // Begin at 90 after end at 30: the slider's selection runs backwards.
  amw_.reset();
  armAt(30);
  ASSERT_EQ(run(2136), 0);
  armAt(90);
  ASSERT_EQ(run(2094), 0);
  // The second round uses 2136 and 2138 where the first used 2098 and 2104, so both ids of End
  // Mark and of Copy are run. Begin 90 and end 30 still give 30000 90000.
  ASSERT_EQ(run(2138), 0);
  EXPECT_EQ(edits(), std::vector<std::string>{"amwCopyRange 28673 30000 90000"});
}

// With both marks at 40 the range is empty. Copy, cut and delete then answer 0 without a device
// call, and the object does not count as modified.
TEST_F(MediaEdits, NoMarksCopyNothingAndStillClearTheMarks) {
  armAt(40);
  ASSERT_EQ(run(2094), 0);
  ASSERT_EQ(run(2098), 0) << "both marks at one position mark nothing";
  ASSERT_EQ(run(2104), 0);
  ASSERT_EQ(run(2103), 0);
  ASSERT_EQ(run(2111), 0);
  EXPECT_EQ(edits(), std::vector<std::string>{});
  EXPECT_EQ(object_.object.ulMarkBegin, 0u);
  EXPECT_EQ(object_.object.ulMarkEnd, 0u);
  EXPECT_EQ(object_.object.ulModified, 0u);
}

// The earlier mark at 50 must not survive: the selection becomes 0 to 110, the whole slider.
TEST_F(MediaEdits, SelectAllMarksTheWholeObject) {
  armAt(50);
  ASSERT_EQ(run(2094), 0);
  ASSERT_EQ(run(2102), 0);
  EXPECT_EQ(marking(TBM_GETSELSTART), 0);
  EXPECT_EQ(marking(TBM_GETSELEND), 110);
  EXPECT_EQ(object_.object.ulMarkBegin, 0u);
  EXPECT_EQ(object_.object.ulMarkEnd, 110u);
}

// Cutting everything leaves length 0 and the empty state, with the slider disabled. The paste then
// has to undo each of these, bringing the length back to 110000 and the state back to stopped.
TEST_F(MediaEdits, CutToAnEmptyObjectThenPasteIntoIt) {
  ASSERT_EQ(run(2102), 0);
  ASSERT_EQ(run(2103), 0);
  EXPECT_EQ(edits(), std::vector<std::string>{"amwCutRange 28673 0 110000"});
  EXPECT_EQ(object_.mci.ulLength, 0u);
  EXPECT_EQ(object_.mci.ulState, static_cast<u32>(QRVN_ST_EMPTY));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel(), 1000)));
  EXPECT_EQ(linesOf(aew_.log(), {"aeSetProcessControlState"}), std::vector<std::string>{"aeSetProcessControlState 0 1"});
  EXPECT_EQ(marking(TBM_GETSELSTART), marking(TBM_GETSELEND)) << "the selection is gone";
  EXPECT_EQ(object_.object.ulModified, 1u);

  // Cleared by hand, because the cut has already set it and the paste must be seen to set it
  // itself.
  object_.object.ulModified = 0;
  aew_.reset();
  ASSERT_EQ(run(2139), 0);
  EXPECT_EQ(object_.mci.ulLength, 110000u);
  EXPECT_EQ(object_.mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
  EXPECT_EQ(object_.object.ulModified, 1u);
  // GetMenuState returns all bits set for an item that does not exist, so a missing Save item
  // would fail this check too.
  EXPECT_EQ(GetMenuState(GetMenu(panel()), 2120, MF_BYCOMMAND) & MF_GRAYED, 0u) << "Save is enabled";
  EXPECT_EQ(linesOf(aew_.log(), {"aeSetProcessControlState"}), std::vector<std::string>{"aeSetProcessControlState 0 0"});
  EXPECT_EQ(aeBusyDepth(), 0);
}

// Marks at 10 and 30 remove 20000 of the 110000, which leaves 90000.
TEST_F(MediaEdits, DeleteTakesTheMarkedPartOut) {
  armAt(10);
  ASSERT_EQ(run(2094), 0);
  armAt(30);
  ASSERT_EQ(run(2098), 0);
  ASSERT_EQ(run(2140), 0);
  EXPECT_EQ(edits(), std::vector<std::string>{"amwDeleteRange 28673 10000 30000"});
  EXPECT_EQ(object_.mci.ulLength, 90000u);
  EXPECT_EQ(object_.mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
}

// Each round marks 10 to 20 anew and makes one device call fail with 263. The command must show
// its own text, return that 263 and leave the length at 110000, and after all rounds the busy
// pointer must be fully released.
TEST_F(MediaEdits, FailedMediaEditsAreShownAndPassTheirCode) {
  struct Case {
    u16 id;
    const char* call;
    const char* text;
  };
  const Case cases[] = {{2103, "amwCutRange", "The marked part could not be cut."},
                        {2111, "amwDeleteRange", "The marked part could not be deleted."},
                        {2104, "amwCopyRange", "The copy could not be made."},
                        {2105, "amwPaste", "The clipboard data could not be pasted."}};
  for (const Case& c : cases) {
    armAt(10);
    ASSERT_EQ(run(2094), 0);
    armAt(20);
    ASSERT_EQ(run(2098), 0);
    amw_.script(c.call, 0, 263);
    qrvnui::UiScript script;
    script.expect(qrvnui::Match::messageBox(c.text)).answer(IDOK);
    EXPECT_EQ(run(c.id), 263) << c.call;
    EXPECT_TRUE(script.finished()) << c.call;
    EXPECT_EQ(object_.mci.ulLength, 110000u);
    amw_.reset();
  }
  EXPECT_EQ(aeBusyDepth(), 0);
}

TEST_F(MediaEdits, CommandsOutsideTheTableAreRefused) {
  // 2120 is the panel's Save item, so an id can be a valid command elsewhere and still be refused
  // here. The refusal comes without a call to aeSetEditControls.
  for (u16 id : {2092, 2116, 2120, 2183, 2015}) EXPECT_EQ(run(id), QRVN_MM_RC_STEP_FAILED) << id;
  EXPECT_EQ(aew_.calls("aeSetEditControls"), 0u);
}

}  // namespace
