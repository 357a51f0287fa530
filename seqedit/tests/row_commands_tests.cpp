// The editor's commands on rows: copy, cut, paste, delete, renumber, and
// the graying of the menu items.
#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "editor_fixture.h"
#include "mm/dialog_template.h"

namespace aqtest {
namespace {

using qrvnui::Match;

// Fixture for commands that run on the list's rows and exchange them through the real clipboard.
// The rows' format is a 4-byte count followed by records of 269 bytes, so three records take 4 + 3
// * 269 = 811 bytes. Tests read and write that block as raw bytes, which lets them check offsets
// and build malformed blocks.
struct Commands : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    makeState();
  }
  // Rows 1..n, each after the one before.
  void rows(u32 n) {
    // Row 1 has no reference; rows(3) gives "", "1E" and "2E".
    for (u32 i = 1; i <= n; ++i) addRow(memberId(i), i, i == 1 ? "" : std::to_string(i - 1) + "E");
  }
  // The clipboard's block in the rows' format and its text copy.
  std::string clipboard(UINT format) {
    // The result stays empty both when the clipboard cannot be opened and when it lacks the
    // format. The handle still belongs to the clipboard, so it is unlocked but not freed.
    std::string out;
    if (!OpenClipboard(editor())) return out;
    if (HANDLE h = GetClipboardData(format)) {
      out.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
  }
  UINT rowsFormat() { return AQ(aqTestClipboardFormat)(); }
  // The size of the block is given apart from its bytes: a smaller size cuts them off, a larger
  // one leaves zeros behind them. After SetClipboardData the memory belongs to the system and must
  // not be freed here.
  void putBlock(const std::string& bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    memcpy(GlobalLock(h), bytes.data(), bytes.size() < size ? bytes.size() : size);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(editor()));
    EmptyClipboard();
    SetClipboardData(rowsFormat(), h);
    CloseClipboard();
  }
  // A block of records named A, B, ... with the given start references.
  std::string block(const std::vector<std::string>& starts) {
    std::string b(4 + sizeof(SeqClipboardRecord) * starts.size(), '\0');
    const u32 n = static_cast<u32>(starts.size());
    memcpy(&b[0], &n, 4);
    for (u32 i = 0; i < n; ++i) {
      // Zeroed first, so that the slots not filled below are empty strings.
      SeqClipboardRecord c = {};
      // The numbers start at 40, away from those of the rows in these tests. A second record with
      // "40E" therefore names the first record of its own block.
      c.ulNumber = 40 + i;
      snprintf(c.text.szName, sizeof c.text.szName, "%c", 'A' + i);
      snprintf(c.text.szStartRef, sizeof c.text.szStartRef, "%s", starts[i].c_str());
      snprintf(c.text.szTypeText, sizeof c.text.szTypeText, "Video");
      // Copied bytewise, since records of 269 bytes after a 4-byte count do not fall on aligned
      // addresses.
      memcpy(&b[4 + sizeof c * i], &c, sizeof c);
    }
    return b;
  }
};

TEST_F(Commands, CopyPutsTheSelectedRecordsAndOneTextLineEach) {
  rows(4);
  select({0, 2, 3});
  AQ(aqCopyCutFunc)(parms(), 0);
  const std::string rowsBlock = clipboard(rowsFormat());
  ASSERT_EQ(811u, rowsBlock.size());
  u32 count = 0;
  memcpy(&count, rowsBlock.data(), 4);
  EXPECT_EQ(3u, count);
  SeqClipboardRecord second;
  // The second record copied is row 3, because row 2 is not selected. It begins after the count
  // and one record, at byte 273, and keeps its number and its "2E" although row 2 was left behind.
  memcpy(&second, rowsBlock.data() + 4 + 269, sizeof second);
  EXPECT_EQ(3u, second.ulNumber);
  EXPECT_STREQ("2E", second.text.szStartRef);
  // Going through c_str() ends the text at its NUL and drops whatever the memory block holds after
  // it.
  const std::string text = clipboard(CF_DSPTEXT).c_str();
  EXPECT_EQ(0u, text.find("1 Member 1 UMDV     "));
  EXPECT_EQ(3, std::count(text.begin(), text.end(), '\n'));
  EXPECT_NE(std::string::npos, text.find("\n3 Member 3 UMDV     2E  "));
  EXPECT_EQ(4, ListView_GetItemCount(list()));
  EXPECT_EQ(0u, state()->ulModified);
}

