// The sequence editor and the windows its services open: the list and its
// columns, the client suite's sequence start and end, the menus, the tool
// palette, the record dialog and the member-info dialog, and the road of a
// save and an exit to the server.
#include "sequence_editor_fixture.h"

#include <stdlib.h>

#include "ap_entries.h"
#include "qrvnabw.h"
#include "qrvnapw.h"
#include "qrvnbdw.h"
#include "qrvngsw.h"
#include "qrvn/qrvnosw.h"
#include "window_exports.h"

namespace seqwin {
namespace {

using qrvnui::Match;

const int kPaletteKind = 3;  // ApKind of the sequence palette

// The zeroed buffer makes the result an empty string when the load writes nothing. Expected texts
// are read from the string resources by id, so the tests compare against what is in the module and
// not against a copy of the wording.
std::string mri(u32 id) {
  char text[64] = {};
  abLoadMRIString(id, text, sizeof text);
  return text;
}

// Gives an empty string for a control that the dialog does not have; a text longer than 127
// characters is cut, since the buffer also holds the terminator.
std::string itemText(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TEST(SequenceServicesBindings, LoadingTheWindowsLeavesTheSixEntriesOfTheServicesBound) {
  HMODULE ap = GetModuleHandleA("QRVNAPW.DLL");
  HMODULE aq = GetModuleHandleA("QRVNAQW.DLL");
  ASSERT_NE(nullptr, ap);
  ASSERT_NE(nullptr, aq);
  auto read = reinterpret_cast<void (*)(AqApEntries*)>(reinterpret_cast<void*>(GetProcAddress(aq, "aqTestApEntries")));
  ASSERT_NE(nullptr, read);
  AqApEntries e = {};
  read(&e);
  // The null check comes first because an unbound pointer and a name that the module does not
  // export would both be null and so compare equal.
  auto same = [&](void* bound, const char* name) {
    EXPECT_NE(nullptr, bound) << name;
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(ap, name)), bound) << name;
  };
  same(reinterpret_cast<void*>(e.apCreateMemberInfo), "apCreateMemberInfo");
  same(reinterpret_cast<void*>(e.apShowSequencePalette), "apShowSequencePalette");
  same(reinterpret_cast<void*>(e.apCreateSequencePalette), "apCreateSequencePalette");
  same(reinterpret_cast<void*>(e.apCreatePresentationSpace), "apCreatePresentationSpace");
  same(reinterpret_cast<void*>(e.apShowPresSpaceObjects), "apShowPresSpaceObjects");
  same(reinterpret_cast<void*>(e.apCreatePresSpaceObjects), "apCreatePresSpaceObjects");
}

TEST_F(SequenceWindows, TheEditorShowsTheRowsInSevenColumnsEachWiderThanItsHeading) {
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), column(0));
  EXPECT_EQ((std::vector<std::string>{"Opening", "Map", "Music"}), column(1));
  EXPECT_EQ((std::vector<std::string>{"", "1E", "2E"}), column(3));
  // The last row shows string 6168 in this column where the second shows "0,0", so the expected
  // text is loaded by id rather than written out.
  EXPECT_EQ((std::vector<std::string>{"", "0,0", mri(6168)}), column(5));
  for (int c = 0; c < 7; ++c) {
    // Headings are consecutive strings: column 0 has 6184 and column 6 has 6190.
    const std::string heading = mri(6184 + c);
    char shown[64] = {};
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = shown;
    col.cchTextMax = sizeof shown;
    ASSERT_TRUE(ListView_GetColumn(list(), c, &col));
    EXPECT_EQ(heading, shown);
    // The bound is the heading's width in the list's own font plus 20 pixels, so it follows the
    // font in use; a column may be wider, which is why the check is only "at least".
    const int width = ListView_GetStringWidth(list(), heading.c_str()) + 20;
    EXPECT_GE(ListView_GetColumnWidth(list(), c), width) << "column " << c;
  }
}

