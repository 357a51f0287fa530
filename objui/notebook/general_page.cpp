// The notebook's general page: the object's name, text and type.
#define QRVN_MODULE "general_page"
#include <stdlib.h>
#include <string.h>

#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "type_tables.h"

namespace {

// What the page keeps between showings. retrieveGeneralInfo fills it from the object's record,
// resetGeneralPage puts it into the controls, and maApplyGeneralChanges compares the controls with
// it to find what to send. The name, text and type here are therefore the last values known to be
// stored, not what the user is typing.
struct GeneralPageData {
  PageDataHead head;
  u32 ulReserved;
  u32 ulCheck;  // box 3105
  // Row in ObjectTypeTable, taken from the record unchecked, so it can lie outside the table.
  u16 usTypeRow;
  char szName[51];
  char szText[51];
};

GeneralPageData* dataOf(SettingsViewBlock* b) { return static_cast<GeneralPageData*>(maPageData(b, SLOT_GENERAL)); }
// Reads through the view without a check: call it only once the view is known to exist, as after
// dataOf gave data.
ObjectRecord* recordOf(SettingsViewBlock* b) { return maNotebookView(b)->pRecord; }

bool retrieveGeneralInfo(SettingsViewBlock* b) {
  SettingsViewData* view = maNotebookView(b);
  if (!view || !view->pPages) return false;
  auto* d = static_cast<GeneralPageData*>(calloc(1, sizeof(GeneralPageData)));
  if (!d) return false;
  const ObjectRecord* r = view->pRecord;
  d->usTypeRow = r->usObjectTypeIndex;
  strcpy(d->szName, r->szName);
  strcpy(d->szText, r->szDescription);
  // The slot is filled last, so a failed retrieve leaves it empty and the next showing tries
  // again.
  view->pPages->apSlot[SLOT_GENERAL] = d;
  return true;
}

bool resetGeneralPage(SettingsViewBlock* b) {
  GeneralPageData* d = dataOf(b);
  if (!d || !d->head.hwndPage) return true;
  HWND page = d->head.hwndPage;
  SetDlgItemTextA(page, CTL_GENERAL_NAME, d->szName);
  SetDlgItemTextA(page, CTL_GENERAL_TEXT, d->szText);
  CheckDlgButton(page, CTL_GENERAL_CHECK, d->ulCheck ? BST_CHECKED : BST_UNCHECKED);
  if (NameLocked) EnableWindow(GetDlgItem(page, CTL_GENERAL_NAME), FALSE);
  HWND combo = GetDlgItem(page, CTL_GENERAL_TYPE);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The types of the stored type's class; a type that is not in the table
  // reads the all-zero row, of class 0.
  const u16 objectClass = ObjectTypeTable[d->usTypeRow <= OBJECT_TYPE_ROWS ? d->usTypeRow : OBJECT_TYPE_ROWS].usObjectClass;
  // Stops before the all-zero row at OBJECT_TYPE_ROWS, which serves as a fallback and is no type
  // to choose.
  for (u16 row = 0; row < OBJECT_TYPE_ROWS; ++row) {
    if (ObjectTypeTable[row].usObjectClass != objectClass) continue;
    const char* name = ObjectTypeTable[row].pszName ? ObjectTypeTable[row].pszName : "";
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (index < 0) {
      if (QRVN_ERRPT("MA", "COMBO_ERROR")) {
        maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_SHOW_SETTINGS,
                           STR_MSG_COMBO_FAILED, nullptr);
        return false;
      }
      continue;
    }
    // The list holds one class only, so an item's index is not its table row. If rows 4 and 7
    // share the class, they become two items that carry 4 and 7, and apply reads the row back from
    // there.
    SendMessageA(combo, CB_SETITEMDATA, index, row);
    if (row == d->usTypeRow) SendMessageA(combo, CB_SETCURSEL, index, 0);
  }
  EnableWindow(GetDlgItem(page, CTL_GENERAL_CHECK), TRUE);
  // Cleared after the filling, so that a change recorded while the controls were being set does
  // not count as the user's.
  d->head.ulChanged = 0;
  ShowWindow(GetDlgItem(page, CTL_GENERAL_HIDDEN), SW_HIDE);
  return true;
}

