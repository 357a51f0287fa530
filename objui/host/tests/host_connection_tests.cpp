// Exports #13 and #16 with the doubles: the start gives the conversation,
// the profile and the root; a failed step shows one box, returns its code,
// writes no output and gives the conversation back; the end releases it.
// Export #1 hands its blocks to the presentation service.
#include <gtest/gtest.h>

#include <string>

#include "doubles_fixture.h"
#include "host_exports.h"
#include "qrvn/omhost_resources.h"
#include "test_process.h"

namespace {

using mdwtest::kRootId;
using qrvnui::Match;

// Drives the exports through their ordinals and checks what the doubles were asked, what came back
// to the caller and which message box appeared. The first test fixes the chain of calls a start
// makes: conversation, profile and system, root id, root record. The second breaks that chain at
// one link per case, and the third runs the end twice. The last compares a presentation's request
// block byte for byte with one built by hand, then lets the service fail.
struct HostConnectionTest : mdwtest::DoublesTest {
  decltype(&maInitializeKdx) initialize = mdw.ordinal<decltype(&maInitializeKdx)>(MDW_INITIALIZE);
};

TEST_F(HostConnectionTest, StartGivesTheConversationTheProfileAndTheRoot) {
  u32 conv = 0;
  char profile[11] = "unset";
  ObjectAttributeRecord root = {};
  ASSERT_EQ(0, initialize(host, owner.hwnd(), nullptr, &conv, profile, &root));
  EXPECT_EQ(1u, conv);
  EXPECT_STREQ("QRVNUSER", profile);
  EXPECT_STREQ(kRootId, root.szObjectId);
  EXPECT_STREQ("Library", root.szName);
  EXPECT_EQ(1u, comm.issued());
  EXPECT_EQ((std::vector<std::string>{"- 0 0 0 out 0"}), comm.calls("caInitializeKDXComm"));
  EXPECT_EQ((std::vector<std::string>{"1 1 out 0", "1 3 out 0"}), comm.calls("caRtvKDXCommInfo"))
      << "the profile, then the system that the settings service learns";
  // The root's id is not known beforehand: attribute 12 is read without an object id into 21
  // bytes, and the id it gives is the key for reading the record of 967 bytes.
  EXPECT_EQ((std::vector<std::string>{"1 1 - 12 21 - - out", std::string("1 1 \"") + kRootId + "\" 1905 967 - - out"}),
            objsvc.calls("ooRtvObjectAttribute"));
}

TEST_F(HostConnectionTest, AFailedStepShowsOneBoxReturnsItsCodeAndGivesTheConversationBack) {
  // Calls whose names begin with "oo" are scripted on objsvc, the others on comm. A start calls
  // ooRtvObjectAttribute twice, so nth 1 fails the read of the root id and nth 2 the read of the
  // root record.
  struct Case {
    const char* call;
    u32 nth;
    u16 rc;
    bool convIssued;  // whether step 1 had issued a conversation to give back
  } cases[] = {{"caInitializeKDXComm", 1, 1031, false},
               {"caRtvKDXCommInfo", 1, 1032, true},
               {"ooRtvObjectAttribute", 1, 0x8616, true},
               {"ooRtvObjectAttribute", 2, 0x8633, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.nth));
    objsvc.reset();
    comm.reset();
    comm.resetConversations();
    (std::string(c.call).compare(0, 2, "oo") == 0 ? static_cast<qrvntest::DoubleControl&>(objsvc) : comm)
        .script(c.call, c.nth, c.rc);
    // Declared outside the block that holds boxes, because the scripted step writes it by
    // reference.
    bool stopSign = false;
    {
      qrvnui::UiScript boxes;
      boxes.expect(Match::messageBox("Object Management - Start", "The work with the server system could not be started."))
          .run("icon", [&stopSign](HWND box) {
            // LoadIconA gives a shared handle for a system icon, so comparing handles is enough to
            // tell which icon the box shows.
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
              if ((GetWindowLongPtrA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                  reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0)) == LoadIconA(nullptr, IDI_HAND))
                stopSign = true;
          })
          .answer(IDOK);
      // The outputs start with recognizable values, so that a write by a failing start would show.
      u32 conv = 0xDEAD;
      char profile[11] = "unset";
      ObjectAttributeRecord root = {};
      EXPECT_EQ(c.rc, initialize(host, owner.hwnd(), "KDXSYS1", &conv, profile, &root));
      EXPECT_EQ(0xDEADu, conv) << "the conversation id is not written";
      EXPECT_STREQ("unset", profile) << "nor the profile";
      EXPECT_TRUE(boxes.finished());
    }
    EXPECT_TRUE(stopSign) << "MB_ICONHAND";
    EXPECT_EQ(0u, comm.issued()) << "no conversation id stays issued";
    // When caInitializeKDXComm itself failed there is nothing to stop; in the other cases the stop
    // must come exactly once.
    EXPECT_EQ(c.convIssued ? 1u : 0u, comm.count("caStopKDXComm"));
  }
}