// In an empty list the numbers start at 1. The first record loses its "3E", as there is no row to
// name, and the second gets "1E" from the new number of the record before it.
TEST_F(Commands, PastedRecordsAreNumberedAfterTheRowsAndFollowOneAnother) {
  putBlock(block({"3E", ""}), 4 + 2 * 269);
  AQ(aqPasteFunc)(parms());
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ((std::vector<std::string>{"", "1E"}), column(QRVN_SEQ_COL_START));
  EXPECT_EQ(1u, state()->ulModified);
}

// The new numbers follow the highest one, 5, although the rows go in at index 2. The first record,
// without a reference, gets "1S"; the second has its "9S" replaced by "6E", the end of the record
// pasted before it.
TEST_F(Commands, PastedRecordsGoBeforeTheSelectedRow) {
  rows(5);
  select({2});
  putBlock(block({"", "9S"}), 4 + 2 * 269);
  AQ(aqPasteFunc)(parms());
  EXPECT_EQ((std::vector<std::string>{"1", "2", "6", "7", "3", "4", "5"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ("1S", row(2).start);
  EXPECT_EQ("6E", row(3).start);
  EXPECT_EQ("A", row(2).name);
}

// With nothing selected the record goes to the end as number 6. Its reference names row 4, the
// first in the list, since no row has number 1.
TEST_F(Commands, APastedStartWithoutReferenceNamesTheFirstRowWhenThereIsNoRowOne) {
  addRow(memberId(4), 4, "");
  addRow(memberId(5), 5, "4E");
  putBlock(block({""}), 4 + 269);
  AQ(aqPasteFunc)(parms());
  EXPECT_EQ("6", row(2).number);
  EXPECT_EQ("4S", row(2).start);
}

TEST_F(Commands, ABlockShorterThanItsCountIsRefused) {
  rows(1);
  // Two records claimed, one and a half held; and a block too short for its count.
  script.expect(Match::messageBox("The operation could not be completed.")).answer(IDOK);
  // The count says two records, which need 4 + 2 * 269 = 542 bytes, but the block is cut to 373.
  putBlock(block({"", ""}), 4 + 269 + 100);
  AQ(aqPasteFunc)(parms());
  script.expect(Match::messageBox("The operation could not be completed.")).answer(IDOK);
  // Two bytes cannot even hold the 4-byte count, so the size has to be checked before the count is
  // read.
  putBlock(std::string("\x01", 1), 2);
  AQ(aqPasteFunc)(parms());
  EXPECT_EQ(1, ListView_GetItemCount(list()));
  EXPECT_EQ((std::vector<std::string>{"4 6099", "4 6099"}), boxes());
}

TEST_F(Commands, APastedRecordsTextsEndInsideTheirSlots) {
  std::string b = block({""});
  // Skips the count and the record's number, then fills the remaining 265 of its 269 bytes. The
  // paste has to end each text itself: the name stops at 50 characters and the creation date at
  // 12.
  memset(&b[4 + 4], 'N', 265);  // no slot ends with a NUL
  putBlock(b, b.size());
  AQ(aqPasteFunc)(parms());
  ASSERT_EQ(1, ListView_GetItemCount(list()));
  const SequenceRecord* r = AQ(aqGetRowRecord)(list(), 0);
  EXPECT_EQ(50u, strlen(r->pszName));
  EXPECT_EQ(12u, strlen(r->pszCreated));
  EXPECT_EQ("", row(0).start);  // an empty list takes no reference
}

TEST_F(Commands, ARowThatAnotherStartsAfterIsNeitherCutNorDeleted) {
  rows(3);
  const char* refusal = "The member cannot be removed: another member starts after it.";
  // One refusal each for cutting row 2, deleting row 2, and cutting rows 2 and 3 together.
  for (int i = 0; i < 3; ++i) script.expect(Match::messageBox(refusal)).answer(IDOK);
  select({1});
  AQ(aqCopyCutFunc)(parms(), 1);
  AQ(aqDeleteFunc)(parms());
  // Rows 2 and 3 together: row 3 names row 2, and not every row goes.
  select({1, 2});
  AQ(aqCopyCutFunc)(parms(), 1);
  EXPECT_EQ((std::vector<std::string>{"2 6110", "3 6110", "2 6110"}), boxes());
  EXPECT_EQ(3, ListView_GetItemCount(list()));
  EXPECT_EQ(0u, state()->ulModified);
  // Every row selected goes.
  select({0, 1, 2});
  AQ(aqCopyCutFunc)(parms(), 1);
  EXPECT_EQ(0, ListView_GetItemCount(list()));
  EXPECT_EQ(1u, state()->ulModified);
  EXPECT_EQ(4u + 3 * 269, clipboard(rowsFormat()).size());
}

// Numbers follow the order in the list, and references follow the rows they named. Old row 3 is
// first and becomes 1, so "3S" turns into "1S"; old row 1 becomes 2, so "1E" turns into "2E".
TEST_F(Commands, RenumberingRewritesTheReferencesWithTheirSuffixes) {
  addRow(memberId(3), 3, "");
  addRow(memberId(1), 1, "3S");
  addRow(memberId(2), 2, "1E");
  AQ(aqRenumberRecords)(parms());
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), column(QRVN_SEQ_COL_NUMBER));
  EXPECT_EQ((std::vector<std::string>{"", "1S", "2E"}), column(QRVN_SEQ_COL_START));
  // The record's own number has to change along with the text in the column.
  EXPECT_EQ(3u, AQ(aqGetRowRecord)(list(), 2)->ulNumber);
}

// Each command must get its memory before it changes anything: a copy that emptied the clipboard
// first, or a renumbering that stopped halfway, would fail the comparisons below.
TEST_F(Commands, WithoutMemoryCopyCutAndRenumberSayNoAndChangeNothing) {
  rows(3);
  select({0, 1, 2});
  // What the clipboard held before.
  putBlock(block({"", "40E"}), 4 + 2 * sizeof(SeqClipboardRecord));
  const std::string before = clipboard(rowsFormat());
  struct Case {
    const char* what;
    void (*run)(GuiParms*);
  };
  const Case cases[] = {
      {"copy", [](GuiParms* g) { AQ(aqCopyCutFunc)(g, 0); }},
      {"cut", [](GuiParms* g) { AQ(aqCopyCutFunc)(g, 1); }},
      {"renumber", [](GuiParms* g) { AQ(aqRenumberRecords)(g); }},
  };
  AQ(aqGetRowRecord)(list(), 0)->ulNumber = 7;  // renumbering would make it 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    utilities.reset();
    script.expect(Match::messageBox("There is not enough memory to complete the operation.")).answer(IDOK);
    // Allocations are refused for the command alone, so that the script and the checks around it
    // work normally.
    AQ(aqTestRefuseAllocations)(TRUE);
    c.run(parms());
    AQ(aqTestRefuseAllocations)(FALSE);
    EXPECT_EQ((std::vector<std::string>{"4 6096"}), boxes());
    EXPECT_EQ(3, ListView_GetItemCount(list()));
    EXPECT_EQ(7u, AQ(aqGetRowRecord)(list(), 0)->ulNumber);
    EXPECT_EQ(before, clipboard(rowsFormat()));
    EXPECT_EQ(0u, state()->ulModified);
  }
}

