// Export #9: the notebook's sheet, its view of the object, and the fixed
// order in which the pages are applied.
#define QRVN_MODULE "notebook_frame"
#include <windows.h>

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include "library_state.h"
#include "messages.h"
#include "notebook.h"
#include "authority_pages.h"
#include "dialog_hold.h"
#include "notebook_pages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "type_tables.h"
#include "window_title.h"
#include "window_utils.h"

u32 NotebookResult = 0;
char NotebookText[51] = "";
u32 NameLocked = 0;

namespace {

constexpr u16 kHandOverSize = 4;
constexpr u32 kFullAuthority = 9;

// The running notebook's hand-over and block, which the export releases
// once the sheet has closed.
NotebookHandOver* g_handOver = nullptr;
SettingsViewBlock* g_block = nullptr;
// The title the sheet got at its start (the authority form is used once).
char g_title[TITLE_MAX + 1] = "";
// The block that the sheet let go of when its owner closed (OwnerCloseWatch).
SettingsViewBlock* g_closedBlock = nullptr;

// Pages in the order in which they are applied; the pages that share data
// are applied once.
const u16 kApplyOrder[] = {PAGE_INDEX_CRITERIA_1, PAGE_INDEX_DEVICE,     PAGE_INDEX_DIGITAL,   PAGE_INDEX_GENERAL,
                           PAGE_INDEX_KEYWORDS,   PAGE_INDEX_MULTIMEDIA, PAGE_INDEX_THUMBNAIL, PAGE_INDEX_PUBLIC};

// A text of 50 characters at most into a field of 51.
void copyText(char (&to)[51], const char* from) {
  const size_t n = strnlen(from, sizeof to - 1);
  memcpy(to, from, n);
  memset(to + n, 0, sizeof to - n);
}

void createSettingsView(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maCreateSettingsView");
  auto* view = static_cast<SettingsViewData*>(calloc(1, sizeof(SettingsViewData)));
  auto* pages = static_cast<PageDataTable*>(calloc(1, sizeof(PageDataTable)));
  if (!view || !pages) {
    QRVN_ERRPT("MA", "ALLOC_ERROR");
    free(view);
    free(pages);
    return;
  }
  view->usFlags = VIEW_CREATED;
  view->usFour = 4;
  pages->apSlot[SLOT_SHEET] = b->hwndTop;
  view->pPages = pages;
  b->pData = view;
}

void initSettingsView(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitSettingsView");
  WaitCursor wait;
  SettingsViewData* view = maNotebookView(b);
  auto* handOver = static_cast<NotebookHandOver*>(b->pContext);
  if (view && handOver) {
    view->pRecord = handOver->pRecord;
    free(handOver);
    g_handOver = nullptr;
    b->pContext = nullptr;
    if (view->pRecord->usFlags & OR_HAS_TARGET) view->usFlags |= VIEW_ON_TARGET;
  }
  maCenterWindow(b);
  maSetWindowTitle(0, b->hwndTop, view ? view->pRecord : nullptr);
  GetWindowTextA(b->hwndTop, g_title, sizeof g_title);
  b->ulResult = 1;
}

// Releases the view with every page's data and the object's record.
void destroySettingsView(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maDestroySettingsView");
  SettingsViewData* view = maNotebookView(b);
  if (!view) return;
  if (view->pPages) {
    maFreeGeneralData(view->pPages->apSlot[SLOT_GENERAL]);
    maFreeThumbnailData(view->pPages->apSlot[SLOT_THUMBNAIL]);
    maFreeKeywordsData(view->pPages->apSlot[SLOT_KEYWORDS]);
    maFreeMultimediaData(view->pPages->apSlot[SLOT_MULTIMEDIA]);
    maFreeAuthorityData(view->pPages->apSlot[SLOT_AUTHORITY]);
    for (u16 slot : {SLOT_RESERVED, SLOT_DIGITAL, SLOT_CRITERIA, SLOT_DEVICE})
      maReleaseNotebookMemory(view->pPages->apSlot[slot]);
    maReleaseNotebookMemory(view->pPages);
  }
  if (ObjectRecord* r = view->pRecord) {
    if (r->usObjectTypeIndex == TYPE_UGR && (r->usFlags & OR_TEMPORARY_SEARCH))
      maDeleteAndFreeRecord(b->hwndTop, r);
    else
      maFreeRecordTree(r, 0);
  }
  maReleaseNotebookMemory(view);
  b->pData = nullptr;
}

int CALLBACK maNotebookSheetProc(HWND hwnd, UINT msg, LPARAM) {
  if (msg != PSCB_INITIALIZED) return 0;
  QRVN_FUNCTION("MA", "maNotebookSheetProc");
  auto* b = static_cast<SettingsViewBlock*>(calloc(1, sizeof(SettingsViewBlock)));
  if (!b || !maDialogBlocks().enter(b)) {
    free(b);
    QRVN_ERRPT("MA", "ALLOC_ERROR");
    return 0;
  }
  b->pContext = g_handOver;
  b->lParam = reinterpret_cast<LPARAM>(g_handOver);
  b->hwndTop = hwnd;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
  g_block = b;
  createSettingsView(b);
  b->ulResult = 0;
  initSettingsView(b);
  return 0;
}

// The user's authority read again after an apply: without full authority
// the record keeps what the server says (nothing when it cannot be read).
void refreshAuthority(SettingsViewData* view) {
  ObjectRecord* r = view->pRecord;
  if (r->usObjectTypeIndex == TYPE_UGR && (r->usFlags & OR_TEMPORARY_SEARCH)) return;
  const bool onTarget = (view->usFlags & VIEW_ON_TARGET) != 0;
  u16 authority = 0;
  u32 bits = 0;
  const u16 rc = ooRtvUserAuthorityToObject(1, CurrentConversation, onTarget ? r->pszShadowTargetId : r->pszObjectId,
                                            "*CURRENT", &authority, &bits);
  if (rc == 0 && (bits & kFullAuthority) == kFullAuthority) return;
  (onTarget ? r->ulShadowTargetMask : r->ulMask) = rc == 0 ? bits : 0;
}

BOOL CALLBACK collectWindow(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

// The host may close its window while a page's box is up in the sheet's
// apply, or while its cancel asks. The windows it owns go with it, the sheet
// among them, and the sheet's own code would then go on in its apply with
// its data freed. While the sheet's buttons are handled, the owner's end is
// watched: when it comes, the sheet leaves its owner and lets go of its
// block (every hold on it dies, as if the sheet had gone, and the pages see
// nothing more), the boxes over the sheet are taken down as the owner's end
// would have taken them, and once the notification has returned the sheet
// is cancelled.
class OwnerCloseWatch {
 public:
  explicit OwnerCloseWatch(SettingsViewBlock* b) : block_(b), sheet_(b->hwndTop), owner_(GetWindow(sheet_, GW_OWNER)) {
    if (s_active || !owner_) return;  // a watch of the same sheet runs already
    hook_ = SetWindowsHookExA(WH_CBT, hook, nullptr, GetCurrentThreadId());
    if (hook_) s_active = this;
  }
  ~OwnerCloseWatch() {
    if (!hook_) return;
    UnhookWindowsHookEx(hook_);
    s_active = nullptr;
    if (closed_ && IsWindow(sheet_)) PostMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  }
  OwnerCloseWatch(const OwnerCloseWatch&) = delete;
  OwnerCloseWatch& operator=(const OwnerCloseWatch&) = delete;

 private:
  static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
    OwnerCloseWatch* w = s_active;
    if (code == HCBT_DESTROYWND && w && !w->closed_ && reinterpret_cast<HWND>(wParam) == w->owner_) w->ownerCloses();
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  void ownerCloses() {
    closed_ = true;
    g_closedBlock = block_;
    maDialogBlocks().release(block_);
    SetWindowLongPtrA(sheet_, GWLP_USERDATA, 0);
    SetWindowLongPtrA(sheet_, GWLP_HWNDPARENT, 0);
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), collectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND w : windows)
      if (IsWindow(w) && GetWindow(w, GW_OWNER) == sheet_) DestroyWindow(w);
  }

