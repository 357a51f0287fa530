// The editor's start and end against the object-services double: the
// member-info file and its checks, the server's member list at save, the
// attribute of a saved sequence, and the window placement.
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "editor_fixture.h"
#include "qrvngsw.h"
#include "server_members.h"
#include "test_files.h"

namespace aqtest {
namespace {

using qrvnui::Match;

constexpr char kGone[] = "Some members are no longer on the server and were left out of the sequence.";
constexpr char kFailed[] = "The operation could not be completed.";

std::string le32(u32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A file record.
std::string fileRecord(const std::string& id, u32 number, i32 start, u32 ms = 0, u8 x = 200, u8 y = 200,
                       u8 width = 50, u8 height = 50) {
  std::string r(41, '\0');
  memcpy(&r[0], id.data(), id.size() < 21 ? id.size() : 21);
  memcpy(&r[21], &number, 4);
  memcpy(&r[25], &start, 4);
  memcpy(&r[29], &ms, 4);
  r[33] = static_cast<char>(y);
  r[34] = static_cast<char>(x);
  r[35] = static_cast<char>(height);
  r[36] = static_cast<char>(width);
  return r;
}

std::string fileOf(const std::vector<std::string>& records, u32 headerSize = 12, u32 recordSize = 41) {
  std::string f = le32(headerSize) + le32(static_cast<u32>(records.size())) + le32(recordSize);
  f.resize(headerSize, '\0');
  for (std::string r : records) {
    r.resize(recordSize, '\0');
    f += r;
  }
  return f;
}

struct Editor : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    for (unsigned n = 1; n <= 4; ++n)
      objsvc.add(objectRecord(memberId(n), "Member " + std::to_string(n), n == 4 ? "UMDA" : "UMDV"), nullptr);
  }
  void writeFile(const std::string& bytes) {
    FILE* f = fopen(memberFile().c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  void listOnServer(std::initializer_list<unsigned> members) {
    for (unsigned n : members) objsvc.addSequenceMember(kSequenceId, memberId(n).c_str());
  }
  void start() { AQ(aqInitSeqEditor)(parms()); }
  // The editor ended by its window's close, the save question answered.
  void end() { AQ(aqTermSeqEditor)(parms()); }
  std::vector<std::string> memberChanges() {
    std::vector<std::string> out;
    for (const std::string& call : objsvc.calls("ooSetObjectAttribute"))
      if (call.find(" 1901 ") != std::string::npos) out.push_back(call);
    return out;
  }
  u16 storedCode() const { return sequence_.panel.usStoredCode; }
};

TEST_F(Editor, SavedRowsMakeTheFileAndOpenAgainAsTheyWere) {
  start();
  ASSERT_NE(nullptr, state());
  EXPECT_EQ("Tour - Sequence Editor", qrvnui::windowText(editor()));
  EXPECT_EQ(0, ListView_GetItemCount(list()));
  EXPECT_EQ(0u, objsvc.count("ooRtvObjectAttribute"));  // a new file: no list asked for
  addRow(memberId(1), 1, "", "1:05", "", "50,25");
  addRow(memberId(2), 2, "1E", "", "10,20", "100,100");
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  // The first save adds every row's member and removes nothing.
  EXPECT_EQ(2u, memberChanges().size());
  EXPECT_EQ(0u, state()->ulModified);
  end();
  EXPECT_TRUE(posted(panel_, WM_CLOSE));
  EXPECT_TRUE(posted(editor(), WM_GUIDESTROY));
  // The file is locked while the editor is open; now it can be read.
  const std::string f = qrvntest::readFile(memberFile());
  ASSERT_EQ(94u, f.size());
  EXPECT_EQ(std::string("\x0C\0\0\0\x02\0\0\0\x29\0\0\0", 12), f.substr(0, 12));
  EXPECT_EQ(fileRecord(memberId(1), 1, 0, 65000, 200, 200, 50, 25), f.substr(12, 41));
  EXPECT_EQ(std::string("\xE8\xFD\0\0", 4), f.substr(12 + 29, 4));
  EXPECT_EQ(fileRecord(memberId(2), 2, -1, 0, 10, 20, 100, 100), f.substr(53, 41));

  start();
  ASSERT_EQ(2, ListView_GetItemCount(list()));
  const RowTexts a = row(0), b = row(1);
  EXPECT_EQ((std::vector<std::string>{"1", "Member 1", "Video", "", "1:05", "", "50,25"}),
            (std::vector<std::string>{a.number, a.name, a.type, a.start, a.duration, a.position, a.size}));
  EXPECT_EQ((std::vector<std::string>{"2", "Member 2", "Video", "1E", "", "10,20", "100,100"}),
            (std::vector<std::string>{b.number, b.name, b.type, b.start, b.duration, b.position, b.size}));
  EXPECT_EQ(0u, state()->ulModified);
}

TEST_F(Editor, ASaveAddsTheNewMembersAndRemovesOnlyTheRowsRemovedHere) {
  // Members 1 and 3 listed and in the file; 2 listed only (it never had a row here).
  listOnServer({1, 3, 2});
  writeFile(fileOf({fileRecord(memberId(1), 1, 0), fileRecord(memberId(3), 2, -1)}));
  start();
  ASSERT_EQ(2, ListView_GetItemCount(list()));
  select({1});
  AQ(aqDeleteFunc)(parms());
  addRow(memberId(4), 3, "1E");
  addRow(memberId(4), 4, "3E");  // the same member twice is added once
  objsvc.reset();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  const std::string sequence = std::string("\"") + kSequenceId + "\" 1901 ";
  EXPECT_EQ((std::vector<std::string>{"1 7 " + sequence + "1 \"" + memberId(4) + "\" -",
                                      "1 7 " + sequence + "3 \"" + memberId(3) + "\" -"}),
            memberChanges());
  // Rows that are the server's members send nothing.
  objsvc.reset();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  EXPECT_TRUE(memberChanges().empty());
}

TEST_F(Editor, ARefusedAddShowsTheFailureAndLeavesTheFileAsItWas) {
  const std::string before = fileOf({fileRecord(memberId(1), 1, 0)});
  listOnServer({1});
  writeFile(before);
  start();
  addRow(memberId(2), 2, "1E");
  state()->ulModified = 1;
  objsvc.script("ooSetObjectAttribute", 1, 0x8616);
  script.expect(Match::messageBox(kFailed)).answer(IDOK);
  EXPECT_EQ(0u, AQ(aqFileSave)(parms()));
  EXPECT_EQ(1u, state()->ulModified);
  EXPECT_EQ((std::vector<std::string>{"4 6099"}), boxes());
  script.expect(Match::messageBox("The sequence was changed. Do you want to save the changes?")).answer(IDNO);
  end();
  EXPECT_EQ(before, qrvntest::readFile(memberFile()));
}

// A save stopped by a refused add: the members the server took before it
// are the server's, and the next save adds only the rest.
TEST_F(Editor, ASaveStoppedByARefusedAddDoesNotAddTheTakenMembersAgain) {
  start();
  addRow(memberId(1), 1, "");
  addRow(memberId(2), 2, "1E");
  objsvc.script("ooSetObjectAttribute", 2, 0x8616);
  script.expect(Match::messageBox(kFailed)).answer(IDOK);
  EXPECT_EQ(0u, AQ(aqFileSave)(parms()));
  objsvc.reset();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  const std::string sequence = std::string("1 7 \"") + kSequenceId + "\" 1901 ";
  EXPECT_EQ((std::vector<std::string>{sequence + "1 \"" + memberId(2) + "\" -"}), memberChanges());
}

// A save whose member file cannot be written after the server took its
// adds: those members are the server's all the same, and the next save
// sends none of them again.
TEST_F(Editor, ASaveWhoseFileCannotBeWrittenDoesNotAddTheTakenMembersAgain) {
  start();
  addRow(memberId(1), 1, "");
  addRow(memberId(2), 2, "1E");
  // In place of the member file (which the editor holds for itself), a
  // file open for reading only: the write fails.
  const std::string stand = memberFile() + ".ro";
  FILE* f = fopen(stand.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fclose(f);
  const int writable = state()->iMemberFile;
  const int readOnly = _open(stand.c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_NE(-1, readOnly);
  state()->iMemberFile = readOnly;
  script.expect(Match::messageBox(kFailed)).answer(IDOK);
  EXPECT_EQ(0u, AQ(aqFileSave)(parms()));
  state()->iMemberFile = writable;
  _close(readOnly);
  remove(stand.c_str());
  EXPECT_EQ(2u, memberChanges().size());
  objsvc.reset();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  EXPECT_TRUE(memberChanges().empty());
}

// A save whose write stops partway, as on a full drive: the earlier content
// is written back, so that the file holds the last good save (or nothing,
// as before the first one). The failure is shown, the rows stay unsaved,
// the file stays open and locked, and the next save writes it whole.
TEST_F(Editor, AWriteThatStopsPartwayLeavesTheFileAsTheLastGoodSaveLeftIt) {
  const std::string saved = fileOf({fileRecord(memberId(1), 1, 0, 65000, 200, 200, 50, 25)});
  for (const std::string& before : {std::string(), saved}) {
    SCOPED_TRACE(before.empty() ? "no save before" : "one record saved before");
    if (before.empty()) {
      remove(memberFile().c_str());
    } else {
      listOnServer({1});
      writeFile(before);
    }
    start();
    ASSERT_NE(nullptr, state());
    addRow(memberId(2), 2, "1E");
    addRow(memberId(3), 3, "2E");
    state()->ulModified = 1;
    // The write stops within the new records.
    AQ(aqTestLimitMemberFileWrites)(static_cast<u32>(before.size()) + 20);
    script.expect(Match::messageBox(kFailed)).answer(IDOK);
    EXPECT_EQ(0u, AQ(aqFileSave)(parms()));
    AQ(aqTestLimitMemberFileWrites)(0xFFFFFFFF);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(1u, state()->ulModified);
    // What the file holds, read through the editor's own descriptor: no
    // one else may open it.
    const int fd = state()->iMemberFile;
    ASSERT_NE(0, fd);
    EXPECT_EQ(static_cast<long>(before.size()), _filelength(fd));
    std::string onDisk(before.size(), '\0');
    ASSERT_EQ(0, _lseek(fd, 0, SEEK_SET));
    if (!before.empty()) {
      EXPECT_EQ(static_cast<int>(before.size()), _read(fd, &onDisk[0], static_cast<unsigned>(before.size())));
    }
    EXPECT_EQ(before, onDisk);
    EXPECT_EQ(nullptr, fopen(memberFile().c_str(), "rb")) << "the file stays locked";
    ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
    end();
    const std::string after = qrvntest::readFile(memberFile());
    ASSERT_EQ(before.empty() ? 12u + 2 * 41 : 12u + 3 * 41, after.size());
    EXPECT_EQ(fileRecord(memberId(3), 3, -2, 0, 200, 200, 50, 50), after.substr(after.size() - 41));
  }
}

// The duration texts of pasted rows were never checked as typed ones are:
// a duration longer than the file's field holds is stored as the longest it
// holds, not wrapped round to a short one.
TEST_F(Editor, APastedDurationTooLongForTheFileIsStoredAsTheLongestNotWrapped) {
  const struct {
    const char* text;
    u32 ms;
  } cases[] = {{"999:59", 59999000u}, {"71582:4", 4294924000u}, {"71583:0", 0xFFFFFFFFu}, {"9999999", 0xFFFFFFFFu}};
  start();
  for (u32 i = 0; i < sizeof cases / sizeof cases[0]; ++i) addRow(memberId(1), i + 1, i ? "1E" : "", cases[i].text);
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  end();
  const std::string f = qrvntest::readFile(memberFile());
  ASSERT_EQ(12u + 41 * (sizeof cases / sizeof cases[0]), f.size());
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    u32 ms = 0;
    memcpy(&ms, &f[12 + 41 * i + 29], 4);
    EXPECT_EQ(cases[i].ms, ms) << cases[i].text;
  }
}

TEST_F(Editor, YesToTheSaveQuestionWithAFailingSaveKeepsTheEditorOpen) {
  start();
  addRow(memberId(1), 1, "");
  state()->ulModified = 1;
  objsvc.script("ooSetObjectAttribute", 1, 0x8616);
  script.expect(Match::messageBox("The sequence was changed. Do you want to save the changes?")).answer(IDYES);
  script.expect(Match::messageBox(kFailed)).answer(IDOK);
  end();
  ASSERT_NE(nullptr, state());
  EXPECT_EQ(1u, state()->ulModified);
  EXPECT_EQ(1, ListView_GetItemCount(list()));
  EXPECT_FALSE(posted(editor(), WM_GUIDESTROY));
  // No: the editor ends without a save and without the saved sequence's attribute.
  script.expect(Match::messageBox("The sequence was changed. Do you want to save the changes?")).answer(IDNO);
  objsvc.reset();
  end();
  EXPECT_EQ(nullptr, state());
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
  EXPECT_TRUE(posted(editor(), WM_GUIDESTROY));
}

TEST_F(Editor, AClosedEditorThatWasSavedMarksTheSequenceOnce) {
  start();
  addRow(memberId(1), 1, "");
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  objsvc.reset();
  end();
  EXPECT_EQ((std::vector<std::string>{std::string("1 7 \"") + kSequenceId + "\" 1906 3 - -"}),
            objsvc.calls("ooSetObjectAttribute"));
}

TEST_F(Editor, ASecondEditorOfTheSequenceIsRefused) {
  start();
  ASSERT_NE(nullptr, state());
  EXPECT_EQ(0, storedCode());
  qrvnmm::MmApiBuilder second = qrvnmm::MmApiBuilder::sequence();
  second.object = sequence_.object;
  second.request = sequence_.request;
  GuiParms g = {};
  g.pMmApiInfo = second.info();
  g.hwnd = editor();
  AQ(aqInitSeqEditor)(&g);
  EXPECT_EQ(QRVN_MM_RC_MEMBER_FILE_IN_USE, second.panel.usStoredCode);
  EXPECT_TRUE(posted(editor(), WM_CLOSE));
  ASSERT_NE(nullptr, second.info()->pSequenceEditor);
  EXPECT_EQ(0, second.info()->pSequenceEditor->iMemberFile);
  AQ(aqTermSeqEditor)(&g);
  EXPECT_EQ(nullptr, second.info()->pSequenceEditor);
}

TEST_F(Editor, AMemberGoneFromTheServerIsLeftOutAndItsFollowerTakesItsReference) {
  // 1 <- 2 <- 3 (2 is gone), and 4 starts with 2: both take over 2's
  // reference, the end of 1.
  listOnServer({1, 2, 3, 4});
  objsvc.refuseAttribute(memberId(2).c_str(), ATTR_GENERAL_RECORD, 0x8608);
  writeFile(fileOf({fileRecord(memberId(1), 1, 0), fileRecord(memberId(2), 2, -1), fileRecord(memberId(3), 3, -2),
                    fileRecord(memberId(4), 4, 2)}));
  script.expect(Match::messageBox(kGone)).answer(IDOK);
  start();
  EXPECT_EQ((std::vector<std::string>{"1", "3", "4"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ((std::vector<std::string>{"", "1E", "1E"}), column(QRVN_SEQ_COL_START));
  EXPECT_EQ((std::vector<std::string>{"1 6174"}), boxes());
  EXPECT_EQ(1u, state()->ulModified);
  EXPECT_EQ(0, storedCode());
}

TEST_F(Editor, ADroppedFirstRowHandsItsPlaceToTheRowThatFollowedIt) {
  // 1 (gone) <- 2 <- 3 (also after 1): 2 gets no reference, 3 names 2.
  listOnServer({2, 3});
  writeFile(fileOf({fileRecord(memberId(1), 1, 0), fileRecord(memberId(2), 2, -1), fileRecord(memberId(3), 3, -1),
                    fileRecord("QRVNOBJ9999999999999", 9, -9)}));
  script.expect(Match::messageBox(kGone)).answer(IDOK);
  start();
  EXPECT_EQ((std::vector<std::string>{"2", "3"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ((std::vector<std::string>{"", "2E"}), column(QRVN_SEQ_COL_START));
}

TEST_F(Editor, MembersTheServerRefusesToShowStopTheStart) {
  struct Case {
    u16 rc;
    u16 stored;
  } cases[] = {{0x860A, 0x860A}, {0x8616, QRVN_MM_RC_STEP_FAILED}};
  for (const Case& c : cases) {
    objsvc.refuseAttribute(memberId(1).c_str(), ATTR_GENERAL_RECORD, c.rc);
    listOnServer({1});
    writeFile(fileOf({fileRecord(memberId(1), 1, 0)}));
    sequence_.panel.usStoredCode = 0;
    start();
    EXPECT_EQ(c.stored, storedCode()) << c.rc;
    EXPECT_TRUE(posted(editor(), WM_CLOSE));
    EXPECT_EQ(0, ListView_GetItemCount(list()));
    end();
    ASSERT_EQ(nullptr, state());
  }
}

TEST_F(Editor, WithoutTheAttributeReadOfTheInterfaceLibraryMembersHaveNoContainerName) {
  listOnServer({1, 2});
  writeFile(fileOf({fileRecord(memberId(1), 1, 0), fileRecord(memberId(2), 2, -1)}));
  AQ(aqTestUnbindRtvObjectAttribute)();
  start();
  AQ(aqTestSetRtvObjectAttribute)(nullptr);
  EXPECT_EQ(0, storedCode());
  ASSERT_EQ((std::vector<std::string>{"1", "2"}), column(QRVN_SEQ_COL_NUMBER));
  for (int i = 0; i < 2; ++i) EXPECT_STREQ("", AQ(aqGetRowRecord)(list(), i)->pszContainer) << i;
}

TEST_F(Editor, ASaveWhoseReadBackFailsGoesByTheListItMadeOnTheServer) {
  start();
  addRow(memberId(1), 1, "");
  addRow(memberId(2), 2, "1E");
  objsvc.refuseAttribute(kSequenceId, ATTR_SEQUENCE_MEMBERS, 0x8616);
  script.expect(Match::messageBox(kFailed)).answer(IDOK);
  EXPECT_EQ(0u, AQ(aqFileSave)(parms()));
  objsvc.refuseAttribute(kSequenceId, ATTR_SEQUENCE_MEMBERS, 0);
  // Member 3 takes the place of member 2.
  select({1});
  AQ(aqDeleteFunc)(parms());
  addRow(memberId(3), 3, "1E");
  objsvc.reset();
  ASSERT_EQ(1u, AQ(aqFileSave)(parms()));
  const std::string sequence = std::string("1 7 \"") + kSequenceId + "\" 1901 ";
  EXPECT_EQ((std::vector<std::string>{sequence + "1 \"" + memberId(3) + "\" -",
                                      sequence + "3 \"" + memberId(2) + "\" -"}),
            memberChanges());
}

// A member list is walked in steps of one id until the empty id: an answer
// that is not whole ids and the empty one must not lead the walk past the
// buffer that holds it. The buffer ends where memory cannot be read.
TEST(ListedMembers, OnlyTheWholeIdsOfAnAnswerAreWalked) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  const DWORD page = si.dwPageSize;
  auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(nullptr, pages);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  const std::string two = memberId(1) + std::string(1, '\0') + memberId(2) + std::string(1, '\0');
  struct Case {
    const char* what;
    std::string answer;
    u32 size;  // of the buffer that the read made
    std::vector<std::string> walked;
  } cases[] = {
      {"two ids and five bytes more", two + "QRVNO", 2 * 21 + 5 + 1, {memberId(1), memberId(2)}},
      {"ids without their NUL filling the buffer", std::string(2 * 21 + 1, 'X'), 2 * 21 + 1,
       {std::string(20, 'X'), std::string(20, 'X')}},
      {"no whole id", "QRVN", 21 + 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char* list = pages + page - c.size;
    memset(list, 0, c.size);
    memcpy(list, c.answer.data(), c.answer.size());
    AQ(aqKeepWholeMembers)(list, c.size, static_cast<u32>(c.answer.size()));
    std::vector<std::string> walked;
    aqForEachListedMember(list, [&](const char* id) { walked.push_back(id); });
    EXPECT_EQ(c.walked, walked);
  }
  VirtualFree(pages, 0, MEM_RELEASE);
}

// Files that are not what the editor writes: read as far as they are sound,
// refused where nothing sound can be read.
TEST_F(Editor, TheFileIsReadOnlyAsFarAsItHolds) {
  listOnServer({1, 2});
  std::string longId = fileRecord(memberId(1), 1, 0, 0, 0, 0, 100, 100);
  longId[20] = 'X';  // the id runs into the number
  struct Case {
    const char* what;
    std::string bytes;
    u16 stored;
    std::vector<std::string> numbers;
  } cases[] = {
      {"a header of 8 bytes", fileOf({fileRecord(memberId(1), 1, 0)}).replace(0, 4, le32(8)), QRVN_MM_RC_STEP_FAILED,
       {}},
      {"records of 40 bytes", fileOf({fileRecord(memberId(1), 1, 0)}, 12, 40), QRVN_MM_RC_STEP_FAILED, {}},
      {"a count past the end", fileOf({fileRecord(memberId(1), 1, 0)}).replace(4, 4, le32(1000)), 0, {"1"}},
      {"a larger header and records", fileOf({fileRecord(memberId(1), 1, 0), fileRecord(memberId(2), 2, 1)}, 20, 50),
       0, {"1", "2"}},
      {"5 bytes", std::string("\x0C\0\0\0\x01", 5), QRVN_MM_RC_STEP_FAILED, {}},
      {"an id of 21 characters", fileOf({longId}), 0, {"1"}},
  };
  for (const Case& c : cases) {
    writeFile(c.bytes);
    sequence_.panel.usStoredCode = 0;
    start();
    EXPECT_EQ(c.stored, storedCode()) << c.what;
    EXPECT_EQ(c.numbers, column(QRVN_SEQ_COL_NUMBER)) << c.what;
    if (c.stored) {
      EXPECT_TRUE(posted(editor(), WM_CLOSE)) << c.what;
    }
    state()->ulModified = 0;
    end();
    ASSERT_EQ(nullptr, state()) << c.what;
  }
}

TEST_F(Editor, StoredValuesBeyondTheirTextsAreClamped) {
  listOnServer({1});
  writeFile(fileOf({fileRecord(memberId(1), 1, 0, 61000000, 150, 255, 101, 250)}));
  start();
  const RowTexts r = row(0);
  EXPECT_EQ("999:59", r.duration);
  EXPECT_EQ("100,100", r.position);
  EXPECT_EQ("100,100", r.size);
}

TEST_F(Editor, ADataPathThatCannotNameAMemberFileIsRefused) {
  for (const char* path : {"", "C:\\tour.seu", "C:\\U"}) {
    snprintf(sequence_.object.szDataPath, sizeof sequence_.object.szDataPath, "%s", path);
    sequence_.panel.usStoredCode = 0;
    start();
    EXPECT_EQ(QRVN_MM_RC_STEP_FAILED, storedCode()) << path;
    EXPECT_TRUE(posted(editor(), WM_CLOSE)) << path;
    end();
  }
}

TEST_F(Editor, AnEditorWithoutStateStillCloses) {
  AQ(aqTermSeqEditor)(parms());
  EXPECT_TRUE(posted(panel_, WM_CLOSE));
  EXPECT_TRUE(posted(editor(), WM_GUIDESTROY));
}

TEST_F(Editor, ThePlacementIsKeptAndPulledBackOntoTheScreen) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  gsCapWriteKey("SEQUENCE EDITOR", "WIN X POSITION", std::to_string(cx).c_str());
  gsCapWriteKey("SEQUENCE EDITOR", "WIN Y POSITION", std::to_string(cy).c_str());
  gsCapWriteKey("SEQUENCE EDITOR", "WIN WIDTH", "300");
  gsCapWriteKey("SEQUENCE EDITOR", "WIN HEIGHT", "200");
  start();
  RECT r;
  GetWindowRect(editor(), &r);
  EXPECT_EQ(cx - 300, r.left);
  EXPECT_EQ(cy, r.top);
  EXPECT_EQ(300, r.right - r.left);
  EXPECT_EQ(200, r.bottom - r.top);
  // A minimised editor leaves the keys as they were.
  ShowWindow(editor(), SW_MINIMIZE);
  end();
  char* x = nullptr;
  ASSERT_EQ(0, gsCapReadKey("SEQUENCE EDITOR", "WIN X POSITION", &x));
  EXPECT_EQ(std::to_string(cx), x);
  free(x);
  // A shown one stores where it is.
  ShowWindow(editor(), SW_RESTORE);
  SetWindowPos(editor(), nullptr, 40, 30, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
  start();
  SetWindowPos(editor(), nullptr, 40, 30, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
  end();
  for (const auto& key : {std::make_pair("WIN X POSITION", "40"), std::make_pair("WIN Y POSITION", "30"),
                          std::make_pair("WIN WIDTH", "320"), std::make_pair("WIN HEIGHT", "240")}) {
    char* v = nullptr;
    ASSERT_EQ(0, gsCapReadKey("SEQUENCE EDITOR", key.first, &v));
    EXPECT_STREQ(key.second, v) << key.first;
    free(v);
  }
}

}  // namespace
}  // namespace aqtest
