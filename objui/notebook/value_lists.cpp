// Editing multi-valued attributes.
#define QRVN_MODULE "value_lists"
#include "value_lists.h"

#include <stdlib.h>
#include <string.h>

#include "growing_list.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/object_attributes.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "strings.h"
#include "type_tables.h"
#include "window_utils.h"

namespace {

// Room for 50 characters and the terminating null; itemValue and the callers' buffers depend on
// this size.
constexpr u32 kTextSize = 51;
constexpr u32 kLanguageSize = 4;
// The first read asks for 100 values, 5100 bytes of text or 400 of language codes; the step for
// more is 10 values.
constexpr u32 kValuesAtFirst = 100;
constexpr u32 kValuesMore = 10;
constexpr u32 kEditMask = 0x79;
// VALUE_ADD and VALUE_REMOVE are passed unchanged to ooSetObjectAttribute, so their numbers must
// stay. VALUE_STORED marks entries of hStored, which are not sent.
enum ValueOperation : u16 { VALUE_STORED = 0, VALUE_ADD = 1, VALUE_REMOVE = 3 };

#pragma pack(push, 1)
// Packed to 2 + 51 = 53 bytes. The text lies in the entry itself, so deleting an entry leaves no
// string to free.
struct ValueEntry {
  u16 usOperation;
  char szValue[kTextSize];
};
#pragma pack(pop)

bool isLanguage(const ValueListGroup& g) { return g.usAttribute == ATTR_LANGUAGES; }
u32 valueSize(const ValueListGroup& g) { return isLanguage(g) ? kLanguageSize : kTextSize; }
ObjectRecord* recordOf(SettingsViewBlock* b) { return maNotebookView(b)->pRecord; }

// Copies at most 50 characters into a zeroed entry, so a longer value is cut and the text is
// always terminated.
ValueEntry entry(u16 usOperation, const char* pszValue) {
  ValueEntry e = {};
  e.usOperation = usOperation;
  memcpy(e.szValue, pszValue, strnlen(pszValue, kTextSize - 1));
  return e;
}

bool append(BdListHandle list, const ValueEntry& e) { return bdAppendListEntry(list, &e, sizeof e, nullptr) == BD_OK; }

// Returns -1 for an unknown code, so the result must be tested before it indexes the table. The
// comparison is case-sensitive.
i32 languageRow(const char* pszCode) {
  for (u16 row = 0; row < LANGUAGE_CODE_ROWS; ++row)
    if (strcmp(LanguageCodeTable[row].szCode, pszCode) == 0) return row;
  return -1;
}

void showCode(SettingsViewBlock* b, const char* pszTag, const char* pszName, u32 ulCaption, u16 rc) {
  if (QRVN_ERRPT("MA", pszTag))
    maDisplayKDXMessage(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, pszName, ulCaption, rc);
}

// The value of a list-box item: its text, or a language's code.
void itemValue(HWND list, const ValueListGroup& g, LRESULT i, char* pszValue) {
  // The value stays empty when the item's data is no valid row or its text is too long.
  pszValue[0] = 0;
  if (isLanguage(g)) {
    const LRESULT row = SendMessageA(list, LB_GETITEMDATA, i, 0);
    // The bounds check also catches the list box's error value, which is negative.
    if (row >= 0 && row < LANGUAGE_CODE_ROWS) strcpy(pszValue, LanguageCodeTable[row].szCode);
  } else if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(kTextSize)) {
    // A text of at most 50 characters fits the caller's kTextSize buffer together with its null.
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(pszValue));
  }
}

// NotShown means a language without a usable label, which callers may pass over; Refused means the
// list box itself would not take the item.
enum class Added { Shown, NotShown, Refused };