TEST_F(SequenceWindows, TheListFillsTheClientAreaWhenTheEditorIsSized) {
  RECT w, c;
  GetWindowRect(editor(), &w);
  GetClientRect(editor(), &c);
  // Window size less client size is what the frame and menu take; adding the wanted client size
  // gives the window size to ask for. With a window 640 wide and a client area of 624, the width
  // asked for is 640 - 624 + 500 = 516. The two asserts below make sure that the client area
  // really came out as 500 by 300.
  SetWindowPos(editor(), nullptr, 0, 0, (w.right - w.left) - c.right + 500, (w.bottom - w.top) - c.bottom + 300,
               SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(editor(), &c);
  ASSERT_EQ(500, c.right);
  ASSERT_EQ(300, c.bottom);
  RECT l;
  GetWindowRect(list(), &l);
  // A RECT is passed as two points, so both corners go from screen to client coordinates in one
  // call.
  MapWindowPoints(HWND_DESKTOP, editor(), reinterpret_cast<POINT*>(&l), 2);
  EXPECT_EQ(0, l.left);
  EXPECT_EQ(0, l.top);
  EXPECT_EQ(500, l.right - l.left);
  EXPECT_EQ(300, l.bottom - l.top);
}

TEST_F(SequenceWindows, TheSequenceStartAndEndRunOnceEachWithOneHandle) {
  // The sequence handle and the window handle are copied before the editor closes, because the log
  // is compared with them when the window and its block are gone.
  const u32 handle = block()->ulSequenceHandle;
  EXPECT_NE(0u, handle);
  EXPECT_EQ(1u, zvkunkdx_->calls("unKdxInitSeq"));
  const HWND hwnd = editor();
  closeEditor();
  EXPECT_EQ(1u, zvkunkdx_->calls("unKdxInitSeq"));
  ASSERT_EQ(1u, zvkunkdx_->calls("unKdxEndSeq"));
  // The log writes both handles in decimal, window first: window 1234 with sequence handle 7 would
  // be found as "unKdxEndSeq 1234 7". A sequence ended with a handle other than the one it started
  // with fails here.
  const std::string ends = std::to_string(reinterpret_cast<uintptr_t>(hwnd)) + " " + std::to_string(handle);
  EXPECT_NE(std::string::npos, zvkunkdx_->log().find("unKdxEndSeq " + ends)) << zvkunkdx_->log();
  EXPECT_NE(std::string::npos, zvkunkdx_->log().find("unKdxInitSeq " + std::to_string(reinterpret_cast<uintptr_t>(hwnd))))
      << zvkunkdx_->log();
}

struct WithoutZvkunkdx : SequenceWindows {
  bool withZvkunkdx() const override { return false; }
};

// The module check proves the premise: were the DLL loaded in the process, a zero handle would
// mean something else. The rows must still be listed without it.
TEST_F(WithoutZvkunkdx, TheSequenceHandleStaysZero) {
  ASSERT_EQ(nullptr, GetModuleHandleA("zvkunkdx.dll"));
  EXPECT_EQ(0u, block()->ulSequenceHandle);
  EXPECT_EQ(3, ListView_GetItemCount(list()));
}

TEST_F(SequenceWindows, TheMenusFollowTheRowsTheSelectionAndTheSave) {
  openMenus();
  EXPECT_TRUE(menuState(QRVN_SEQ_MENU_SAVE) & MF_GRAYED);
  EXPECT_TRUE(menuState(QRVN_SEQ_MENU_CUT) & MF_GRAYED);
  EXPECT_FALSE(menuState(QRVN_SEQ_MENU_SORT) & MF_GRAYED);
  select({0});
  // Sorting marks the sequence as changed, which is what makes Save available; the selected row is
  // what makes Cut and Member Info available. Saving then greys Save again.
  command(editor(), QRVN_SEQ_MENU_SORT);
  openMenus();
  EXPECT_FALSE(menuState(QRVN_SEQ_MENU_SAVE) & MF_GRAYED);
  EXPECT_FALSE(menuState(QRVN_SEQ_MENU_CUT) & MF_GRAYED);
  EXPECT_FALSE(menuState(QRVN_SEQ_MENU_MEMBER_INFO) & MF_GRAYED);
  command(editor(), QRVN_SEQ_MENU_SAVE);
  openMenus();
  EXPECT_TRUE(menuState(QRVN_SEQ_MENU_SAVE) & MF_GRAYED);
  EXPECT_FALSE(menuState(QRVN_SEQ_MENU_TOOL_PALETTE) & MF_CHECKED);
  command(editor(), QRVN_SEQ_MENU_TOOL_PALETTE);
  openMenus();
  EXPECT_TRUE(menuState(QRVN_SEQ_MENU_TOOL_PALETTE) & MF_CHECKED);
  // Choosing the command while the palette is visible ends the palette: its handle in the state is
  // cleared and the check mark goes at once, without the menus being opened again. Closing the
  // palette by WM_CLOSE differs, as the next test shows, for then the window is only hidden.
  command(editor(), QRVN_SEQ_MENU_TOOL_PALETTE);
  EXPECT_FALSE(menuState(QRVN_SEQ_MENU_TOOL_PALETTE) & MF_CHECKED);
  EXPECT_EQ(nullptr, state()->hwndPalette);
}

TEST_F(SequenceWindows, ThePaletteSitsAtTheLowerLeftAndItsButtonsFollowSelectionAndClipboard) {
  // Activation is set and asserted first, so that the check after the palette appears can tell
  // whether the palette took it.
  SetActiveWindow(editor());
  ASSERT_EQ(editor(), GetActiveWindow());
  command(editor(), QRVN_SEQ_MENU_TOOL_PALETTE);
  HWND palette = state()->hwndPalette;
  ASSERT_NE(nullptr, palette);
  // Shown beside the editor, which keeps the activation.
  EXPECT_EQ(editor(), GetActiveWindow());
  EXPECT_EQ(palette, apTestLastWindow(kPaletteKind));
  EXPECT_TRUE(IsWindowVisible(palette));
  RECT e, p;
  GetWindowRect(editor(), &e);
  GetWindowRect(palette, &p);
  EXPECT_EQ(e.left, p.left);
  // The extra 1 lifts the palette's lower edge one pixel above the editor's. With the editor's
  // bottom at 400 and a palette 60 high, the top is 400 - 61 = 339 and the bottom 399.
  EXPECT_EQ(e.bottom - (p.bottom - p.top + 1), p.top);
  // Its block leads to the editor, with a black brush of its own.
  const GuiParms* g = qrvnGuiParmsOf(palette, QRVN_GUI_PARMS_INDEX);
  ASSERT_NE(nullptr, g);
  EXPECT_EQ(sequence_.info(), g->pMmApiInfo);
  EXPECT_EQ(2217u, g->ulHelpContext);
  // The field holds a brush handle here, not an index. GetObjectType gives OBJ_BRUSH only for a
  // brush that still exists, so a deleted one fails too.
  EXPECT_EQ(OBJ_BRUSH, GetObjectType(reinterpret_cast<HGDIOBJ>(g->ulColorIndex)));

  auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(palette, id)) != FALSE; };
  EXPECT_FALSE(enabled(QRVN_SEQ_PALETTE_COPY));
  EXPECT_FALSE(enabled(QRVN_SEQ_PALETTE_PASTE));
  select({0, 1, 2});
  notifyList(NM_CLICK);
  EXPECT_TRUE(enabled(QRVN_SEQ_PALETTE_CUT));
  EXPECT_TRUE(enabled(QRVN_SEQ_PALETTE_COPY));
  EXPECT_TRUE(enabled(QRVN_SEQ_PALETTE_DELETE));
  EXPECT_FALSE(enabled(QRVN_SEQ_PALETTE_PASTE));

  // The click is sent, not posted, so the copy has been handled when the call returns and Paste
  // can be checked straight away.
  SendMessageA(GetDlgItem(palette, QRVN_SEQ_PALETTE_COPY), BM_CLICK, 0, 0);
  EXPECT_TRUE(enabled(QRVN_SEQ_PALETTE_PASTE));
  // Opening fails while another window holds the clipboard, hence the assert before any data is
  // asked for.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Registering the same name gives the same format number everywhere in the session, so the test
  // reaches the library's format by name alone.
  const UINT format = RegisterClipboardFormatA("QRVN_SEQ_ED_CLIPBOARD_FORMAT");
  // The handle belongs to the clipboard: its size is read before CloseClipboard, and the test does
  // not free it.
  HANDLE rows = GetClipboardData(format);
  EXPECT_EQ(811u, rows ? GlobalSize(rows) : 0u);
  CloseClipboard();

  // Closing hides it; Tool Palette shows it again.
  SendMessageA(palette, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(palette));
  EXPECT_FALSE(IsWindowVisible(palette));
  command(editor(), QRVN_SEQ_MENU_TOOL_PALETTE);
  EXPECT_TRUE(IsWindowVisible(palette));
  EXPECT_EQ(palette, state()->hwndPalette);
  EXPECT_TRUE(menuState(QRVN_SEQ_MENU_TOOL_PALETTE) & MF_CHECKED);
}

