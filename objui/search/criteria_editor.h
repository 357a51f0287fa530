// The editor of a list of search criteria: a field, an operator and a
// value (typed, chosen from a list, or a date) added to the owner-drawn
// criteria list by And or Or, and removed again. The search dialog and the
// criteria page of a search container's notebook use it, each on its own
// control ids; the date parts are those of search_dates.h.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"
#include "qrvn/object_query.h"
#include "settings_view_block.h"

struct CriteriaEditorIds {
  int iList;       // owner-drawn: each item's data is its SearchCriterion block
  int iRemove;
  int iAnd;
  int iOr;
  int iField;      // item data: SearchFieldTable row
  int iOperator;   // item data: RelationalOperatorTable row
  int iValue;      // typed text
  int iValueList;  // combo box: item data the value-list row
  int iSearch;     // 0: none; enabled once a criterion is listed
  int iCancel;     // 0: none; the tab stop while there is no search
  int iStopWhenAndOff;  // the button that has the tab stop while And is off
  u16 usAndEmptyLabel;  // the And button's text while the list is empty
  u16 usAndLabel;
  u16 usCaption;          // of the editor's messages
  u16 usNotAddedMessage;  // when the list refuses a new criterion
  // Whether the user may change the criteria (null: always); when not, the
  // list is only shown.
  bool (*pfnMayEdit)(HWND hwnd);
  u16 usShowCaption;  // of the messages while the field, operator and criteria lists are filled
  // The object whose name the captions of the editor's messages carry
  // (null: none).
  const char* (*pfnObjectName)(HWND hwnd);
};
extern const CriteriaEditorIds SearchDialogEditor;

// The field list with every field that is offered, the first selected.
void maFillEditorFields(HWND hwnd, const CriteriaEditorIds& ids);
// The control state: with refill the operator list and the value controls
// are made anew for the selected field; with relabel the And button's
// text follows the number of criteria.
void maSetEditorState(HWND hwnd, const CriteriaEditorIds& ids, bool fRefill, bool fRelabel);
// A new criterion from the value controls, joined by the connector (0 and,
// 1 or): before the selected one, which takes the connector while the new
// one takes its own, or at the end. false when it was not added (shown).
bool maAddCriterion(HWND hwnd, const CriteriaEditorIds& ids, u16 usConnector);
// Removes the selected criterion and frees its block.
void maRemoveCriterion(HWND hwnd, const CriteriaEditorIds& ids);
// Frees the blocks of every criterion of the list.
void maFreeCriteriaItems(HWND hwndList);
// The criteria of the list in order, at most SEARCH_CRITERIA_MAX_COUNT;
// the number copied.
u16 maCopyCriteria(HWND hwndList, SearchCriterion* pCriteria);
// Refills the list with copies of the criteria; false when a copy cannot
// be had or the list refuses it (shown), the list as far as filled.
bool maShowCriteria(HWND hwnd, const CriteriaEditorIds& ids, const SearchCriterion* pCriteria, u16 usCount);
// Each stored list criterion names the row of its value list whose code it
// holds, or the first row when none does.
void maMatchValueRows(SearchCriteriaRecord* pCriteria);
// Routes a command or scroll of the editor's controls; false when the id
// is none of them.
bool maEditorCommand(SettingsViewBlock* pBlock, const CriteriaEditorIds& ids, int iControlId, int iCode);
