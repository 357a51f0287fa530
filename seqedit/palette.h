// Graying of the editor's menu items and enabling of the tool palette's
// buttons by the rows, their selection and the clipboard.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

extern "C" {
LRESULT aqUpdateMenus(GuiParms* pGuiParms);
void aqUpdatePalette(GuiParms* pGuiParms);
void aqUpdatePalette2(MmApiInfo* pMmApiInfo, HWND hwnd);
}

// The palette's buttons of this editor (nothing when it has no palette).
void aqRefreshPalette(const MmSequenceEditor* ed);
