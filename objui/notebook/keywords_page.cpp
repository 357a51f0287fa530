// The notebook's keywords page: attribute 2 as a list.
#define QRVN_MODULE "keywords_page"
#include <stdlib.h>

#include "notebook_pages.h"
#include "qrvn/object_attributes.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "value_lists.h"

// The list's horizontal extent (the criteria list's routine).
extern "C" void maSetLBVScroll(HWND hwndList, u32 ulMargin, u32 ulCharacters, u32 ulWide);

namespace {

// The zero stands where the languages group of the multimedia page names its combo box; keywords
// are typed into CTL_KEYWORDS_NEW instead.
const ValueListGroup kKeywords = {ATTR_KEYWORDS,   CTL_KEYWORDS_LIST,   CTL_KEYWORDS_NEW, 0,
                                  CTL_KEYWORDS_ADD, CTL_KEYWORDS_REMOVE, "SET_ERROR"};

struct KeywordsPageData {
  PageDataHead head;
  ValueListState keywords;
};

KeywordsPageData* dataOf(SettingsViewBlock* b) { return static_cast<KeywordsPageData*>(maPageData(b, SLOT_KEYWORDS)); }

bool retrieveKeywordsInfo(SettingsViewBlock* b) {
  SettingsViewData* view = maNotebookView(b);
  if (!view || !view->pPages) return false;
  auto* d = static_cast<KeywordsPageData*>(maNewPageData(b, sizeof(KeywordsPageData)));
  if (!d) return false;
  if (!maReadValues(b, kKeywords, &d->keywords)) {
    // The data is not in its slot yet, so nobody else would release it. The block starts zeroed,
    // which lets the normal release routine take a half-read one.
    maFreeKeywordsData(d);
    return false;
  }
  view->pPages->apSlot[SLOT_KEYWORDS] = d;
  return true;
}

}  // namespace

void maInitKeywordsPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitKeywordsPage");
  WaitCursor wait;
  auto* d = static_cast<KeywordsPageData*>(maPageDataToShow(b, SLOT_KEYWORDS, retrieveKeywordsInfo));
  if (!d) return;
  d->head.hwndPage = b->hwndCurrent;
  maSetLBVScroll(GetDlgItem(d->head.hwndPage, CTL_KEYWORDS_LIST), 0, 50, 1);
  maShowValues(b, d->head.hwndPage, kKeywords, &d->keywords);
  // Comes after maShowValues, so that filling the list does not leave the page marked as changed.
  d->head.ulChanged = 0;
}

void maControlsKeywordsPage(SettingsViewBlock* b) {
  KeywordsPageData* d = dataOf(b);
  if (!d || !d->head.hwndPage) return;
  // A selection or a typed text only moves the buttons; Add and Remove
  // change what apply sends.
  if (maValuesCommand(b, d->head.hwndPage, kKeywords, &d->keywords, static_cast<int>(b->ulControlId)))
    d->head.ulChanged = 1;
  // Sent for a mere selection too, so Apply can be enabled while ulChanged is still 0;
  // maNothingToApply then makes the apply return 1 without sending anything.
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
  // On failure ulChanged stays set, so the page still reports a change and a later apply tries the
  // list again.
  if (!maApplyValues(b, d->head.hwndPage, kKeywords, &d->keywords)) return fn.ret<u32>(0);
  d->head.ulChanged = 0;
  return fn.ret<u32>(1);
}

// Takes null, because destroySettingsView passes the slot of a page that was never opened. The
// values go first, since their state lies inside the block released after them.
void maFreeKeywordsData(void* pData) {
  auto* d = static_cast<KeywordsPageData*>(pData);
  if (!d) return;
  maFreeValues(&d->keywords);
  maReleaseNotebookMemory(d);
}