  static OwnerCloseWatch* s_active;
  SettingsViewBlock* block_;
  HWND sheet_;
  HWND owner_;
  HHOOK hook_ = nullptr;
  bool closed_ = false;
};
OwnerCloseWatch* OwnerCloseWatch::s_active = nullptr;

}  // namespace

SettingsViewBlock* maNotebookBlock(HWND hwndPage) {
  auto* b = reinterpret_cast<SettingsViewBlock*>(GetWindowLongPtrA(GetParent(hwndPage), GWLP_USERDATA));
  return maIsReleasedNotebookMemory(b) ? nullptr : b;
}

SettingsViewBlock* maClosedNotebookBlock(HWND hwndPage) {
  return g_closedBlock && g_closedBlock->hwndTop == GetParent(hwndPage) ? g_closedBlock : nullptr;
}

SettingsViewData* maNotebookView(SettingsViewBlock* pBlock) {
  return pBlock ? static_cast<SettingsViewData*>(pBlock->pData) : nullptr;
}

void* maPageData(SettingsViewBlock* pBlock, PageSlot slot) {
  SettingsViewData* view = maNotebookView(pBlock);
  return view && view->pPages ? view->pPages->apSlot[slot] : nullptr;
}

void* maPageDataToShow(SettingsViewBlock* pBlock, PageSlot slot, bool (*pfnRetrieve)(SettingsViewBlock*)) {
  if (!maNotebookView(pBlock)) return nullptr;
  if (!maPageData(pBlock, slot) && !pfnRetrieve(pBlock) && QRVN_ERRPT("MA", "RETRIEVE_ERROR")) return nullptr;
  return maPageData(pBlock, slot);
}