TEST_F(HostConnectionTest, TheEndUnregistersTheHostAndReleasesTheConversation) {
  u32 conv = 0;
  char profile[11];
  ObjectAttributeRecord root;
  ASSERT_EQ(0, initialize(host, owner.hwnd(), nullptr, &conv, profile, &root));
  auto end = mdw.ordinal<decltype(&maEndApplication)>(MDW_END_APPLICATION);
  end(conv);
  EXPECT_EQ((std::vector<std::string>{"1 \"qrvnmd\""}), comm.calls("caUnRegisterTermWnd"));
  EXPECT_EQ((std::vector<std::string>{"1 0"}), comm.calls("caStopKDXComm"));
  EXPECT_EQ(0u, comm.issued());
  // The unregistering now fails with 1286, and the stop must follow all the same: its count goes
  // from 1 to 2.
  comm.script("caUnRegisterTermWnd", 0, 1286);
  end(conv);  // already released: both answers are ignored
  EXPECT_EQ(2u, comm.count("caStopKDXComm"));
}

TEST_F(HostConnectionTest, PresentingAndCapturingHandTheBlocksOverAndShowAFailure) {
  auto display = mdw.ordinal<decltype(&maDisplayObject)>(MDW_DISPLAY_OBJECT);
  SetEnvironmentVariableA("QRVN_AIW_RC", nullptr);
  // The third argument chooses the service: 1 presents the object, 0 further down captures it.
  EXPECT_EQ(0, display(owner.hwnd(), "QRVNCLIP000000000001", 1, 7, 3, host));
  // Zeroed first, because the comparison covers the whole block, including bytes that no line here
  // sets.
  DisplayObjectRequest expected = {};
  expected.usLength = sizeof expected;
  expected.ulConvId = 7;
  strcpy(expected.szObjectId, "QRVNCLIP000000000001");
  expected.usOption = 3;
  expected.hwndOwner = owner.hwnd();
  expected.usKind = DISPLAY_REQUEST_KIND;
  std::string hex;
  for (size_t i = 0; i < sizeof expected; ++i) {
    char two[3];
    snprintf(two, sizeof two, "%02X", reinterpret_cast<const unsigned char*>(&expected)[i]);
    hex += two;
  }
  const std::string log = qrvntest::readTraceLog();
  EXPECT_NE(std::string::npos, log.find("AI TRACE 1 request " + hex)) << "the request block as the layout gives it";
  EXPECT_NE(std::string::npos, log.find("AI TRACE 2 reply 150000000000000000000000000000000000000000"));

  // Makes the service answer 1032, which display returns and the box shows in parentheses. The
  // variable belongs to the whole process, so it is deleted again afterwards.
  SetEnvironmentVariableA("QRVN_AIW_RC", "1032");
  script.expect(Match::messageBox("Object Management - Capture",
                                  "The communication with the server system is not running. (1032)"))
      .answer(IDOK);
  EXPECT_EQ(1032, display(owner.hwnd(), "QRVNCLIP000000000001", 0, 7, 3, host));
  SetEnvironmentVariableA("QRVN_AIW_RC", nullptr);
  EXPECT_NE(std::string::npos, qrvntest::readTraceLog().find("AI ENTRY aiCaptureObject"));
}

}  // namespace