TEST_F(SequenceWindows, ADoubleClickOpensTheRecordDialogOfTheSelectedRow) {
  select({0});
  // The steps are queued before the double click because the dialog is modal: notifyList returns
  // only after the dialog has closed, and the steps run inside its loop.
  script()
      .expect(Match::window(""))
      .run("labels",
           [&](HWND d) {
             // Labels 101 to 104 carry strings 6187 to 6190, the same ones that head columns 3 to
             // 6 of the list.
             for (int i = 0; i < 4; ++i) EXPECT_EQ(mri(6187 + i), itemText(d, 101 + i));
             EXPECT_EQ("OK", itemText(d, IDOK));
             EXPECT_EQ(GetModuleHandleA("qrvnapw.dll"),
                       reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(d, GWLP_HINSTANCE)));
           })
      .screenshot("record_dialog")
      .setText(3001, "5:7")
      .click(IDOK);
  notifyList(NM_DBLCLK);
  ASSERT_EQ(3u, column(4).size());
  // The entered "5:7" comes back as "5:07": the text is parsed and written anew with two digits
  // after the colon, not stored as typed.
  EXPECT_EQ("5:07", column(4)[0]);
  EXPECT_EQ(1u, state()->ulModified);
}

TEST_F(SequenceWindows, ADoubleClickWithoutASelectionOnlyRefreshesThePalette) {
  command(editor(), QRVN_SEQ_MENU_TOOL_PALETTE);
  select({1});
  notifyList(NM_CLICK);
  HWND palette = state()->hwndPalette;
  ASSERT_NE(nullptr, palette);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(palette, QRVN_SEQ_PALETTE_COPY)));
  select({});
  notifyList(NM_DBLCLK);
  // Copy was enabled by the click on row 1, so finding it disabled shows that the double click
  // refreshed the palette even though there was no row to open.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(palette, QRVN_SEQ_PALETTE_COPY)));
  EXPECT_EQ(0u, state()->ulModified);
}

