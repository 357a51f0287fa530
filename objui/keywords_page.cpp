// The notebook's keywords page: attribute 2 as a list, with the additions
// and removals made since it was read, sent in the order made.
#define QRVN_MODULE "keywords_page"
#include <stdlib.h>
#include <string.h>

#include "growing_list.h"
#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "qrvnbdw.h"
#include "window_utils.h"

// The list's horizontal extent (the criteria list's routine).
extern "C" void maSetLBVScroll(HWND hwndList, u32 ulMargin, u32 ulCharacters, u32 ulWide);

namespace {

// Keeps the page in two lists beside the list box: hStored has the values last known from the
// server, hChanges the edits not yet sent, and the list box shows the first with the second
// applied. maInitKeywordsPage has the values read and fills the box through resetKeywordsPage.
// maControlsKeywordsPage then queues each edit and changes the box alongside.
// maApplyKeywordsChanges sends the queue from the front and takes the box as the new hStored. Page
// data and its window must exist before the controls are handled.
constexpr u32 kValueSize = 51;
constexpr u32 kValuesAtFirst = 100;
constexpr u32 kValuesMore = 10;
constexpr u32 kEditMask = 0x79;
// The numbers go to ooSetObjectAttribute as they are, so they cannot be renumbered freely.
// VALUE_STORED is not sent, because entries of hStored stay local.
enum ValueOperation : u16 { VALUE_STORED = 0, VALUE_ADD = 1, VALUE_REMOVE = 3 };

#pragma pack(push, 1)
// Packed to 2 + 51 = 53 bytes; entries enter the lists with exactly this size.
struct ValueEntry {
  u16 usOperation;
  char szValue[kValueSize];
};
#pragma pack(pop)

struct KeywordsPageData {
  PageDataHead head;
  BdListHandle hStored;   // operation 0: as on the server
  BdListHandle hChanges;  // operations 1 and 3, in the order made
};

KeywordsPageData* dataOf(SettingsViewBlock* b) { return static_cast<KeywordsPageData*>(maPageData(b, SLOT_KEYWORDS)); }
// Needs a block with a notebook view; there is no check for null here.
ObjectRecord* recordOf(SettingsViewBlock* b) { return maNotebookView(b)->pRecord; }

// Cuts the value to 50 characters, and the zeroed entry supplies the terminator, so szValue can be
// used as a string whatever the length of the source.
ValueEntry entry(u16 usOperation, const char* pszValue) {
  ValueEntry e = {};
  e.usOperation = usOperation;
  memcpy(e.szValue, pszValue, strnlen(pszValue, kValueSize - 1));
  return e;
}

bool append(BdListHandle list, const ValueEntry& e) { return bdAppendListEntry(list, &e, sizeof e, nullptr) == BD_OK; }

void emptyList(BdListHandle list) {
  if (list) bdEmptyList(list);
}

void showFailure(SettingsViewBlock* b, const char* pszTag, u32 ulCaption, u16 rc) {
  if (QRVN_ERRPT("MA", pszTag))
    maDisplayKDXMessage(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, recordOf(b)->pszName, ulCaption, rc);
}

// Reads the values into hStored and drops any queued changes. The page data is made at the first
// read and reused later. False means that the values are missing or incomplete.
bool retrieveKeywordsInfo(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maRetrieveKeywordsInfo");
  SettingsViewData* view = maNotebookView(b);
  if (!view || !view->pPages) return false;
  KeywordsPageData* d = dataOf(b);
  if (!d) {
    d = static_cast<KeywordsPageData*>(calloc(1, sizeof(KeywordsPageData)));
    if (!d || bdCreateList(&d->hStored) != BD_OK || bdCreateList(&d->hChanges) != BD_OK) {
      // Copes with every stage of the failure: no data at all, or data with one or both handles
      // still null.
      maFreeKeywordsData(d);
      if (QRVN_ERRPT("MA", "ALLOC_ERROR"))
        maDisplayMessageID(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, view->pRecord->pszName,
                           STR_CAPTION_READ_SETTINGS, STR_MSG_NO_MEMORY, nullptr);
      return false;
    }
    // Entered in the slot only when both lists exist, so dataOf never gives half-built data.
    view->pPages->apSlot[SLOT_KEYWORDS] = d;
  }
  emptyList(d->hStored);
  emptyList(d->hChanges);
  const char* id = view->pRecord->pszObjectId;
  // Sizes are in whole values of 51 bytes: 5100 bytes at first, 510 more at a time. The function
  // passed in does one read into a buffer of the length it is given.
  GrowingResult values = maGrowingRead(
      kValuesAtFirst * kValueSize, kValuesMore * kValueSize, kValueSize,
      [&](u32 len, void* buf, u32* needed, u32* count) {
        return ooRtvObjectAttribute(1, CurrentConversation, id, ATTR_KEYWORDS, len, needed, count, buf);
      },
      maCheckedRealloc);
  bool ok = values.usRc == 0;
  if (values.fNoMemory) {
    if (QRVN_ERRPT("MA", "REALLOC_ERROR"))
      maDisplayMessageID(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, view->pRecord->pszName,
                         STR_CAPTION_READ_SETTINGS, STR_MSG_NO_MEMORY, nullptr);
  } else if (!ok) {
    showFailure(b, "QUERY_ERROR", STR_CAPTION_READ_SETTINGS, values.usRc);
  }
  const char* text = static_cast<const char*>(values.pBuffer);
  // Values lie 51 bytes apart, the third at offset 102. The last byte of each copy is set to 0, so
  // a value that fills its place without a terminator is cut to 50 characters.
  for (u32 i = 0; ok && i < values.ulCount; ++i) {
    char value[kValueSize];
    memcpy(value, text + i * kValueSize, kValueSize);
    value[kValueSize - 1] = 0;
    ok = append(d->hStored, entry(VALUE_STORED, value));
  }
  free(values.pBuffer);
  return ok;
}

HWND control(const KeywordsPageData* d, int id) { return GetDlgItem(d->head.hwndPage, id); }

void enableKeywordControls(SettingsViewBlock* b, const KeywordsPageData* d) {
  // All the bits of 0x79 must be present: a mask of 0x78 lacks the lowest one and leaves both
  // buttons disabled.
  const bool may = (recordOf(b)->ulMask & kEditMask) == kEditMask;
  const bool add = may && GetWindowTextLengthA(control(d, CTL_KEYWORDS_NEW)) > 0;
  EnableWindow(control(d, CTL_KEYWORDS_ADD), add);
  // LB_GETSELCOUNT answers LB_ERR for a single-selection list box, so Remove depends on the list
  // allowing multiple selection.
  EnableWindow(control(d, CTL_KEYWORDS_REMOVE),
               may && SendMessageA(control(d, CTL_KEYWORDS_LIST), LB_GETSELCOUNT, 0, 0) > 0);
  bdSetTabstop(control(d, CTL_KEYWORDS_REMOVE), !add);
}

// Returns the page to hStored and forgets the queued edits. Without page data or a window there is
// nothing to refill, which counts as success.
bool resetKeywordsPage(SettingsViewBlock* b) {
  KeywordsPageData* d = dataOf(b);
  if (!d) return true;
  d->head.ulChanged = 0;
  if (!d->head.hwndPage) return true;
  emptyList(d->hChanges);
  HWND list = control(d, CTL_KEYWORDS_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  void* p = nullptr;
  for (u16 rc = bdFirstListEntry(d->hStored, &p); rc == BD_OK && p; rc = bdNextListEntry(d->hStored, p, &p)) {
    // A negative answer is LB_ERR or LB_ERRSPACE.
    if (SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<ValueEntry*>(p)->szValue)) < 0 &&
        QRVN_ERRPT("MA", "LISTBOX_ERROR")) {
      maDisplayMessageID(HostModule, d->head.hwndPage, MSG_STYLE_ERROR, recordOf(b)->pszName,
                         STR_CAPTION_SHOW_SETTINGS, STR_MSG_LIST_FAILED, nullptr);
      return false;
    }
  }
  enableKeywordControls(b, d);
  return true;
}

