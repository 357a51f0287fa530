// The notebook's two search criteria pages: the scope and the container
// searched, and the criteria in the search dialog's editor. They write the
// whole stored record back on apply.
#define QRVN_MODULE "criteria_pages"
#include <stdlib.h>
#include <string.h>

#include "criteria_editor.h"
#include "host_exports.h"
#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "search_dates.h"
#include "type_tables.h"
#include "window_utils.h"

namespace {

constexpr u32 kEditMask = 0x79;  // the authority bits that editing needs

// One block serves both pages and sits in SLOT_CRITERIA. It starts zeroed, and a page's window is
// entered only once that page could read the criteria. A null window therefore tells the apply
// step to leave that page's part of the record as it was stored.
struct CriteriaPageData {
  u32 ulScopeChanged;
  u32 ulCriteriaChanged;
  HWND hwndScopePage;
  HWND hwndCriteriaPage;
};

// Each bit of the mask must be set, not just one: an ulMask of 0x78 gives 0x78 here, which differs
// from 0x79, so editing is refused. A window without a view may not edit either.
bool mayEdit(HWND hwndPage) {
  SettingsViewData* view = maNotebookView(maNotebookBlock(hwndPage));
  return view && (view->pRecord->ulMask & kEditMask) == kEditMask;
}

const char* searchName(HWND hwndPage) {
  SettingsViewData* view = maNotebookView(maNotebookBlock(hwndPage));
  return view ? view->pRecord->pszName : nullptr;
}

// The values are positional and must stay in the order of CriteriaEditorIds. mayEdit and
// searchName are handed over as functions that find the record from the page window, so this
// constant holds nothing of a particular notebook.
const CriteriaEditorIds kPageEditor = {
    CTL_CRIT2_CRITERIA, CTL_CRIT2_REMOVE, CTL_CRIT2_AND,        CTL_CRIT2_OR,        CTL_CRIT2_FIELD,
    CTL_CRIT2_OPERATOR, CTL_CRIT2_VALUE,  CTL_CRIT2_VALUE_LIST, 0,                   0,
    CTL_CRIT2_REMOVE,   STR_ADD_FIRST_CRITERION, STR_CRIT2_AND, STR_CAPTION_ADD_CRITERION, STR_MSG_LIST_FAILED, mayEdit,
    STR_CAPTION_SHOW_SETTINGS, searchName,
};

CriteriaPageData* dataOf(SettingsViewBlock* b) { return static_cast<CriteriaPageData*>(maPageData(b, SLOT_CRITERIA)); }
// Follows the view without a test, so call it only after retrieveCriteriaInfo succeeded or the
// view was checked.
ObjectRecord* recordOf(SettingsViewBlock* b) { return maNotebookView(b)->pRecord; }
bool temporary(const ObjectRecord* r) { return (r->usFlags & OR_TEMPORARY_SEARCH) != 0; }

// The page data, and the record read unless it was; false when the page is
// to stay empty.
bool retrieveCriteriaInfo(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maRetrieveCriteriaInfo");
  SettingsViewData* view = maNotebookView(b);
  if (!view || !view->pPages) return false;
  ObjectRecord* r = view->pRecord;
  // Whichever of the two pages is shown first does the reading; the other finds the slot filled.
  // The slot stays filled after a failed read as well, so the read is not repeated and the result
  // then depends on pCriteria alone.
  if (!dataOf(b)) {
    view->pPages->apSlot[SLOT_CRITERIA] = calloc(1, sizeof(CriteriaPageData));
    if (!dataOf(b)) {
      maDisplayMessageID(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_READ_SETTINGS,
                         STR_MSG_NO_MEMORY, nullptr);
      return false;
    }
    // A temporary search container holds its criteria itself.
    if (!temporary(r) && !maGetCriteria(b->hwndCurrent, r)) return false;
    if (r->pCriteria) maMatchValueRows(r->pCriteria);
  }
  return r->pCriteria != nullptr;
}

}  // namespace

void maInitCriteria1Page(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitCriteria1Page");
  WaitCursor wait;
  if (!retrieveCriteriaInfo(b)) return;
  CriteriaPageData* d = dataOf(b);
  HWND page = b->hwndCurrent;
  d->hwndScopePage = page;
  SendDlgItemMessageA(page, CTL_CRIT1_CONTAINER, EM_SETREADONLY, TRUE, 0);
  const SearchCriteriaRecord* c = recordOf(b)->pCriteria;
  // Room for 50 characters and the terminator, which is set again after the call. If the name
  // cannot be read, the field is left alone and the page still comes up.
  char name[51] = {};
  if (ooRtvObjectAttribute(1, CurrentConversation, c->szContainerId, ATTR_NAME, sizeof name, nullptr, nullptr, name) ==
      0) {
    name[sizeof name - 1] = 0;
    SetDlgItemTextA(page, CTL_CRIT1_CONTAINER, name);
  }
  // usScope is the index into this array: 0 the container, 1 the levels below, 2 all. A stored
  // value above 2 checks no button. The apply step gets the same index back from the button's
  // place in the group, so the order here must match the order of the controls.
  const int scopes[] = {CTL_CRIT1_SCOPE_CONTAINER, CTL_CRIT1_SCOPE_BELOW, CTL_CRIT1_SCOPE_ALL};
  if (c->usScope <= 2) CheckRadioButton(page, CTL_CRIT1_SCOPE_CONTAINER, CTL_CRIT1_SCOPE_ALL, scopes[c->usScope]);
  // Cleared last, because the window is already recorded and a command arriving while the controls
  // were being filled would have counted as a change.
  d->ulScopeChanged = 0;
}

