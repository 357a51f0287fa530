// The host closes the editor while one of the services' boxes or dialogs is
// up (a WM_CLOSE posted when it closes its objects), or, at the exit
// question, destroys the editor's window, ends the editor by a close of its
// own, or takes its block back (as it may at the presentation space's
// question too). The editor here is hosted as the multimedia windows host
// it: its block lives in the dialog's user slot and goes with the window,
// WM_CLOSE ends it through the services, and the host releases the
// presented object's MmApiInfo when the editor's end closes its panel.
// Released editor states, released host blocks and the released MmApiInfo
// are kept with no access, so that a service that touches one after its
// release faults at once. The program runs with Wine's heap checks on, and
// fails on any complaint of the heap (CMakeLists.txt).
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <io.h>

#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "mm/dialog_template.h"
#include "qrvn/gui_dispatch.h"
#include "test_process.h"
#include "window_exports.h"

namespace aqtest {
namespace {

using qrvnui::Match;

constexpr char kQuestion[] = "The sequence was changed. Do you want to save the changes?";
constexpr char kDependent[] = "The member cannot be removed: another member starts after it.";
constexpr char kFailed[] = "The operation could not be completed.";

// The host's copy of the presented object's MmApiInfo, on a page of its
// own: its release (the panel's close) leaves the page with no access.
class HostInfo {
 public:
  explicit HostInfo(const MmApiInfo& from) {
    info_ = static_cast<MmApiInfo*>(VirtualAlloc(nullptr, sizeof from, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (info_) *info_ = from;
  }
  ~HostInfo() {
    if (info_) VirtualFree(info_, 0, MEM_RELEASE);
  }
  HostInfo(const HostInfo&) = delete;
  HostInfo& operator=(const HostInfo&) = delete;
  MmApiInfo* get() const { return info_; }
  void release() {
    DWORD old = 0;
    if (!released_) VirtualProtect(info_, sizeof *info_, PAGE_NOACCESS, &old);
    released_ = true;
  }

 private:
  MmApiInfo* info_ = nullptr;
  bool released_ = false;
};

// The host's blocks of its windows, each on a page of its own: a released
// one is left with no access. The pages go back at the end of the test.
class HostBlocks {
 public:
  ~HostBlocks() {
    for (void* p : pages_) VirtualFree(p, 0, MEM_RELEASE);
  }
  GuiParms* make() {
    void* p = VirtualAlloc(nullptr, sizeof(GuiParms), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (p) pages_.push_back(p);
    return static_cast<GuiParms*>(p);
  }
  static void release(GuiParms* g) {
    DWORD old = 0;
    if (g) VirtualProtect(g, sizeof *g, PAGE_NOACCESS, &old);
  }

 private:
  std::vector<void*> pages_;
};

HostInfo* g_hostInfo = nullptr;
HostBlocks* g_hostBlocks = nullptr;
HWND g_hostedEditor = nullptr;  // from its WM_INITDIALOG on
int s_panelCloses = 0;

LRESULT CALLBACK hostPanelProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_CLOSE) return DefWindowProcA(h, m, w, l);
  if (++s_panelCloses == 1 && g_hostInfo) g_hostInfo->release();
  return 0;
}

// The services' windows as the multimedia windows make them: a block in the
// user slot (its MmApiInfo the host's, its creation parameter lParam),
// released with the window; WM_GUIDESTROY destroys the window. The editor
// also starts at WM_INITDIALOG and ends through WM_CLOSE.
GuiParms* hostedBlock(HWND h) { return qrvnGuiParmsOf(h, QRVN_GUI_PARMS_DLG_INDEX); }

// The host takes its block out of the window and releases it.
void releaseHostedBlock(HWND h) {
  GuiParms* g = hostedBlock(h);
  SetWindowLongPtrA(h, QRVN_GUI_PARMS_DLG_INDEX, 0);
  HostBlocks::release(g);
}

INT_PTR hostedCommon(HWND h, UINT m, LPARAM l) {
  if (m == WM_INITDIALOG) {
    GuiParms* g = g_hostBlocks->make();
    g->hwnd = h;
    g->ulCreateParm = static_cast<uptr>(l);
    g->pMmApiInfo = g_hostInfo->get();
    SetWindowLongPtrA(h, QRVN_GUI_PARMS_DLG_INDEX, reinterpret_cast<LONG_PTR>(g));
  } else if (m == WM_GUIDESTROY) {
    DestroyWindow(h);
    return TRUE;
  } else if (m == WM_NCDESTROY) {
    releaseHostedBlock(h);
  }
  return m == WM_INITDIALOG;
}

INT_PTR CALLBACK hostedWindowProc(HWND h, UINT m, WPARAM, LPARAM l) { return hostedCommon(h, m, l); }

INT_PTR CALLBACK hostedEditorProc(HWND h, UINT m, WPARAM, LPARAM l) {
  const INT_PTR result = hostedCommon(h, m, l);
  if (m == WM_INITDIALOG) {
    g_hostedEditor = h;
    HWND lv = GetDlgItem(h, QRVN_SEQ_LIST_VIEW);
    for (int c = 0; c < 7; ++c) {
      LVCOLUMNA col = {};
      col.mask = LVCF_WIDTH;
      col.cx = 30;
      SendMessageA(lv, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    // The start may see the editor end: nothing of it is touched after.
    AQ(aqInitSeqEditor)(hostedBlock(h));
  } else if (m == WM_CLOSE) {
    if (GuiParms* g = hostedBlock(h)) AQ(aqTermSeqEditor)(g);
    return TRUE;
  }
  return result;
}

struct ModalClose;

// One kind of modal site: what the editor holds, the call that shows the
// box or dialog, the window during which the host closes the editor, and
// the answers afterwards.
struct ModalSite {
  const char* name;
  std::function<void(ModalClose&)> arrange;
  std::function<void(ModalClose&)> act;
  std::function<void(ModalClose&)> during;  // the script: close, answer
  bool saved;                               // the sequence was saved
};

struct ModalClose : EditorTest, ::testing::WithParamInterface<ModalSite> {
  using EditorTest::memberFile;
  using EditorTest::objsvc;
  void SetUp() override {
    EditorTest::SetUp();
    for (unsigned n = 1; n <= 3; ++n) objsvc.add(objectRecord(memberId(n), "Member " + std::to_string(n), "UMDV"), nullptr);
    AQ(aqTestGuardReleasedStates)(1);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = hostPanelProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "AqTestHostPanel";
    RegisterClassA(&wc);
    hostPanel_ = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    sequence_.panel.hwndPanel = hostPanel_;
    s_panelCloses = 0;
    host_ = new HostInfo(*sequence_.info());
    g_hostInfo = host_;
    g_hostBlocks = &blocks_;
  }
  void TearDown() override {
    // An editor that a failed case left open ends without its question.
    if (IsWindow(hosted_) && s_panelCloses == 0) {
      if (MmSequenceEditor* ed = editorState()) ed->ulModified = 0;
      SendMessageA(hosted_, WM_CLOSE, 0, 0);
      DestroyWindow(hosted_);
    }
    // An editor that a failed case left without its window lets go of its
    // member-info file, which the next case opens.
    if (s_panelCloses == 0 && host_->get()->pSequenceEditor && host_->get()->pSequenceEditor->iMemberFile)
      _close(host_->get()->pSequenceEditor->iMemberFile);
    drain();
    AQ(aqTestGuardReleasedStates)(0);
    if (space_) DestroyWindow(space_);
    g_hostInfo = nullptr;
    g_hostBlocks = nullptr;
    delete host_;
    DestroyWindow(hostPanel_);
    EditorTest::TearDown();
  }

  // Opens the hosted editor (its start runs at once).
  void open() {
    qrvnmm::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT, "Hosted editor", 10, 10, 300, 160);
    t.add({QRVN_SEQ_LIST_VIEW, WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 4, 4, 292, 150});
    g_hostedEditor = nullptr;
    CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, hostedEditorProc, 0);
    hosted_ = g_hostedEditor;
  }
  MmSequenceEditor* editorState() const { return IsWindow(hosted_) ? host_->get()->pSequenceEditor : nullptr; }
  GuiParms* block() const { return hostedBlock(hosted_); }
  HWND hostedList() const { return GetDlgItem(hosted_, QRVN_SEQ_LIST_VIEW); }
  // Rows as the start would make them from the file.
  void rows(std::initializer_list<const char*> starts) {
    u32 n = 0;
    for (const char* start : starts) {
      ++n;
      const ObjectAttributeRecord o = objectRecord(memberId(n), "Member " + std::to_string(n), "UMDV");
      AQ(aqAddRecord)(block(), 0, o.szObjectId, o.szName, o.szDescription, o.szType, o.szCreated, o.szChanged, n,
                      start, "", "", "50,50", "Library");
    }
  }
  void selectFirst() const { ListView_SetItemState(hostedList(), 0, LVIS_SELECTED, LVIS_SELECTED); }
  // The host's close, from inside the loop of the window the step is on.
  void hostCloses(const Match& during) {
    steps_->expect(during).run("the host closes the editor",
                               [](HWND) { PostMessageA(g_hostedEditor, WM_CLOSE, 0, 0); });
  }
  // The host's close during the box, then the save question answered.
  void hostClosesThenAnswers(const char* box, int answer) {
    hostCloses(Match::messageBox(box));
    steps_->expect(Match::messageBox(kQuestion)).answer(answer);
  }
  // What the host does at the exit question, then the answer (0: none, the
  // question went with its window).
  void atTheQuestion(const char* what, void (*action)(HWND editor), int answer = 0) {
    qrvnui::Step& step = steps_->expect(Match::messageBox(kQuestion)).run(what, [action](HWND) {
      action(g_hostedEditor);
    });
    if (answer) step.answer(answer);
  }
  static void drain() {
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&m);
  }
  size_t requests(const char* attribute) {
    size_t n = 0;
    for (const std::string& call : objsvc.calls("ooSetObjectAttribute"))
      if (call.find(attribute) != std::string::npos) ++n;
    return n;
  }
  size_t shown(const std::string& box) {
    size_t n = 0;
    for (const std::string& b : boxes()) n += b == box;
    return n;
  }

