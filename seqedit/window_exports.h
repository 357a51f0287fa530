// The services behind the editor's tool palette, member-info dialog and
// presentation space, and the subclass procedures of the list view and
// of the member windows.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// The list view's previous procedure, for aqfnwpContainerSubclass.
#define AQ_CONTAINER_PROC_PROP "QrvnContainerProc"

// A row's record is about to be freed: the member window of the open
// presentation space that shows it lets it go, so that a record made later
// at the same address is never taken for it.
void aqForgetPresSpaceRecord(MmSequenceEditor* ed, const SequenceRecord* pRecord);

extern "C" {
void aqShowHidePalette(GuiParms* pGuiParms);
void aqInitToolPalette(GuiParms* pGuiParms);
void aqOptionsMemberInfoDlg(GuiParms* pGuiParms);
void aqEditMemberInfoDialog(GuiParms* pGuiParms);
void aqEditPosSize(GuiParms* pGuiParms);
void aqInitPresSpace(GuiParms* pGuiParms);
void aqInitPresSpaceObjects(GuiParms* pGuiParms);
void aqExitPresSpace(GuiParms* pGuiParms);
// 1 when a member window differs from the placement it was opened with.
u32 aqCheckForChgPresSpaceObjects(GuiParms* pGuiParms);
// The member windows' placement into the rows that still hold their records.
void aqSavePresSpaceObjects(GuiParms* pGuiParms);
void aqResizeContainer(GuiParms* pGuiParms);
void aqWindowActivate(GuiParms* pGuiParms);
LRESULT CALLBACK aqfnwpPresSpaceObjSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK aqfnwpContainerSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
}