// Adds an item for the value: its text, or a language's label with its
// row. A language whose label cannot be loaded is not shown.
Added addItem(HWND list, const ValueListGroup& g, const char* pszValue, LRESULT* pIndex = nullptr) {
  const char* text = pszValue;
  char label[256];
  const i32 row = isLanguage(g) ? languageRow(pszValue) : -1;
  if (isLanguage(g)) {
    // The test for a negative row must come first, because the label lookup indexes the table with
    // it.
    if (row < 0 || !maLoadStringInto(HostModule, LanguageCodeTable[row].usLabelId, label, sizeof label)) {
      QRVN_ERRPT("MA", "L0AD_STRING_ERROR");
      return Added::NotShown;
    }
    text = label;
  }
  const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (index < 0) return Added::Refused;
  // The item shows only the label, so the row kept as its data is the way itemValue gets back to
  // the code. It must go to the index just returned, as a sorted list box need not add at the end.
  if (isLanguage(g)) SendMessageA(list, LB_SETITEMDATA, index, row);
  if (pIndex) *pIndex = index;
  return Added::Shown;
}

// The list box's refusal of an item the user added or removed.
void showListBoxFailure(SettingsViewBlock* b, HWND hwndPage) {
  if (QRVN_ERRPT("MA", "LISTBOX_ERROR"))
    maDisplayMessageID(HostModule, hwndPage, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_SAVE_SETTINGS,
                       STR_MSG_LIST_FAILED, nullptr);
}

// A new value shown and queued for the server, or neither: a value the
// list box does not show is not sent.
bool addValue(SettingsViewBlock* b, HWND hwndPage, const ValueListGroup& g, ValueListState* s, const char* pszValue) {
  HWND list = GetDlgItem(hwndPage, g.iList);
  LRESULT index = -1;
  switch (addItem(list, g, pszValue, &index)) {
    case Added::NotShown: return false;
    case Added::Refused: showListBoxFailure(b, hwndPage); return false;
    case Added::Shown: break;
  }
  const ValueEntry e = entry(VALUE_ADD, pszValue);
  const u16 rc = bdAppendListEntry(s->hChanges, &e, sizeof e, nullptr);
  if (rc == BD_OK) return true;
  // Takes the item out again so that the box and the queue agree; the index still holds, as
  // nothing has touched the list box since the add.
  SendMessageA(list, LB_DELETESTRING, index, 0);
  showCode(b, "LINKLIST_ERROR", recordOf(b)->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
  return false;
}

// Undoes an add of the same value still waiting, or records the removal;
// the list service's code.
u16 recordRemoval(ValueListState* s, const char* pszValue) {
  // Adding "red" and then removing it before an apply deletes the waiting add, and the server
  // hears of neither. Removing a value that was already stored finds no such add and queues a
  // VALUE_REMOVE.
  void* p = nullptr;
  for (u16 rc = bdFirstListEntry(s->hChanges, &p); rc == BD_OK && p; rc = bdNextListEntry(s->hChanges, p, &p)) {
    const auto* e = static_cast<const ValueEntry*>(p);
    // Returns at once, since the deleted entry can no longer serve to find the next one.
    if (e->usOperation == VALUE_ADD && strcmp(e->szValue, pszValue) == 0) return bdDeleteListEntry(s->hChanges, p);
  }
  const ValueEntry e = entry(VALUE_REMOVE, pszValue);
  return bdAppendListEntry(s->hChanges, &e, sizeof e, nullptr);
}

}  // namespace

