// Titles, radio groups, centring, the container columns and items, and the
// open-file seam.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "mdw_ui_fixture.h"
#include "object_record.h"
#include "open_file_dialog.h"
#include "qrvn/omhost_resources.h"
#include "settings_view_block.h"
#include "type_tables.h"
#include "window_title.h"
#include "window_utils.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;
using qrvnui::windowText;

// Gives each test an object record with a name, beside the library, host module and owner window
// of the base fixture.
struct WindowRoutinesTest : mdwtest::MdwUiTest {
  ObjectRecord record = {};
  WindowRoutinesTest() {
    strcpy(record.szName, "Welcome clip");
    // The pointer leads into the record itself, so a test renames the object by writing szName
    // alone. A copy of the record would still point at this one's name.
    record.pszName = record.szName;
  }
};

TEST_F(WindowRoutinesTest, NotebookTitlesNameTheObjectTheFormAndTheSuffix) {
  auto title = MDW_FN(mdw, maSetWindowTitle);
  HWND w = owner.hwnd();
  title(0, w, &record);
  EXPECT_EQ("Welcome clip Settings - Host", windowText(w));
  // Without a record the title falls back to the word "Object" in place of a name.
  title(0, w, nullptr);
  EXPECT_EQ("Object Settings - Host", windowText(w));
  setState("ABCDEFGHIJKLMNO");
  title(0, w, &record);
  EXPECT_EQ("Welcome clip Settings - ABCDEFGHIJK", windowText(w)) << "a suffix of 15 characters keeps 11";

  // The cleared flag holds for one title: the first call below uses the authority form and sets
  // the flag again, so the second, with the same arguments, gives the usual form.
  setState("Host", 0);  // the authority notebook clears the form flag
  title(0, w, &record);
  EXPECT_EQ("Authority Welcome clip - Host", windowText(w)) << "string 274 before its \".\", less its first character";
  title(0, w, &record);
  EXPECT_EQ("Welcome clip Settings - Host", windowText(w)) << "the flag is set again";
}

TEST_F(WindowRoutinesTest, NotebookTitleFormsAreTheModulesStringsAndTheTitleStaysWithinAHundred) {
  HMODULE texts = LoadLibraryA((qrvntest::programDir() + "OBJUITXT.DLL").c_str());
  ASSERT_NE(nullptr, texts);
  auto state = MDW_FN(mdw, mtSetLibraryState);
  auto title = MDW_FN(mdw, maSetWindowTitle);
  HWND w = owner.hwnd();
  strcpy(record.szName, "Clip");
  state(texts, 7, "Host", 0);
  title(0, w, &record);
  EXPECT_EQ("Authority Clip - Host", windowText(w)) << "string 274 \"XAuthority.x\"";
  // The full title would be 50 + 1 + 39 + 3 + 11 = 104 characters. The cut at 100 takes the last
  // four of the suffix, so it ends in "ABCDEFG".
  const std::string name(50, 'n'), form = "Settings of an object of the library 39";
  ASSERT_EQ(39u, form.size());
  strcpy(record.szName, name.c_str());
  state(texts, 7, "ABCDEFGHIJK", 1);
  title(0, w, &record);
  EXPECT_EQ((name + " " + form + " - ABCDEFGHIJK").substr(0, 100), windowText(w));
  EXPECT_EQ(100u, windowText(w).size());
  FreeLibrary(texts);
}

TEST_F(WindowRoutinesTest, DialogTitlesAreCutAtAHundredCharacters) {
  auto title = MDW_FN(mdw, maSetDialogTitle);
  HWND w = owner.hwnd();
  SetWindowTextA(w, "Copy");
  EXPECT_EQ(1u, title(w, "Welcome clip"));
  EXPECT_EQ("Copy Welcome clip - Host", windowText(w));
  // The routine builds on the text the window has now, so the caption is put back first; otherwise
  // the title made above would be extended.
  SetWindowTextA(w, "Copy");
  EXPECT_EQ(1u, title(w, nullptr));
  EXPECT_EQ("Copy - Host", windowText(w));
  // 90 characters of caption and a space leave room for 9 of the name, and the suffix drops out
  // entirely.
  const std::string caption(90, 'C');
  SetWindowTextA(w, caption.c_str());
  title(w, std::string(50, 'n').c_str());
  EXPECT_EQ(caption + " " + std::string(9, 'n'), windowText(w));
}

TEST_F(WindowRoutinesTest, TheCheckedRadioButtonIsCountedInItsGroup) {
  auto index = MDW_FN(mdw, maBMQueryCheckIndex);
  HWND dialog = modeless(DLG_SEARCH);
  EXPECT_EQ(-1, index(dialog, CTL_SEARCH_SCOPE_BELOW)) << "none checked";
  CheckDlgButton(dialog, CTL_SEARCH_SCOPE_ALL, BST_CHECKED);
  // The index counts from 0 within the group and is the same whichever button of the group is
  // passed in.
  EXPECT_EQ(2, index(dialog, CTL_SEARCH_SCOPE_CONTAINER));
  EXPECT_EQ(2, index(dialog, CTL_SEARCH_SCOPE_ALL));
  // CheckDlgButton changes one button and leaves the rest of the group alone, so the old choice is
  // cleared by hand before the next is set.
  CheckDlgButton(dialog, CTL_SEARCH_SCOPE_ALL, BST_UNCHECKED);
  CheckDlgButton(dialog, CTL_SEARCH_SCOPE_CONTAINER, BST_CHECKED);
  EXPECT_EQ(0, index(dialog, CTL_SEARCH_SCOPE_ALL));
  EXPECT_EQ(-1, index(dialog, CTL_SEARCH_SEARCH)) << "a push button";
  EXPECT_EQ(-1, index(dialog, 4711)) << "no such control";
  DestroyWindow(dialog);
}

