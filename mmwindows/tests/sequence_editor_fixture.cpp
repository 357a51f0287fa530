/*
 * Builds the surroundings of a sequence editor, opens it and takes it down again for each test. A
 * global environment opens one server conversation before the first test and stops the system
 * after the last; every fixture uses that conversation. SetUp first puts the member list on the
 * server and the member-info file on disk, because the editor reads them as it opens, and only
 * then makes the window and the script. The helpers drive the open editor by messages, or on the
 * plain host by calling the services with the host's block, and read results back from the list
 * view and the server's log.
 */
#include "sequence_editor_fixture.h"

#include <stdio.h>
#include <string.h>

#include "editor_lifecycle.h"
#include "mm/dialog_template.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnosw.h"
#include "qrvnapw.h"
#include "row_commands.h"
#include "stop_system.h"
#include "test_process.h"

namespace seqwin {
namespace {

// One conversation for the program, and the system stopped at its end.
class Session : public ::testing::Environment {
 public:
  // Starts as a failure value, so if SetUp stops before the conversation is asked for, the tests
  // are skipped and TearDown stops nothing.
  static inline u16 startRc = 0xFFFF;
  static inline u32 conv = 0;
  void SetUp() override {
    qrvntest::SimServerControl server;
    ASSERT_TRUE(server.connected()) << "the simulated server does not run for this test";
    // What the multimedia host has loaded before it opens an editor.
    LoadLibraryA("qrvnars.dll");
    LoadLibraryA("QRVNAPIW.DLL");
    startRc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &conv, 0);
  }
  void TearDown() override {
    // Only a conversation that was opened can be used to stop the system.
    if (startRc == 0) {
      EXPECT_TRUE(hosts::stopSystemAndManager(conv, qrvntest::simSystem()));
    }
  }
};
::testing::Environment* const g_session = ::testing::AddGlobalTestEnvironment(new Session);

// The plain host's dialog: nothing of its own but the end that the
// services ask for.
INT_PTR CALLBACK plainHostProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  // The dialog is modeless, so it is ended with DestroyWindow and not with EndDialog.
  if (msg == WM_GUIDESTROY) {
    DestroyWindow(hwnd);
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

}  // namespace

std::string memberId(unsigned n) {
  // Seven letters, thirteen digits and the ending zero. Any 32-bit number has at most ten digits
  // and so fits.
  char id[21];
  snprintf(id, sizeof id, "QRVNOBJ%013u", n);
  return id;
}

std::vector<FileMember> SequenceWindows::fileMembers() const {
  // The image starts after the video, the audio after the image.
  FileMember video{1, 1, 0};
  // A negative start points back to a record by its number: -1 here is the video, and the -2 of
  // the audio is the image. The image alone has a position and a size; the others keep the
  // defaults for none.
  FileMember image{2, 2, -1, 0, 0, 50, 50};
  FileMember audio{3, 3, -2};
  return {video, image, audio};
}

void SequenceWindows::writeMemberFile(const std::vector<FileMember>& members) const {
  std::string f(12, '\0');
  // The header holds its own length, the number of records and the length of one record. The
  // records follow without gaps.
  const u32 header[3] = {12, static_cast<u32>(members.size()), sizeof(MemberInfoRecord)};
  memcpy(&f[0], header, 12);
  for (const FileMember& m : members) {
    MemberInfoRecord r = {};
    // Copies the twenty characters without an ending zero. The record was zeroed above, so
    // whatever is not set stays zero.
    memcpy(r.szMemberId, memberId(m.member).data(), 20);
    r.ulNumber = m.number;
    r.lStartRef = m.start;
    // A negative position means none and is written as the format's marker, not as the byte that a
    // plain cast of -1 would give.
    r.ucX = static_cast<u8>(m.x < 0 ? QRVN_MIF_NO_POSITION : m.x);
    r.ucY = static_cast<u8>(m.y < 0 ? QRVN_MIF_NO_POSITION : m.y);
    r.ucWidth = static_cast<u8>(m.width);
    r.ucHeight = static_cast<u8>(m.height);
    f.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  // Binary mode, since in text mode each byte 0x0A in a record would be written as two bytes and
  // shift the rest.
  FILE* out = fopen(memberFile_.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  fwrite(f.data(), 1, f.size(), out);
  fclose(out);
}

void SequenceWindows::SetUp() {
  if (Session::startRc != 0) GTEST_SKIP() << "no conversation: " << Session::startRc;
  if (withZvkunkdx()) {
    zvkunkdx_ = std::make_unique<qrvnmm::StandIn>("zvkunkdx");
    ASSERT_TRUE(zvkunkdx_->loaded());
    zvkunkdx_->reset();
  }
  server_.command("CLEARFAULTS");
  // The server lists the three members of the sequence.
  ASSERT_EQ(0, ooSetObjectAttribute(1, Session::conv, kSequenceId, ATTR_SEQUENCE_MEMBERS, 3, nullptr, nullptr));
  for (unsigned m = 1; m <= 3; ++m)
    ASSERT_EQ(0, ooSetObjectAttribute(1, Session::conv, kSequenceId, ATTR_SEQUENCE_MEMBERS, 1, memberId(m).c_str(),
                                      nullptr));
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  char folder[MAX_PATH];
  // The process id in the name keeps test programs that run at the same time out of each other's
  // files.
  snprintf(folder, sizeof folder, "%sseqwin%lu", temp, GetCurrentProcessId());
  CreateDirectoryA(folder, nullptr);
  const std::string data = std::string(folder) + "\\tour.seq";
  // Only this member-info file is written. The path ending in tour.seq is just entered in the
  // object.
  memberFile_ = std::string(folder) + "\\tour.seU";
  // Checked first, as snprintf would otherwise cut a long path without a word.
  ASSERT_LT(data.size(), sizeof sequence_.object.szDataPath);
  snprintf(sequence_.object.szDataPath, sizeof sequence_.object.szDataPath, "%s", data.c_str());
  sequence_.objectId(kSequenceId).title("Tour");
  sequence_.request.ulConvId = Session::conv;
  writeMemberFile(fileMembers());

  if (host() == EditorHost::PlainDialog)
    openOnPlainDialog();
  else
    editor_ = apCreateSequenceEditor(sequence_.info(), nullptr);
  ASSERT_NE(nullptr, editor_);
  ASSERT_NE(nullptr, state());
  script_.emplace();
}

void SequenceWindows::TearDown() {
  // The test may have closed the editor itself. TearDown also runs after a skipped or failed
  // SetUp, so each step checks that its object exists.
  if (editor_ && IsWindow(editor_)) closeEditor();
  if (script_) {
    EXPECT_TRUE(script_->finished());
    script_.reset();
  }
  if (!memberFile_.empty()) DeleteFileA(memberFile_.c_str());
  // The clipboard belongs to the whole desktop, so rows copied by one test would still be there
  // for a paste in the next.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  // Released last, after the editor that may use it is gone.
  zvkunkdx_.reset();
}

void SequenceWindows::openOnPlainDialog() {
  qrvnmm::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, "Host's sequence window", 10, 10, 300, 160);
  // Has the same control id as the list of the multimedia windows, so list() and the helpers built
  // on it work on both hosts.
  t.add({QRVN_SEQ_LIST_VIEW, WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 0, 0, 300, 160});
  editor_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, plainHostProc, 0);
  // The null window is reported by the check in SetUp.
  if (!editor_) return;
  // In report view the text of a subitem needs its column, so the seven columns have to stand
  // before the services fill rows.
  for (int c = 0; c < 7; ++c) {
    LVCOLUMNA col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 40;
    SendMessageA(list(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
  }
  hostBlock_.hwnd = editor_;
  hostBlock_.pMmApiInfo = sequence_.info();
  aqInitSeqEditor(&hostBlock_);
}

void SequenceWindows::closeEditor() {
  // With the change mark cleared, the exit has nothing to ask about saving, and no script answer
  // is needed.
  if (MmSequenceEditor* ed = state()) ed->ulModified = 0;
  editorCommand(QRVN_SEQ_MENU_EXIT);
  // The window need not be gone when the command returns, so messages are run until it is.
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(editor_); }));
}