// Creates the two lists on the first call and empties them on later ones, so changes still waiting
// are dropped by a new read. False means that hStored may hold only part of the values.
bool maReadValues(SettingsViewBlock* b, const ValueListGroup& g, ValueListState* s) {
  QRVN_FUNCTION("MA", "maReadValues");
  const ObjectRecord* r = recordOf(b);
  u16 listRc = BD_OK;
  // The handle goes back to null on failure, so a later call tries again and maFreeValues does not
  // destroy a list that was never made.
  if (!s->hStored && (listRc = bdCreateList(&s->hStored)) != BD_OK) s->hStored = nullptr;
  if (listRc == BD_OK && !s->hChanges && (listRc = bdCreateList(&s->hChanges)) != BD_OK) s->hChanges = nullptr;
  if (listRc == BD_OK) listRc = bdEmptyList(s->hStored);
  if (listRc == BD_OK) listRc = bdEmptyList(s->hChanges);
  if (listRc != BD_OK) {
    showCode(b, "LINKLIST_ERROR", r->pszName, STR_CAPTION_READ_SETTINGS, listRc);
    return false;
  }
  // Values arrive as fixed-size slots, 4 bytes for a language and 51 for a text, and this is the
  // step from one to the next.
  const u32 size = valueSize(g);
  GrowingResult values = maGrowingRead(
      kValuesAtFirst * size, kValuesMore * size, size,
      [&](u32 len, void* buf, u32* needed, u32* count) {
        return ooRtvObjectAttribute(1, CurrentConversation, r->pszObjectId, g.usAttribute, len, needed, count, buf);
      },
      maCheckedRealloc);
  bool ok = values.usRc == 0;
  if (values.fNoMemory) {
    if (QRVN_ERRPT("MA", "REALLOC_ERROR"))
      maDisplayMessageID(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_READ_SETTINGS,
                         STR_MSG_NO_MEMORY, nullptr);
  } else if (!ok) {
    showCode(b, "QUERY_ERROR", r->pszName, STR_CAPTION_READ_SETTINGS, values.usRc);
  }
  const char* text = static_cast<const char*>(values.pBuffer);
  for (u32 i = 0; ok && i < values.ulCount; ++i) {
    char value[kTextSize] = {};
    memcpy(value, text + i * size, size);
    // Ends a value that fills its whole slot; for a language this is byte 3.
    value[size - 1] = 0;
    // A language that no row has is not the page's to show or remove.
    if (isLanguage(g) && languageRow(value) < 0) continue;
    ok = append(s->hStored, entry(VALUE_STORED, value));
  }
  free(values.pBuffer);
  return ok;
}

