// The owner-drawn list in which criteria are shown, and the checks on a
// stored criteria record.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"
#include "qrvn/object_query.h"
#include "settings_view_block.h"

constexpr int CRITERIA_LABEL_SIZE = 100;

// The four cells of a drawn criterion.
struct CriteriaCells {
  char szConnector[CRITERIA_LABEL_SIZE];  // empty for the first item
  char szField[CRITERIA_LABEL_SIZE];
  char szOperator[CRITERIA_LABEL_SIZE];
  char szValue[CRITERIA_LABEL_SIZE];
};

#ifdef __cplusplus
extern "C" {
#endif

// The cell texts of the criterion shown as item ulItemIndex of its list.
void maCriterionCellTexts(const SearchCriterion* pCriterion, u32 ulItemIndex, CriteriaCells* pCells);
void maCalculateColumnWidths(HWND hwnd);
// WM_DRAWITEM of a criteria list: the block's lParam is the DRAWITEMSTRUCT;
// its result flag says the item was drawn.
void maDrawCriteriaListbox(SettingsViewBlock* pBlock);

// Whether a criteria record read from the server may be used: version 1,
// its length 33 + 69 x count and within the bytes returned, at most 20
// criteria, a scope of 0 to 2, fields, operators and connectors that are
// rows of their tables, and every text terminated within its field.
u32 maCheckCriteriaRecord(const SearchCriteriaRecord* pRecord, u32 ulBytesReturned);
// The criteria of a search container that has none stored: scope 2, no
// criterion.
void maSetEmptyCriteria(SearchCriteriaRecord* pRecord);

#ifdef __cplusplus
}
#endif