// Another thread holds the clipboard open for as long as it lives.
class ClipboardHolder {
 public:
  // Returns once the thread has tried to open the clipboard. ok_ is read only after the wait has
  // succeeded, as the thread writes it before it sets the event.
  ClipboardHolder() : opened_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
    held_ = WaitForSingleObject(opened_, 10000) == WAIT_OBJECT_0 && ok_;
  }
  // The thread is told to finish and waited for before the handles are closed, because it still
  // uses done_ and this object. Its end also frees the clipboard for the next step of the test.
  ~ClipboardHolder() {
    SetEvent(done_);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(opened_);
    CloseHandle(done_);
  }
  bool held() const { return held_; }

 private:
  static DWORD WINAPI run(void* self) {
    auto* h = static_cast<ClipboardHolder*>(self);
    h->ok_ = OpenClipboard(nullptr) != FALSE;
    SetEvent(h->opened_);
    // The wait has a limit, so a test that hangs does not keep the clipboard for good; the command
    // under test has to finish within these ten seconds.
    WaitForSingleObject(h->done_, 10000);
    // Closed on the thread that opened it, and only if the opening succeeded.
    if (h->ok_) CloseClipboard();
    return 0;
  }
  HANDLE opened_, done_, thread_ = nullptr;
  bool ok_ = false, held_ = false;
};