  qrvnui::UiScript* steps_ = nullptr;
  HWND hosted_ = nullptr;
  HWND hostPanel_ = nullptr;
  HWND space_ = nullptr;
  HostInfo* host_ = nullptr;
  HostBlocks blocks_;
  PresSpaceObject object_ = {};
};

TEST_P(ModalClose, TheEditorEndsOnceAndNothingOfItIsTouchedAfterTheLoop) {
  const ModalSite& site = GetParam();
  site.arrange(*this);
  // A script of its own, begun once the editor's windows exist.
  qrvnui::UiScript steps;
  steps_ = &steps;
  site.during(*this);
  site.act(*this);
  drain();
  EXPECT_TRUE(steps.finished());
  EXPECT_FALSE(IsWindow(hosted_)) << "the editor did not end";
  EXPECT_EQ(1, s_panelCloses) << "the panel was not handed back exactly once";
  EXPECT_EQ(1u, AQ(aqTestGuardReleasedStates)(1)) << "the editor's state was not released exactly once";
  EXPECT_LE(shown("3 6172"), 1u) << "the save question was asked twice";
  EXPECT_EQ(site.saved ? 1u : 0u, requests(" 1906 ")) << "the sequence's saved mark";
}

void modified(ModalClose& t) {
  t.open();
  t.rows({""});
  t.editorState()->ulModified = 1;
}

void exitCommand(ModalClose& t) { AQ(aqTermSeqEditor)(t.block()); }

// The presentation space with one member window that the user moved.
void spaceWithAMovedMember(ModalClose& t) {
  t.open();
  t.rows({""});
  qrvnmm::DialogTemplate space(WS_POPUP | WS_CAPTION | DS_SETFONT, "Space", 0, 0, 300, 200);
  t.space_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), space.get(), t.hosted_, hostedWindowProc, 0);
  t.editorState()->hwndPresSpace = t.space_;
  t.object_ = {0, 0, 10, 10, AQ(aqGetRowRecord)(t.hostedList(), 0)};
  qrvnmm::DialogTemplate member(WS_CHILD | WS_VISIBLE | DS_SETFONT, "Member", 20, 20, 40, 30);
  CreateDialogIndirectParamA(GetModuleHandleA(nullptr), member.get(), t.space_, hostedWindowProc,
                             reinterpret_cast<LPARAM>(&t.object_));
  ShowWindow(t.space_, SW_SHOWNORMAL);
}