// Queues the edit before touching the list box, so that a failed append leaves the box and the
// typed text as they were. Nothing looks for duplicates: the same text added twice gives two
// entries and two lines.
void addKeyword(SettingsViewBlock* b, KeywordsPageData* d) {
  char text[kValueSize] = {};
  GetWindowTextA(control(d, CTL_KEYWORDS_NEW), text, sizeof text);
  if (!text[0]) return;
  if (!append(d->hChanges, entry(VALUE_ADD, text))) {
    showFailure(b, "LINKLIST_ERROR", STR_CAPTION_SAVE_SETTINGS, OS_RC_NO_MEMORY);
    return;
  }
  d->head.ulChanged = 1;
  SendMessageA(control(d, CTL_KEYWORDS_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SetWindowTextA(control(d, CTL_KEYWORDS_NEW), "");
  SetFocus(control(d, CTL_KEYWORDS_NEW));
}

// Undoes an add of the same value still waiting, or records the removal.
void removeValue(SettingsViewBlock* b, KeywordsPageData* d, const char* pszValue) {
  void* p = nullptr;
  for (u16 rc = bdFirstListEntry(d->hChanges, &p); rc == BD_OK && p; rc = bdNextListEntry(d->hChanges, p, &p)) {
    const auto* e = static_cast<const ValueEntry*>(p);
    // The comparison is exact, including case. Adding "Tax" and removing it again leaves the queue
    // empty, so the server hears of neither; removing a stored "Tax" queues operation 3. One call
    // undoes one add, and the loop must end here because p has been deleted.
    if (e->usOperation == VALUE_ADD && strcmp(e->szValue, pszValue) == 0) {
      bdDeleteListEntry(d->hChanges, p);
      return;
    }
  }
  if (!append(d->hChanges, entry(VALUE_REMOVE, pszValue)))
    showFailure(b, "LINKLIST_ERROR", STR_CAPTION_SAVE_SETTINGS, OS_RC_NO_MEMORY);
}

void removeKeywords(SettingsViewBlock* b, KeywordsPageData* d) {
  HWND list = control(d, CTL_KEYWORDS_LIST);
  // From the last item down, so that deleting leaves the other places.
  for (LRESULT i = SendMessageA(list, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
    if (SendMessageA(list, LB_GETSEL, i, 0) <= 0) continue;
    char text[kValueSize] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(kValueSize))
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    // The text has to be fetched before the line is deleted, since from then on i names another
    // item.
    removeValue(b, d, text);
    SendMessageA(list, LB_DELETESTRING, i, 0);
  }
  // Set even when the removals merely undid waiting adds; the next apply then finds an empty queue
  // and sends nothing.
  d->head.ulChanged = 1;
  SetFocus(list);
}

}  // namespace

void maInitKeywordsPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitKeywordsPage");
  WaitCursor wait;
  auto* d = static_cast<KeywordsPageData*>(maPageDataToShow(b, SLOT_KEYWORDS, retrieveKeywordsInfo));
  if (!d) return;
  // Must come before the calls below, because control() looks for the controls in this window.
  d->head.hwndPage = b->hwndCurrent;
  maSetLBVScroll(control(d, CTL_KEYWORDS_LIST), 0, 50, 1);
  resetKeywordsPage(b);
}