TEST_F(SequenceWindows, MemberInfoShowsTheFirstSelectedRow) {
  char time[BD_TIME_TEXT_SIZE], date[BD_DATE_TEXT_SIZE];
  bdGetTimeString(10, 20, 0, time);
  bdGetDateString(5, 1, 2026, date);
  const std::string created = std::string(time) + "   " + date;
  // Two rows are selected to show that only the first counts: the fields below must be those of
  // "Map", row 1.
  select({1, 2});
  script()
      .expect(Match::window("Member Info"))
      .run("fields",
           [&](HWND d) {
             EXPECT_EQ("Map", itemText(d, 2246));
             EXPECT_EQ(mri(6285), itemText(d, 2248));
             EXPECT_EQ("Clips", itemText(d, 2244));
             EXPECT_EQ(created, itemText(d, 2254));
             // Only the three spaces between time and date are looked for here, whereas the
             // creation text above is compared whole.
             EXPECT_NE(std::string::npos, itemText(d, 2250).find("   ")) << itemText(d, 2250);
             // The state holds the dialog's handle only while the dialog runs; after the command
             // returns it must be null again.
             EXPECT_EQ(d, state()->hwndMemberInfo);
           })
      .screenshot("member_info")
      .run("close", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); });
  command(editor(), QRVN_SEQ_MENU_MEMBER_INFO);
  EXPECT_EQ(nullptr, state()->hwndMemberInfo);
}

