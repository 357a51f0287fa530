// The page kinds of the notebook: their templates, help, routers and the
// routines through which the frame initialises, routes, tests and applies
// them; and the one procedure that every page runs.
#pragma once
#include <windows.h>

#include "notebook.h"

struct ControlHelp {
  u16 usControlId;
  u16 usHelpId;
};

// A control of the page's router and the notification codes it takes.
struct PageRoute {
  u16 usControlId;
  u16 ausCodes[2];  // 0xFFFF: no code
};

struct NotebookPage {
  const char* pszTemplate;
  DLGPROC pfnProc;
  u32 ulHelpContext;
  const ControlHelp* pHelp;
  u16 usHelpCount;
  const PageRoute* pRoutes;
  u16 usRouteCount;
  PageSlot slot;
  void (*pfnInit)(SettingsViewBlock*);      // null: nothing to fill yet
  void (*pfnControls)(SettingsViewBlock*);
  u32 (*pfnChanged)(SettingsViewBlock*);   // 0 when its data does not exist
  u32 (*pfnApply)(SettingsViewBlock*);     // 1, or 0 after its own message
  void (*pfnDestroy)(SettingsViewBlock*);  // what the page's own controls hold
};

enum NotebookPageIndex : u16 {
  PAGE_INDEX_GENERAL,
  PAGE_INDEX_KEYWORDS,
  PAGE_INDEX_PUBLIC,
  PAGE_INDEX_USER,
  PAGE_INDEX_OWNER,
  PAGE_INDEX_THUMBNAIL,
  PAGE_INDEX_MULTIMEDIA,
  PAGE_INDEX_CRITERIA_1,
  PAGE_INDEX_CRITERIA_2,
  PAGE_INDEX_DIGITAL,
  PAGE_INDEX_DEVICE,
  NOTEBOOK_PAGE_COUNT,
};
extern const NotebookPage NotebookPages[NOTEBOOK_PAGE_COUNT];
// Whether a kind has the page (in the order of NotebookPages).
bool maKindHasPage(u32 ulKind, u16 usPage);

// What every page procedure does with a message; fFirst for the first page
// of the notebook, which also applies, asks at Cancel and sets the title.
INT_PTR maRunPage(const NotebookPage& page, bool fFirst, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The general page's routines.
void msInitGeneralPage(SettingsViewBlock* pBlock);
void maControlsGeneralPage(SettingsViewBlock* pBlock);
u32 maGeneralSectionChanged(SettingsViewBlock* pBlock);
u32 maApplyGeneralChanges(SettingsViewBlock* pBlock);
void maFreeGeneralData(void* pData);

// The keywords page's routines.
void maInitKeywordsPage(SettingsViewBlock* pBlock);
void maControlsKeywordsPage(SettingsViewBlock* pBlock);
u32 maKeywordsSectionChanged(SettingsViewBlock* pBlock);
u32 maApplyKeywordsChanges(SettingsViewBlock* pBlock);
void maFreeKeywordsData(void* pData);

// The multimedia page's routines.
void maInitMultimediaPage(SettingsViewBlock* pBlock);
void maControlsMultimediaPage(SettingsViewBlock* pBlock);
u32 maMultimediaSectionChanged(SettingsViewBlock* pBlock);
u32 maApplyMultimediaChanges(SettingsViewBlock* pBlock);
void maFreeMultimediaData(void* pData);

// The thumbnail page's routines.
void maInitThumbnailPage(SettingsViewBlock* pBlock);
void maControlsThumbnailPage(SettingsViewBlock* pBlock);
void maDestroyThumbnailPage(SettingsViewBlock* pBlock);
u32 maThumbnailSectionChanged(SettingsViewBlock* pBlock);
u32 maApplyThumbnailChanges(SettingsViewBlock* pBlock);
void maFreeThumbnailData(void* pData);

// The digital page's routines.
void maInitDigitalPage(SettingsViewBlock* pBlock);
void maControlsDigitalPage(SettingsViewBlock* pBlock);
u32 maDigitalSectionChanged(SettingsViewBlock* pBlock);
u32 maApplyDigitalChanges(SettingsViewBlock* pBlock);

// The device page's routines, and the checks of a time for a row of the
// time formats: digits only, a time of at most so many fields.
void maInitDevicePage(SettingsViewBlock* pBlock);
void maControlsDevicePage(SettingsViewBlock* pBlock);
u32 maDeviceSectionChanged(SettingsViewBlock* pBlock);
u32 maApplyDeviceChanges(SettingsViewBlock* pBlock);
extern "C" u32 maValidTimeFormat(const char* pszText, u32 ulRow);
extern "C" u32 maValidLong(const char* pszText);
extern "C" u32 maValidTime(const char* pszText, u32 ulMaxFields);

// The search criteria pages' routines.
void maInitCriteria1Page(SettingsViewBlock* pBlock);
void maControlsCriteria1Page(SettingsViewBlock* pBlock);
void maInitCriteria2Page(SettingsViewBlock* pBlock);
void maControlsCriteria2Page(SettingsViewBlock* pBlock);
void maDestroyCriteria2Page(SettingsViewBlock* pBlock);
u32 maCriteriaSectionChanged(SettingsViewBlock* pBlock);
u32 maApplyCriteriaChanges(SettingsViewBlock* pBlock);
