// The host's own pieces without windows: its member-info records, the
// script's lines and its tone file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "member_file.h"
#include "script.h"
#include "tone_wav.h"

namespace mmhost {
namespace {

const char kId[] = "QRVNKEYM000000000001";

// The fields are ID:NUMBER:START:DURATION:X,Y:WIDTH,HEIGHT, and those after START may be left out.
TEST(MemberRecord, FieldsAreReadAndWhatIsNotGivenIsNone) {
  MemberInfoRecord r;
  ASSERT_TRUE(parseMemberRecord(std::string(kId) + ":2:-1:7000:10,20:50,40", &r));
  EXPECT_STREQ(kId, r.szMemberId);
  EXPECT_EQ(2u, r.ulNumber);
  EXPECT_EQ(-1, r.lStartRef);
  EXPECT_EQ(7000u, r.ulDurationMs);
  EXPECT_EQ(10, r.ucX);
  EXPECT_EQ(20, r.ucY);
  EXPECT_EQ(50, r.ucWidth);
  EXPECT_EQ(40, r.ucHeight);
  // The same record is used again on purpose: it still holds 7000 and 10,20 from above, so the
  // checks show that the parser resets what the text leaves out.
  ASSERT_TRUE(parseMemberRecord(std::string(kId) + ":1:0", &r));
  EXPECT_EQ(0u, r.ulDurationMs);
  EXPECT_EQ(QRVN_MIF_NO_POSITION, r.ucX);
  EXPECT_EQ(QRVN_MIF_NO_POSITION, r.ucY);
  EXPECT_EQ(0, r.ucWidth);
}

TEST(MemberRecord, BrokenRecordsAreRefused) {
  const std::string id = kId;
  // In order: an id too short, number 0, no start, a number that is no number, a negative
  // duration, an x above 100, a width of 0, and a position with one coordinate. A lone "-" leaves
  // a field out, which lets the later fields be tested alone.
  for (const std::string& text : {std::string("QRVNKEYM0001:1:0"), id + ":0:0", id + ":1", id + ":x:0",
                                  id + ":1:0:-5", id + ":1:0:-:101,0", id + ":1:0:-:-:0,50", id + ":1:0:-:5"}) {
    MemberInfoRecord r;
    EXPECT_FALSE(parseMemberRecord(text, &r)) << text;
  }
}

TEST(MemberFile, HeaderThenRecords) {
  MemberInfoRecord a, b;
  ASSERT_TRUE(parseMemberRecord(std::string(kId) + ":1:0", &a));
  ASSERT_TRUE(parseMemberRecord(std::string(kId) + ":2:-1", &b));
  char path[MAX_PATH];
  GetTempPathA(sizeof path, path);
  strcat(path, "mmhost_members.seU");
  ASSERT_TRUE(writeMemberFile(path, {a, b}));
  FILE* f = fopen(path, "rb");
  ASSERT_NE(nullptr, f);
  // Larger than the file should be, so that surplus bytes would show in n.
  unsigned char bytes[200];
  const size_t n = fread(bytes, 1, sizeof bytes, f);
  fclose(f);
  DeleteFileA(path);
  ASSERT_EQ(memberFileSize(2), n);
  // 12 bytes of header and 2 records of 41 bytes: 12 + 82 = 94.
  EXPECT_EQ(94u, n);
  // Three little-endian 32-bit numbers: the header's length, the count of records and the length
  // of one record.
  const unsigned char header[12] = {12, 0, 0, 0, 2, 0, 0, 0, 41, 0, 0, 0};
  EXPECT_EQ(0, memcmp(header, bytes, 12));
  // The second record begins at byte 53, right after the first, with no padding between them.
  EXPECT_EQ(0, memcmp(&b, bytes + 12 + 41, 41));
}

TEST(ScriptWords, QuotedTextsAreOneWord) {
  // The empty quotes must give a word, as a script checks an empty cell this way.
  EXPECT_EQ((std::vector<std::string>{"check", "cell", "3", "duration", ""}),
            splitWords("check cell 3 duration \"\""));
  EXPECT_EQ((std::vector<std::string>{"wait", "window", "Object Settings for Audio", "500"}),
            splitWords("  wait window \"Object Settings for Audio\" 500\r"));
}

// Goes through a real file, as readScript takes a path.
TEST(Script, StepsWithTheirDialogLines) {
  char path[MAX_PATH];
  GetTempPathA(sizeof path, path);
  strcat(path, "mmhost_test.script");
  FILE* f = fopen(path, "w");
  ASSERT_NE(nullptr, f);
  fputs("# comment\n\nopen X\ncommand panel 2086\n"
        "> window \"A: B\": screenshot s; set-text 3001 \"0:7\"; click 1\n> any-box\n", f);
  fclose(f);
  std::vector<ScriptStep> steps;
  std::string why;
  ASSERT_TRUE(readScript(path, &steps, &why)) << why;
  ASSERT_EQ(2u, steps.size());
  EXPECT_EQ(3, steps[0].line);
  ASSERT_EQ(2u, steps[1].dialogs.size());
  const DialogLine& d = steps[1].dialogs[0];
  EXPECT_EQ("window", d.match);
  // The colon inside the quotes does not end the window part, and the one in "0:7" does not split
  // the action.
  EXPECT_EQ("A: B", d.text);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"screenshot", "s"}, {"set-text", "3001", "0:7"}, {"click", "1"}}),
            d.actions);
  EXPECT_EQ("any-box", steps[1].dialogs[1].match);

  f = fopen(path, "w");
  fputs("> box \"x\"\n", f);
  fclose(f);
  // readScript appends to the vector; without the clear, the '>' line would join the last step of
  // the first script and be accepted.
  steps.clear();
  EXPECT_FALSE(readScript(path, &steps, &why));
  EXPECT_NE(std::string::npos, why.find("line 1"));
  DeleteFileA(path);
}

TEST(ToneWav, OneSecondOfStereoPcm) {
  const std::string wav = toneWav();
  // 44 bytes of header, then 22050 frames of 4 bytes, for two channels of 16 bits: 88244 in all.
  ASSERT_EQ(44u + 22050u * 4u, wav.size());
  EXPECT_EQ(0, memcmp(wav.data(), "RIFF", 4));
  EXPECT_EQ(0, memcmp(wav.data() + 8, "WAVEfmt ", 8));
  uint16_t format, channels, bits;
  uint32_t rate, dataBytes;
  // The offsets are those of a plain PCM WAV header, where the data size at byte 40 leaves out the
  // header itself.
  memcpy(&format, wav.data() + 20, 2);
  memcpy(&channels, wav.data() + 22, 2);
  memcpy(&rate, wav.data() + 24, 4);
  memcpy(&bits, wav.data() + 34, 2);
  memcpy(&dataBytes, wav.data() + 40, 4);
  EXPECT_EQ(1, format);
  EXPECT_EQ(2, channels);
  EXPECT_EQ(22050u, rate);
  EXPECT_EQ(16, bits);
  EXPECT_EQ(wav.size() - 44, dataBytes);
}

}  // namespace
}  // namespace mmhost
