// Every MCI command string of the library names its device by the host's
// alias. An alias that is not one plain device name ended within its field,
// or that is "all" (every open device), is never put in a command: nothing
// is sent, and the command fails as a refused device command does.
#include "edit_fixture.h"

#include <string.h>

#include <functional>

#include <qrvnamw.h>

namespace {

using acedit::AcBlockAction;
using acedit::AcControlAction;
using acedit::AcSetMciSend;
using qrvnmm::MmApiBuilder;

const u16 kDevice = 0x7001;

typedef u16(__cdecl* KeyColourAction)(GuiParms*, COLORREF);
typedef u16(__cdecl* InfoAction)(MmApiInfo*);

// The strings that went to the system's MCI.
std::vector<std::string> g_systemStrings;
// Returning 0 reports success, so an accepted command on this route does not fail for want of a
// real device.
MCIERROR WINAPI recordString(LPCSTR command, LPSTR, UINT, HWND) {
  g_systemStrings.push_back(command);
  return 0;
}

// What the host put in both alias fields.
struct AliasCase {
  const char* name;
  const char* text;  // nullptr: see fill
  // kLongest fills all but the last byte and kUnended fills that one too, so the two differ by the
  // terminator alone.
  enum Fill { kText, kLongest, kUnended } fill;
  bool accepted;
};

template <size_t N>
void fillAlias(char (&field)[N], const AliasCase& c) {
  memset(field, 0, N);
  if (c.fill == AliasCase::kText) lstrcpynA(field, c.text, N);
  if (c.fill == AliasCase::kLongest) memset(field, 'z', N - 1);
  if (c.fill == AliasCase::kUnended) memset(field, 'z', N);
}

// The search stops at the field's width because the unended case has no terminator to find.
template <size_t N>
std::string aliasText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// One command of the library: how it is made to send, and what it sends
// with '@' for the alias.
struct CommandCase {
  const char* name;
  bool second;  // names the second device
  std::vector<std::string> sent;
  // False where run gives back no result of the command itself, so just the strings sent are
  // compared.
  bool returnsCode;
  std::function<u16()> run;
};

// Replaces the first '@' alone. The text must hold one, since replace throws when find gives npos.
std::string withAlias(std::string text, const std::string& alias) {
  return text.replace(text.find('@'), 1, alias);
}

class MciCommands : public acedit::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    amwResetDevices();
    g_systemStrings.clear();
    action<AcSetMciSend>("acTestSetMciSendString")(recordString);
    display_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, owner_.hwnd(), nullptr, nullptr,
                               nullptr);
    // A popup without a border has a client area as large as the window, so the stretch command is
    // expected with 120 by 90, and the live view on display_ with 320 by 240.
    sized_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 120, 90, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    action<AcSetMciSend>("acTestSetMciSendString")(nullptr);
    DestroyWindow(sized_);
    DestroyWindow(display_);
    amwResetDevices();
    EditTest::TearDown();
  }
  // Every command string sent since the last reset, to either route.
  std::vector<std::string> sentStrings() const {
    // Strings of the system route come first, whatever the real order, so a command case that used
    // both routes could not be checked for order here.
    std::vector<std::string> sent = g_systemStrings;
    const std::string prefix = "amwSendString \"";
    // Cuts the prefix and the closing quote: "window dev1 state hide" is logged in 38 characters,
    // and 38 - 15 - 1 leaves its 22. Quotes inside a command, as around the file name of a save,
    // stay.
    for (const std::string& line : acedit::linesOf(amw_.log(), {prefix}))
      sent.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    return sent;
  }

  HWND display_ = nullptr;
  HWND sized_ = nullptr;
};