void exitSpace(ModalClose& t) { AQ(aqExitPresSpace)(hostedBlock(t.space_)); }

// Row 2 starts after row 1, which is selected.
void firstRowNamed(ModalClose& t) {
  t.open();
  t.rows({"", "1E"});
  t.selectFirst();
}

const ModalSite kSites[] = {
    {"ExitQuestionAnsweredNo", modified, [](ModalClose& t) { AQ(aqTermSeqEditor)(t.block()); },
     [](ModalClose& t) { t.hostClosesThenAnswers(kQuestion, IDNO); },
     false},
    {"ExitQuestionAnsweredYes", modified, [](ModalClose& t) { AQ(aqTermSeqEditor)(t.block()); },
     [](ModalClose& t) { t.hostClosesThenAnswers(kQuestion, IDYES); },
     true},
    // The host destroys the editor's window: the question goes with it
    // unanswered, and the editor ends without a save.
    {"ExitQuestionWindowDestroyed", modified, exitCommand,
     [](ModalClose& t) { t.atTheQuestion("the host destroys the editor", [](HWND e) { DestroyWindow(e); }); },
     false},
    // The host saves the sequence and closes the editor itself: with
    // nothing left to ask, that close ends the editor, and the answer that
    // comes after it touches nothing of the ended editor.
    {"ExitQuestionEditorEndedMeanwhile", modified, exitCommand,
     [](ModalClose& t) {
       t.atTheQuestion("the host saves and closes the editor", [](HWND e) {
         AQ(aqFileSave)(hostedBlock(e));
         AQ(aqTermSeqEditor)(hostedBlock(e));
       }, IDNO);
     },
     true},
    // The host takes its block back from the editor's window: the answer
    // still counts, and the save and the end touch nothing of that block.
    {"ExitQuestionHostReleasesItsBlock", modified, exitCommand,
     [](ModalClose& t) { t.atTheQuestion("the host releases its block", releaseHostedBlock, IDYES); },
     true},
    {"SaveFailureBox",
     [](ModalClose& t) {
       modified(t);
       t.objsvc.script("ooSetObjectAttribute", 1, 0x8616);
     },
     [](ModalClose& t) { AQ(aqFileSave)(t.block()); },
     [](ModalClose& t) { t.hostClosesThenAnswers(kFailed, IDNO); },
     false},
    {"MembersGoneAtTheStart",
     [](ModalClose& t) {
       t.objsvc.addSequenceMember(kSequenceId, memberId(1).c_str());
       std::string f(12 + 2 * 41, '\0');
       const u32 header[3] = {12, 2, 41};
       memcpy(&f[0], header, sizeof header);
       memcpy(&f[12], memberId(1).c_str(), 20);
       memcpy(&f[12 + 41], memberId(2).c_str(), 20);  // not on the server's list
       f[12 + 21] = 1;
       f[12 + 41 + 21] = 2;
       FILE* file = fopen(t.memberFile().c_str(), "wb");
       fwrite(f.data(), 1, f.size(), file);
       fclose(file);
     },
     [](ModalClose& t) { t.open(); }, [](ModalClose& t) { t.hostCloses(
         Match::messageBox("Some members are no longer on the server and were left out of the sequence.")); }, false},
    {"CutRefused",
     firstRowNamed,
     [](ModalClose& t) { AQ(aqCopyCutFunc)(t.block(), 1); },
     [](ModalClose& t) { t.hostCloses(Match::messageBox(kDependent)); }, false},
    {"DeleteRefused",
     firstRowNamed,
     [](ModalClose& t) { AQ(aqDeleteFunc)(t.block()); },
     [](ModalClose& t) { t.hostCloses(Match::messageBox(kDependent)); }, false},
    {"PasteFailed", [](ModalClose& t) { t.open(); }, [](ModalClose& t) { AQ(aqPasteFunc)(t.block()); },
     [](ModalClose& t) { t.hostCloses(Match::messageBox(kFailed)); }, false},
    {"RecordDialogRejection",
     firstRowNamed,
     [](ModalClose& t) {
       HMODULE templates = LoadLibraryA((qrvntest::programDir() + "SEQEDTPL.DLL").c_str());
       AQ(aqTestSetRecordDialogModule)(templates);
       const std::string ars = qrvntest::programDir() + "qrvnars.dll", um = qrvntest::programDir() + "zvkumkdx.DLL";
       AQ(aqReallocatePSZ)(t.host_->get(), t.hosted_, t.hostedList(), ars.c_str(), um.c_str());
       AQ(aqTestSetRecordDialogModule)(nullptr);
       FreeLibrary(templates);
     },
     [](ModalClose& t) {
       t.steps_->expect(Match::window(""))
           .setText(QRVN_SEQ_EDIT_DURATION, "2:30")
           .setText(QRVN_SEQ_EDIT_SIZE, "0,5")
           .click(IDOK);
       t.hostCloses(Match::messageBox("The size is not valid. Give width and height in percent, as in 50,50."));
     },
     false},
    {"PresentationSpaceQuestion", spaceWithAMovedMember, exitSpace,
     [](ModalClose& t) { t.hostCloses(Match::messageBox(kQuestion)); }, false},
    // The host takes its block back from the space's window: the answer
    // still saves the member's place into its row, touching nothing of
    // that block, and the editor ends by the host's close afterwards.
    {"PresentationSpaceQuestionHostReleasesItsBlock", spaceWithAMovedMember,
     [](ModalClose& t) {
       exitSpace(t);
       const SequenceRecord* row = AQ(aqGetRowRecord)(t.hostedList(), 0);
       EXPECT_STRNE("", row->pszPosition) << "the member's place did not reach its row";
       // The host ends the editor with nothing left to ask.
       t.editorState()->ulModified = 0;
       SendMessageA(t.hosted_, WM_CLOSE, 0, 0);
     },
     [](ModalClose& t) {
       t.steps_->expect(Match::messageBox(kQuestion))
           .run("the host releases the space's block", [&t](HWND) { releaseHostedBlock(t.space_); })
           .answer(IDYES);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Sites, ModalClose, ::testing::ValuesIn(kSites),
                         [](const ::testing::TestParamInfo<ModalSite>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace aqtest