// A host that closes its objects closes the editor while one of its modal
// dialogs runs: the editor ends inside the dialog's loop, and nothing that
// returns from the dialog may reach the editor's block after that.
struct ModalDialog {
  // The script finds the dialog by this caption; the record dialog's is empty.
  const char* caption;
  bool memberInfo;  // else the record dialog of a double click
};

struct ClosedDuringADialog : SequenceWindows, ::testing::WithParamInterface<ModalDialog> {};

TEST_P(ClosedDuringADialog, NothingReachesTheEditorsBlockAfterTheDialogReturns) {
  // The destructor switches the watch off on whatever path the test ends, so that it does not stay
  // on for later tests.
  struct Watch {
    Watch() { apTestWatchReleasedBlocks(1); }
    ~Watch() { apTestWatchReleasedBlocks(0); }
  } watch;
  const HWND hwnd = editor();
  select({0});
  // The close is sent, so the editor is gone before this step returns, while the dialog's loop and
  // the editor's handler that opened it are still on the stack. The window handle is captured by
  // value for that reason.
  script().expect(Match::window(GetParam().caption)).run("the host closes the editor", [hwnd](HWND) {
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
  });
  if (GetParam().memberInfo)
    command(hwnd, QRVN_SEQ_MENU_MEMBER_INFO);
  else
    notifyList(NM_DBLCLK);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(nullptr, state());
  // At least one release must have been seen; without one, the zero in the next check would prove
  // nothing.
  EXPECT_GE(apTestReleasedBlockCount(), 1u) << "the editor's block was not released";
  EXPECT_EQ(0u, apTestWatchReleasedBlocks(1)) << "a released block was written after its release";
}

INSTANTIATE_TEST_SUITE_P(EditorDialogs, ClosedDuringADialog,
                         ::testing::Values(ModalDialog{"Member Info", true}, ModalDialog{"", false}),
                         [](const ::testing::TestParamInfo<ModalDialog>& p) {
                           // The captions cannot serve as test names, since one has a space and
                           // the other is empty, and googletest wants letters and digits.
                           return p.param.memberInfo ? "MemberInfo" : "RecordDialog";
                         });

TEST_F(SequenceWindows, TheHelpCommandsOpenTheLibrarysHelpFile) {
  qrvnui::HelpCatcher& help = qrvnui::HelpCatcher::instance();
  // The catcher is a single shared instance, so calls kept from earlier tests are dropped before
  // counting.
  help.clear();
  command(editor(), 2210);
  command(editor(), 2211);
  command(editor(), 2212);
  const std::vector<qrvnui::HelpCall>& calls = help.calls();
  ASSERT_EQ(3u, calls.size());
  EXPECT_EQ(static_cast<unsigned>(HELP_FINDER), calls[0].command);
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXT), calls[1].command);
  EXPECT_EQ(2191ul, calls[1].data);
  EXPECT_EQ(static_cast<unsigned>(HELP_HELPONHELP), calls[2].command);
  for (const qrvnui::HelpCall& c : calls) {
    // Keeps the last 11 characters, the length of "qrvnapw.hlp", whatever folder precedes it. A
    // path of 18 characters is cut from position 7; one of 11 or fewer is compared whole.
    const std::string file = c.file.substr(c.file.size() > 11 ? c.file.size() - 11 : 0);
    EXPECT_EQ("qrvnapw.hlp", file) << c.file;
  }
  EXPECT_EQ(editor(), calls[0].hwndFrom);
}

// The sequence's members as the server lists them, by their numbers.
std::vector<int> listedMembers(u32 conv) {
  // Each member takes 21 bytes with its number at offset 7, so there is room for eight and a
  // terminator. The zeroed buffer ends the walk: with two members it reads at 0 and 21 and stops
  // at 42.
  char buffer[21 * 8 + 1] = {};
  u32 bytes = 0, count = 0;
  EXPECT_EQ(0, ooRtvObjectAttribute(1, conv, kSequenceId, ATTR_SEQUENCE_MEMBERS, sizeof buffer, &bytes, &count,
                                    buffer));
  std::vector<int> out;
  for (const char* p = buffer; *p; p += 21) out.push_back(atoi(p + 7));
  return out;
}