// A cut must have its rows on the clipboard before it removes them from the list; otherwise a
// clipboard held elsewhere would lose the members.
TEST_F(Commands, WhileAnotherWindowHoldsTheClipboardCopyAndCutSayNoAndKeepEveryRow) {
  rows(3);
  putBlock(block({"", "40E"}), 4 + 2 * sizeof(SeqClipboardRecord));
  const std::string before = clipboard(rowsFormat());
  for (u32 cut : {0u, 1u}) {
    SCOPED_TRACE(cut ? "cut" : "copy");
    utilities.reset();
    select({0, 1, 2});
    script.expect(Match::messageBox("The operation could not be completed.")).answer(IDOK);
    {
      // The holder lives for this block alone. The later clipboard() call needs the clipboard
      // free, or it would return an empty string.
      ClipboardHolder holder;
      ASSERT_TRUE(holder.held());
      AQ(aqCopyCutFunc)(parms(), cut);
    }
    EXPECT_EQ((std::vector<std::string>{"4 6099"}), boxes());
    // An assertion, because the next line follows the record of the third row.
    ASSERT_EQ((std::vector<std::string>{"Member 1", "Member 2", "Member 3"}), column(QRVN_SEQ_COL_NAME));
    EXPECT_STREQ("Member 3", AQ(aqGetRowRecord)(list(), 2)->pszName);
    EXPECT_EQ(0u, state()->ulModified);
    EXPECT_EQ(before, clipboard(rowsFormat()));
  }
  // Once the clipboard is free, the cut goes through.
  select({0, 1, 2});
  AQ(aqCopyCutFunc)(parms(), 1);
  EXPECT_EQ(0, ListView_GetItemCount(list()));
  EXPECT_EQ(1u, state()->ulModified);
  EXPECT_EQ(4u + 3 * sizeof(SeqClipboardRecord), clipboard(rowsFormat()).size());
}

// A list view that keeps its rows: LVM_DELETEITEM fails, counted. After
// three refusals it gives in, so that a removal that does not stop at the
// first refusal still ends.
LRESULT CALLBACK keepingList(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The list's own procedure is kept as a window property, and every message not refused here goes
  // on to it.
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(h, "AqTestListProc"));
  if (m == LVM_DELETEITEM) {
    // The property holds a plain number in place of a handle; a missing one reads as 0. The value
    // is the count before this call, so attempts 1 to 3 are refused and the fourth goes through.
    const auto deletes = reinterpret_cast<uintptr_t>(GetPropA(h, "AqTestDeletes"));
    SetPropA(h, "AqTestDeletes", reinterpret_cast<HANDLE>(deletes + 1));
    if (deletes < 3) return FALSE;
  }
  return CallWindowProcA(previous, h, m, w, l);
}

