// The notebook's multimedia page: the ESC values (attribute 10) and the
// languages (attribute 3) as lists.
#define QRVN_MODULE "multimedia_page"
#include <stdlib.h>

#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "qrvn/object_attributes.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "strings.h"
#include "type_tables.h"
#include "value_lists.h"

namespace {

// The two groups differ in where a new value comes from: ESC values are typed into CTL_MM_ESC_NEW,
// languages are picked from the combo box CTL_MM_LANGUAGE. Each has a zero in the other's place.
const ValueListGroup kEscValues = {ATTR_SELECTION_TEXTS, CTL_MM_ESC_LIST,   CTL_MM_ESC_NEW, 0,
                                   CTL_MM_ADD_ESC,       CTL_MM_REMOVE_ESC, "SET_ESC_ERROR"};
const ValueListGroup kLanguages = {ATTR_LANGUAGES,       CTL_MM_LANGUAGES,       0, CTL_MM_LANGUAGE,
                                   CTL_MM_ADD_LANGUAGE, CTL_MM_REMOVE_LANGUAGE, "SET_LANG_ERROR"};

struct MultimediaPageData {
  PageDataHead head;
  ValueListState languages;
  ValueListState escValues;
};

MultimediaPageData* dataOf(SettingsViewBlock* b) {
  return static_cast<MultimediaPageData*>(maPageData(b, SLOT_MULTIMEDIA));
}

bool retrieveMultimediaInfo(SettingsViewBlock* b) {
  SettingsViewData* view = maNotebookView(b);
  if (!view || !view->pPages) return false;
  auto* d = static_cast<MultimediaPageData*>(maNewPageData(b, sizeof(MultimediaPageData)));
  if (!d) return false;
  // ESC values are read first, and if that fails the languages are not read at all. Their state is
  // then still zeroed when maFreeMultimediaData releases both.
  if (!maReadValues(b, kEscValues, &d->escValues) || !maReadValues(b, kLanguages, &d->languages)) {
    maFreeMultimediaData(d);
    return false;
  }
  view->pPages->apSlot[SLOT_MULTIMEDIA] = d;
  return true;
}

// The languages to choose from, in table order: the item is the row.
void fillLanguages(SettingsViewBlock* b, HWND page) {
  HWND combo = GetDlgItem(page, CTL_MM_LANGUAGE);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (u16 row = 0; row < LANGUAGE_CODE_ROWS; ++row) {
    char label[256];
    if (!maLoadStringInto(HostModule, LanguageCodeTable[row].usLabelId, label, sizeof label)) {
      QRVN_ERRPT("MA", "L0AD_STRING_ERROR");
      // Stops rather than skips, because an item's index has to equal its table row: with row 3
      // left out, row 4 would become item 3 and every later language would be off by one. The rows
      // already added stay usable.
      break;
    }
    if (SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label)) < 0) {
      if (QRVN_ERRPT("MA", "COMBO_ERROR"))
        maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, maNotebookView(b)->pRecord->pszName,
                           STR_CAPTION_SAVE_SETTINGS, STR_MSG_COMBO_FAILED, nullptr);
      break;
    }
  }
  // Preselects the first language; on an empty combo box this selects nothing.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

}  // namespace

void maInitMultimediaPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitMultimediaPage");
  WaitCursor wait;
  auto* d = static_cast<MultimediaPageData*>(maPageDataToShow(b, SLOT_MULTIMEDIA, retrieveMultimediaInfo));
  if (!d) return;
  HWND page = b->hwndCurrent;
  fillLanguages(b, page);
  maShowValues(b, page, kEscValues, &d->escValues);
  maShowValues(b, page, kLanguages, &d->languages);
  // Recorded last: what the page showed is no change of the user's.
  d->head.hwndPage = page;
  // On a first showing maControlsMultimediaPage has ignored the filling, as hwndPage was still
  // null. On a later one the old window is still recorded, and this reset is what clears the mark.
  d->head.ulChanged = 0;
}

void maControlsMultimediaPage(SettingsViewBlock* b) {
  MultimediaPageData* d = dataOf(b);
  if (!d || !d->head.hwndPage) return;
  const int id = static_cast<int>(b->ulControlId);
  // Any id outside these four goes to the ESC group: CTL_MM_REMOVE_LANGUAGE works on the
  // languages, CTL_MM_ESC_NEW on the ESC values. A new language control has to be added here.
  const bool languages = id == CTL_MM_LANGUAGE || id == CTL_MM_LANGUAGES || id == CTL_MM_ADD_LANGUAGE ||
                         id == CTL_MM_REMOVE_LANGUAGE;
  // Only a true result sets the mark; a false one leaves an earlier change standing.
  if (maValuesCommand(b, d->head.hwndPage, languages ? kLanguages : kEscValues,
                      languages ? &d->languages : &d->escValues, id))
    d->head.ulChanged = 1;
  maTellSheetChanged(b, d->head.hwndPage);
}

u32 maMultimediaSectionChanged(SettingsViewBlock* b) {
  const MultimediaPageData* d = dataOf(b);
  return d ? d->head.ulChanged : 0;
}

u32 maApplyMultimediaChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyMultimediaChanges");
  MultimediaPageData* d = dataOf(b);
  if (!d || maNothingToApply(&d->head)) return fn.ret<u32>(1);
  // ESC values go first, and a failure there keeps the languages from being sent. One changed word
  // covers both lists, so it stays set until both have succeeded, and a retry passes both groups
  // to maApplyValues again.
  if (!maApplyValues(b, d->head.hwndPage, kEscValues, &d->escValues) ||
      !maApplyValues(b, d->head.hwndPage, kLanguages, &d->languages))
    return fn.ret<u32>(0);
  d->head.ulChanged = 0;
  return fn.ret<u32>(1);
}

// Also the cleanup for a failed retrieve, so either list may still be in its zeroed state. Both
// are freed before the block that contains them.
void maFreeMultimediaData(void* pData) {
  auto* d = static_cast<MultimediaPageData*>(pData);
  if (!d) return;
  maFreeValues(&d->languages);
  maFreeValues(&d->escValues);
  maReleaseNotebookMemory(d);
}