TEST_F(SequenceWindows, ASaveAndAnExitReachTheServerAndTheSettingsKeepThePlacement) {
  SetWindowPos(editor(), nullptr, 37, 41, 520, 330, SWP_NOZORDER);
  const u32 conv = sequence_.request.ulConvId;
  // The audio member goes: nothing starts after it.
  select({2});
  command(editor(), QRVN_SEQ_MENU_DELETE);
  ASSERT_EQ(2, ListView_GetItemCount(list()));
  // The mark is taken just before each command, so only the log lines that this command causes are
  // counted; it is taken again before the exit to keep the save's lines out.
  size_t at = mark();
  command(editor(), QRVN_SEQ_MENU_SAVE);
  EXPECT_EQ(1u, linesSince(at, "pgm=KDX/JRV/RRP/PGM function=3 "));
  EXPECT_EQ((std::vector<int>{1, 2}), listedMembers(conv));
  EXPECT_EQ(0u, state()->ulModified);
  at = mark();
  const HWND hwnd = editor();
  command(editor(), QRVN_SEQ_MENU_EXIT);
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(hwnd); }));
  EXPECT_EQ(1u, linesSince(at, "attribute 1906 action 3 (sequence saved)"));
  const std::pair<const char*, int> kept[] = {
      {"WIN X POSITION", 37}, {"WIN Y POSITION", 41}, {"WIN WIDTH", 520}, {"WIN HEIGHT", 330}};
  for (const auto& key : kept) {
    char* value = nullptr;
    ASSERT_EQ(0, gsCapReadKey("SEQUENCE EDITOR", key.first, &value));
    // A key without a value counts as -1, which matches none of the four numbers, so it fails the
    // check instead of passing null to atoi.
    EXPECT_EQ(key.second, value ? atoi(value) : -1) << key.first;
    // The value is handed over to the caller, who frees it.
    free(value);
  }
}

// A parent that keeps the last message of the drag and answers 77.
UINT g_dragSeen = 0;
LRESULT CALLBACK dragParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The message number is given at run time by its name, so it is compared here and could not be a
  // case label.
  if (m == RegisterWindowMessageA("QRVNDragMessage")) {
    // The sum shows that both parameters arrived: 1 and 2 must give 3.
    g_dragSeen = static_cast<UINT>(w + l);
    return 77;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST_F(SequenceWindows, TheListSubclassSendsTheDragMessageToTheListsParent) {
  // Nothing installs the subclass; a list view subclassed by hand shows
  // what it does.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = dragParentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "SeqWinDragParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowA("SeqWinDragParent", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND lv = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, lv);
  // The export is undecorated, as hosts name it.
  FARPROC subclass = GetProcAddress(GetModuleHandleA("QRVNAQW.DLL"), "aqfnwpContainerSubclass");
  ASSERT_NE(nullptr, subclass);
  const LONG_PTR previous = SetWindowLongPtrA(lv, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass));
  // The property gives the subclass the procedure that it replaced, and it must be there before
  // the next message reaches the list view.
  SetPropA(lv, AQ_CONTAINER_PROC_PROP, reinterpret_cast<HANDLE>(previous));
  const UINT drag = RegisterWindowMessageA("QRVNDragMessage");
  EXPECT_EQ(77, SendMessageA(lv, drag, 1, 2));
  EXPECT_EQ(3u, g_dragSeen);
  // Everything else reaches the list view itself.
  LVITEMA item = {};
  SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(1, SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0));
  // The old procedure goes back before the property is removed and the windows are destroyed, for
  // destruction sends the list view further messages.
  SetWindowLongPtrA(lv, GWLP_WNDPROC, previous);
  RemovePropA(lv, AQ_CONTAINER_PROC_PROP);
  DestroyWindow(parent);
}

}  // namespace
}  // namespace seqwin
