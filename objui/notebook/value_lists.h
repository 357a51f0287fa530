// Multi-valued attributes as the notebook's pages edit them (keywords, ESC
// values, languages): the values as stored on the server, in a list box,
// and the additions and removals made since, sent in the order made.
#pragma once
#include <windows.h>

#include "notebook.h"
#include "qrvnbdw.h"

struct ValueListGroup {
  u16 usAttribute;  // 2 keywords, 10 ESC values, 3 languages
  int iList;        // several items selectable
  int iEdit;        // the new value's text; 0 for languages
  int iCombo;       // languages: the LanguageCodeTable row to add; else 0
  int iAdd;
  int iRemove;
  const char* pszSetTag;  // the error point of a failed set
};

// The group's two lists; a language is kept by its code.
struct ValueListState {
  BdListHandle hStored;
  BdListHandle hChanges;
};

// Makes the lists when there are none and reads the attribute into the
// stored list; false after the failure was shown.
bool maReadValues(SettingsViewBlock* pBlock, const ValueListGroup& group, ValueListState* pState);
// The stored values into the list box, no change pending.
bool maShowValues(SettingsViewBlock* pBlock, HWND hwndPage, const ValueListGroup& group, ValueListState* pState);
void maEnableValues(SettingsViewBlock* pBlock, HWND hwndPage, const ValueListGroup& group);
// A command of the group's controls: true when it changed what apply sends.
bool maValuesCommand(SettingsViewBlock* pBlock, HWND hwndPage, const ValueListGroup& group, ValueListState* pState,
                     int iControlId);
// Sends the changes in order, then takes the list box as the stored list;
// 0 after a failure was shown, the failed change and the later ones kept.
u32 maApplyValues(SettingsViewBlock* pBlock, HWND hwndPage, const ValueListGroup& group, ValueListState* pState);
void maFreeValues(ValueListState* pState);
