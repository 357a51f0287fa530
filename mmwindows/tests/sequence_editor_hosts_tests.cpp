// The sequence editor services on the windows that hosts start them on: the
// editor window that the multimedia windows make, and a plain dialog of the
// host's own whose user slot holds nothing (the host keeps its block for
// the services itself, as any host may). Every case runs on both: the open
// fills a row for each member of the file, a drop of object records adds a
// row for each, copy, cut and paste move rows through the clipboard, and a
// save and the exit reach the server, the member-info file and the editor's
// end.
#include "sequence_editor_fixture.h"

#include <stdio.h>
#include <stdlib.h>

#include <tuple>

#include "editor_lifecycle.h"
#include "qrvn/qrvnosw.h"
#include "row_commands.h"

namespace seqwin {
namespace {

using qrvnui::Match;

const std::vector<std::string> kOpened = {"Opening", "Map", "Music"};

struct EditorCase {
  const char* name;
  void (*run)(class EditorOnHosts&);
};

class EditorOnHosts : public SequenceWindows, public ::testing::WithParamInterface<std::tuple<EditorHost, EditorCase>> {
 public:
  EditorHost host() const override { return std::get<0>(GetParam()); }
  using SequenceWindows::closeEditor;
  using SequenceWindows::column;
  using SequenceWindows::editor;
  using SequenceWindows::editorCommand;
  using SequenceWindows::pumpUntil;
  using SequenceWindows::script;
  using SequenceWindows::select;
  using SequenceWindows::state;

  std::vector<std::string> names() const { return column(1); }
  size_t rows() const { return static_cast<size_t>(ListView_GetItemCount(list())); }
  // The host drops the members' object records on the editor.
  void drop(const std::vector<unsigned>& members) {
    std::vector<ObjectAttributeRecord> records(members.size());
    for (size_t i = 0; i < members.size(); ++i)
      ASSERT_EQ(0, ooRtvObjectAttribute(1, conv(), memberId(members[i]).c_str(), ATTR_ATTRIBUTE_RECORD,
                                        sizeof records[i], nullptr, nullptr, &records[i]));
    aqSeqEditorUserMessage(records.data(), static_cast<u32>(records.size()), sequence_.info(), editor());
  }
  // The sequence's members as the server lists them, by their numbers.
  std::vector<int> listed() const {
    char buffer[21 * 8 + 1] = {};
    u32 bytes = 0, count = 0;
    EXPECT_EQ(0, ooRtvObjectAttribute(1, conv(), kSequenceId, ATTR_SEQUENCE_MEMBERS, sizeof buffer, &bytes, &count,
                                      buffer));
    std::vector<int> out;
    for (const char* p = buffer; *p; p += 21) out.push_back(atoi(p + 7));
    return out;
  }
  // The number of records in the member-info file (which the editor keeps
  // locked while it is open).
  long fileRecords() const {
    FILE* f = fopen(memberFile_.c_str(), "rb");
    if (!f) return -1;
    u32 header[3] = {};
    const size_t got = fread(header, sizeof header, 1, f);
    fclose(f);
    return got == 1 ? static_cast<long>(header[1]) : -1;
  }
  u32 conv() const { return sequence_.request.ulConvId; }
  u16 storedCode() const { return sequence_.panel.usStoredCode; }
};

const EditorCase kCases[] = {
    {"TheOpenFillsARowForEveryMember",
     [](EditorOnHosts& t) {
       EXPECT_EQ(0u, t.storedCode());
       EXPECT_EQ(kOpened, t.names());
       EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), t.column(0));
     }},
    {"ADropOfThreeRecordsAddsThreeRows",
     [](EditorOnHosts& t) {
       t.drop({3, 2, 1});
       EXPECT_EQ((std::vector<std::string>{"Opening", "Map", "Music", "Music", "Map", "Opening"}), t.names());
       EXPECT_EQ(1u, t.state()->ulModified);
     }},
    {"CopyAndPasteAddTheCopiedRows",
     [](EditorOnHosts& t) {
       t.select({0, 2});
       t.editorCommand(QRVN_SEQ_MENU_COPY);
       EXPECT_EQ(kOpened, t.names()) << "a copy changes no row";
       t.select({});
       t.editorCommand(QRVN_SEQ_MENU_PASTE);
       EXPECT_EQ((std::vector<std::string>{"Opening", "Map", "Music", "Opening", "Music"}), t.names());
     }},
    {"CutAndPasteMoveARow",
     [](EditorOnHosts& t) {
       // Nothing starts after the audio member.
       t.select({2});
       t.editorCommand(QRVN_SEQ_MENU_CUT);
       EXPECT_EQ((std::vector<std::string>{"Opening", "Map"}), t.names());
       t.select({});
       t.editorCommand(QRVN_SEQ_MENU_PASTE);
       EXPECT_EQ(kOpened, t.names());
     }},
    {"ASaveReachesTheServerAndTheFile",
     [](EditorOnHosts& t) {
       t.select({2});
       t.editorCommand(QRVN_SEQ_MENU_CUT);
       t.editorCommand(QRVN_SEQ_MENU_SAVE);
       EXPECT_EQ((std::vector<int>{1, 2}), t.listed());
       EXPECT_EQ(0u, t.state()->ulModified);
       t.closeEditor();
       EXPECT_EQ(2, t.fileRecords());
     }},
    {"TheExitAsksSavesAndEndsTheEditor",
     [](EditorOnHosts& t) {
       t.drop({3});
       t.script().expect(Match::messageBox("The sequence was changed. Do you want to save the changes?")).answer(IDYES);
       const HWND window = t.editor();
       t.editorCommand(QRVN_SEQ_MENU_EXIT);
       EXPECT_TRUE(t.pumpUntil([&] { return !IsWindow(window); })) << "the editor's window stayed";
       EXPECT_EQ(nullptr, t.state()) << "the editor's state was not released";
       EXPECT_EQ((std::vector<int>{1, 2, 3}), t.listed());
       EXPECT_EQ(4, t.fileRecords());
     }},
};

TEST_P(EditorOnHosts, TheServicesWorkOnTheHostsWindow) {
  std::get<1>(GetParam()).run(*this);
  // The plain host's slot stays its own: the services never needed it.
  if (host() == EditorHost::PlainDialog && IsWindow(editor())) {
    EXPECT_EQ(0, GetWindowLongPtrA(editor(), QRVN_GUI_PARMS_DLG_INDEX));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, EditorOnHosts,
    ::testing::Combine(::testing::Values(EditorHost::MultimediaWindows, EditorHost::PlainDialog),
                       ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<EditorHost, EditorCase>>& p) {
      return std::string(std::get<0>(p.param) == EditorHost::PlainDialog ? "PlainDialog_" : "MultimediaWindows_") +
             std::get<1>(p.param).name;
    });

}  // namespace
}  // namespace seqwin