void maControlsKeywordsPage(SettingsViewBlock* b) {
  KeywordsPageData* d = dataOf(b);
  if (!d || !d->head.hwndPage) return;
  switch (b->ulControlId) {
    case CTL_KEYWORDS_ADD: addKeyword(b, d); break;
    case CTL_KEYWORDS_REMOVE: removeKeywords(b, d); break;
    default: break;  // a selection or a typed text: only the buttons follow
  }
  // Comes after the edit, because adding empties the text and removing clears the selection, and
  // both decide which buttons are enabled.
  enableKeywordControls(b, d);
  maTellSheetChanged(b, d->head.hwndPage);
}

u32 maKeywordsSectionChanged(SettingsViewBlock* b) {
  const KeywordsPageData* d = dataOf(b);
  return d ? d->head.ulChanged : 0;
}

u32 maApplyKeywordsChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyKeywordsChanges");
  KeywordsPageData* d = dataOf(b);
  if (!d || maNothingToApply(&d->head)) return fn.ret<u32>(1);
  const ObjectRecord* r = recordOf(b);
  void* p = nullptr;
  // Takes the first entry each time rather than stepping on, because the entry just sent is
  // deleted. With A, B and C queued and B refused, A is gone and will not be sent twice, B and C
  // stay, and ulChanged remains set.
  while (bdFirstListEntry(d->hChanges, &p) == BD_OK && p) {
    const auto* e = static_cast<const ValueEntry*>(p);
    const u16 rc = ooSetObjectAttribute(1, CurrentConversation, r->pszObjectId, ATTR_KEYWORDS, e->usOperation,
                                        e->szValue, nullptr);
    if (rc != 0 && QRVN_ERRPT("MA", "SET_ERROR")) {
      // The caption names the keyword; it and the later ones wait for the
      // next apply.
      maDisplayKDXMessage(HostModule, d->head.hwndPage, MSG_STYLE_ERROR, e->szValue, STR_CAPTION_SAVE_SETTINGS, rc);
      return fn.ret<u32>(0);
    }
    bdDeleteListEntry(d->hChanges, p);
  }
  // The values are taken from the list box without another read: after a complete send it shows
  // what the server should hold, and a later reset returns to this state.
  emptyList(d->hStored);
  HWND list = control(d, CTL_KEYWORDS_LIST);
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[kValueSize] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(kValueSize))
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    append(d->hStored, entry(VALUE_STORED, text));
  }
  d->head.ulChanged = 0;
  return fn.ret<u32>(1);
}

// Accepts null and partly built data. The lists go first, since their handles are stored in the
// block.
void maFreeKeywordsData(void* pData) {
  auto* d = static_cast<KeywordsPageData*>(pData);
  if (!d) return;
  if (d->hStored) bdDestroyList(d->hStored);
  if (d->hChanges) bdDestroyList(d->hChanges);
  free(d);
}