TEST_F(MciCommands, EveryCommandTakesOnlyOnePlainDeviceNameAsItsAlias) {
  const AliasCase aliases[] = {
      {"plain", "dev1", AliasCase::kText, true},
      {"with a keyword", "dev1 wait", AliasCase::kText, false},
      {"every device", "all", AliasCase::kText, false},
      {"every device in capitals", "ALL", AliasCase::kText, false},
      {"two commands", "a;b", AliasCase::kText, false},
      {"the longest the field holds", nullptr, AliasCase::kLongest, true},
      {"not ended within its field", nullptr, AliasCase::kUnended, false},
  };

  MmApiBuilder object = MmApiBuilder::video();
  AmwDeviceModel model = {QRVN_DEV_OVERLAY, "dev1", 10000, 25};
  amwDefineDevice(kDevice, &model);
  object.objectId("VID1").localFile("C:\\obj\\v.avi").mode(QRVN_PANEL_EDIT).device(kDevice, "dev1", 10000);
  object.mci.usDeviceType = QRVN_DEV_OVERLAY;
  object.mci.ulSaveType = 5;
  // Limits this large keep the size handler from shrinking the 120 by 90 window before it sends
  // the stretch command.
  object.object.usMaxWidth = object.object.usMaxHeight = 4096;
  object.panel.ulPositionControl = 1;
  GuiParms* g = open(object);
  HWND presentation = nullptr;
  ASSERT_EQ(action<AcBlockAction>("acTestCreatePresentationWindow")(g), 0);
  presentation = object.mci.hWndDisplay;
  ASSERT_TRUE(IsWindow(presentation));
  // The record now points to display_, whose size is known, while the created presentation window
  // stays open for the move case.
  object.mci.hWndDisplay = display_;
  RECT moved = {};
  // The expected move command is built from this size, which holds for each run because the window
  // is moved with SWP_NOSIZE.
  GetClientRect(presentation, &moved);

  // The size message gets a block of its own, so that its window and lParam do not disturb the
  // block the other commands use.
  GuiParms sizing = {};
  sizing.pMmApiInfo = object.info();
  sizing.hwnd = sized_;
  sizing.lParam = MAKELPARAM(120, 90);

  const auto edit = action<AcBlockAction>("acEditControlActions");
  const auto control = action<AcControlAction>("acProcessControlActions");
  const auto block = [&](const char* name) { return action<AcBlockAction>(name); };
  const std::string movedSize = std::to_string(moved.right) + " " + std::to_string(moved.bottom);
  const CommandCase commands[] = {
      {"hide the device's window", false, {"window @ state hide"}, true,
       [&] { return block("acHideMciDefaultWindow")(g); }},
      {"show the device's window", false, {"window @ state show"}, true,
       [&] { return block("acMoveObjectDisplay")(g); }},
      {"ask for the video's position", false, {"status @ position"}, true,
       [&] { return block("acShowVideoAtNewLocation")(g); }},
      {"set the key colour", true, {"setvideo @ key color to 65536"}, true,
       [&] {
         // The second device exists just for this command. Left set, it would make the stretch
         // command take the second alias. RGB(0, 0, 1) has its blue byte in bits 16 to 23, hence
         // 65536 in the expected text.
         object.mci.usSecondDeviceId = 7;
         const u16 rc = action<KeyColourAction>("acSetVideoKeyColor")(g, RGB(0, 0, 1));
         object.mci.usSecondDeviceId = 0;
         return rc;
       }},
      {"stretch the picture", false, {"put @ destination at 0 0 120 90 wait"}, true,
       [&] { return block("acSizeMciWindowActions")(&sizing); }},
      {"move the presentation window", false, {"PUT @ DESTINATION AT 0 0 " + movedSize + " WAIT"}, false,
       [&] {
         // Each run moves the window to a new place.
         static int s_moves = 0;
         // Setting a window to the place it already has brings no move message, so a fixed
         // position would send a command in the first run alone.
         ++s_moves;
         SetWindowPos(presentation, nullptr, 10 + s_moves, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         return u16(0);
       }},
      {"start the live view", false, {"PUT @ DESTINATION AT 0 0 320 240 WAIT", "SET @ VIDEO ON WAIT"}, true,
       [&] {
         // The state is set before each run because the commands before it may have changed it.
         object.mci.ulState = QRVN_ST_STOPPED;
         return edit(command(g, 2114));
       }},
      {"end the live view", false, {"SET @ VIDEO OFF WAIT"}, false,
       [&] {
         object.mci.ulState = QRVN_ST_MONITORING;
         return control(g, QRVN_ID_STOP);
       }},
      {"save a still image", false, {"SAVE @ \"C:\\obj\\v.avi\" TYPE 5 WAIT"}, true,
       [&] { return action<InfoAction>("acSaveMciImage")(object.info()); }},
  };

  for (const AliasCase& a : aliases) {
    for (const CommandCase& c : commands) {
      SCOPED_TRACE(std::string(c.name) + " with an alias " + a.name);
      // Both fields get the same text, so a refused case is refused whichever device the command
      // names.
      fillAlias(object.mci.szAlias, a);
      fillAlias(object.mci.szSecondAlias, a);
      const std::string alias = c.second ? aliasText(object.mci.szSecondAlias) : aliasText(object.mci.szAlias);
      for (qrvnmm::StandIn* s : standIns()) s->reset();
      amw_.script("amwSendString", 0, 0);
      g_systemStrings.clear();
      // A refused live view tells the user once.
      std::unique_ptr<qrvnui::UiScript> refusal;
      // The live view's start is the one case with two strings, so the count picks it out. The
      // script must be in place before the run, since the message box is answered while the
      // command is still running.
      if (!a.accepted && c.sent.size() == 2) {
        refusal.reset(new qrvnui::UiScript);
        refusal->expect(qrvnui::Match::messageBox("The live view could not be started.")).answer(IDOK);
      }
      const u16 rc = c.run();
      if (refusal) {
        EXPECT_TRUE(refusal->finished());
      }
      // For a refused alias the list stays empty, so the comparison also proves that neither route
      // received a string.
      std::vector<std::string> expected;
      if (a.accepted)
        for (const std::string& s : c.sent) expected.push_back(withAlias(s, alias));
      EXPECT_EQ(sentStrings(), expected);
      // An accepted alias must give 0 and a refused one QRVN_MM_RC_STEP_FAILED, so a command that
      // drops the refusal fails here even though it sent nothing.
      if (c.returnsCode) {
        EXPECT_EQ(rc, a.accepted ? 0 : QRVN_MM_RC_STEP_FAILED);
      }
    }
  }
  DestroyWindow(presentation);
}

}  // namespace
