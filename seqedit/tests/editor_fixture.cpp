/*
 * Loads the sequence editor's library once per process and gives each test a real window, list
 * view and sequence block to run it against. SetUp clears the doubles, builds the windows and
 * fills the parameter block whose data path decides where the member file lies. A test then gets
 * an editor state either from the library's start or from makeState, adds rows through the
 * library, and reads back list texts, posted messages and logged message boxes. TearDown releases
 * whatever state the test left behind, then the windows, the file and the clipboard.
 */
#include "editor_fixture.h"

#include <commctrl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>

#include "mm/dialog_template.h"
#include "test_process.h"

namespace aqtest {

// The static is built on the first call and shared by later tests; the module is not unloaded
// between them.
AqwLibrary& AqwLibrary::instance() {
  static AqwLibrary library;
  return library;
}

// The folder of the library below the program folder: where it lies beside
// the doubles, unless the test program names another (the program folder
// itself, with the real object services).
#ifndef AQ_LIBRARY_FOLDER
#define AQ_LIBRARY_FOLDER "seqedit_doubles\\"
#endif

AqwLibrary::AqwLibrary() {
  const std::string folder = qrvntest::programDir() + AQ_LIBRARY_FOLDER;
  // The stand-ins of the outside libraries lie in the program folder; the
  // host has loaded qrvnars, and QRVNAPIW beside the object-services double.
  SetDllDirectoryA(qrvntest::programDir().c_str());
  LoadLibraryA("qrvnars.dll");
  // The altered search path makes Windows look for the DLL's own dependencies in its folder
  // instead of the program's. QRVNAPIW goes first, so that it is already in the process when
  // QRVNAQW loads.
  LoadLibraryExA((folder + "QRVNAPIW.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  module_ = LoadLibraryExA((folder + "QRVNAQW.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // A constructor cannot use the ASSERT macros, which return from the function, so the failure is
  // only recorded here; SetUp's assertion on the module handle stops the test.
  if (!module_) ADD_FAILURE() << "QRVNAQW.DLL not loaded from " << folder;
}

// snprintf cuts each text to its field and ends it with a NUL. The type is padded with blanks to
// eight characters: "UMDS" is written as "UMDS" and four blanks.
ObjectAttributeRecord objectRecord(const std::string& id, const std::string& name, const std::string& type) {
  ObjectAttributeRecord r = {};
  snprintf(r.szObjectId, sizeof r.szObjectId, "%s", id.c_str());
  snprintf(r.szName, sizeof r.szName, "%s", name.c_str());
  snprintf(r.szDescription, sizeof r.szDescription, "About %s", name.c_str());
  snprintf(r.szType, sizeof r.szType, "%-8s", type.c_str());
  snprintf(r.szCreated, sizeof r.szCreated, "199703121530");
  snprintf(r.szChanged, sizeof r.szChanged, "1997031216450000");
  return r;
}

// Seven letters and thirteen digits make 20 characters, and the NUL fills the 21st: 2 gives
// QRVNOBJ0000000000002. An unsigned has at most ten digits, so the width is never exceeded.
std::string memberId(unsigned n) {
  char id[21];
  snprintf(id, sizeof id, "QRVNOBJ%013u", n);
  return id;
}

INT_PTR CALLBACK plainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

namespace {

LRESULT CALLBACK panelProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

HMENU editorMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu(), edit = CreatePopupMenu(), options = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, QRVN_SEQ_MENU_SAVE, "&Save");
  AppendMenuA(file, MF_STRING, QRVN_SEQ_MENU_EXIT, "E&xit");
  const std::pair<UINT, const char*> editItems[] = {
      {QRVN_SEQ_MENU_CUT, "Cu&t"},       {QRVN_SEQ_MENU_COPY, "&Copy"},
      {QRVN_SEQ_MENU_PASTE, "&Paste"},   {QRVN_SEQ_MENU_DELETE, "&Delete"},
      {QRVN_SEQ_MENU_SORT, "S&ort"},     {QRVN_SEQ_MENU_POSITION_SIZE, "Position/&Size"},
      {QRVN_SEQ_MENU_RENUMBER, "&Renumber"}};
  for (const auto& item : editItems) AppendMenuA(edit, MF_STRING, item.first, item.second);
  AppendMenuA(options, MF_STRING, QRVN_SEQ_MENU_TOOL_PALETTE, "&Tool Palette");
  AppendMenuA(options, MF_STRING, QRVN_SEQ_MENU_MEMBER_INFO, "&Member Info...");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(options), "&Options");
  return bar;
}

}  // namespace