TEST_F(WindowRoutinesTest, WindowsAreCentredAndKeptOnTheScreen) {
  auto centre = MDW_FN(mdw, maCenterWindow);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  // A plain popup has no frame, so the window rectangle is exactly 300 by 200.
  HWND w = CreateWindowA("STATIC", "", WS_POPUP, 5, 5, 300, 200, owner.hwnd(), nullptr, nullptr, nullptr);
  SettingsViewBlock block = {};
  block.hwndTop = w;
  centre(&block);
  RECT r;
  GetWindowRect(w, &r);
  // On a screen of 1920 by 1080 this gives left 810 and top 440.
  EXPECT_EQ((cx - 300) / 2, r.left);
  EXPECT_EQ((cy - 200) / 2, r.top);
  // Centring alone would put the left edge at -50; the routine has to narrow the window to the
  // screen and start it at 0.
  SetWindowPos(w, nullptr, 0, 0, cx + 100, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  centre(&block);
  GetWindowRect(w, &r);
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(cx, r.right - r.left) << "no wider than the screen";
  DestroyWindow(w);
}

TEST_F(WindowRoutinesTest, ContainerColumnsAndItemsShowNameAndText) {
  // The object information is loaded before the container is filled and let go at the end of the
  // test.
  MDW_FN(mdw, maLoadObjectInfo)(host);
  HWND dialog = modeless(DLG_COPY);
  HWND list = GetDlgItem(dialog, CTL_COPY_TARGETS);
  EXPECT_EQ(1u, MDW_FN(mdw, maSetContainerColumns)(list, COLUMNS_NAME_AND_DESCRIPTION));
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_EQ(2, SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  char title[32] = {};
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT;
  column.pszText = title;
  column.cchTextMax = sizeof title;
  SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
  EXPECT_STREQ("Text", title);
  // Measured while the list is empty, as the base for the comparison after the long text is
  // inserted.
  const int narrow = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));

  // Zeroed records leave the second description empty, so only the first can widen the column.
  ObjectAttributeRecord records[2] = {};
  strcpy(records[0].szObjectId, "QRVNFOLD000000000001");
  strcpy(records[0].szName, "Samples");
  strcpy(records[0].szDescription, "Sample objects of the library, with a long text");
  // Nine bytes are the type padded to 8 characters and its terminator.
  memcpy(records[0].szType, "UGC     ", 9);
  strcpy(records[1].szObjectId, "QRVNFOLD000000000002");
  strcpy(records[1].szName, "Archive");
  memcpy(records[1].szType, "UGC     ", 9);
  EXPECT_EQ(1u, MDW_FN(mdw, maInsertContainerItems)(records, 2, list));
  ASSERT_EQ(2, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  char text[64] = {};
  ListView_GetItemText(list, 0, 1, text, sizeof text);
  EXPECT_STREQ(records[0].szDescription, text);
  EXPECT_GT(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), narrow) << "widened to the text";
  // Item i is expected to belong to records[i], so the items must keep the order of the input.
  for (int i = 0; i < 2; ++i) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    auto* r = reinterpret_cast<ObjectRecord*>(item.lParam);
    EXPECT_STREQ(records[i].szName, r->pszName);
    // The record behind the item's parameter is freed here by the test; the item must not be used
    // for its record afterwards.
    MDW_FN(mdw, maFreeRecordTree)(r, 0);
  }
  DestroyWindow(dialog);
  MDW_FN(mdw, maFreeObjectInfo)();
}

// Replaces the system's dialog: it answers at once with a fixed path, which needs a buffer of at
// least 18 bytes.
BOOL WINAPI fakeOpenFile(OPENFILENAMEA* ofn) {
  strcpy(ofn->lpstrFile, "C:\\MEDIA\\clip.avi");
  return TRUE;
}

TEST_F(WindowRoutinesTest, TheOpenFileCallGoesThroughTheSeamOrToTheSystemsDialog) {
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner.hwnd();
  // The filter is a list of zero-terminated pairs that ends with an empty string; the literal's
  // own terminator supplies that last zero.
  ofn.lpstrFilter = "All Files {*.*}\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = "Choose a File";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  MDW_FN(mdw, mtSetOpenFileNameSeam)(fakeOpenFile);
  EXPECT_TRUE(MDW_FN(mdw, mtGetOpenFileName)(&ofn));
  EXPECT_STREQ("C:\\MEDIA\\clip.avi", file);

  // A null seam leads back to the system's dialog. The same structure is used again, so the path
  // from the fake is still in the buffer and must be overwritten by the choice.
  MDW_FN(mdw, mtSetOpenFileNameSeam)(nullptr);
  // OFN_FILEMUSTEXIST demands a real file, and the fixture has already loaded this one.
  const std::string chosen = qrvntest::programDir() + "OMHOSTRS.DLL";
  UiScript script;
  // The script is set up before the call, because the dialog's modal loop does not return until a
  // file is chosen.
  script.expect(Match::window("Choose a File")).chooseFile(chosen);
  EXPECT_TRUE(MDW_FN(mdw, mtGetOpenFileName)(&ofn));
  EXPECT_EQ(chosen, file);
  EXPECT_TRUE(script.finished());
}

}  // namespace