TEST_F(Commands, ARowTheListKeepsKeepsItsRecordAndEndsTheRemoval) {
  rows(3);
  const LONG_PTR previous = SetWindowLongPtrA(list(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(keepingList));
  SetPropA(list(), "AqTestListProc", reinterpret_cast<HANDLE>(previous));
  struct Case {
    const char* what;
    void (*run)(GuiParms*);
  };
  const Case cases[] = {
      {"delete", [](GuiParms* g) { AQ(aqDeleteFunc)(g); }},
      {"cut", [](GuiParms* g) { AQ(aqCopyCutFunc)(g, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count starts afresh for each command, since both run on the same list.
    SetPropA(list(), "AqTestDeletes", nullptr);
    select({0, 1, 2});
    c.run(parms());
    // Three rows are selected but one deletion is tried: the first refusal ends the removal. A
    // command that carried on would count further.
    EXPECT_EQ(1u, reinterpret_cast<uintptr_t>(GetPropA(list(), "AqTestDeletes")));
    ASSERT_EQ(3, ListView_GetItemCount(list()));
    // The rows still lead to their records, texts and all.
    EXPECT_EQ((std::vector<std::string>{"Member 1", "Member 2", "Member 3"}), column(QRVN_SEQ_COL_NAME));
    // Reads through the record pointer, which must not have been released for a row that is still
    // in the list.
    EXPECT_STREQ("Member 1", AQ(aqGetRowRecord)(list(), 0)->pszName);
    EXPECT_EQ(0u, state()->ulModified);
  }
  // The old procedure goes back before the properties are removed, as keepingList could not pass
  // messages on without the stored one.
  SetWindowLongPtrA(list(), GWLP_WNDPROC, previous);
  RemovePropA(list(), "AqTestListProc");
  RemovePropA(list(), "AqTestDeletes");
}

TEST_F(Commands, MenuItemsFollowTheRowsTheSelectionAndTheClipboard) {
  HMENU menu = GetMenu(editor());
  auto grayed = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  GuiParms* g = parms();
  // aqUpdateMenus takes the menu from the message parameters, so the block is filled as for a
  // WM_INITMENU.
  g->usMsg = WM_INITMENU;
  g->wParamFull = reinterpret_cast<WPARAM>(menu);
  struct Case {
    u32 rows;
    std::vector<int> selected;
    bool modified, rowsOnClipboard;
    bool save, paste, renumber, sort, selection;  // true: grayed
  } cases[] = {
      {0, {}, false, false, true, true, true, true, true},
      {1, {}, true, false, false, true, false, true, true},
      {2, {1}, false, true, true, false, false, false, false},
  };
  // Saving follows the modified mark and renumbering needs a row, while sorting is grayed with one
  // row and open with two. The case with rows on the clipboard comes last, because nothing here
  // empties the clipboard between cases.
  for (const Case& c : cases) {
    ListView_DeleteAllItems(list());
    rows(c.rows);
    select(c.selected);
    state()->ulModified = c.modified;
    if (c.rowsOnClipboard) putBlock(block({""}), 4 + 269);
    AQ(aqUpdateMenus)(g);
    EXPECT_EQ(c.save, grayed(QRVN_SEQ_MENU_SAVE)) << c.rows;
    EXPECT_EQ(c.paste, grayed(QRVN_SEQ_MENU_PASTE)) << c.rows;
    EXPECT_EQ(c.renumber, grayed(QRVN_SEQ_MENU_RENUMBER)) << c.rows;
    EXPECT_EQ(c.sort, grayed(QRVN_SEQ_MENU_SORT)) << c.rows;
    for (UINT id : {QRVN_SEQ_MENU_CUT, QRVN_SEQ_MENU_COPY, QRVN_SEQ_MENU_DELETE, QRVN_SEQ_MENU_POSITION_SIZE,
                    QRVN_SEQ_MENU_MEMBER_INFO})
      EXPECT_EQ(c.selection, grayed(id)) << c.rows << " item " << id;
  }
  // The records are reached through the rows, so they are freed before the rows go, and each name
  // before the record that points to it.
  for (int i = 0, n = ListView_GetItemCount(list()); i < n; ++i) {
    SequenceRecord* r = AQ(aqGetRowRecord)(list(), i);
    free(r->pszName);
    free(r);
  }
  ListView_DeleteAllItems(list());
}

TEST_F(Commands, ThePalettesButtonsFollowTheSelectionAndTheClipboard) {
  qrvnmm::DialogTemplate t(WS_POPUP | DS_SETFONT, "Palette", 0, 0, 80, 20);
  for (int id : {QRVN_SEQ_PALETTE_CUT, QRVN_SEQ_PALETTE_DELETE, QRVN_SEQ_PALETTE_COPY, QRVN_SEQ_PALETTE_PASTE})
    t.add({static_cast<WORD>(id), "button", "x", BS_PUSHBUTTON, static_cast<short>((id - 2218) * 20), 0, 18, 18});
  HWND palette = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), editor(),
                                            plainDialogProc, 0);
  ASSERT_NE(nullptr, palette);
  state()->hwndPalette = palette;
  rows(2);
  select({0});
  // The copy itself puts rows on the clipboard, which is why the paste button is expected to be
  // enabled right after it.
  AQ(aqCopyCutFunc)(parms(), 0);  // ends by refreshing the palette
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(palette, QRVN_SEQ_PALETTE_PASTE)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(palette, QRVN_SEQ_PALETTE_CUT)));
  select({});
  AQ(aqUpdatePalette2)(info(), editor());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(palette, QRVN_SEQ_PALETTE_COPY)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(palette, QRVN_SEQ_PALETTE_DELETE)));
  AQ(aqUpdatePalette2)(nullptr, editor());  // no MmApiInfo: nothing
  DestroyWindow(palette);
}

}  // namespace
}  // namespace aqtest