// Sets one attribute; false when a failure is to stop the apply (shown).
bool setAttribute(SettingsViewBlock* b, u16 usAttribute, u16 usAction, const char* pszValue) {
  ObjectRecord* r = recordOf(b);
  const u16 rc = ooSetObjectAttribute(1, CurrentConversation, r->pszObjectId, usAttribute, usAction, pszValue, nullptr);
  // A failure that the error point lets pass also gives true, and the caller then records the
  // value as if it had been sent.
  if (rc == 0 || !QRVN_ERRPT("MA", "SET_ERROR")) return true;
  maDisplayKDXMessage(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
  return false;
}

}  // namespace

void msInitGeneralPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MS", "msInitGeneralPage");
  WaitCursor wait;
  // Data from an earlier showing is used again; the record is read only while the slot is empty.
  auto* d = static_cast<GeneralPageData*>(maPageDataToShow(b, SLOT_GENERAL, retrieveGeneralInfo));
  if (!d) return;
  // Must come before resetGeneralPage, which does nothing without a page window.
  d->head.hwndPage = b->hwndCurrent;
  if (recordOf(b)->usObjectTypeIndex != TYPE_UGC) ShowWindow(GetDlgItem(b->hwndCurrent, CTL_GENERAL_CHECK), SW_HIDE);
  resetGeneralPage(b);
}

void maControlsGeneralPage(SettingsViewBlock* b) {
  GeneralPageData* d = dataOf(b);
  if (!d) return;
  switch (b->ulControlId) {
    case CTL_GENERAL_CHECK:
    case CTL_GENERAL_NAME:
    case CTL_GENERAL_TEXT:
    case CTL_GENERAL_TYPE: maPageChanged(b, &d->head); break;
    default: break;
  }
}

u32 maGeneralSectionChanged(SettingsViewBlock* b) {
  GeneralPageData* d = dataOf(b);
  return d ? d->head.ulChanged : 0;
}

// Sends only the fields that differ from the stored copies and updates each copy right after its
// own success. If the name goes through and the text fails, the result is 0 and the page stays
// changed; the next apply skips the name and starts with the text.
u32 maApplyGeneralChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyGeneralChanges");
  GeneralPageData* d = dataOf(b);
  if (!d || maNothingToApply(&d->head)) return fn.ret<u32>(1);
  HWND page = d->head.hwndPage;
  char name[51] = {}, text[51] = {};
  // Cuts the entry to 50 characters and a terminator: of 60 typed, the first 50 are compared and
  // sent. This is what lets the strcpy calls below fit their 51-byte fields.
  GetDlgItemTextA(page, CTL_GENERAL_NAME, name, sizeof name);
  if (strcmp(name, d->szName) != 0) {
    if (name[0]) {
      if (!setAttribute(b, ATTR_NAME, 0, name)) return fn.ret<u32>(0);
    } else if (QRVN_ERRPT("MA", "NO_NAME_ERROR")) {
      maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, nullptr, STR_CAPTION_SAVE_SETTINGS, STR_MSG_NO_NAME, nullptr);
      return fn.ret<u32>(0);
    }
    strcpy(d->szName, name);
  }
  GetDlgItemTextA(page, CTL_GENERAL_TEXT, text, sizeof text);
  if (strcmp(text, d->szText) != 0) {
    // The export copies NotebookText back into the caller's object when the notebook's result is
    // 1.
    strcpy(NotebookText, text);
    // An emptied text is sent as action 3 with a null value, not as an empty string under action
    // 0.
    if (!(text[0] ? setAttribute(b, ATTR_DESCRIPTION, 0, text) : setAttribute(b, ATTR_DESCRIPTION, 3, nullptr)))
      return fn.ret<u32>(0);
    strcpy(d->szText, text);
  }
  const LRESULT index = SendDlgItemMessageA(page, CTL_GENERAL_TYPE, CB_GETCURSEL, 0, 0);
  // With nothing selected the index is CB_ERR (-1) and the type is left alone, as for an object
  // whose stored type is not in the list.
  if (index >= 0) {
    const LRESULT row = SendDlgItemMessageA(page, CTL_GENERAL_TYPE, CB_GETITEMDATA, index, 0);
    // The range test also drops a CB_ERR from the item data before the row is used as a table
    // index.
    if (row >= 0 && row < OBJECT_TYPE_ROWS && row != d->usTypeRow) {
      if (!setAttribute(b, ATTR_TYPE, 0, ObjectTypeTable[row].achCode)) return fn.ret<u32>(0);
      d->usTypeRow = static_cast<u16>(row);
    }
  }
  d->head.ulChanged = 0;
  return fn.ret<u32>(1);
}

void maFreeGeneralData(void* pData) { maReleaseNotebookMemory(pData); }
