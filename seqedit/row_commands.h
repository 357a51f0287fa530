// The editor's commands on its rows: copy, cut, paste, delete, sort,
// renumber, and the rows of dropped server objects.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/object_attributes.h>

extern "C" {
void aqCopyCutFunc(GuiParms* pGuiParms, u32 ulCut);
void aqPasteFunc(GuiParms* pGuiParms);
void aqDeleteFunc(GuiParms* pGuiParms);
void aqSortRecords(GuiParms* pGuiParms);
void aqRenumberRecords(GuiParms* pGuiParms);
void aqSeqEditorUserMessage(ObjectAttributeRecord* pRecords, u32 ulCount, MmApiInfo* pMmApiInfo, HWND hwndEditor);
}

// True when a row's start reference names one of the selected rows (and
// not every row is selected).
bool aqSelectedRowsAreNamed(GuiParms* pGuiParms);