void* maNewPageData(SettingsViewBlock* pBlock, size_t size) {
  SettingsViewData* view = maNotebookView(pBlock);
  if (!view || !view->pPages) return nullptr;
  void* data = calloc(1, size);
  if (!data && QRVN_ERRPT("MA", "ALLOC_ERROR"))
    maDisplayMessageID(HostModule, pBlock->hwndCurrent, MSG_STYLE_ERROR, view->pRecord->pszName,
                       STR_CAPTION_READ_SETTINGS, STR_MSG_NO_MEMORY, nullptr);
  return data;
}

bool maNothingToApply(PageDataHead* pHead) {
  if (!pHead || !pHead->ulChanged) return true;
  if (pHead->hwndPage) return false;
  pHead->ulChanged = 0;
  return true;
}

void maRestoreNotebookTitle(SettingsViewBlock* pBlock) { SetWindowTextA(pBlock->hwndTop, g_title); }

void maTellSheetChanged(SettingsViewBlock* pBlock, HWND hwndPage) {
  SendMessageA(pBlock->hwndTop, PSM_CHANGED, reinterpret_cast<WPARAM>(hwndPage), 0);
}

void maPageChanged(SettingsViewBlock* pBlock, PageDataHead* pHead) {
  pHead->ulChanged = 1;
  maTellSheetChanged(pBlock, pHead->hwndPage);
}

u32 maCheckChanged(SettingsViewBlock* pBlock) {
  u32 changed = 0;
  for (u16 page : kApplyOrder)
    if (NotebookPages[page].pfnChanged) changed |= NotebookPages[page].pfnChanged(pBlock);
  return changed;
}

u32 maApplyChanges(SettingsViewBlock* pBlock) {
  QRVN_FUNCTION("MA", "maApplyChanges");
  WaitCursor wait;
  SettingsViewData* view = maNotebookView(pBlock);
  if (!view || !maCheckChanged(pBlock)) return fn.ret<u32>(1);
  // A page that fails shows a box, during which the host may close the
  // sheet: then its pages are gone and nothing more is read or written.
  const DialogHold hold = maHoldDialog(pBlock->hwndTop);
  for (u16 page : kApplyOrder) {
    if (!NotebookPages[page].pfnApply) continue;
    const u32 applied = NotebookPages[page].pfnApply(pBlock);
    if (!hold.lives()) return fn.ret<u32>(0);
    if (applied) continue;
    if (QRVN_ERRPT("MA", "APPLY_ERROR")) return fn.ret<u32>(0);
  }
  refreshAuthority(view);
  return fn.ret<u32>(1);
}

