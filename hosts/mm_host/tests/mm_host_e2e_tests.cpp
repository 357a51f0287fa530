// The sample multimedia host against the simulated server with the stand-in
// device model: the demo's script, a second run of the sequence, and a
// save the server refuses.
#include "mm_host_run.h"

#include <string.h>

#include <qrvn/seq_records.h>

#include "test_files.h"

namespace mmhosttest {
namespace {

const char kClip[] = "QRVNCLIP000000000001";
const char kSet[] = "pgm=KDX/JRV/RRP/PGM function=3 ";
const char kSaved[] = "attribute 1906 action 3 (sequence saved)";

TEST_F(MmHost, TheDemoPlaysTheClipAndEditsTheSequenceAndASecondRunSendsNothing) {
  const qrvntest::ProcessResult demo = run("mm_demo.script");
  // Each check of the script printed its own line.
  EXPECT_NE(std::string::npos, demo.output.find("the clip's state to become 0")) << demo.output;
  EXPECT_NE(std::string::npos, demo.output.find("the position slider moved during play")) << demo.output;
  EXPECT_NE(std::string::npos, demo.output.find("Every step went as the script says.")) << demo.output;
  // One set of the members (the clip's add: the second run finds all three
  // members) and the close's mark of the saved sequence.
  std::string log = server.log();
  EXPECT_EQ(2u, count(log, kSet)) << log;
  EXPECT_EQ(1u, count(log, kSaved));

  const std::string file = qrvntest::readFile(kMemberFile);
  ASSERT_EQ(135u, file.size());
  MemberInfoRecord third;
  memcpy(&third, file.data() + 12 + 2 * 41, sizeof third);
  EXPECT_STREQ(kClip, third.szMemberId);
  EXPECT_EQ(3u, third.ulNumber);
  EXPECT_EQ(-2, third.lStartRef);
  EXPECT_EQ(7000u, third.ulDurationMs);

  const size_t before = server.log().size();
  run("mm_resave.script");
  log = server.log().substr(before);
  // Only the close's mark: the save found the file and the server in step.
  EXPECT_EQ(1u, count(log, kSet)) << log;
  EXPECT_EQ(1u, count(log, kSaved));
  EXPECT_EQ(file, qrvntest::readFile(kMemberFile));
}

TEST_F(MmHost, ARefusedSaveLeavesTheFileAndKeepsTheEditorOpen) {
  ASSERT_TRUE(server.fault("obj.sequence_set_code", 0x860A, 0));
  run("mm_refused_save.script");
  EXPECT_EQ(0u, count(server.log(), kSaved));
}

TEST_F(MmHost, AnEditorThatCannotStartIsReportedInWords) {
  const qrvntest::ProcessResult r = run("mm_in_use.script", "standin", 1);
  EXPECT_NE(std::string::npos,
            r.output.find("step 3 FAILED: opening QRVNKEYM000000000003: the sequence editor of \"Welcome sequence\" "
                          "did not start: the sequence is being edited elsewhere: its member-info file is in use "
                          "(code 2109)"))
      << r.output;
  // The first editor goes on.
  EXPECT_NE(std::string::npos, r.output.find("step 4: the sequence editor shows 2 row(s)")) << r.output;
}

}  // namespace
}  // namespace mmhosttest
