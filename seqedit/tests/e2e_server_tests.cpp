// The editor's road against the simulated server, through the object
// services and the communications: the member list read at the start,
// changed at a save, and the saved sequence's attribute at the end.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "editor_fixture.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnosw.h"
#include "simserver_control.h"
#include "stop_system.h"
#include "test_files.h"

namespace aqtest {
namespace {

using qrvnui::Match;

// One conversation for the program, and the system stopped at its end.
class Session : public ::testing::Environment {
 public:
  static inline u16 startRc = 0xFFFF;
  static inline u32 conv = 0;
  void SetUp() override {
    qrvntest::SimServerControl server;
    ASSERT_TRUE(server.connected()) << "the simulated server does not run for this test";
    AqwLibrary::instance();
    startRc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &conv, 0);
  }
  void TearDown() override {
    if (startRc == 0) {
      EXPECT_TRUE(hosts::stopSystemAndManager(conv, qrvntest::simSystem()));
    }
  }
};
::testing::Environment* const g_session = ::testing::AddGlobalTestEnvironment(new Session);

std::string member(char name) { return memberId(static_cast<unsigned>(name - 'A' + 1)); }

// A file record of a member: number, start reference, no timing or place.
std::string fileRecord(char name, u32 number, i32 start) {
  std::string r(41, '\0');
  memcpy(&r[0], member(name).data(), 20);
  memcpy(&r[21], &number, 4);
  memcpy(&r[25], &start, 4);
  r[33] = r[34] = static_cast<char>(200);
  return r;
}

struct Server : EditorTest {
  qrvntest::SimServerControl server;

  void SetUp() override {
    if (Session::startRc != 0) GTEST_SKIP() << "no conversation: " << Session::startRc;
    EditorTest::SetUp();
    sequence_.request.ulConvId = Session::conv;
  }
  // The server's list of the sequence is {A, C} again.
  void resetObjects() override {
    server.command("CLEARFAULTS");
    ASSERT_EQ(0, ooSetObjectAttribute(1, Session::conv, kSequenceId, ATTR_SEQUENCE_MEMBERS, 3, nullptr, nullptr));
    for (char m : {'A', 'C'})
      ASSERT_EQ(0, ooSetObjectAttribute(1, Session::conv, kSequenceId, ATTR_SEQUENCE_MEMBERS, 1, member(m).c_str(),
                                        nullptr));
  }
  void writeFile(const std::vector<std::string>& records) {
    std::string f(12, '\0');
    const u32 header[3] = {12, static_cast<u32>(records.size()), 41};
    memcpy(&f[0], header, 12);
    for (const std::string& r : records) f += r;
    FILE* out = fopen(memberFile().c_str(), "wb");
    ASSERT_NE(nullptr, out);
    fwrite(f.data(), 1, f.size(), out);
    fclose(out);
  }
  // The sequence's members as the server lists them.
  std::vector<std::string> listed() {
    char buffer[21 * 8 + 1] = {};
    u32 bytes = 0, count = 0;
    EXPECT_EQ(0, ooRtvObjectAttribute(1, Session::conv, kSequenceId, ATTR_SEQUENCE_MEMBERS, sizeof buffer, &bytes,
                                      &count, buffer));
    std::vector<std::string> out;
    for (const char* p = buffer; *p; p += 21) out.push_back(std::string(1, static_cast<char>('A' + p[19] - '1')));
    return out;
  }
  // The member dropped into the editor, as the host hands over its record.
  void dropIn(char name) {
    ObjectAttributeRecord r = {};
    ASSERT_EQ(0, ooRtvObjectAttribute(1, Session::conv, member(name).c_str(), ATTR_ATTRIBUTE_RECORD, sizeof r, nullptr,
                                      nullptr, &r));
    AQ(aqSeqEditorUserMessage)(&r, 1, info(), editor());
  }
  // Lines of the server's log since the mark that hold the text.
  size_t mark() { return server.log().size(); }
  size_t linesSince(size_t at, const std::string& text) {
    const std::string log = server.log().substr(at);
    size_t n = 0;
    for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
    return n;
  }
  u16 storedCode() const { return sequence_.panel.usStoredCode; }
};

constexpr char kSet[] = "pgm=KDX/JRV/RRP/PGM function=3 ";

TEST_F(Server, ASaveAddsTheDroppedMemberAndRemovesTheDeletedOneOnly) {
  writeFile({fileRecord('A', 1, 0), fileRecord('C', 2, -1)});
  AQ(aqInitSeqEditor)(parms());
  ASSERT_EQ(0, storedCode());
  ASSERT_EQ((std::vector<std::string>{"Opening", "Music"}), column(QRVN_SEQ_COL_NAME));
  EXPECT_EQ("Clips", std::string(AQ(aqGetRowRecord)(list(), 0)->pszContainer));
  select({1});
  AQ(aqDeleteFunc)(parms());
  select({});
  dropIn('B');
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ("1E", row(1).start);
  size_t at = mark();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  EXPECT_EQ(2u, linesSince(at, kSet));
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), listed());
  // Rows that are the server's members send nothing.
  at = mark();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  EXPECT_EQ(0u, linesSince(at, kSet));
  // The end after a save marks the sequence once.
  at = mark();
  AQ(aqTermSeqEditor)(parms());
  EXPECT_EQ(1u, linesSince(at, "attribute 1906 action 3 (sequence saved)"));
  EXPECT_TRUE(posted(panel_, WM_CLOSE));
}