// A failed ASSERT leaves this function at once and the test body is skipped, but TearDown still
// runs; that is why it checks each handle before using it.
void EditorTest::SetUp() {
  ASSERT_NE(nullptr, AqwLibrary::instance().module());
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  utilities.reset();
  resetObjects();

  qrvnmm::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, "Sequence host", 10, 10,
                           300, 160);
  t.add({QRVN_SEQ_LIST_VIEW, WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 4, 4, 292, 150});
  editor_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, plainDialogProc, 0);
  ASSERT_NE(nullptr, editor_);
  // The fixture's script began before this window: it is the host's.
  script.own(editor_);
  // The window owns its menu from here on, and the popups belong to the bar, so DestroyWindow
  // frees them all.
  SetMenu(editor_, editorMenu());
  // The order matters: row() and column() read the texts by these column indexes.
  const char* titles[] = {"No.", "Name", "Kind", "Start", "Duration", "Position", "Size"};
  for (int c = 0; c < 7; ++c) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 30;
    col.pszText = const_cast<char*>(titles[c]);
    SendMessageA(list(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
  }
  ShowWindow(editor_, SW_SHOWNORMAL);

  WNDCLASSA wc = {};
  wc.lpfnWndProc = panelProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "AqTestPanel";
  // The class outlives the test, so from the second test on this call fails and the class already
  // registered is used.
  RegisterClassA(&wc);
  // A message-only window is never shown but still has posted messages queued, so a test can check
  // for the WM_CLOSE sent to the panel.
  panel_ = CreateWindowA("AqTestPanel", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  sequence_.panel.hwndPanel = panel_;

  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  char folder[MAX_PATH];
  // The process id keeps test programs running at the same time apart. Later tests find the folder
  // already there, which does no harm.
  snprintf(folder, sizeof folder, "%saq%lu", temp, GetCurrentProcessId());
  CreateDirectoryA(folder, nullptr);
  const std::string data = std::string(folder) + "\\tour.seq";
  // Same path with the last letter replaced by U: tour.seq gives tour.seU. It must agree with the
  // name the library derives from szDataPath, since tests write and read the file directly.
  memberFile_ = std::string(folder) + "\\tour.seU";
  DeleteFileA(memberFile_.c_str());
  // Strictly less, to leave room for the NUL; a cut path would name another file.
  ASSERT_LT(data.size(), sizeof sequence_.object.szDataPath);
  snprintf(sequence_.object.szDataPath, sizeof sequence_.object.szDataPath, "%s", data.c_str());
  sequence_.objectId(kSequenceId).title("Tour");
  sequence_.request.ulConvId = kConv;
  parms_.pMmApiInfo = sequence_.info();
  parms_.hwnd = editor_;
}

// Two calls are needed: tests use reset() alone midway to forget the logged calls while their
// objects stay known.
void EditorTest::resetObjects() {
  objsvc.reset();
  objsvc.clearObjects();
  objsvc.add(objectRecord(kSequenceId, "Tour", "UMDS"), nullptr);
}

void EditorTest::TearDown() {
  // A state is left only when the test did not end the editor. Its blocks and file descriptor may
  // come from the library, so free and _close work here only while both sides share one C runtime.
  if (MmSequenceEditor* ed = state()) {
    // What the end would free, without its question.
    for (int i = 0, n = ListView_GetItemCount(list()); i < n; ++i) {
      // The records are reached through the list view, so they must go before the window is
      // destroyed, and the name before the record that points to it.
      SequenceRecord* r = AQ(aqGetRowRecord)(list(), i);
      if (r) free(r->pszName);
      free(r);
    }
    free(ed->pFileImage);
    free(ed->pServerMembers);
    // Descriptor 0 stands for no open file. The file must be closed before DeleteFileA below can
    // remove it.
    if (ed->iMemberFile) _close(ed->iMemberFile);
    free(ed);
    sequence_.info()->pSequenceEditor = nullptr;
  }
  if (editor_) DestroyWindow(editor_);
  if (panel_) DestroyWindow(panel_);
  DeleteFileA(memberFile_.c_str());
  // Rows cut or copied by one test must not be there for the next one to paste.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

// calloc leaves the modified flag and the file descriptor at 0, and matches the free in TearDown.
void EditorTest::makeState() {
  auto* ed = static_cast<MmSequenceEditor*>(calloc(1, sizeof(MmSequenceEditor)));
  ed->hwndEditor = ed->hwndOwner = editor_;
  ed->hwndListView = list();
  ed->hMenu = GetMenu(editor_);
  sequence_.info()->pSequenceEditor = ed;
}

// Needs a state, from the start or makeState, because it reads ulModified. The name follows the
// row number, not the id: memberId(4) added as number 3 is called "Member 3". The texts are passed
// on unchecked.
void EditorTest::addRow(const std::string& id, u32 number, const std::string& start, const std::string& duration,
                        const std::string& position, const std::string& size, const std::string& type) {
  const ObjectAttributeRecord o = objectRecord(id, "Member " + std::to_string(number), type);
  AQ(aqAddRecord)(&parms_, state()->ulModified, o.szObjectId, o.szName, o.szDescription, o.szType, o.szCreated,
                  o.szChanged, number, start.c_str(), duration.c_str(), position.c_str(), size.c_str(), "Library");
}

RowTexts EditorTest::row(int index) const {
  // The buffer starts zeroed, so a cell that yields nothing reads as an empty string; longer texts
  // are cut to 63 characters.
  auto text = [&](int c) {
    char buf[64] = {};
    ListView_GetItemText(list(), index, c, buf, sizeof buf);
    return std::string(buf);
  };
  return {text(0), text(1), text(2), text(3), text(4), text(5), text(6)};
}

std::vector<std::string> EditorTest::column(int c) const {
  std::vector<std::string> out;
  for (int i = 0, n = ListView_GetItemCount(list()); i < n; ++i) {
    char buf[64] = {};
    ListView_GetItemText(list(), i, c, buf, sizeof buf);
    out.push_back(buf);
  }
  return out;
}

void EditorTest::select(const std::vector<int>& rows) const {
  // Index -1 addresses every row, so the old selection and focus go first; an empty list of rows
  // just clears them.
  ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (int r : rows) ListView_SetItemState(list(), r, LVIS_SELECTED, LVIS_SELECTED);
}

// The same number as both ends of the filter leaves other messages queued. The message found is
// removed, so a second call is true only if it was posted again.
bool EditorTest::posted(HWND hwnd, UINT msg) {
  MSG m;
  return PeekMessageA(&m, hwnd, msg, msg, PM_REMOVE) != 0;
}

std::vector<std::string> EditorTest::boxes() const {
  std::vector<std::string> out;
  std::istringstream lines(utilities.log());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string call;
    unsigned kind = 0, caption = 0, text = 0;
    // A line counts only if the call name and three numbers can be read from it. The caption is
    // dropped: kind 4 with text 6099 becomes "4 6099".
    if (words >> call >> kind >> caption >> text && call == "abMessageBox")
      out.push_back(std::to_string(kind) + " " + std::to_string(text));
  }
  return out;
}

}  // namespace aqtest