void maButtonsSettingsView(SettingsViewBlock* pBlock) {
  QRVN_FUNCTION("MA", "maButtonsSettingsView");
  const OwnerCloseWatch watch(pBlock);
  if (pBlock->ulControlId == static_cast<u32>(PSN_APPLY)) {
    maApplyChanges(pBlock);
    return;
  }
  if (pBlock->ulControlId != static_cast<u32>(PSN_RESET) || !maCheckChanged(pBlock)) return;
  // A cancel that comes while the sheet's cancel is asking leaves the
  // answer to that one, so that the changes are applied once at most.
  const qrvn::CloseQuestion question(pBlock->hwndTop);
  if (!question.first()) return;
  SettingsViewData* view = maNotebookView(pBlock);
  // The answer counts only while the sheet still holds its block: a box
  // that went with the sheet saves nothing.
  const DialogHold hold = maHoldDialog(pBlock->hwndTop);
  if (maDisplayMessageID(HostModule, pBlock->hwndCurrent, MSG_STYLE_YESNOCANCEL, view->pRecord->pszName,
                         STR_CAPTION_CANCEL, STR_MSG_SAVE_CHANGES, nullptr) == MSG_ANSWER_YES &&
      hold.lives()) {
    maApplyChanges(pBlock);
    pBlock->ulControlId = static_cast<u32>(PSN_APPLY);
  }
}

extern "C" u32 maNotebookKind(u32 ulObjectTypeNumber) {
  switch (ulObjectTypeNumber) {
    case 0: return KIND_TYPELESS;
    case 1:
    case 2: return KIND_FOLDER;
    case 3: return KIND_SEQUENCE;
    case 11: return KIND_DEVICE;
    case 12: return KIND_SEARCH;
    case 14: return KIND_AUTHORITY;
    default: return KIND_MEDIA;
  }
}

extern "C" u32 maCreateXxxxSWMomNotebook(NotebookRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndParent,
                                         u32 ulObjectTypeNumber, const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateXxxxSWMomNotebook");
  HostModule = hModule;
  NotebookResult = 0;
  CurrentConversation = ulConvId;
  maSetTitleSuffix(pszTitleSuffix);
  NameLocked = 0;
  if (!pRequest || !pRequest->pObject) return fn.ret<u32>(0);
  maLoadObjectInfo(hModule);
  g_handOver = static_cast<NotebookHandOver*>(malloc(sizeof(NotebookHandOver)));
  ObjectRecord* record = g_handOver ? maNewObjectRecord(pRequest->pObject) : nullptr;
  if (!record) {
    free(g_handOver);
    g_handOver = nullptr;
    maFreeObjectInfo();
    QRVN_ERRPT("MA", "ALLOC_ERROR");
    return fn.ret<u32>(0);
  }
  g_handOver->usSize = kHandOverSize;
  g_handOver->pRecord = record;
  const u32 kind = maNotebookKind(ulObjectTypeNumber);
  pRequest->ulKind = kind;
  if (kind == KIND_TYPELESS) NameLocked = 1;
  if (kind == KIND_AUTHORITY) TitleFormFlag = false;

  HPROPSHEETPAGE pages[NOTEBOOK_PAGE_COUNT];
  UINT count = 0;
  for (u16 i = 0; i < NOTEBOOK_PAGE_COUNT; ++i) {
    if (!maKindHasPage(kind, i)) continue;
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_HASHELP;
    page.hInstance = HostModule;
    page.pszTemplate = NotebookPages[i].pszTemplate;
    page.pfnDlgProc = NotebookPages[i].pfnProc;
    if (HPROPSHEETPAGE h = CreatePropertySheetPageA(&page)) pages[count++] = h;
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_USECALLBACK | PSH_HASHELP;
  header.hwndParent = hwndParent;
  header.hInstance = HostModule;
  header.pszCaption = "Settings";
  header.nPages = count;
  header.nStartPage = 0;
  header.phpage = pages;
  header.pfnCallback = maNotebookSheetProc;
  copyText(NotebookText, pRequest->pObject->szDescription);
  g_block = nullptr;
  g_closedBlock = nullptr;
  PropertySheetA(&header);

  // Every page is gone with the sheet: only now are the block, the view and
  // the page data released, so that no page's last messages reach freed
  // memory.
  if (g_block) {
    if (IsWindow(g_block->hwndTop)) SetWindowLongPtrA(g_block->hwndTop, GWLP_USERDATA, 0);
    maDialogBlocks().release(g_block);
    destroySettingsView(g_block);
    maReleaseNotebookMemory(g_block);
    g_block = nullptr;
    g_closedBlock = nullptr;
  }
  if (g_handOver) {  // the sheet never started
    maFreeRecordTree(g_handOver->pRecord, 0);
    free(g_handOver);
    g_handOver = nullptr;
  }
  if (NotebookResult == 1) {
    copyText(pRequest->pObject->szDescription, NotebookText);
  }
  maFreeObjectInfo();
  return fn.ret(NotebookResult);
}