TEST_F(Server, AnEndWithoutASaveDoesNotMarkTheSequence) {
  writeFile({fileRecord('A', 1, 0)});
  AQ(aqInitSeqEditor)(parms());
  ASSERT_EQ(0, storedCode());
  const size_t at = mark();
  AQ(aqTermSeqEditor)(parms());
  EXPECT_EQ(0u, linesSince(at, "1906"));
}

TEST_F(Server, ASecondEditorOfTheSequenceIsClosed) {
  AQ(aqInitSeqEditor)(parms());
  ASSERT_EQ(0, storedCode());
  qrvnmm::MmApiBuilder second = qrvnmm::MmApiBuilder::sequence();
  second.object = sequence_.object;
  second.request = sequence_.request;
  GuiParms g = {};
  g.pMmApiInfo = second.info();
  g.hwnd = editor();
  AQ(aqInitSeqEditor)(&g);
  EXPECT_EQ(QRVN_MM_RC_MEMBER_FILE_IN_USE, second.panel.usStoredCode);
  EXPECT_TRUE(posted(editor(), WM_CLOSE));
  AQ(aqTermSeqEditor)(&g);
}

TEST_F(Server, ARefusedAddShowsTheFailureAndLeavesTheFileAsItWas) {
  writeFile({fileRecord('A', 1, 0), fileRecord('C', 2, -1)});
  const std::string before = qrvntest::readFile(memberFile());
  AQ(aqInitSeqEditor)(parms());
  dropIn('B');
  ASSERT_TRUE(server.fault("obj.sequence_set_code", 0x860A));
  script.expect(Match::messageBox("The operation could not be completed.")).answer(IDOK);
  EXPECT_EQ(0u, AQ(aqFileSave)(parms()));
  EXPECT_EQ((std::vector<std::string>{"4 6099"}), boxes());
  EXPECT_EQ((std::vector<std::string>{"A", "C"}), listed());
  script.expect(Match::messageBox("The sequence was changed. Do you want to save the changes?")).answer(IDNO);
  AQ(aqTermSeqEditor)(parms());
  EXPECT_EQ(before, qrvntest::readFile(memberFile()));
}

TEST_F(Server, ASaveThatStopsPartwayKeepsTheListOfWhatTheServerTook) {
  writeFile({fileRecord('A', 1, 0), fileRecord('C', 2, -1)});
  AQ(aqInitSeqEditor)(parms());
  ASSERT_EQ(0, storedCode());
  select({1});
  AQ(aqDeleteFunc)(parms());
  select({});
  dropIn('B');
  // B's add goes through, C's removal is refused.
  ASSERT_TRUE(server.fault("obj.sequence_remove_code", 0x860A));
  script.expect(Match::messageBox("The operation could not be completed.")).answer(IDOK);
  EXPECT_EQ(0u, AQ(aqFileSave)(parms()));
  EXPECT_EQ((std::vector<std::string>{"4 6099"}), boxes());
  EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), listed());
  // The next save only removes C: B is the server's already.
  const size_t at = mark();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  EXPECT_EQ(1u, linesSince(at, kSet));
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), listed());
  AQ(aqTermSeqEditor)(parms());
}

TEST_F(Server, AGoneMemberIsLeftOutOnceAndItsFollowerTakesItsReference) {
  ASSERT_EQ(0, ooSetObjectAttribute(1, Session::conv, kSequenceId, ATTR_SEQUENCE_MEMBERS, 1, member('B').c_str(),
                                    nullptr));
  writeFile({fileRecord('A', 1, 0), fileRecord('C', 2, -1), fileRecord('B', 3, -2)});
  // The first general record read, A's, is answered "gone": C, which
  // started after A, takes A's place at the start, and B still follows C.
  ASSERT_TRUE(server.fault("obj.general_record_code", 0x8608));
  script.expect(Match::messageBox("Some members are no longer on the server and were left out of the sequence."))
      .answer(IDOK);
  AQ(aqInitSeqEditor)(parms());
  EXPECT_EQ(0, storedCode());
  EXPECT_EQ((std::vector<std::string>{"1 6174"}), boxes());
  EXPECT_EQ((std::vector<std::string>{"2", "3"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ((std::vector<std::string>{"", "2E"}), column(QRVN_SEQ_COL_START));
  EXPECT_EQ(1u, state()->ulModified);
  state()->ulModified = 0;
  AQ(aqTermSeqEditor)(parms());
}

}  // namespace
}  // namespace aqtest
