// Export #9: the property notebook of one server object, a property sheet
// of pages from the host's module, applied in one fixed order.
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/layout.h"
#include "qrvn/qrvnmdw.h"
#include "settings_view_block.h"

#pragma pack(push, 1)
// What the export hands the sheet's callback: the object's record.
struct NotebookHandOver {
  u16 usSize;  // 4
  ObjectRecord* pRecord;
};
#pragma pack(pop)
QRVN_LAYOUT_P(NotebookHandOver, 6, 1);
QRVN_AT_P(NotebookHandOver, pRecord, 2, 0);

// The data slots of the page kinds; slot 0 holds the sheet window.
enum PageSlot : u16 {
  SLOT_SHEET = 0,
  SLOT_RESERVED = 1,
  SLOT_KEYWORDS = 2,
  SLOT_AUTHORITY = 3,
  SLOT_THUMBNAIL = 4,
  SLOT_GENERAL = 5,
  SLOT_MULTIMEDIA = 6,
  SLOT_DIGITAL = 7,
  SLOT_CRITERIA = 8,
  SLOT_DEVICE = 9,
  PAGE_SLOTS = 10,
};

struct PageDataTable {
  void* apSlot[PAGE_SLOTS];
};

enum ViewFlag : u16 { VIEW_CREATED = 2, VIEW_ON_TARGET = 16 };

struct SettingsViewData {
  ObjectRecord* pRecord;
  u32 ulReserved;
  PageDataTable* pPages;
  u32 aulReserved[2];
  u16 usFlags;  // ViewFlag
  u16 usFour;
  u16 usZero;
};

// How every page's data begins.
struct PageDataHead {
  u32 ulChanged;
  HWND hwndPage;
};

enum NotebookKind : u32 {
  KIND_FOLDER = 1,
  KIND_SEQUENCE = 2,
  KIND_MEDIA = 3,
  KIND_SEARCH = 4,
  KIND_AUTHORITY = 5,
  KIND_TYPELESS = 6,
  KIND_DEVICE = 7,
};

// The notebook of the running export: one at a time.
extern u32 NotebookResult;
extern char NotebookText[51];
extern u32 NameLocked;

#ifdef __cplusplus
extern "C" {
#endif

u32 maCreateXxxxSWMomNotebook(NotebookRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndParent,
                              u32 ulObjectTypeNumber, const char* pszTitleSuffix);  // #9
// The kind of notebook an object type number gets.
u32 maNotebookKind(u32 ulObjectTypeNumber);

#ifdef __cplusplus
}
#endif

// The notebook's view and page data, from a page's window (its parent is
// the sheet); null when there is none.
SettingsViewBlock* maNotebookBlock(HWND hwndPage);
// The block that the page's sheet let go of when its owner closed during
// the sheet's apply or cancel; null otherwise. Only what the page's own
// controls hold is released with it.
SettingsViewBlock* maClosedNotebookBlock(HWND hwndPage);
SettingsViewData* maNotebookView(SettingsViewBlock* pBlock);
// A page kind's data slot, null when the page was never opened.
void* maPageData(SettingsViewBlock* pBlock, PageSlot slot);
// A page's data as its initialisation finds it: made by the page's
// retrieve routine while the slot is empty (a failure that the error point
// "RETRIEVE_ERROR" does not let pass leaves the page empty); null for none.
void* maPageDataToShow(SettingsViewBlock* pBlock, PageSlot slot, bool (*pfnRetrieve)(SettingsViewBlock*));
// A page's zeroed data of the size; null without a view, or without memory
// (shown unless the error point "ALLOC_ERROR" lets it pass).
void* maNewPageData(SettingsViewBlock* pBlock, size_t size);
// Whether a page's apply has nothing to send: no data, no change, or a
// page that was never shown (whose change is then dropped).
bool maNothingToApply(PageDataHead* pHead);
// The notebook's title, as the sheet's start gave it, set again.
void maRestoreNotebookTitle(SettingsViewBlock* pBlock);
// The sheet told that the page has something to apply (Apply enabled).
void maTellSheetChanged(SettingsViewBlock* pBlock, HWND hwndPage);
// A page records a change: its changed word set, the sheet told.
void maPageChanged(SettingsViewBlock* pBlock, PageDataHead* pHead);

// Releases a block of the notebook (its block, view, table or page data);
// the test build may keep it, filled with a pattern, to see later uses.
void maReleaseNotebookMemory(void* p);
// Whether the block is one that the notebook has released (test build).
bool maIsReleasedNotebookMemory(const void* p);

// PSN_APPLY applies the changed pages; PSN_RESET asks first when a page has
// changed and, on Yes, applies them and turns the control id into PSN_APPLY.
void maButtonsSettingsView(SettingsViewBlock* pBlock);
// Whether any page reports a change.
u32 maCheckChanged(SettingsViewBlock* pBlock);
// The changed pages applied in the fixed order, then the object's authority
// read again; 0 when it stopped at a failure.
u32 maApplyChanges(SettingsViewBlock* pBlock);