void maControlsCriteria1Page(SettingsViewBlock* b) {
  // A page that could not read the criteria was never recorded: its
  // buttons change nothing.
  CriteriaPageData* d = dataOf(b);
  if (!d || d->hwndScopePage != b->hwndCurrent) return;
  d->ulScopeChanged = 1;
  maTellSheetChanged(b, b->hwndCurrent);
}

void maInitCriteria2Page(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitCriteria2Page");
  WaitCursor wait;
  if (!retrieveCriteriaInfo(b)) return;
  CriteriaPageData* d = dataOf(b);
  HWND page = b->hwndCurrent;
  // The page's date parts are always month, day, year.
  maAssignDateControls(0);
  maFillEditorFields(page, kPageEditor);
  const SearchCriteriaRecord* c = recordOf(b)->pCriteria;
  maShowCriteria(page, kPageEditor, c->aCriteria, c->usCount);
  maSetEditorState(page, kPageEditor, true, true);
  // From here on the page's commands are the user's.
  d->hwndCriteriaPage = page;
  d->ulCriteriaChanged = 0;
  // Without the server's date the page stays in use: the criteria are shown and the window is
  // recorded, so its commands still count. Only the last call for the editor's state is skipped.
  if (const u16 rc = maSetDatePartsToToday(b)) {
    maDisplayKDXMessage(HostModule, page, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_SERVER_DATE, rc);
    return;
  }
  maSetEditorState(page, kPageEditor, false, true);
}

void maControlsCriteria2Page(SettingsViewBlock* b) {
  CriteriaPageData* d = dataOf(b);
  // The window is recorded only after the editor was filled, so commands caused by filling a new
  // page end here.
  if (!d || d->hwndCriteriaPage != b->hwndCurrent) return;
  HWND page = b->hwndCurrent;
  const int id = static_cast<int>(b->ulControlId);
  // The router lets only clicks of the buttons through.
  if (id == CTL_CRIT2_AND || id == CTL_CRIT2_OR) {
    // A refused criterion changes nothing, so neither the flag is set nor the sheet told. OR
    // passes 1, AND passes 0.
    if (!maAddCriterion(page, kPageEditor, id == CTL_CRIT2_OR ? 1 : 0)) return;
    d->ulCriteriaChanged = 1;
  } else if (id == CTL_CRIT2_REMOVE) {
    maRemoveCriterion(page, kPageEditor);
    d->ulCriteriaChanged = 1;
  } else if (!maEditorCommand(b, kPageEditor, id, static_cast<int>(b->ulNotifyCode))) {
    return;
  }
  maTellSheetChanged(b, page);
}

// Must run while the page still has its child windows, since the items are reached through the
// list control.
void maDestroyCriteria2Page(SettingsViewBlock* b) { maFreeCriteriaItems(GetDlgItem(b->hwndCurrent, CTL_CRIT2_CRITERIA)); }

u32 maCriteriaSectionChanged(SettingsViewBlock* b) {
  const CriteriaPageData* d = dataOf(b);
  return d ? (d->ulScopeChanged | d->ulCriteriaChanged) : 0;
}

// Builds the new record in a copy and replaces the stored one only at the end. A failure on the
// way leaves both the record and the change flags as they were, so the next apply tries again.
// Nothing changed, or no criteria read, counts as success.
u32 maApplyCriteriaChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyCriteriaChanges");
  CriteriaPageData* d = dataOf(b);
  ObjectRecord* r = maNotebookView(b) ? recordOf(b) : nullptr;
  if (!maCriteriaSectionChanged(b) || !r || !r->pCriteria) return fn.ret<u32>(1);
  SearchCriteriaRecord copy = *r->pCriteria;
  // A change flag is set only for a recorded page, so one of the two windows is there to own the
  // messages.
  HWND owner = d->hwndCriteriaPage ? d->hwndCriteriaPage : d->hwndScopePage;
  if (d->hwndScopePage) {
    copy.usScope = static_cast<u16>(maBMQueryCheckIndex(d->hwndScopePage, CTL_CRIT1_SCOPE_CONTAINER));
    // An ordinary search takes its container afresh from the server at each apply of the scope
    // page; a temporary one keeps the id already in its record.
    if (!temporary(r)) {
      const u16 rc = ooRtvObjectAttribute(1, CurrentConversation, r->pszObjectId, ATTR_CONTAINER,
                                          sizeof copy.szContainerId, nullptr, nullptr, copy.szContainerId);
      copy.szContainerId[sizeof copy.szContainerId - 1] = 0;
      if (rc != 0) {
        maDisplayKDXMessage(HostModule, owner, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
        return fn.ret<u32>(0);
      }
    }
  }
  if (d->hwndCriteriaPage) {
    // Cleared first so that a shorter list leaves no old entries behind: with five criteria stored
    // and three now in the list, entries four and five become zero. The length depends on the
    // count and is worked out again with it.
    memset(copy.aCriteria, 0, sizeof copy.aCriteria);
    copy.usCount = maCopyCriteria(GetDlgItem(d->hwndCriteriaPage, CTL_CRIT2_CRITERIA), copy.aCriteria);
    copy.ulLength = searchCriteriaSize(copy.usCount);
  }
  // A temporary search is not written to the server; its new criteria live only in the record in
  // memory.
  if (!temporary(r)) {
    const u16 rc = ooSetObjectAttribute(1, CurrentConversation, r->pszObjectId, ATTR_SEARCH_CRITERIA, 0,
                                        reinterpret_cast<const char*>(&copy), nullptr);
    if (rc != 0) {
      maDisplayKDXMessage(HostModule, owner, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
      return fn.ret<u32>(0);
    }
  }
  *r->pCriteria = copy;
  // Both flags go together, since the one record just stored covers both pages.
  d->ulScopeChanged = d->ulCriteriaChanged = 0;
  return fn.ret<u32>(1);
}