bool maShowValues(SettingsViewBlock* b, HWND hwndPage, const ValueListGroup& g, ValueListState* s) {
  // The box is rebuilt from hStored alone, so queued changes that it will no longer show must go
  // too. Both lists must exist already, as maReadValues leaves them.
  bdEmptyList(s->hChanges);
  HWND list = GetDlgItem(hwndPage, g.iList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  void* p = nullptr;
  for (u16 rc = bdFirstListEntry(s->hStored, &p); rc == BD_OK && p; rc = bdNextListEntry(s->hStored, p, &p)) {
    // A language without a label is skipped and the rest still appear; a refusal by the list box
    // ends the fill once it is reported.
    if (addItem(list, g, static_cast<ValueEntry*>(p)->szValue) == Added::Refused && QRVN_ERRPT("MA", "LISTBOX_ERROR")) {
      maDisplayMessageID(HostModule, hwndPage, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_SHOW_SETTINGS,
                         STR_MSG_LIST_FAILED, nullptr);
      return false;
    }
  }
  maEnableValues(b, hwndPage, g);
  return true;
}

void maEnableValues(SettingsViewBlock* b, HWND hwndPage, const ValueListGroup& g) {
  const bool may = (recordOf(b)->ulMask & kEditMask) == kEditMask;
  // A group with an edit field needs text in it before Add is enabled; a group without one takes
  // its value from the combo box and needs only the right to edit.
  const bool add = may && (!g.iEdit || GetWindowTextLengthA(GetDlgItem(hwndPage, g.iEdit)) > 0);
  EnableWindow(GetDlgItem(hwndPage, g.iAdd), add);
  // The count is negative for a list box with single selection, so the Remove button works only
  // with a multiple-selection one.
  EnableWindow(GetDlgItem(hwndPage, g.iRemove), may && SendDlgItemMessageA(hwndPage, g.iList, LB_GETSELCOUNT, 0, 0) > 0);
  bdSetTabstop(GetDlgItem(hwndPage, g.iRemove), !add);
}

// Handles the group's Add and Remove buttons and returns whether there is something new to apply.
// Another id only refreshes the buttons.
bool maValuesCommand(SettingsViewBlock* b, HWND hwndPage, const ValueListGroup& g, ValueListState* s, int id) {
  HWND list = GetDlgItem(hwndPage, g.iList);
  bool changed = false;
  if (id == g.iAdd) {
    char value[kTextSize] = {};
    if (isLanguage(g)) {
      // The position in the combo box is used directly as the table row, so the combo must be
      // filled in table order and not sorted.
      const LRESULT row = SendDlgItemMessageA(hwndPage, g.iCombo, CB_GETCURSEL, 0, 0);
      if (row >= 0 && row < LANGUAGE_CODE_ROWS) strcpy(value, LanguageCodeTable[row].szCode);
    } else {
      GetDlgItemTextA(hwndPage, g.iEdit, value, sizeof value);
    }
    if (value[0]) changed = addValue(b, hwndPage, g, s, value);
    if (g.iEdit) SetDlgItemTextA(hwndPage, g.iEdit, "");
    SetFocus(GetDlgItem(hwndPage, g.iEdit ? g.iEdit : g.iCombo));
  } else if (id == g.iRemove) {
    // The removals are recorded in list order; the items then go from the
    // last one up, so that each deletion leaves the other places.
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // A removal the list service refuses leaves its item and the later
    // ones in the list box, and nothing after it is recorded.
    LRESULT end = n;
    for (LRESULT i = 0; i < n; ++i) {
      if (SendMessageA(list, LB_GETSEL, i, 0) <= 0) continue;
      char value[kTextSize];
      itemValue(list, g, i, value);
      if (const u16 rc = recordRemoval(s, value)) {
        showCode(b, "LINKLIST_ERROR", recordOf(b)->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
        // With items 1, 3 and 4 selected and a refusal at 3, end becomes 3: item 1 is deleted
        // below, while 3 and 4 stay in the box with no removal queued.
        end = i;
        break;
      }
    }
    for (LRESULT i = end - 1; i >= 0; --i) {
      if (SendMessageA(list, LB_GETSEL, i, 0) <= 0) continue;
      if (SendMessageA(list, LB_DELETESTRING, i, 0) < 0) showListBoxFailure(b, hwndPage);
      // Set even when the list box fails to delete the item, because the change to the queue has
      // already been made.
      changed = true;
    }
    SetFocus(list);
  }
  // Comes last, as the edit field's text and the selection it looks at have just changed.
  maEnableValues(b, hwndPage, g);
  return changed;
}

u32 maApplyValues(SettingsViewBlock* b, HWND hwndPage, const ValueListGroup& g, ValueListState* s) {
  QRVN_FUNCTION("MA", "maApplyValues");
  const ObjectRecord* r = recordOf(b);
  void* p = nullptr;
  // Takes the first entry again on each pass, since the one before was deleted after it was sent.
  // When a failure is reported, the refused entry and those behind it stay queued, and the next
  // apply resumes there without repeating the finished ones.
  while (bdFirstListEntry(s->hChanges, &p) == BD_OK && p) {
    const auto* e = static_cast<const ValueEntry*>(p);
    const u16 rc = ooSetObjectAttribute(1, CurrentConversation, r->pszObjectId, g.usAttribute, e->usOperation,
                                        e->szValue, nullptr);
    if (rc != 0 && QRVN_ERRPT("MA", g.pszSetTag)) {
      // The caption names the value, or for a language the object.
      maDisplayKDXMessage(HostModule, hwndPage, MSG_STYLE_ERROR, isLanguage(g) ? r->pszName : e->szValue,
                          STR_CAPTION_SAVE_SETTINGS, rc);
      return fn.ret<u32>(0);
    }
    bdDeleteListEntry(s->hChanges, p);
  }
  // After the queue is sent, the list box holds the current values, so hStored is rebuilt from it
  // and a later maShowValues brings back the applied state.
  bdEmptyList(s->hStored);
  HWND list = GetDlgItem(hwndPage, g.iList);
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char value[kTextSize];
    itemValue(list, g, i, value);
    append(s->hStored, entry(VALUE_STORED, value));
  }
  return fn.ret<u32>(1);
}

void maFreeValues(ValueListState* s) {
  if (s->hStored) bdDestroyList(s->hStored);
  if (s->hChanges) bdDestroyList(s->hChanges);
  // Null handles make a second call harmless and let maReadValues create the lists anew.
  s->hStored = s->hChanges = nullptr;
}