void SequenceWindows::command(HWND hwnd, int id) const {
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void SequenceWindows::editorCommand(int id) {
  if (host() == EditorHost::MultimediaWindows) return command(editor_, id);
  switch (id) {
    case QRVN_SEQ_MENU_SAVE: aqFileSave(block()); break;
    case QRVN_SEQ_MENU_EXIT: aqTermSeqEditor(block()); break;
    // Cut and copy are one service; the last argument is 1 to remove the rows as well.
    case QRVN_SEQ_MENU_CUT: aqCopyCutFunc(block(), 1); break;
    case QRVN_SEQ_MENU_COPY: aqCopyCutFunc(block(), 0); break;
    case QRVN_SEQ_MENU_PASTE: aqPasteFunc(block()); break;
    case QRVN_SEQ_MENU_DELETE: aqDeleteFunc(block()); break;
    default: ADD_FAILURE() << "no service for command " << id;
  }
}

void SequenceWindows::openMenus() const {
  HMENU bar = GetMenu(editor_);
  // Sends what Windows sends when a menu is opened, in that order: first the bar, then each popup
  // with its position. Without a menu the count is -1 and the loop does not run.
  SendMessageA(editor_, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i)
    SendMessageA(editor_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, i)), i);
}

void SequenceWindows::select(const std::vector<int>& rows) const {
  // Index -1 means all items, so the old selection is cleared first. An empty list of rows
  // therefore leaves nothing selected.
  ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (int r : rows) ListView_SetItemState(list(), r, LVIS_SELECTED, LVIS_SELECTED);
}

void SequenceWindows::notifyList(UINT code) const {
  NMITEMACTIVATE n = {};
  n.hdr.hwndFrom = list();
  n.hdr.idFrom = QRVN_SEQ_LIST_VIEW;
  n.hdr.code = code;
  // -1 stands for no item, as when the click hits the empty part of the list.
  n.iItem = -1;
  SendMessageA(editor_, WM_NOTIFY, QRVN_SEQ_LIST_VIEW, reinterpret_cast<LPARAM>(&n));
}

std::vector<std::string> SequenceWindows::column(int c) const {
  std::vector<std::string> out;
  for (int i = 0, n = ListView_GetItemCount(list()); i < n; ++i) {
    // Text longer than 63 characters is cut.
    char buf[64] = {};
    ListView_GetItemText(list(), i, c, buf, sizeof buf);
    out.push_back(buf);
  }
  return out;
}

void SequenceWindows::pump(DWORD ms) {
  const DWORD start = GetTickCount();
  // Runs the waiting messages at least once, even for 0 ms. The unsigned difference of the tick
  // counts stays right when the counter wraps.
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(5);
  } while (GetTickCount() - start < ms);
}

size_t SequenceWindows::linesSince(size_t at, const std::string& text) {
  // The mark must not lie beyond the end of the log, or substr throws; mark() gives a valid one.
  const std::string log = server_.log().substr(at);
  size_t n = 0;
  // Counts occurrences, so pass a text that comes only once in a line.
  for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
  return n;
}

}  // namespace seqwin
